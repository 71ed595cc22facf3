#include "Platform/Linux/Session/LinuxApplications.h"

#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Text.h"
#include "Shared/Foundation/UserFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSet>

#include <xcb/xcb.h>

namespace orlune::platform {

namespace {

/// The name of a process's executable, or its short name when the path is withheld.
QString executableName(int pid)
{
    const QString folder = u"/proc/"_s + QString::number(pid);
    QString executable = QFile::symLinkTarget(folder + u"/exe"_s);
    if (executable.endsWith(u" (deleted)"))
        executable.chop(10);
    if (!executable.isEmpty())
        return executable.section(u'/', -1);
    const auto name = Files::read(folder + u"/comm"_s, 4096);
    return name ? QString::fromUtf8(name->trimmed()) : QString();
}

QStringList entryFolders()
{
    QStringList folders{UserFolders::desktopData() + u"/applications"_s};
    QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    if (system.isEmpty())
        system = u"/usr/local/share:/usr/share"_s;
    for (const QString &folder : system.split(u':', Qt::SkipEmptyParts))
        folders.append(folder + u"/applications"_s);
    return folders;
}

/// The program of an Exec line: its first word that is not a variable set for it.
QString program(const QString &exec)
{
    for (const QString &word : QProcess::splitCommand(exec)) {
        if (word == u"env" || (word.contains(u'=') && !word.startsWith(u'/')))
            continue;
        return word.section(u'/', -1);
    }
    return {};
}

/// The keys of an entry's main group that say what it starts, its name, and whether the desktop offers it.
struct EntryKeys {
    QString exec;
    QString name;
    bool offered = true;
};

EntryKeys entryKeys(const QString &path)
{
    constexpr qint64 largestEntry = 256 * 1024;
    const auto contents = Files::read(path, largestEntry);
    EntryKeys keys;
    bool inMainGroup = false;
    for (const QByteArray &line : contents ? contents->split('\n') : QList<QByteArray>()) {
        if (line.startsWith('['))
            inMainGroup = line.trimmed() == "[Desktop Entry]";
        else if (!inMainGroup)
            continue;
        else if (line.startsWith("Exec="))
            keys.exec = QString::fromUtf8(line.mid(5).trimmed());
        else if (line.startsWith("Name="))
            keys.name = QString::fromUtf8(line.mid(5).trimmed());
        else if (line.startsWith("NoDisplay=") || line.startsWith("Hidden="))
            keys.offered = keys.offered && line.mid(line.indexOf('=') + 1).trimmed() != "true";
    }
    return keys;
}

/// The entry id: its path below the folder, with dashes for slashes and without the suffix.
QString entryId(const QString &folder, const QString &path)
{
    return QDir(folder).relativeFilePath(path).chopped(8).replace(u'/', u'-');
}

} // namespace

/// One connection to the X server, made when first needed.
class LinuxApplications::Display {
public:
    ~Display()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    std::optional<int> activeWindowPid()
    {
        if (!connect())
            return std::nullopt;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const std::optional<quint32> window = cardinal(root, m_activeWindow, XCB_ATOM_WINDOW);
        const std::optional<quint32> pid =
            window && *window ? cardinal(*window, m_pid, XCB_ATOM_CARDINAL) : std::nullopt;
        return pid && *pid ? std::optional(int(*pid)) : std::nullopt;
    }

private:
    bool connect()
    {
        if (m_connection && !xcb_connection_has_error(m_connection))
            return true;
        if (m_connection)
            xcb_disconnect(std::exchange(m_connection, nullptr));
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return false;
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return false;
        m_activeWindow = atom("_NET_ACTIVE_WINDOW");
        m_pid = atom("_NET_WM_PID");
        return m_activeWindow && m_pid;
    }

    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, quint16(strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return found;
    }

    std::optional<quint32> cardinal(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 1), nullptr);
        std::optional<quint32> value;
        if (reply && xcb_get_property_value_length(reply) >= 4)
            value = *static_cast<const quint32 *>(xcb_get_property_value(reply));
        free(reply);
        return value;
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_atom_t m_activeWindow = XCB_ATOM_NONE;
    xcb_atom_t m_pid = XCB_ATOM_NONE;
};

LinuxApplications::LinuxApplications(std::shared_ptr<ProcessList> processes)
    : m_processes(std::move(processes))
    , m_display(std::make_unique<Display>())
{
}

LinuxApplications::~LinuxApplications() = default;

QHash<QString, QString> LinuxApplications::entriesByProgram(const QStringList &folders)
{
    QHash<QString, QString> entries;
    for (const QString &folder : folders) {
        QDirIterator files(folder, {u"*.desktop"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString name = program(entryKeys(path).exec);
            if (!name.isEmpty() && !entries.contains(name))
                entries.insert(name, entryId(folder, path));
        }
    }
    return entries;
}

QList<Applications::Installed> LinuxApplications::installedIn(const QStringList &folders)
{
    QList<Installed> found;
    QSet<QString> seen;
    for (const QString &folder : folders) {
        QDirIterator files(folder, {u"*.desktop"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QString id = entryId(folder, path);
            // The user's own entry of an id stands in for the system's.
            if (seen.contains(id))
                continue;
            seen.insert(id);
            EntryKeys keys = entryKeys(path);
            // Only what starts a program can be recognised running.
            if (keys.offered && !keys.name.isEmpty() && !program(keys.exec).isEmpty())
                found.append({std::move(id), std::move(keys.name)});
        }
    }
    return found;
}

QList<Applications::Installed> LinuxApplications::installed() const
{
    return installedIn(entryFolders());
}

QString LinuxApplications::bundleId(int pid) const
{
    const QString name = executableName(pid);
    const std::scoped_lock lock(m_mutex);
    if (!m_entries)
        m_entries = entriesByProgram(entryFolders());
    return m_entries->value(name);
}

QList<Applications::Running> LinuxApplications::running() const
{
    QList<Running> found;
    for (const ListedProcess &process : m_processes->processes().value_or(QList<ListedProcess>())) {
        if (QString id = bundleId(process.pid); !id.isEmpty())
            found.append({process.pid, std::move(id)});
    }
    return found;
}

std::optional<Applications::Running> LinuxApplications::frontmost() const
{
    const std::optional<int> pid = m_display->activeWindowPid();
    if (!pid)
        return std::nullopt;
    return Running{*pid, bundleId(*pid)};
}

} // namespace orlune::platform
