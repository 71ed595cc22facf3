#pragma once

#include "Shared/Foundation/Text.h"
#include "Tests/Support/Program.h"

#include <QDBusConnection>
#include <QMap>
#include <QString>

#include <list>

namespace orlune::test {

/// The login manager's stand-in as the power managers of KDE and Xfce need it, written into the folder as a template
/// of the mock library: it lists each lock with the process that took it, and says when what is blocked changes.
QString writeLoginManagerStandIn(const QString &folder);

/// A desktop session of its own, run by an unprivileged user as on a laptop: a session bus of the user's own, the
/// login manager and the power daemon (on battery, with a lid) played on a system bus of its own, and Orlune with a
/// home of its own. The desktop's own programs are started into it.
class DesktopSession {
public:
    static constexpr uint user = 65534;

    /// `loginManager` is the mock library's template, by name or path.
    DesktopSession(const QString &folder, const QString &display,
                   const QString &loginManager = QStringLiteral("logind"));
    ~DesktopSession();

    /// Orlune as the user runs it in this desktop, with a home of its own.
    QMap<QString, QString> orluneEnvironment() const;
    /// Orlune run by the desktop's own user, in the user's home, where it finds the desktop's settings; without the
    /// display, so with no interface.
    Program &runOrluneAsTheUser(const QStringList &arguments, const QMap<QString, QString> &environment = {});
    /// What Orlune has logged in this desktop, run either way.
    QStringList orluneLog() const;
    QString home() const { return m_folder + u"/home"_s; }
    QString folder() const { return m_folder; }

    /// A file of the desktop user's, under the home folder.
    void writeUserFile(const QString &relativePath, const QByteArray &contents);
    /// A folder of the desktop user's, beside the home folder.
    QString userFolder(const QString &name);

    Program &asDesktopUser(const QString &program, const QStringList &arguments,
                           const QMap<QString, QString> &environment = {});
    /// A stand-in of the mock library on the system bus.
    void startMock(const QString &name, const QStringList &options);

    QDBusConnection &systemBus() { return m_system; }
    QDBusConnection &sessionBus() { return m_session; }
    static bool owns(const QDBusConnection &bus, const QString &name);

    /// How often the login manager was asked to suspend.
    int suspends();
    /// How often a method of one of the login manager's objects was called.
    int loginManagerCalls(const QString &method, const QString &path = QStringLiteral("/org/freedesktop/login1"));
    /// The processes that hold a lock of the login manager's on this, such as "handle-lid-switch".
    QList<uint> lockHolders(const QString &what);
    /// How often a method of a stand-in's object was called.
    static int mockedCalls(QDBusConnection &bus, const QString &service, const QString &path, const QString &method);
    void closeLid(bool closed);

    QString errors();

private:
    QString address(const QString &type) const { return u"unix:path="_s + m_folder + u'/' + type + u"_bus"_s; }
    void startBus(const QString &type);

    QString m_folder;
    QString m_display;
    std::list<Program> m_programs;
    QDBusConnection m_system{QString()};
    QDBusConnection m_session{QString()};
};

} // namespace orlune::test
