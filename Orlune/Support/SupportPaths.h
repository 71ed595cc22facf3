#pragma once

#include <QString>

namespace orlune::SupportPaths {

/// The home of every file that the application keeps. Asking creates it, if that can be done.
QString baseDirectory();

} // namespace orlune::SupportPaths
