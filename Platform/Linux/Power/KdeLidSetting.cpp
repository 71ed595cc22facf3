#include "Platform/Linux/Power/KdeLidSetting.h"

#include "Platform/Linux/Power/KdeConfigFile.h"
#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Text.h"
#include "Shared/Foundation/UserFolders.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace orlune::platform {

namespace {

constexpr int callTimeoutMilliseconds = 3000;
constexpr qint64 largestProfiles = 1 << 20;
constexpr QByteArrayView buttonGroup = "[HandleButtonEvents]";
constexpr QByteArrayView lidAction = "lidAction";
const QString fileKey = u"file"_s;
const QString profilesName = u"/powermanagementprofilesrc"_s;
/// What powerdevil does on a closing lid when told to do nothing.
constexpr QByteArrayView nothing = "0";

bool isLidAction(const KdeConfigFile::Entry &entry)
{
    return entry.key == lidAction && entry.group.endsWith(buttonGroup);
}

/// A key of ours is the group followed by the entry: "[Battery][HandleButtonEvents]lidAction".
QString keyOf(QByteArrayView group)
{
    return QString::fromUtf8(group) + QLatin1StringView(lidAction);
}

bool isLidActionKey(const QString &key)
{
    return key.endsWith(QLatin1StringView(lidAction));
}

/// A group is named by its header, which its lid action's key begins with.
QByteArray groupOf(const QString &key)
{
    return (isLidActionKey(key) ? key.chopped(lidAction.size()) : key).toUtf8();
}

std::optional<QString> valueOf(const DesktopLidSetting::Values &values, const QString &key)
{
    const auto found = values.find(key);
    return found == values.end() ? std::nullopt : found->second;
}

/// Where the file's bytes lie: through a link, at its target, which is written in place of the link.
QString targetOf(const QString &path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    return target.isEmpty() ? path : target;
}

unsigned modeOf(const QString &path)
{
    struct stat status { };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? unsigned(status.st_mode & 07777)
                                                                     : Files::privateFile;
}

/// As KDE's own tools judge it: the file itself, and its folder, where the new copy is made.
bool isWritable(const QString &path)
{
    const auto writable = [](const QString &each) { return ::access(QFile::encodeName(each).constData(), W_OK) == 0; };
    const QString target = targetOf(path);
    return writable(QFileInfo(target).path()) && (!QFileInfo::exists(target) || writable(target));
}

struct LidAction {
    std::optional<QByteArray> value;
    /// The file that made it immutable; none where it may be changed.
    QString immutableIn;
};

struct ProfilesFile {
    QString path;
    KdeConfigFile contents;
};

/// By group, the lid action that powerdevil reads: each file overrides those before it, but not what one of them
/// made immutable, and a file that is immutable as a whole keeps out every file after it.
std::map<QByteArray, LidAction> resolved(const std::vector<ProfilesFile> &files)
{
    std::map<QByteArray, LidAction> actions;
    QSet<QByteArray> lockedBefore;
    for (const ProfilesFile &file : files) {
        for (const KdeConfigFile::Entry &entry : file.contents.entries()) {
            if (!isLidAction(entry))
                continue;
            LidAction &action = actions[entry.group];
            if (!action.immutableIn.isEmpty() || lockedBefore.contains(entry.group))
                continue;
            action.value = entry.value;
            action.immutableIn = entry.immutable ? file.path : QString();
        }
        if (file.contents.isImmutable())
            break;
        lockedBefore.unite(file.contents.immutableGroups());
    }
    return actions;
}

/// The system's folders first, the least important of them first; the user's file comes last.
std::vector<ProfilesFile> systemProfiles(const QString &userFolder)
{
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    folders.removeAll(userFolder);
    folders.removeAll(UserFolders::desktopConfiguration());
    std::vector<ProfilesFile> files;
    for (auto folder = folders.crbegin(); folder != folders.crend(); ++folder) {
        const QString path = *folder + profilesName;
        // As KDE does, a file that cannot be read counts as none.
        if (const auto bytes = Files::read(path, largestProfiles))
            files.push_back({path, KdeConfigFile(*bytes)});
    }
    return files;
}

/// What the user's file holds: its lid actions, and the headers of their groups and the file itself where they exist.
DesktopLidSetting::Values userValues(const KdeConfigFile &own, bool exists,
                                     const std::map<QByteArray, LidAction> &actions)
{
    DesktopLidSetting::Values values;
    if (exists)
        values[fileKey] = QString();
    for (const auto &[group, action] : actions) {
        if (own.header(group))
            values[QString::fromUtf8(group)] = QString();
    }
    for (const KdeConfigFile::Entry &entry : own.entries()) {
        if (!isLidAction(entry))
            continue;
        if (entry.value)
            values[keyOf(entry.group)] = QString::fromUtf8(*entry.value);
        else
            values.erase(keyOf(entry.group));
    }
    return values;
}

struct LeavingTheLidAlone {
    DesktopLidSetting::Values values;
    QStringList unchangeable;
};

/// What the user's file must hold for every profile to do nothing when the lid closes, and why a profile cannot.
LeavingTheLidAlone leavingTheLidAlone(const std::map<QByteArray, LidAction> &actions,
                                      const DesktopLidSetting::Values &own, const QString &path)
{
    LeavingTheLidAlone plan;
    const bool writable = isWritable(path);
    for (const auto &[group, action] : actions) {
        // A profile without a lid action already does nothing when the lid closes.
        if (!action.value || *action.value == nothing)
            continue;
        const QString key = keyOf(group);
        if (!action.immutableIn.isEmpty()) {
            plan.unchangeable.append(key + u" is immutable in "_s + action.immutableIn);
            continue;
        }
        if (!writable) {
            plan.unchangeable.append(targetOf(path) + u" is read-only"_s);
            continue;
        }
        plan.values[key] = QString::fromLatin1(nothing);
        // Set only by a system file: the user's file overrides it, in a group of its own if need be.
        if (!own.contains(QString::fromUtf8(group)))
            plan.values[QString::fromUtf8(group)] = QString();
        if (!own.contains(fileKey))
            plan.values[fileKey] = QString();
    }
    plan.unchangeable.removeDuplicates();
    return plan;
}

/// The last of the group's entries is the one read; where there is none, one comes under the group's header.
void setLidAction(KdeConfigFile &file, QByteArrayView group, const std::optional<QString> &value)
{
    std::optional<qsizetype> line;
    for (const KdeConfigFile::Entry &entry : file.entries()) {
        if (isLidAction(entry) && entry.group == group && !entry.immutable && entry.value)
            line = entry.line;
    }
    if (value && line)
        file.setValue(*line, value->toUtf8());
    else if (const auto header = file.header(group); value && header)
        file.insertLine(*header + 1, lidAction.toByteArray() + '=' + value->toUtf8());
    else if (!value && line)
        file.removeLine(*line);
}

} // namespace

KdeLidSetting::KdeLidSetting(QString configurationFolder) : m_configurationFolder(std::move(configurationFolder)) { }

QString KdeLidSetting::profilesPath() const
{
    return (m_configurationFolder.isEmpty() ? UserFolders::desktopConfiguration() : m_configurationFolder)
        + profilesName;
}

QString KdeLidSetting::settingsNamed() const
{
    return u"the lid actions in "_s + profilesPath();
}

std::optional<DesktopLidSetting::Values> KdeLidSetting::read()
{
    const auto bytes = Files::read(profilesPath(), largestProfiles);
    if (!bytes && !bytes.error().isMissingFile())
        return std::nullopt;
    const KdeConfigFile own(bytes ? *bytes : QByteArray());
    std::vector<ProfilesFile> files = systemProfiles(QFileInfo(profilesPath()).path());
    files.push_back({profilesPath(), own});
    const auto actions = resolved(files);
    const Values values = userValues(own, bool(bytes), actions);
    auto plan = leavingTheLidAlone(actions, values, profilesPath());
    m_leftAlone = std::move(plan.values);
    m_unchangeable = std::move(plan.unchangeable);
    return values;
}

DesktopLidSetting::Values KdeLidSetting::withLidLeftAlone(const Values &current) const
{
    Values changed;
    for (const auto &[key, value] : m_leftAlone) {
        if (valueOf(current, key) != value)
            changed[key] = value;
    }
    return changed;
}

bool KdeLidSetting::write(const Values &values)
{
    const QString path = profilesPath();
    if (!isWritable(path))
        return false;
    const auto bytes = Files::read(path, largestProfiles);
    if (!bytes && !bytes.error().isMissingFile())
        return false;
    const QByteArray before = bytes ? *bytes : QByteArray();
    KdeConfigFile file(before);
    // Groups come first, so that their lid actions have a place; those left empty go last, as they came.
    for (const auto &[key, value] : values) {
        if (key != fileKey && !isLidActionKey(key) && value && !file.header(groupOf(key)))
            file.appendHeader(groupOf(key));
    }
    for (const auto &[key, value] : values) {
        if (isLidActionKey(key))
            setLidAction(file, groupOf(key), value);
    }
    for (const auto &[key, value] : values) {
        if (key == fileKey || isLidActionKey(key) || value)
            continue;
        if (const auto header = file.header(groupOf(key)); header && !file.hasLinesUnder(*header))
            file.removeLine(*header);
    }
    const QByteArray after = file.bytes();
    if (after == before)
        return true;
    if (after.isEmpty() && values.contains(fileKey) && !valueOf(values, fileKey))
        return bool(Files::remove(path));
    const QString target = targetOf(path);
    return bool(Files::writeAtomically(target, after, modeOf(target)));
}

bool KdeLidSetting::tellPowerManager()
{
    // It is not started for this: one that is not running reads the profiles when it starts.
    QDBusMessage call =
        QDBusMessage::createMethodCall(u"org.kde.Solid.PowerManagement"_s, u"/org/kde/Solid/PowerManagement"_s,
                                       u"org.kde.Solid.PowerManagement"_s, u"refreshStatus"_s);
    call.setAutoStartService(false);
    return QDBusConnection::sessionBus().call(call, QDBus::Block, callTimeoutMilliseconds).type()
        == QDBusMessage::ReplyMessage;
}

} // namespace orlune::platform
