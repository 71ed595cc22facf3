#pragma once

#include <QObject>
#include <QVariantMap>

#include <optional>

namespace orlune::platform {

/// What the power daemon says of the lid, the charger and the battery, kept in memory and brought up to date by its
/// signals, so that reading it costs nothing. Empty until it has answered, and while it is not running.
class UPowerState : public QObject {
    Q_OBJECT
public:
    /// How long the first question may go unanswered before the daemon counts as silent.
    static constexpr int firstAnswerMilliseconds = 2000;

    /// Starts listening on first use, and asks once.
    void startIfNeeded();

    /// The daemon runs and has said what it knows.
    bool hasAnswered() const { return !m_daemon.isEmpty(); }
    /// The first question is out, neither answered nor failed: the daemon may yet say what powers the machine.
    bool isAsking() const { return m_asking; }
    std::optional<bool> lidIsClosed() const;
    std::optional<bool> onBattery() const;
    /// The combined charge of the system's batteries, when there is one.
    std::optional<double> batteryPercentage() const;

signals:
    void changed();

private slots:
    void daemonPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);
    void batteryPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

private:
    void apply(QVariantMap &properties, const QVariantMap &changed, const QStringList &invalidated);
    void askAll();
    void fetch(const QString &path, const QString &interface, QVariantMap &into);

    bool m_started = false;
    bool m_asking = false;
    QVariantMap m_daemon;
    QVariantMap m_battery;
};

} // namespace orlune::platform
