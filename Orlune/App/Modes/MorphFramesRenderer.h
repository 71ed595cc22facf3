#pragma once

#include <QCoroTask>
#include <QStringList>

namespace orlune {

struct Application;

/// "--render-morph-frames PREFIX": eleven stills of a card opening into its detail page, PREFIX-000.png to
/// PREFIX-100.png.
QCoro::Task<int> renderMorphFrames(Application &app, QStringList arguments);

} // namespace orlune
