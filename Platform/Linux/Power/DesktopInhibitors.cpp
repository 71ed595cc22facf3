#include "Platform/Linux/Power/DesktopInhibitors.h"

#include "Shared/Foundation/Text.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QTimer>

#include <algorithm>
#include <array>
#include <vector>

namespace orlune::platform {

namespace {

// A desktop that answers takes milliseconds; one that hangs is given up on without holding anything up.
constexpr int callTimeoutMilliseconds = 5000;
// A service takes its name a moment before it offers what it serves, so one that has just come up is asked a few
// times over a few seconds.
constexpr int settlingAskings = 8;
constexpr std::chrono::milliseconds settlingInterval{500};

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

/// The portal's response codes, as its documentation words them, with any text its desktop sent along.
QString portalRefusal(quint32 response, const QVariant &results)
{
    QString said = QString::number(response)
        + (response == 1       ? u": cancelled by the user"_s
               : response == 2 ? u": ended by the desktop"_s
                               : QString());
    const auto details = qdbus_cast<QVariantMap>(results.value<QDBusArgument>());
    for (auto detail = details.begin(); detail != details.end(); ++detail) {
        if (detail.value().metaType() == QMetaType::fromType<QString>())
            said += u", "_s + detail.key() + u": "_s + detail.value().toString();
    }
    return said;
}

/// Errors by which the service that runs says that it does not offer the call, maybe not yet.
bool isNotServed(const QDBusMessage &reply)
{
    static const QStringList missing{u"org.freedesktop.DBus.Error.UnknownObject"_s,
                                     u"org.freedesktop.DBus.Error.UnknownInterface"_s,
                                     u"org.freedesktop.DBus.Error.UnknownMethod"_s};
    return missing.contains(reply.errorName());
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
    // Often armed as the session starts, while its services are still coming up.
    m_held[id] = Held{kind, why, nextRoute(kind, 0)};
    m_held[id].settling = settlingAskings;
    tryRoute(id);
}

void DesktopInhibitors::release(Id id)
{
    const auto found = m_held.find(id);
    if (found == m_held.end())
        return;
    // Still waiting for the desktop: given back when its answer comes.
    if (!found->second.token && found->second.route < routes.size()) {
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
        m_watcher = std::make_unique<QDBusServiceWatcher>();
        m_watcher->setConnection(*m_bus);
        m_watcher->setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
        for (const Route &route : routes) {
            if (route.form != Form::portal)
                m_watcher->addWatchedService(QString::fromUtf16(route.service));
        }
        connect(m_watcher.get(), &QDBusServiceWatcher::serviceOwnerChanged, this, &DesktopInhibitors::serviceChanged);
    }
    return *m_bus;
}

void DesktopInhibitors::tryRoute(Id id)
{
    Held &held = m_held.at(id);
    if (held.route >= routes.size() || !bus().isConnected()) {
        // Kept, so that a desktop service that starts later is asked.
        held.route = routes.size();
        announce(held.kind, routes.size());
        if (held.released)
            m_held.erase(id);
        return;
    }
    const Route &route = routes[held.route];
    const int asking = ++held.asking;
    auto *watcher =
        new QDBusPendingCallWatcher(bus().asyncCall(inhibitCall(route, held.why), callTimeoutMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, id, asking, watcher] {
        watcher->deleteLater();
        answered(id, asking, watcher->reply());
    });
}

void DesktopInhibitors::askAgain(Id id)
{
    Held &held = m_held.at(id);
    held.token.reset();
    held.route = nextRoute(held.kind, 0);
    tryRoute(id);
}

void DesktopInhibitors::answered(Id id, int asking, const QDBusMessage &reply)
{
    const auto found = m_held.find(id);
    if (found == m_held.end() || found->second.asking != asking)
        return;
    Held &held = found->second;
    const Route &route = routes[held.route];
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        if (held.released) {
            m_held.erase(found);
            return;
        }
        if (held.settling > 0 && isNotServed(reply)) {
            --held.settling;
            QTimer::singleShot(settlingInterval, this, [this, id, asking] {
                const auto again = m_held.find(id);
                if (again != m_held.end() && again->second.asking == asking && !again->second.released)
                    tryRoute(id);
            });
            return;
        }
        if (!isNotOffered(reply)) {
            // Refused by the desktop that runs: another route would only reach the same desktop.
            noteOnce(u"desktop "_s + kindName(held.kind) + u" inhibitor refused by "_s + QString::fromUtf16(route.name)
                     + u" ("_s + reply.errorMessage() + u")"_s);
            held.route = routes.size();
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
    announce(held.kind, held.route);
}

void DesktopInhibitors::serviceChanged(const QString &service, const QString &, const QString &newOwner)
{
    std::vector<Id> again;
    for (auto &[id, held] : m_held) {
        if (held.released)
            continue;
        const bool isItsRoute = held.route < routes.size() && QString::fromUtf16(routes[held.route].service) == service;
        if (isItsRoute) {
            // Gone, or started again: what it held went with it.
            held.token.reset();
            m_announced.erase(held.kind);
            again.push_back(id);
            continue;
        }
        if (newOwner.isEmpty())
            continue;
        // A route tried before the one in use has come up.
        const auto tried = routes.begin() + std::ptrdiff_t(std::min(held.route, routes.size()));
        const bool better = std::any_of(routes.begin(), tried, [&](const Route &route) {
            return route.kind == held.kind && QString::fromUtf16(route.service) == service;
        });
        if (better) {
            giveBack(held);
            again.push_back(id);
        }
    }
    for (const Id id : again)
        m_held.at(id).settling = newOwner.isEmpty() ? 0 : settlingAskings;
    for (const Id id : again)
        askAgain(id);
}

void DesktopInhibitors::portalResponded(const QDBusMessage &signal)
{
    // A response comes only when the portal's desktop did not take the inhibitor; the request is gone then.
    const quint32 response = signal.arguments().value(0).toUInt();
    if (response == 0)
        return;
    for (auto it = m_held.begin(); it != m_held.end(); ++it) {
        Held &held = it->second;
        if (!held.token || routes[held.route].form != Form::portal
            || held.token->value<QDBusObjectPath>().path() != signal.path())
            continue;
        noteOnce(u"desktop "_s + kindName(held.kind) + u" inhibitor refused by the portal ("_s
                 + portalRefusal(response, signal.arguments().value(1)) + u")"_s);
        held.token.reset();
        held.route = routes.size();
        return;
    }
}

void DesktopInhibitors::giveBack(const Held &held)
{
    if (held.token && m_bus && m_bus->isConnected())
        m_bus->asyncCall(releaseCall(routes[held.route], *held.token), callTimeoutMilliseconds);
}

void DesktopInhibitors::announce(Kind kind, std::size_t route)
{
    const auto last = m_announced.find(kind);
    if (last != m_announced.end() && last->second == route)
        return;
    m_announced[kind] = route;
    if (route >= routes.size())
        emit noticed(u"desktop "_s + kindName(kind) + u" inhibitor unavailable: the session offers none"_s);
    // The portal answers success before its desktop has answered it, and says so only when that refuses.
    else if (routes[route].form == Form::portal)
        emit noticed(u"desktop "_s + kindName(kind) + u" inhibitor asked of the portal, which does not confirm it"_s);
    else
        emit noticed(u"desktop "_s + kindName(kind) + u" inhibitor held by "_s
                     + QString::fromUtf16(routes[route].name));
}

void DesktopInhibitors::noteOnce(const QString &line)
{
    if (m_noted.contains(line))
        return;
    m_noted.append(line);
    emit noticed(line);
}

} // namespace orlune::platform
