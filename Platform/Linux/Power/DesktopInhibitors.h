#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace orlune::platform {

/// The inhibitors of the desktop session's own power policy. A desktop suspends an idle machine by itself (GNOME
/// on battery after 15 minutes), asks only its session for leave, and the login manager lets the session's own user
/// through its blocks; so each assertion is also taken where the desktop looks: gnome-session where it runs, else
/// the power manager's or screen saver's service, else the portal.
///
/// Every call is asynchronous: a desktop that hangs never holds up the main thread. An inhibitor goes with its bus
/// connection, so with the process. The desktop's services are watched while anything is held: one that starts, or
/// starts again, is asked at once, and the route in use is logged each time it changes.
class DesktopInhibitors : public QObject {
    Q_OBJECT
public:
    using Id = std::uint32_t;

    enum class Kind {
        suspend, ///< the desktop's automatic suspend
        idle, ///< the desktop's screen blanking and lock when idle
    };

    /// The desktop entry's name, which gnome-session needs and shows.
    static constexpr auto applicationId = "orlune";

    DesktopInhibitors() = default;
    ~DesktopInhibitors() override;

    /// Taken in the background; `why` is what the desktop's own lists show beside Orlune.
    void hold(Id id, Kind kind, const QString &why);
    void release(Id id);

signals:
    /// A line for the log: which route holds, a refusal, or that the desktop offers none.
    void noticed(const QString &line);

private slots:
    void portalResponded(const QDBusMessage &signal);
    void serviceChanged(const QString &service, const QString &oldOwner, const QString &newOwner);

private:
    struct Held {
        Kind kind;
        QString why;
        /// Where it is asked for, or held: an index into the routes.
        std::size_t route = 0;
        /// The cookie, or the portal's request object, once the desktop answered.
        std::optional<QVariant> token;
        bool released = false;
        /// Counts the askings, so that the answer to one given up on is not taken for the answer to the next.
        int asking = 0;
        /// Askings left for a service that has just come up and may not offer its inhibitor yet.
        int settling = 0;
    };

    /// The session bus, connected at the first hold: making the machine touches nothing yet.
    QDBusConnection &bus();
    void tryRoute(Id id);
    void askAgain(Id id);
    void answered(Id id, int asking, const QDBusMessage &reply);
    void giveBack(const Held &held);
    /// Logs the route that a kind now takes, or that none is left, when that changed.
    void announce(Kind kind, std::size_t route);
    void noteOnce(const QString &line);

    std::optional<QDBusConnection> m_bus;
    std::unique_ptr<QDBusServiceWatcher> m_watcher;
    std::map<Id, Held> m_held;
    /// The route last logged for each kind; none, after its service went away.
    std::map<Kind, std::size_t> m_announced;
    QStringList m_noted;
};

} // namespace orlune::platform
