#pragma once

#include "Shared/Foundation/Time.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

namespace orlune {

/// Which picture of a built-in component's sprite shows when: the idle loop, the hover frames and the dissolve.
namespace ComponentSprites {

/// The fourteen components whose on picture has an idle loop.
bool isAnimated(const QString &componentId);
/// Spreads the loops of different components over the eight frames.
int phase(const QString &componentId);
bool runsIdleLoop(const QString &componentId, bool isOn, bool paneIsActive, bool reduceMotion);
/// Five frames a second from the reference date of 1 January 2001.
int frame(const QString &componentId, bool animating, Date now);
/// How long the frame shown at `now` lasts: every sprite steps at the same instants.
Seconds untilNextFrame(Date now);
QString onState(int frame, bool isOn, bool isHovered, bool reduceMotion);
QString offState(int frame, bool isHovered);
/// "keepAwake-idle-on-3-light" in light mode, "keepAwake-idle-on-3" in dark mode.
QString fileName(const QString &componentId, const QString &state, bool dark);

/// The 784 cells of a 28 by 28 grid in the fixed order the dissolve reveals them.
const QList<int> &dissolveOrder();
/// The cells to fill for a reveal progress (clamped to 0…1) in a rectangle of that size.
QList<QRectF> revealCells(double progress, QSizeF size);

} // namespace ComponentSprites

/// Sprite pictures from the bundle, read once and kept for the run.
namespace ComponentSpriteImages {

/// Never null: a missing picture is logged, every time, and the component's icon stands in.
QImage image(const QString &componentId, const QString &state, bool dark);

} // namespace ComponentSpriteImages

/// A component's plain icon, for wherever no sprite is shown.
namespace ComponentIcon {

/// Icons/<name>.png, else the grid glyph, else an empty image; kept for the run.
QImage image(const QString &name);

} // namespace ComponentIcon

} // namespace orlune
