#include "Orlune/Kit/Theme/PixelType.h"

#include "Orlune/Support/AppResources.h"
#include "Shared/Foundation/Text.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace orlune::PixelType {

namespace {

const QStringList fileNames{u"OrlunePixel"_s,       u"OrlunePixel-Bold"_s, u"OrlunePixel8"_s,
                            u"OrlunePixel8-Bold"_s, u"OrlunePixelMono"_s,  u"OrlunePixelMono-Bold"_s};

bool isBold(Weight weight)
{
    return weight >= Weight::semibold;
}

/// Qt sizes fonts in typographic points; a logical pixel is 72/dpi of one.
double pointsPerPixel()
{
    const QScreen *screen =
        qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96;
    return 72 / (dpi > 0 ? dpi : 96);
}

QString sizeText(double size)
{
    QString text = QString::number(size, 'g', 17);
    if (!text.contains(u'.'))
        text += u".0"_s;
    return text;
}

} // namespace

double bodySize(double size)
{
    return std::max(size + 1.25, 11.0);
}

double nameSize(double size)
{
    return std::max(size, 13.0);
}

double monoSize(double size)
{
    return std::max(size, 9.0);
}

double labelSize(double size)
{
    return monoSize(size);
}

double displaySize(double size)
{
    return std::max(size, 12.0);
}

Face body(double size, Weight weight)
{
    return {u"OrlunePixel"_s, isBold(weight), bodySize(size)};
}

Face name(double size)
{
    return {u"OrlunePixel"_s, true, nameSize(size)};
}

Face display(double size)
{
    return {u"OrlunePixel"_s, true, displaySize(size)};
}

Face label(double size, Weight weight)
{
    return {u"OrlunePixel8"_s, weight != Weight::regular, labelSize(size)};
}

Face mono(double size, Weight weight)
{
    return {u"OrlunePixelMono"_s, weight != Weight::regular, monoSize(size)};
}

QFont font(const Face &face)
{
    QFont result;
    if (QFontDatabase::families().contains(face.family)) {
        result.setFamilies({face.family});
    } else if (face.family == u"OrlunePixelMono"_s) {
        result = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    }
    result.setPointSizeF(face.size * pointsPerPixel());
    result.setWeight(face.bold ? QFont::Bold : QFont::Normal);
    // Hinting would bend the square pixels of the letters.
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

QString resolvedName(const Face &face)
{
    const QFontInfo info(font(face));
    if (info.family() == face.family)
        return face.name();
    return info.family() + (info.bold() ? u"-Bold"_s : QString());
}

bool registerBundledFonts()
{
    int registered = 0;
    for (const QString &folder : {u"Fonts/Pixel"_s, u"Fonts"_s})
        for (const QString &file : fileNames)
            if (const auto path = AppResources::url(file, u"ttf"_s, folder))
                registered += QFontDatabase::addApplicationFont(*path) >= 0 ? 1 : 0;
    return registered > 0;
}

QString resolvedFontSummary()
{
    const Face displayFace{u"OrlunePixel"_s, true, 19};
    const Face bodyFace = body(13);
    const Face monoFace = mono(11.5);
    return u"display=%1@%2 body=%3@%4 mono=%5@%6"_s.arg(resolvedName(displayFace), sizeText(displayFace.size),
                                                        resolvedName(bodyFace), sizeText(bodyFace.size),
                                                        resolvedName(monoFace), sizeText(monoFace.size));
}

} // namespace orlune::PixelType

namespace orlune {

QFont PixelTypeFonts::body(double size, int weight) const
{
    return PixelType::font(PixelType::body(size, PixelType::Weight(weight)));
}

QFont PixelTypeFonts::name(double size) const
{
    return PixelType::font(PixelType::name(size));
}

QFont PixelTypeFonts::display(double size) const
{
    return PixelType::font(PixelType::display(size));
}

QFont PixelTypeFonts::label(double size, int weight) const
{
    return PixelType::font(PixelType::label(size, PixelType::Weight(weight)));
}

QFont PixelTypeFonts::mono(double size, int weight) const
{
    return PixelType::font(PixelType::mono(size, PixelType::Weight(weight)));
}

} // namespace orlune
