#include "Platform/Linux/Power/DesktopInhibitors.h"

#include "Shared/Foundation/Text.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>

#include <array>

namespace orlune::platform {

namespace {

// A desktop that answers takes milliseconds; one that hangs is given up on without holding anything up.
constexpr int callTimeoutMilliseconds = 5000;

const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalRequest = u"org.freedesktop.portal.Request"_s;

enum class Form {
    sessionManager, ///< Inhibit(app id, toplevel window, reason, flags) -> cookie
    freedesktop, ///< Inhibit(application, reason) -> cookie
    portal, ///< Inhibit(parent window, flags, options) -> request object, closed to give it back
};

struct Route {
    DesktopInhibitors::Kind kind;
    const char16_t *name;
    Form form;
    const char16_t *service;
    const char16_t *path;
    const char16_t *interface;
    const char16_t *release;
    /// gnome-session's and the portal's: 4 suspend, 8 idle.
    quint32 flags;
};

// In the order they are tried; the next is tried only when a desktop does not offer the one before at all.
const std::array<Route, 6> routes{{
    {DesktopInhibitors::Kind::suspend, u"gnome-session", Form::sessionManager, u"org.gnome.SessionManager",
     u"/org/gnome/SessionManager", u"org.gnome.SessionManager", u"Uninhibit", 4},
    {DesktopInhibitors::Kind::suspend, u"the power manager", Form::freedesktop, u"org.freedesktop.PowerManagement",
     u"/org/freedesktop/PowerManagement/Inhibit", u"org.freedesktop.PowerManagement.Inhibit", u"UnInhibit", 0},
    {DesktopInhibitors::Kind::suspend, u"the portal", Form::portal, u"org.freedesktop.portal.Desktop",
     u"/org/freedesktop/portal/desktop", u"org.freedesktop.portal.Inhibit", u"Close", 4},
    {DesktopInhibitors::Kind::idle, u"gnome-session", Form::sessionManager, u"org.gnome.SessionManager",
     u"/org/gnome/SessionManager", u"org.gnome.SessionManager", u"Uninhibit", 8},
    {DesktopInhibitors::Kind::idle, u"the screen saver", Form::freedesktop, u"org.freedesktop.ScreenSaver",
     u"/org/freedesktop/ScreenSaver", u"org.freedesktop.ScreenSaver", u"UnInhibit", 0},
    {DesktopInhibitors::Kind::idle, u"the portal", Form::portal, u"org.freedesktop.portal.Desktop",
     u"/org/freedesktop/portal/desktop", u"org.freedesktop.portal.Inhibit", u"Close", 8},
}};

QString kindName(DesktopInhibitors::Kind kind)
{
    return kind == DesktopInhibitors::Kind::suspend ? u"suspend"_s : u"idle"_s;
}

/// The routes for a kind, from `from` on; `routes.size()` when none is left.
std::size_t nextRoute(DesktopInhibitors::Kind kind, std::size_t from)
{
    while (from < routes.size() && routes[from].kind != kind)
        ++from;
    return from;
}

/// Errors by which a bus says that nobody offers the call there, as opposed to someone refusing it.
bool isNotOffered(const QDBusMessage &reply)
{
    static const QStringList absent{
        u"org.freedesktop.DBus.Error.ServiceUnknown"_s, u"org.freedesktop.DBus.Error.NameHasNoOwner"_s,
        u"org.freedesktop.DBus.Error.UnknownObject"_s, u"org.freedesktop.DBus.Error.UnknownInterface"_s,
        u"org.freedesktop.DBus.Error.UnknownMethod"_s};
    return absent.contains(reply.errorName());
}

QDBusMessage inhibitCall(const Route &route, const QString &why)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromUtf16(route.service), QString::fromUtf16(route.path),
                                       QString::fromUtf16(route.interface), u"Inhibit"_s);
    switch (route.form) {
    case Form::sessionManager:
        call << QString::fromLatin1(DesktopInhibitors::applicationId) << 0U << why << route.flags;
        break;
    case Form::freedesktop:
        call << u"Orlune"_s << why;
        break;
    case Form::portal:
        call << QString() << route.flags << QVariantMap{{u"reason"_s, why}};
        break;
    }
    // Only the portal is started on demand; the others are there when their desktop runs.
    call.setAutoStartService(route.form == Form::portal);
    return call;
}

QDBusMessage releaseCall(const Route &route, const QVariant &token)
{
    if (route.form == Form::portal)
        return QDBusMessage::createMethodCall(portalService, token.value<QDBusObjectPath>().path(), portalRequest,
                                              QString::fromUtf16(route.release));
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromUtf16(route.service), QString::fromUtf16(route.path),
                                       QString::fromUtf16(route.interface), QString::fromUtf16(route.release));
    call << token;
    return call;
}

} // namespace

DesktopInhibitors::~DesktopInhibitors()
{
    for (const auto &[id, held] : m_held)
        giveBack(held);
}

void DesktopInhibitors::hold(Id id, Kind kind, const QString &why)
{
    m_held[id] = Held{kind, why, nextRoute(kind, 0)};
    tryRoute(id);
}

void DesktopInhibitors::release(Id id)
{
    const auto found = m_held.find(id);
    if (found == m_held.end())
        return;
    // Still waiting for the desktop: given back when its answer comes.
    if (!found->second.token) {
        found->second.released = true;
        return;
    }
    giveBack(found->second);
    m_held.erase(found);
}

QDBusConnection &DesktopInhibitors::bus()
{
    if (!m_bus) {
        m_bus = QDBusConnection::sessionBus();
        m_bus->connect(portalService, QString(), portalRequest, u"Response"_s, this,
                       SLOT(portalResponded(QDBusMessage)));
    }
    return *m_bus;
}

void DesktopInhibitors::tryRoute(Id id)
{
    Held &held = m_held.at(id);
    if (held.route >= routes.size() || !bus().isConnected()) {
        noteOnce(u"desktop "_s + kindName(held.kind) + u" inhibitor unavailable: the session offers none"_s);
        m_held.erase(id);
        return;
    }
    const Route &route = routes[held.route];
    auto *watcher =
        new QDBusPendingCallWatcher(bus().asyncCall(inhibitCall(route, held.why), callTimeoutMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, id, watcher] {
        watcher->deleteLater();
        answered(id, watcher->reply());
    });
}

void DesktopInhibitors::answered(Id id, const QDBusMessage &reply)
{
    const auto found = m_held.find(id);
    if (found == m_held.end())
        return;
    Held &held = found->second;
    const Route &route = routes[held.route];
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        if (held.released) {
            m_held.erase(found);
            return;
        }
        if (!isNotOffered(reply)) {
            // Refused by the desktop that runs: another route would only reach the same desktop.
            noteOnce(u"desktop "_s + kindName(held.kind) + u" inhibitor refused by "_s + QString::fromUtf16(route.name)
                     + u" ("_s + reply.errorMessage() + u")"_s);
            m_held.erase(found);
            return;
        }
        held.route = nextRoute(held.kind, held.route + 1);
        return tryRoute(id);
    }
    held.token = reply.arguments().constFirst();
    if (held.released) {
        giveBack(held);
        m_held.erase(found);
        return;
    }
    // The portal answers success before its desktop has answered it, and says so only when that refuses.
    if (route.form == Form::portal)
        noteOnce(u"desktop "_s + kindName(held.kind) + u" inhibitor asked of the portal, which does not confirm it"_s);
    else
        noteOnce(u"desktop "_s + kindName(held.kind) + u" inhibitor held by "_s + QString::fromUtf16(route.name));
}

void DesktopInhibitors::portalResponded(const QDBusMessage &signal)
{
    // A response comes only when the portal's desktop did not take the inhibitor; the request is gone then.
    const quint32 response = signal.arguments().value(0).toUInt();
    if (response == 0)
        return;
    for (auto it = m_held.begin(); it != m_held.end(); ++it) {
        const Held &held = it->second;
        if (!held.token || routes[held.route].form != Form::portal
            || held.token->value<QDBusObjectPath>().path() != signal.path())
            continue;
        noteOnce(u"desktop "_s + kindName(held.kind) + u" inhibitor refused by the portal ("_s
                 + QString::number(response) + u")"_s);
        m_held.erase(it);
        return;
    }
}

void DesktopInhibitors::giveBack(const Held &held)
{
    if (held.token && m_bus && m_bus->isConnected())
        m_bus->asyncCall(releaseCall(routes[held.route], *held.token), callTimeoutMilliseconds);
}

void DesktopInhibitors::noteOnce(const QString &line)
{
    if (m_noted.contains(line))
        return;
    m_noted.append(line);
    emit noticed(line);
}

} // namespace orlune::platform
