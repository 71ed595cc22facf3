#pragma once

#include "Platform/Linux/Power/DesktopLidSetting.h"
#include "Platform/Processes/ProcessStartTimes.h"
#include "Shared/Foundation/Clock.h"

#include <QDBusServiceWatcher>
#include <QJsonObject>
#include <QObject>
#include <QSet>

#include <memory>
#include <vector>

namespace orlune::platform {

/// Has the desktops' power managers leave a closed lid alone while an armed session holds it: they take the lid
/// from the login manager, so its lock alone would not keep the machine awake. The user's own values are written
/// down before the first change and put back when the hold ends, or at the next launch after a crash; a value that
/// the user changed in the meantime stays as the user set it. A power manager that starts while the lid is held is
/// brought round as it appears. What a desktop does not let be put back stays in the record and is tried again until
/// it does, and at the next launch; a record that cannot be read is moved aside and logged with all it may have left.
///
/// Only desktops whose power manager runs are touched. For the main thread; the desktops answer within moments.
class DesktopLidHandover : public QObject {
    Q_OBJECT
public:
    /// The record lies in the folder, the support directory unless a test says otherwise.
    DesktopLidHandover(const ProcessStartTimes &startTimes, Clock &clock, QString recordFolder = {});
    ~DesktopLidHandover() override;

    void take();
    /// The desktops whose power manager left the lid alone until now.
    QStringList giveBack();
    /// What is still to be done about a lid that is closed as that desktop's power manager gets it back.
    std::optional<DesktopLidSetting::LidAction> actionForAClosedLid(const QString &desktop, bool onBattery);
    /// What a session that ended without giving back left changed, put back now.
    void putBackAfterCrash();

    /// The power managers that were brought round, by process: their own hold on the lid switch decides nothing.
    QSet<quint32> leavingTheLidAlone();
    /// The desktops whose power manager runs and could not be brought round, so may still act on the lid.
    QStringList notBroughtRound() const { return m_refused.values(); }

signals:
    /// A line for the log.
    void noticed(const QString &line);
    /// A power manager that appeared while the lid is held has been brought round, or could not be.
    void broughtRound();

private:
    void bringRound(DesktopLidSetting &setting);
    void putBackWhatIsLeft();
    /// The record without what was put back, or what the user changed since.
    QJsonObject putBack(QJsonObject record);
    /// True when nothing of the entries is left to put back.
    bool putBack(DesktopLidSetting &setting, const QJsonObject &entries);
    bool notPutBack(const DesktopLidSetting &setting, const QString &why);
    bool isRunning(QStringView service);
    QString recordPath() const;
    /// Empty when there is none, or one that could not be read and was moved aside; nothing when what lies in its
    /// place is not to be written over.
    std::optional<QJsonObject> readRecord();
    /// With this run as its owner; an empty one is removed.
    bool writeRecord(QJsonObject record);

    const ProcessStartTimes &m_startTimes;
    Clock &m_clock;
    QString m_recordFolder;
    std::vector<std::unique_ptr<DesktopLidSetting>> m_settings;
    std::unique_ptr<QDBusServiceWatcher> m_watcher;
    QSet<QString> m_broughtRound;
    QSet<QString> m_refused;
    /// The desktops whose settings could not be put back, so said once until they are.
    QSet<QString> m_notPutBack;
    Timer m_retry;
    bool m_held = false;
};

} // namespace orlune::platform
