#include "Orlune/Support/AppResources.h"

#include "Shared/Foundation/Bundle.h"

#include <QDir>

namespace orlune::AppResources {

std::optional<QString> url(const QString &name, const QString &extension, const QString &subdirectory)
{
    const QDir folder(Bundle::current().resources() + u'/' + subdirectory);
    const QFileInfo file(folder, name + u'.' + extension);
    if (!file.isFile() || !file.isReadable())
        return std::nullopt;
    return file.filePath();
}

} // namespace orlune::AppResources
