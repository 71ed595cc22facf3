#pragma once

#include "Shared/Foundation/Result.h"

#include <QString>

/// Whole folders, for the component store and the author kit.
namespace orlune::FolderTree {

/// Copies a folder with everything in it; links are copied as links, never followed. On failure nothing of the
/// copy is left behind, so a later attempt finds the destination free.
Result<> copy(const QString &source, const QString &destination);

/// Deletes a folder and what it holds. A link is removed itself, and what it points to is left alone.
Result<> remove(const QString &path);

/// Whether anything, a dangling link included, is at the path.
bool exists(const QString &path);

} // namespace orlune::FolderTree
