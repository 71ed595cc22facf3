#include "Orlune/Kit/Theme/Theme.h"

#include "Shared/Foundation/Text.h"

#include <array>

namespace orlune {

QColor AdaptiveColor::resolve(bool isDark) const
{
    QColor colour = QColor::fromRgb(isDark ? dark : light);
    colour.setAlphaF(float(alpha));
    return colour;
}

namespace Theme {

namespace {

struct Entry {
    const char16_t *name;
    AdaptiveColor colour;
};

// `section` and `accentText` are `textSecondary` and `goldSoft` under another name, not copies.
constexpr AdaptiveColor textSecondary{0x41414B, 0xC4C4CC};
constexpr AdaptiveColor goldSoft{0x795500, 0xFACC15};

const std::array<Entry, tokenCount> &entries()
{
    static const std::array<Entry, tokenCount> table{{
        {u"window", {0xF7F7F8, 0x09090B}},
        {u"sidebar", {0xEEEEF1, 0x0B0B0E}},
        {u"card", {0xFFFFFF, 0x0B0B0E}},
        {u"cardHover", {0xF4F0E5, 0x1A1812}},
        {u"stroke", {0xC7C7CE, 0x27272A}},
        {u"strokeHover", {0xA99568, 0x6A5930}},
        {u"cardHoverBorder", {0xA78C4F, 0x8A7338}},
        {u"controlHover", {0xD0D0D9, 0x34343C}},
        {u"navHover", {0xD9D3C6, 0x2A2720}},
        {u"hoverOutline", {0x8C8C96, 0x70707A}},
        {u"controlPressed", {0xCBCBD4, 0x3A3A42}},
        {u"gold", {0x856000, 0xEAB308}},
        {u"goldSoft", goldSoft},
        {u"ink", {0x202024, 0xFAFAFA}},
        {u"textSecondary", textSecondary},
        {u"textTertiary", {0x55555F, 0xA6A6B0}},
        {u"section", textSecondary},
        {u"secondary", {0xE8E8ED, 0x18181B}},
        {u"control", {0xE5E5EB, 0x1B1B1F}},
        {u"chip", {0xE7E7EC, 0x232327}},
        {u"chipHover", {0xD1D1DA, 0x303037}},
        {u"accentInk", {0xFFFFFF, 0x1A1305}},
        {u"accentText", goldSoft},
        {u"separator", {0xC7C7CE, 0x27272A}},
        {u"switchTrack", {0xC4C4CE, 0x27272A}},
        {u"switchTrackHover", {0xB5B5C1, 0x2E2E33}},
        {u"switchKnob", {0xFAFAFA, 0xFAFAFA}},
        {u"switchKnobBorder", {0x000000, 0x000000, 0.45}},
        {u"scrim", {0x000000, 0x000000}},
    }};
    return table;
}

} // namespace

const AdaptiveColor &color(Token token)
{
    return entries()[size_t(token)].colour;
}

QString name(Token token)
{
    return QString::fromUtf16(entries()[size_t(token)].name);
}

AdaptiveColor accent(QStringView category)
{
    if (category == u"AGENTS")
        return {0x856000, 0xFBBF24};
    if (category == u"KEYBOARD")
        return {0x925000, 0xF59E0B};
    if (category == u"SECURITY")
        return {0xA1460C, 0xFB923C};
    if (category == u"POWER")
        return {0x796000, 0xFACC15};
    if (category == u"CONNECTIONS")
        return {0x96501C, 0xFDBA74};
    return color(Token::gold);
}

} // namespace Theme

void ThemeColors::setDark(bool dark)
{
    if (std::exchange(m_dark, dark) != dark)
        emit changed();
}

} // namespace orlune
