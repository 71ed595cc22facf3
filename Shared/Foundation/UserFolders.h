#pragma once

#include <QString>

/// Where things lie for the user. Every executable agrees on these; none is created by asking.
namespace orlune::UserFolders {

QString home();

/// ~/Library/Application Support/Orlune, on every host.
QString support();

/// $XDG_CONFIG_HOME and $XDG_DATA_HOME, for what the desktop must find.
QString desktopConfiguration();
QString desktopData();

} // namespace orlune::UserFolders
