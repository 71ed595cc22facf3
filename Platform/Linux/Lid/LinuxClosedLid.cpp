#include "Platform/Linux/Lid/LinuxClosedLid.h"

#include "Platform/Linux/Power/LogindInhibitor.h"
#include "Platform/Linux/Words/LinuxWords.h"
#include "Platform/Linux/X11Display.h"
#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Text.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

namespace orlune::platform {

namespace {

constexpr auto login1 = "org.freedesktop.login1";
constexpr int callTimeoutMilliseconds = 1500;
// What the power-management layer answers for a facility that the machine does not have.
constexpr int unsupported = -536870201;

QDBusMessage callLogin(const QString &path, const QString &interface, const QString &method,
                       const QVariantList &arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(login1), path, interface, method);
    call.setArguments(arguments);
    return QDBusConnection::systemBus().call(call, QDBus::Block, callTimeoutMilliseconds);
}

/// The user's login session as the login manager means it: the one this process runs in, else the user's display
/// session. Desktop sessions run their applications in service scopes outside any session, so asking by our pid
/// finds none there.
std::optional<QString> userSession()
{
    if (!QDBusConnection::systemBus().isConnected())
        return std::nullopt;
    const QDBusMessage reply =
        callLogin(u"/org/freedesktop/login1"_s, u"org.freedesktop.login1.Manager"_s, u"GetSession"_s, {u"auto"_s});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return qdbus_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
}

std::optional<qint64> readNumber(const QString &path)
{
    const auto bytes = Files::read(path, 64);
    if (!bytes)
        return std::nullopt;
    bool ok = false;
    const qint64 value = bytes->trimmed().toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

/// The X server's power management is no program of its own, but it answers as one would.
ChildProcess::Outcome childlessOutcome(int status)
{
    return {ChildProcess::Outcome::End::exited, status};
}

QString backlightFolder(const QString &name)
{
    return u"/sys/class/backlight/"_s + name;
}

} // namespace

HingeSensor::Opening LinuxHingeSensor::open()
{
    return {unsupported, 0};
}

bool LinuxSleepNotices::registerForNotices()
{
    if (m_registered)
        return true;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || !takeDelayLock())
        return false;
    bus.connect(QString::fromLatin1(login1), u"/org/freedesktop/login1"_s, u"org.freedesktop.login1.Manager"_s,
                u"PrepareForSleep"_s, this, SLOT(prepareForSleep(bool)));
    m_registered = true;
    return true;
}

void LinuxSleepNotices::unregister()
{
    if (!std::exchange(m_registered, false))
        return;
    QDBusConnection::systemBus().disconnect(QString::fromLatin1(login1), u"/org/freedesktop/login1"_s,
                                            u"org.freedesktop.login1.Manager"_s, u"PrepareForSleep"_s, this,
                                            SLOT(prepareForSleep(bool)));
    m_delayLock = {};
}

void LinuxSleepNotices::allowSleep(Token token)
{
    if (token == m_lastToken)
        m_delayLock = {};
}

void LinuxSleepNotices::prepareForSleep(bool sleeping)
{
    if (!m_registered)
        return;
    if (sleeping) {
        emit willSleep(++m_lastToken);
        return;
    }
    takeDelayLock();
    emit hasPoweredOn();
}

bool LinuxSleepNotices::takeDelayLock()
{
    if (m_delayLock)
        return true;
    auto lock =
        LogindInhibitor::inhibit(QDBusConnection::systemBus(), u"sleep"_s,
                                 linuxWords().say(u"Orlune finishes its work before the Mac sleeps"_s), u"delay"_s);
    if (!lock)
        return false;
    m_delayLock = std::move(*lock);
    return true;
}

std::optional<int> LinuxScreenLock::lockNow()
{
    const auto session = userSession();
    if (!session)
        return std::nullopt;
    const QDBusMessage reply = callLogin(*session, u"org.freedesktop.login1.Session"_s, u"Lock"_s);
    return reply.type() == QDBusMessage::ReplyMessage ? 0 : 1;
}

std::optional<bool> LinuxScreenLock::isLocked() const
{
    const auto session = userSession();
    if (!session)
        return std::nullopt;
    QDBusMessage get = QDBusMessage::createMethodCall(QString::fromLatin1(login1), *session,
                                                      u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get.setArguments({u"org.freedesktop.login1.Session"_s, u"LockedHint"_s});
    const QDBusMessage reply = QDBusConnection::systemBus().call(get, QDBus::Block, callTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariant value = qdbus_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
    if (value.metaType() != QMetaType::fromType<bool>())
        return std::nullopt;
    return value.toBool();
}

LinuxDisplays::LinuxDisplays(const Lid &lid, QString drmFolder) : m_drmFolder(std::move(drmFolder))
{
    m_background.setMaxThreadCount(1);
    connect(&lid, &Lid::changed, this, [this, &lid] {
        if (lid.isClosed() == false)
            m_background.start([this] { putBackPowerManagement(); });
    });
}

LinuxDisplays::~LinuxDisplays()
{
    m_background.waitForDone();
    putBackPowerManagement();
}

std::optional<int> LinuxDisplays::externalCount() const
{
    const QDir drm(m_drmFolder);
    if (!drm.exists())
        return std::nullopt;
    int count = 0;
    for (const QString &connector : drm.entryList({u"card*-*"_s}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString kind = connector.section(u'-', 1, 1);
        const bool builtIn = kind.startsWith(u"eDP") || kind.startsWith(u"LVDS") || kind.startsWith(u"DSI");
        if (builtIn)
            continue;
        const auto status = Files::read(drm.filePath(connector + u"/status"_s), 64);
        if (!status)
            return std::nullopt;
        if (status->trimmed() == "connected")
            ++count;
    }
    return count;
}

ChildProcess::Outcome LinuxDisplays::sleepNow(Seconds)
{
    const std::lock_guard lock(m_powerManagement);
    const X11Display x11;
    if (!x11)
        return {ChildProcess::Outcome::End::notStarted, -1, {}, {}, u"no X display to put to sleep"_s};
    int event = 0;
    int error = 0;
    if (!DPMSQueryExtension(x11.get(), &event, &error) || !DPMSCapable(x11.get()))
        return childlessOutcome(1);
    CARD16 level = 0;
    BOOL enabled = False;
    DPMSInfo(x11.get(), &level, &enabled);
    if (!enabled) {
        DPMSEnable(x11.get());
        m_turnedOnToSleep = true;
    }
    const bool forced = DPMSForceLevel(x11.get(), DPMSModeOff);
    XSync(x11.get(), False);
    return childlessOutcome(forced ? 0 : 1);
}

void LinuxDisplays::putBackPowerManagement()
{
    const std::lock_guard lock(m_powerManagement);
    if (!std::exchange(m_turnedOnToSleep, false))
        return;
    const X11Display x11;
    if (!x11)
        return;
    // Also wakes the displays, as the opening lid does.
    DPMSDisable(x11.get());
    XSync(x11.get(), False);
}

std::optional<Backlight::Display> LinuxBacklight::builtInDisplay() const
{
    // Firmware interfaces drive the panel itself; the others may be a vendor's second way to the same light.
    const QStringList names = QDir(u"/sys/class/backlight"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QByteArray wanted : {"firmware", "platform", "raw"}) {
        for (const QString &name : names) {
            const auto type = Files::read(backlightFolder(name) + u"/type"_s, 64);
            if (type && type->trimmed() == wanted)
                return name;
        }
    }
    return std::nullopt;
}

std::optional<Backlight::Level> LinuxBacklight::read(const Display &display) const
{
    const auto raw = readNumber(backlightFolder(display) + u"/brightness"_s);
    const auto maximum = readNumber(backlightFolder(display) + u"/max_brightness"_s);
    if (!raw || !maximum)
        return std::nullopt;
    return Level{*raw, *maximum};
}

bool LinuxBacklight::write(const Display &display, qint64 raw)
{
    QFile file(backlightFolder(display) + u"/brightness"_s);
    if (file.open(QIODevice::WriteOnly) && file.write(QByteArray::number(raw)) > 0 && file.flush())
        return true;
    const auto session = userSession();
    if (!session)
        return false;
    const QDBusMessage reply = callLogin(*session, u"org.freedesktop.login1.Session"_s, u"SetBrightness"_s,
                                         {u"backlight"_s, display, quint32(raw)});
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace orlune::platform
