#pragma once

#include <QFont>
#include <QObject>

namespace orlune {

/// The OrlunePixel fonts by text role, each with the size below which it stops being legible.
/// Sizes are in logical pixels and may be fractional.
namespace PixelType {

enum class Weight { ultralight, thin, light, regular, medium, semibold, bold, heavy, black };

double bodySize(double size);
double nameSize(double size);
double monoSize(double size);
double labelSize(double size);
double displaySize(double size);

/// The face a role picks, by family name and boldness (the files' names: "OrlunePixel-Bold" and so on).
struct Face {
    QString family;
    bool bold = false;
    double size = 0;
    QString name() const { return bold ? family + QStringLiteral("-Bold") : family; }
    bool operator==(const Face &) const = default;
};

Face body(double size, Weight weight = Weight::regular);
Face name(double size);
Face display(double size);
Face label(double size, Weight weight = Weight::semibold);
Face mono(double size, Weight weight = Weight::regular);

/// A Qt font for the face; when the family is not installed, the system font (monospaced for mono).
QFont font(const Face &face);
/// The face Qt actually resolved for `font(face)`, named as the summary names it.
QString resolvedName(const Face &face);

/// Registers the bundle's six files from "Fonts/Pixel", then "Fonts", for this process.
bool registerBundledFonts();
/// "display=OrlunePixel-Bold@19.0 body=OrlunePixel@14.25 mono=OrlunePixelMono@11.5"
QString resolvedFontSummary();

} // namespace PixelType

/// The font roles for QML: `PixelType.body(12.5, PixelType.Semibold)`.
class PixelTypeFonts : public QObject {
    Q_OBJECT
public:
    enum Weight { Ultralight, Thin, Light, Regular, Medium, Semibold, Bold, Heavy, Black };
    Q_ENUM(Weight)
    using QObject::QObject;

    Q_INVOKABLE QFont body(double size, int weight = Regular) const;
    Q_INVOKABLE QFont name(double size) const;
    Q_INVOKABLE QFont display(double size) const;
    Q_INVOKABLE QFont label(double size, int weight = Semibold) const;
    Q_INVOKABLE QFont mono(double size, int weight = Regular) const;
};

} // namespace orlune
