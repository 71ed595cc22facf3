#include "Orlune/Components/Custom/ComponentSpec.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orlune {

QString ComponentSpec::appName(const QString &bundleID, const QList<platform::Applications::Installed> &installed)
{
    const auto found = std::ranges::find(installed, bundleID, &platform::Applications::Installed::bundleId);
    if (found == installed.end() || found->name.isEmpty())
        return bundleID;
    return QString(found->name).remove(u".app"_s);
}

} // namespace orlune
