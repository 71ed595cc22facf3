#include "Platform/Linux/Session/LinuxShortcuts.h"

#include "Shared/Foundation/ChildProcess.h"
#include "Shared/Foundation/Text.h"
#include "Shared/Foundation/UserFolders.h"

#include <QDir>
#include <QFileInfo>

namespace orlune::platform {

QString LinuxShortcuts::folder()
{
    return UserFolders::support() + u"/Shortcuts"_s;
}

Result<> LinuxShortcuts::run(const QString &name)
{
    // The name is the user's text from the settings: it picks a file in the folder and never reaches outside it.
    if (name.contains(u'/') || name.startsWith(u'.') || name.contains(QChar(0)))
        return Failure{u"A shortcut's name is the plain name of a file in "_s + folder() + u"."_s};
    const QFileInfo file(folder() + u'/' + name);
    if (!file.isFile() || !file.isExecutable())
        return Failure{u"There is no executable "_s + file.filePath() + u"."_s};
    if (!ChildProcess::startDetached(file.filePath()))
        return Failure{u"It could not be started."_s};
    return {};
}

std::optional<QStringList> LinuxShortcuts::names() const
{
    const QDir shortcuts(folder());
    if (!shortcuts.exists())
        return std::nullopt;
    QStringList names;
    // Hidden files are left out, as `run` refuses them.
    for (const QFileInfo &file : shortcuts.entryInfoList(QDir::Files | QDir::Executable, QDir::Name))
        names.append(file.fileName());
    return names;
}

} // namespace orlune::platform
