#include "Orlune/Support/SupportPaths.h"

#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/UserFolders.h"

#include <tuple>

namespace orlune::SupportPaths {

QString baseDirectory()
{
    QString path = UserFolders::support();
    std::ignore = Files::createDirectory(path, Files::privateDirectory); // Whoever writes there reports the failure.
    return path;
}

} // namespace orlune::SupportPaths
