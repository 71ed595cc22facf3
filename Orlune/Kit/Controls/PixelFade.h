#pragma once

#include <QColor>
#include <QImage>

namespace orlune {

/// The dithered fade at a scroll edge. The software renderer has no masks, so the dither is painted in the
/// background colour over the content instead of cutting the content away.
namespace PixelFade {

enum class Edge { top, bottom };

/// 64 device pixels wide, `rows` tall; opaque white where the fade covers. Shared, at most 24 at a time.
QImage mask(Edge edge, int rows);
/// Rows for a fade of that many points: at least one.
int rows(double heightInPoints, double displayScale);
/// How many images the cache holds now.
int cachedCount();
void clearCache();

} // namespace PixelFade

} // namespace orlune
