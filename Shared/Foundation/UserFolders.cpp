#include "Shared/Foundation/UserFolders.h"

#include "Shared/Foundation/Text.h"

#include <QDir>
#include <QStandardPaths>

namespace orlune::UserFolders {

QString home()
{
    return QDir::homePath();
}

QString support()
{
    return home() + u"/Library/Application Support/Orlune"_s;
}

QString desktopConfiguration()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString desktopData()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

} // namespace orlune::UserFolders
