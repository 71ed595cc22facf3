#include "Platform/Linux/Power/DesktopLidHandover.h"

#include "Platform/Linux/Power/KdeLidSetting.h"
#include "Platform/Linux/Power/XfceLidSetting.h"
#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Json.h"
#include "Shared/Foundation/Text.h"
#include "Shared/Foundation/UserFolders.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>

#include <unistd.h>

#include <cmath>

namespace orlune::platform {

namespace {

constexpr qint64 largestRecord = 65536;

QJsonValue toJson(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

std::optional<QString> fromJson(const QJsonValue &value)
{
    return Json::string(value);
}

} // namespace

DesktopLidHandover::DesktopLidHandover(const ProcessStartTimes &startTimes, QString recordFolder)
    : m_startTimes(startTimes)
    , m_recordFolder(std::move(recordFolder))
{
    m_settings.push_back(std::make_unique<XfceLidSetting>());
    m_settings.push_back(std::make_unique<KdeLidSetting>());
}

DesktopLidHandover::~DesktopLidHandover()
{
    if (m_held)
        giveBack();
}

QString DesktopLidHandover::recordPath() const
{
    return (m_recordFolder.isEmpty() ? UserFolders::support() : m_recordFolder) + u"/desktop-lid-settings.json"_s;
}

void DesktopLidHandover::take()
{
    if (m_held)
        return;
    m_held = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    if (!m_watcher) {
        m_watcher = std::make_unique<QDBusServiceWatcher>();
        m_watcher->setConnection(bus);
        m_watcher->setWatchMode(QDBusServiceWatcher::WatchForRegistration);
        for (const auto &setting : m_settings)
            m_watcher->addWatchedService(setting->powerManager());
        connect(m_watcher.get(), &QDBusServiceWatcher::serviceRegistered, this, [this](const QString &service) {
            if (!m_held)
                return;
            for (const auto &setting : m_settings) {
                if (setting->powerManager() == service)
                    bringRound(*setting);
            }
            emit broughtRound();
        });
    }
    for (const auto &setting : m_settings) {
        if (isRunning(setting->powerManager()))
            bringRound(*setting);
    }
}

void DesktopLidHandover::bringRound(DesktopLidSetting &setting)
{
    // Until it has been brought round, it decides what a closing lid does.
    m_refused.insert(setting.desktop());
    const auto current = setting.read();
    if (!current) {
        emit noticed(setting.desktop() + u" lid setting unreadable; its power manager may still act on the lid"_s);
        return;
    }
    const DesktopLidSetting::Values ours = setting.withLidLeftAlone(*current);
    if (ours.empty()) {
        m_refused.remove(setting.desktop());
        m_broughtRound.insert(setting.desktop());
        return;
    }
    // Written down before the change: whatever ends this process, the next launch finds what to put back.
    const auto stored = Files::read(recordPath(), largestRecord);
    QJsonObject record = stored ? Json::parseObject(*stored).value_or(QJsonObject()) : QJsonObject();
    record[u"pid"_s] = qint64(::getpid());
    record[u"startTime"_s] = m_startTimes.startTime(::getpid()).value_or(0);
    QJsonObject desktops = record.value(u"settings"_s).toObject();
    QJsonObject entries = desktops.value(setting.desktop()).toObject();
    for (const auto &[key, value] : ours) {
        // A value already written down is the user's: what is there now may be ours from before.
        if (!entries.contains(key))
            entries[key] = QJsonObject{{u"user"_s, toJson(current->at(key))}, {u"ours"_s, toJson(value)}};
    }
    desktops[setting.desktop()] = entries;
    record[u"settings"_s] = desktops;
    (void)Files::createDirectory(QFileInfo(recordPath()).path(), Files::privateDirectory);
    if (!Files::writeAtomically(recordPath(), Json::indented(record), Files::privateFile)) {
        emit noticed(setting.desktop() + u" lid setting left unchanged: its old value could not be written down"_s);
        return;
    }
    if (!setting.write(ours)) {
        emit noticed(setting.desktop()
                     + u" lid setting could not be changed; its power manager may still act on the lid"_s);
        return;
    }
    m_refused.remove(setting.desktop());
    m_broughtRound.insert(setting.desktop());
    emit noticed(setting.desktop() + u" power manager told to leave the closed lid alone while armed"_s);
}

QStringList DesktopLidHandover::giveBack()
{
    if (!std::exchange(m_held, false))
        return {};
    const QStringList leftAlone = std::exchange(m_broughtRound, {}).values();
    m_refused.clear();
    const auto stored = Files::read(recordPath(), largestRecord);
    if (!stored)
        return leftAlone;
    if (const auto record = Json::parseObject(*stored))
        putBack(*record);
    (void)Files::remove(recordPath());
    return leftAlone;
}

std::optional<DesktopLidSetting::LidAction> DesktopLidHandover::actionForAClosedLid(const QString &desktop,
                                                                                    bool onBattery)
{
    for (const auto &setting : m_settings) {
        if (setting->desktop() == desktop)
            return setting->actionForAClosedLid(onBattery);
    }
    return DesktopLidSetting::LidAction::nothing;
}

void DesktopLidHandover::putBackAfterCrash()
{
    const auto stored = Files::read(recordPath(), largestRecord);
    if (!stored)
        return;
    const auto record = Json::parseObject(*stored);
    if (record) {
        const auto pid = Json::integer(record->value(u"pid"_s)).value_or(0);
        const auto started = m_startTimes.startTime(int(pid));
        const double recorded = Json::number(record->value(u"startTime"_s)).value_or(0);
        // This run's own, or that of another run that still holds the lid.
        if (m_held || (started && std::abs(*started - recorded) < 0.001))
            return;
        emit noticed(u"putting back the desktop lid settings of a session that ended without doing so"_s);
        putBack(*record);
    }
    (void)Files::remove(recordPath());
}

void DesktopLidHandover::putBack(const QJsonObject &record)
{
    const QJsonObject desktops = record.value(u"settings"_s).toObject();
    for (const auto &setting : m_settings) {
        const QJsonObject entries = desktops.value(setting->desktop()).toObject();
        if (entries.isEmpty())
            continue;
        const auto current = setting->read();
        if (!current) {
            emit noticed(setting->desktop() + u" lid setting unreadable; it was not put back"_s);
            continue;
        }
        DesktopLidSetting::Values users;
        for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
            const QJsonObject values = entry.value().toObject();
            const auto now = current->contains(entry.key()) ? current->at(entry.key()) : std::nullopt;
            // Changed since by the user, who meant it.
            if (now != fromJson(values.value(u"ours"_s)))
                continue;
            users[entry.key()] = fromJson(values.value(u"user"_s));
        }
        if (users.empty())
            emit noticed(setting->desktop() + u" lid setting left as the user changed it"_s);
        else if (setting->write(users))
            emit noticed(setting->desktop() + u" lid setting put back"_s);
        else
            emit noticed(setting->desktop() + u" lid setting could not be put back"_s);
    }
}

bool DesktopLidHandover::isRunning(QStringView service)
{
    const QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(service.toString());
}

QSet<quint32> DesktopLidHandover::leavingTheLidAlone()
{
    QSet<quint32> processes;
    const QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    if (!bus)
        return processes;
    for (const auto &setting : m_settings) {
        if (!m_broughtRound.contains(setting->desktop()))
            continue;
        const auto pid = bus->servicePid(setting->powerManager());
        if (pid.isValid())
            processes.insert(pid.value());
    }
    return processes;
}

} // namespace orlune::platform
