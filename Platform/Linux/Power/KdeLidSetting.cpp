#include "Platform/Linux/Power/KdeLidSetting.h"

#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Text.h"
#include "Shared/Foundation/UserFolders.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>

#include <sys/stat.h>

namespace orlune::platform {

namespace {

constexpr int callTimeoutMilliseconds = 3000;
constexpr qint64 largestProfiles = 1 << 20;
constexpr QStringView buttonGroup = u"[HandleButtonEvents]";
constexpr QStringView lidAction = u"lidAction";
/// What powerdevil does on a closing lid when told to do nothing.
const QString nothing = u"0"_s;

bool isGroupHeader(QStringView line)
{
    return line.startsWith(u'[') && line.endsWith(u']');
}

/// The key's value on the line, when the line sets it.
std::optional<QString> valueOf(QStringView line, QStringView key)
{
    if (!line.startsWith(key))
        return std::nullopt;
    const QStringView rest = line.mid(key.size()).trimmed();
    if (!rest.startsWith(u'='))
        return std::nullopt;
    return rest.mid(1).trimmed().toString();
}

/// A key of ours is the group followed by the entry: "[Battery][HandleButtonEvents]lidAction".
QString keyOf(QStringView group)
{
    return group.toString() + lidAction.toString();
}

/// The file is written anew, as it was.
unsigned modeOf(const QString &path)
{
    struct stat status { };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? unsigned(status.st_mode & 07777)
                                                                     : Files::privateFile;
}

/// powerdevil's own reading again, so that the change holds from now on. It is not started for this.
void askToReadAgain()
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(u"org.kde.Solid.PowerManagement"_s, u"/org/kde/Solid/PowerManagement"_s,
                                       u"org.kde.Solid.PowerManagement"_s, u"refreshStatus"_s);
    call.setAutoStartService(false);
    QDBusConnection::sessionBus().call(call, QDBus::Block, callTimeoutMilliseconds);
}

} // namespace

KdeLidSetting::KdeLidSetting(QString configurationFolder) : m_configurationFolder(std::move(configurationFolder)) { }

QString KdeLidSetting::profilesPath() const
{
    const QString folder =
        m_configurationFolder.isEmpty() ? UserFolders::desktopConfiguration() : m_configurationFolder;
    return folder + u"/powermanagementprofilesrc"_s;
}

std::optional<DesktopLidSetting::Values> KdeLidSetting::read()
{
    const auto bytes = Files::read(profilesPath(), largestProfiles);
    if (!bytes)
        return bytes.error().isMissingFile() ? std::optional(Values{}) : std::nullopt;
    Values values;
    QString group;
    for (const QString &line : QString::fromUtf8(*bytes).split(u'\n')) {
        const QStringView trimmed = QStringView(line).trimmed();
        if (isGroupHeader(trimmed))
            group = trimmed.toString();
        else if (group.endsWith(buttonGroup))
            if (const auto value = valueOf(trimmed, lidAction))
                values[keyOf(group)] = *value;
    }
    return values;
}

DesktopLidSetting::Values KdeLidSetting::withLidLeftAlone(const Values &current) const
{
    // A profile without a lid action already does nothing when the lid closes.
    Values changed;
    for (const auto &[key, value] : current) {
        if (value && *value != nothing)
            changed[key] = nothing;
    }
    return changed;
}

bool KdeLidSetting::write(const Values &values)
{
    const auto bytes = Files::read(profilesPath(), largestProfiles);
    if (!bytes)
        return false;
    QStringList lines = QString::fromUtf8(*bytes).split(u'\n');
    Values pending = values;
    QString group;
    for (auto line = lines.begin(); line != lines.end();) {
        const QStringView trimmed = QStringView(*line).trimmed();
        if (isGroupHeader(trimmed)) {
            group = trimmed.toString();
        } else if (const auto found = pending.find(keyOf(group));
                   found != pending.end() && valueOf(trimmed, lidAction)) {
            const auto value = found->second;
            pending.erase(found);
            if (!value) {
                line = lines.erase(line);
                continue;
            }
            *line = lidAction.toString() + u'=' + *value;
        }
        ++line;
    }
    // A value for a profile whose entry has gone since: the entry comes back under its group.
    for (const auto &[key, value] : pending) {
        if (!value)
            continue;
        const QString wanted = key.chopped(lidAction.size());
        const auto header = std::find_if(lines.begin(), lines.end(),
                                         [&](const QString &line) { return QStringView(line).trimmed() == wanted; });
        if (header == lines.end())
            continue;
        lines.insert(std::next(header), lidAction.toString() + u'=' + *value);
    }
    if (!Files::writeAtomically(profilesPath(), lines.join(u'\n').toUtf8(), modeOf(profilesPath())))
        return false;
    askToReadAgain();
    return true;
}

} // namespace orlune::platform
