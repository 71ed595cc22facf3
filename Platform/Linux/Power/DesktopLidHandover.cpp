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
/// How soon a desktop that did not let its settings be put back is asked again.
constexpr Seconds retryInterval = 10s;

QJsonValue toJson(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

std::optional<QString> fromJson(const QJsonValue &value)
{
    return Json::string(value);
}

std::optional<QString> valueOf(const DesktopLidSetting::Values &values, const QString &key)
{
    const auto found = values.find(key);
    return found == values.end() ? std::nullopt : found->second;
}

QJsonObject settingsOf(const QJsonObject &record)
{
    return record.value(u"settings"_s).toObject();
}

/// Why the stored record cannot be read; nothing when it can.
std::optional<QString> spoilt(const Result<QByteArray, FileError> &stored)
{
    if (!stored)
        return stored.error().description();
    const auto parsed = Json::parse(*stored);
    if (!parsed)
        return parsed.error().message;
    if (!parsed->isObject() || !Json::object(parsed->toObject().value(u"settings"_s)))
        return u"it holds no settings"_s;
    return std::nullopt;
}

} // namespace

DesktopLidHandover::DesktopLidHandover(const ProcessStartTimes &startTimes, Clock &clock, QString recordFolder)
    : m_startTimes(startTimes)
    , m_clock(clock)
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

std::optional<QJsonObject> DesktopLidHandover::readRecord()
{
    const auto stored = Files::read(recordPath(), largestRecord);
    if (!stored && stored.error().isMissingFile())
        return QJsonObject();
    // Something else by its name, which is not ours to move.
    if (const auto status = Files::status(recordPath()); status && status->kind != FileStatus::Kind::regular)
        return std::nullopt;
    const auto why = spoilt(stored);
    if (!why)
        return Json::parseObject(*stored);
    QStringList settings;
    for (const auto &setting : m_settings)
        settings.append(setting->desktop() + u": "_s + setting->settingsNamed());
    const auto aside = Files::moveAside(recordPath());
    emit noticed(u"the record of the desktop lid settings "_s + recordPath() + u" cannot be read ("_s + *why + u"); "_s
                 + (aside ? u"moved aside to "_s + *aside : u"left in place: "_s + aside.error().description())
                 + u". These may still be as Orlune changed them: "_s + settings.join(u"; "_s));
    return aside ? std::optional(QJsonObject()) : std::nullopt;
}

bool DesktopLidHandover::writeRecord(QJsonObject record)
{
    if (settingsOf(record).isEmpty())
        return bool(Files::remove(recordPath()));
    record[u"pid"_s] = qint64(::getpid());
    record[u"startTime"_s] = m_startTimes.startTime(::getpid()).value_or(0);
    (void)Files::createDirectory(QFileInfo(recordPath()).path(), Files::privateDirectory);
    return bool(Files::writeAtomically(recordPath(), Json::indented(record), Files::privateFile));
}

void DesktopLidHandover::take()
{
    if (m_held)
        return;
    m_held = true;
    // What is left to put back stays in the record, to be put back when this hold ends.
    m_retry.reset();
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
    const QStringList unchangeable = setting.unchangeable();
    for (const QString &why : unchangeable) {
        emit noticed(setting.desktop() + u" lid setting cannot be changed ("_s + why
                     + u"); its power manager may still act on the lid"_s);
    }
    const DesktopLidSetting::Values ours = setting.withLidLeftAlone(*current);
    if (ours.empty()) {
        if (unchangeable.isEmpty()) {
            m_refused.remove(setting.desktop());
            m_broughtRound.insert(setting.desktop());
        }
        return;
    }
    // Written down before the change: whatever ends this process, the next launch finds what to put back.
    auto record = readRecord();
    QJsonObject desktops = record ? settingsOf(*record) : QJsonObject();
    QJsonObject entries = desktops.value(setting.desktop()).toObject();
    for (const auto &[key, value] : ours) {
        // A value already written down is the user's: what is there now may be ours from before.
        if (!entries.contains(key))
            entries[key] = QJsonObject{{u"user"_s, toJson(valueOf(*current, key))}, {u"ours"_s, toJson(value)}};
    }
    desktops[setting.desktop()] = entries;
    if (!record || !writeRecord({{u"settings"_s, desktops}})) {
        emit noticed(setting.desktop() + u" lid setting left unchanged: its old value could not be written down"_s);
        return;
    }
    if (!setting.write(ours)) {
        emit noticed(setting.desktop()
                     + u" lid setting could not be changed; its power manager may still act on the lid"_s);
        return;
    }
    if (!setting.tellPowerManager()) {
        emit noticed(setting.desktop() + u" power manager did not answer; it may still act on the lid"_s);
        return;
    }
    if (!unchangeable.isEmpty()) {
        emit noticed(
            setting.desktop()
            + u" power manager told to leave the closed lid alone while armed where its setting could be changed"_s);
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
    putBackWhatIsLeft();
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
    const auto record = readRecord();
    if (!record || record->isEmpty() || m_held)
        return;
    const auto pid = Json::integer(record->value(u"pid"_s)).value_or(0);
    const auto started = m_startTimes.startTime(int(pid));
    const double recorded = Json::number(record->value(u"startTime"_s)).value_or(0);
    // This run's own, or that of another run that still holds the lid.
    if (started && std::abs(*started - recorded) < 0.001)
        return;
    emit noticed(u"putting back the desktop lid settings of a session that ended without doing so"_s);
    putBackWhatIsLeft();
}

void DesktopLidHandover::putBackWhatIsLeft()
{
    m_retry.reset();
    const auto record = readRecord();
    if (m_held || !record || record->isEmpty())
        return;
    const QJsonObject left = putBack(*record);
    if (left != *record && !writeRecord(left))
        emit noticed(u"the record of the desktop lid settings could not be updated"_s);
    if (!settingsOf(left).isEmpty())
        m_retry = m_clock.after(retryInterval, [this] { putBackWhatIsLeft(); });
}

QJsonObject DesktopLidHandover::putBack(QJsonObject record)
{
    const QJsonObject desktops = settingsOf(record);
    QJsonObject left;
    for (const auto &setting : m_settings) {
        const QJsonObject entries = desktops.value(setting->desktop()).toObject();
        if (!entries.isEmpty() && !putBack(*setting, entries))
            left[setting->desktop()] = entries;
    }
    record[u"settings"_s] = left;
    return record;
}

bool DesktopLidHandover::putBack(DesktopLidSetting &setting, const QJsonObject &entries)
{
    const auto current = setting.read();
    if (!current)
        return notPutBack(setting, u"unreadable"_s);
    DesktopLidSetting::Values users;
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        const QJsonObject values = entry.value().toObject();
        // Changed since by the user, who meant it.
        if (valueOf(*current, entry.key()) == fromJson(values.value(u"ours"_s)))
            users[entry.key()] = fromJson(values.value(u"user"_s));
    }
    if (users.empty()) {
        m_notPutBack.remove(setting.desktop());
        emit noticed(setting.desktop() + u" lid setting left as the user changed it"_s);
        return true;
    }
    if (!setting.write(users))
        return notPutBack(setting, u"could not be written"_s);
    m_notPutBack.remove(setting.desktop());
    emit noticed(setting.desktop()
                 + (setting.tellPowerManager() ? u" lid setting put back"_s
                                               : u" lid setting put back, but its power manager did not answer"_s));
    return true;
}

bool DesktopLidHandover::notPutBack(const DesktopLidSetting &setting, const QString &why)
{
    // Said once; it is tried again until it works.
    if (!m_notPutBack.contains(setting.desktop())) {
        m_notPutBack.insert(setting.desktop());
        emit noticed(setting.desktop() + u" lid setting "_s + why
                     + u"; it is put back once the desktop answers, at the latest at the next launch"_s);
    }
    return false;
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
