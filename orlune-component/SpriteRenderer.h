#pragma once

#include "Shared/Foundation/Files.h"

#include <QByteArray>
#include <QStringList>

/// Draws icon rows in the fixed blue palette, as RGB bytes row by row from the top left, and writes them as PPM.
namespace orlune::SpriteRenderer {

/// 32 by 32 pixels; a missing row or cell, and an unknown symbol, is the empty colour.
QByteArray pixels(const QStringList &rows);

/// Nearest neighbour, from 32 by 32 to a square of `side`.
QByteArray scaled(const QByteArray &pixels, int side);

/// A binary "P6" file, replacing whatever was at the path (a link is replaced, not written through).
Result<std::monostate, FileError> writePPM(const QByteArray &pixels, int width, int height, const QString &path);

} // namespace orlune::SpriteRenderer
