#include "Platform/Linux/Services/LinuxLoginItem.h"

#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Text.h"
#include "Shared/Foundation/UserFolders.h"

#include <QRegularExpression>

namespace orlune::platform {

namespace {

QString autostartFolder()
{
    return UserFolders::desktopConfiguration() + u"/autostart"_s;
}

QString entryPath()
{
    return autostartFolder() + u"/orlune.desktop"_s;
}

/// One argument of an Exec line, which is unescaped twice: as a value of the file, and then as a command.
QString execArgument(QString text)
{
    text.replace(QRegularExpression(uR"((["`$\\]))"_s), uR"(\\1)"_s);
    text.replace(u'\\', uR"(\\)"_s).replace(u'\n', uR"(\n)"_s).replace(u'%', u"%%"_s);
    return u'"' + text + u'"';
}

Result<> described(const Result<std::monostate, FileError> &outcome)
{
    if (!outcome)
        return Failure{outcome.error().description()};
    return {};
}

} // namespace

LoginItemService::Status LinuxLoginItem::status() const
{
    const auto entry = Files::read(entryPath(), 65536);
    if (!entry)
        return Status::notRegistered;
    // A desktop's own settings switch an entry off with one of these lines, and leave the file.
    const QByteArrayList lines = entry->split('\n');
    const bool switchedOff = lines.contains("Hidden=true") || lines.contains("X-GNOME-Autostart-enabled=false");
    return switchedOff ? Status::requiresApproval : Status::enabled;
}

Result<> LinuxLoginItem::registerItem()
{
    if (const auto folder = Files::createDirectory(autostartFolder()); !folder)
        return described(folder);
    const QString entry = u"[Desktop Entry]\nType=Application\nName=Orlune\nIcon=orlune\nExec=%1 --login\n"_s.arg(
        execArgument(m_executable));
    return described(Files::writeAtomically(entryPath(), entry.toUtf8()));
}

Result<> LinuxLoginItem::unregisterItem()
{
    return described(Files::remove(entryPath()));
}

} // namespace orlune::platform
