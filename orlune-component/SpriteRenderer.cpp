#include "orlune-component/SpriteRenderer.h"

#include "Shared/Foundation/Text.h"

#include <array>

namespace orlune::SpriteRenderer {

namespace {

constexpr int side = 32;

struct Colour {
    char16_t symbol;
    std::array<quint8, 3> rgb;
};

constexpr std::array colours{
    Colour{u'.', {11, 11, 14}},    Colour{u'n', {11, 16, 32}},    Colour{u'u', {22, 32, 58}},
    Colour{u'd', {36, 64, 110}},   Colour{u'b', {63, 102, 168}},  Colour{u's', {127, 163, 216}},
    Colour{u'l', {185, 210, 244}}, Colour{u'i', {219, 232, 255}}, Colour{u'w', {255, 255, 255}},
};

std::array<quint8, 3> colourOf(const QString &character)
{
    for (const Colour &colour : colours) {
        if (character.size() == 1 && character.front() == colour.symbol)
            return colour.rgb;
    }
    return colours.front().rgb;
}

} // namespace

QByteArray pixels(const QStringList &rows)
{
    QByteArray buffer(3 * side * side, '\0');
    for (int y = 0; y < side; ++y) {
        const QStringList characters = y < rows.size() ? Text::characters(rows[y]) : QStringList();
        for (int x = 0; x < side; ++x) {
            const auto rgb = colourOf(x < characters.size() ? characters[x] : u"."_s);
            for (int channel = 0; channel < 3; ++channel)
                buffer[3 * (y * side + x) + channel] = char(rgb[channel]);
        }
    }
    return buffer;
}

QByteArray scaled(const QByteArray &pixels, int target)
{
    QByteArray buffer(3 * target * target, '\0');
    for (int y = 0; y < target; ++y) {
        const int sourceY = std::min(y * side / target, side - 1);
        for (int x = 0; x < target; ++x) {
            const int sourceX = std::min(x * side / target, side - 1);
            for (int channel = 0; channel < 3; ++channel)
                buffer[3 * (y * target + x) + channel] = pixels[3 * (sourceY * side + sourceX) + channel];
        }
    }
    return buffer;
}

Result<std::monostate, FileError> writePPM(const QByteArray &pixels, int width, int height, const QString &path)
{
    const QByteArray header = "P6\n" + QByteArray::number(width) + ' ' + QByteArray::number(height) + "\n255\n";
    return Files::writeAtomically(path, header + pixels);
}

} // namespace orlune::SpriteRenderer
