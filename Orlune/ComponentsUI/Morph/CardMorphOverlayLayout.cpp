#include "Orlune/ComponentsUI/Morph/CardMorphOverlayLayout.h"

#include "Orlune/ComponentsUI/CardMetrics.h"
#include "Orlune/ComponentsUI/Morph/CardMorphGeometry.h"

#include <algorithm>

namespace orlune {

CardMorphOverlayFrame CardMorphOverlayFrame::at(QRectF source, QRectF destination, double progress, bool dimsCatalog)
{
    using namespace ComponentCardMetrics;
    // The opening geometry: what is read here does not depend on the direction.
    const CardMorphGeometry geometry(source, destination, CardMorphDirection::opening);
    const double p = CardMorphGeometry::clamp01(progress);
    const auto slide = [p](double card, double header) { return card + (header - card) * p; };
    CardMorphOverlayFrame frame;
    frame.surface = geometry.surfaceFrame(p);
    frame.cornerRadius = geometry.cornerRadius(p);
    frame.dim = dimsCatalog ? geometry.catalogDim(p) * 0.42 : 0;
    // The header's text box leaves room for its left edge, right inset, switch and two gaps.
    frame.textWidth = slide(std::max(source.width() - 2 * cardPadding, 80.0),
                            std::max(destination.width() - (headerTextX + cardPadding + switchWidth + 16 + 40), 120.0));
    // Pixel letters come in whole sizes, and a new size is a new font to load: the name steps from the card's 15
    // to the header's 16 halfway, instead of loading a font on every frame.
    frame.nameFontSize = p < 0.5 ? 15 : 16;
    frame.name = {slide(cardPadding, headerTextX), slide(cardTitleTop, headerTitleTop)};
    // The card's tagline line starts 23 points below its name's.
    frame.tagline = {slide(cardPadding, headerTextX), slide(cardTitleTop + 23, headerTaglineTop)};
    frame.sprite = {headerIconX, slide(cardIconTop, headerIconTop)};
    frame.toggle = {std::max(frame.surface.width() - cardPadding - switchWidth, 0.0),
                    slide(cardSwitchTop, headerSwitchTop)};
    return frame;
}

} // namespace orlune
