#pragma once

#include <QCoroTask>
#include <QSizeF>
#include <QStringList>

#include <optional>

namespace orlune {

struct Application;

/// "--onboarding-preview=STEP", "--guide-beat=N" and "--guide-reduced-motion": shows that step of the tour as a
/// preview that saves nothing.
void configureGuidePreview(Application &app, const QStringList &arguments);

/// "--render-guide-preview PATH": the settings on the Components tab with the tour over them, drawn off screen into
/// a PNG, and on request checked: the spotlight measured, the coach inside the window, the flow through the real
/// navigation, and not one saved setting changed.
QCoro::Task<int> renderGuidePreview(Application &app, QStringList arguments);

/// "760x560": width and height, each from 400 to 1600; empty pieces and pieces that are no number are dropped.
std::optional<QSizeF> guidePreviewSize(const QString &value);

} // namespace orlune
