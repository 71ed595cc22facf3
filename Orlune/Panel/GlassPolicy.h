#pragma once

#include <QObject>

namespace orlune {

/// Whether the panel and the settings draw a translucent surface. Neither machine can blur what lies behind a
/// window, so the surface is always opaque.
class GlassPolicy : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool usesMaterial READ usesMaterial CONSTANT)
public:
    using QObject::QObject;
    bool usesMaterial() const { return false; }
};

} // namespace orlune
