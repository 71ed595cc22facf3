#pragma once

#include <QString>

#include <optional>

namespace orlune::AppResources {

/// The path of a readable file that is shipped in the bundle.
std::optional<QString> url(const QString &name, const QString &extension, const QString &subdirectory = {});

} // namespace orlune::AppResources
