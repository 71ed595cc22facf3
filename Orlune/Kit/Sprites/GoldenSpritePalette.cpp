#include "Orlune/Kit/Sprites/GoldenSpritePalette.h"

#include "Shared/Foundation/Text.h"

namespace orlune {

const QList<GoldenSpritePalette::Tone> &GoldenSpritePalette::enabled()
{
    static const QList<Tone> tones{{u'n', 0x3A2404, 0x2A1B05}, {u'u', 0x563706, 0x4A2E06}, {u'd', 0x7B4F08, 0x70470A},
                                   {u'b', 0xA86F06, 0xB9820F}, {u's', 0xC98F10, 0xE3AF24}, {u'l', 0xE7B52F, 0xF7D66A},
                                   {u'i', 0xF8D975, 0xFFF0B3}, {u'w', 0xFFF0B8, 0xFFF9DC}};
    return tones;
}

const QList<GoldenSpritePalette::Tone> &GoldenSpritePalette::off()
{
    static const QList<Tone> tones{{u'n', 0x3D3528, 0x1E1912}, {u'u', 0x564B36, 0x30271A}, {u'd', 0x746446, 0x4C3C23},
                                   {u'b', 0x8F7A50, 0x715A32}, {u's', 0xAD9562, 0x998146}, {u'l', 0xC6B17F, 0xBFA461},
                                   {u'i', 0xDCCB9F, 0xD8C189}, {u'w', 0xEADDBB, 0xE8D9AE}};
    return tones;
}

QHash<QChar, QColor> GoldenSpritePalette::colors(bool on, bool dark)
{
    QHash<QChar, QColor> map;
    for (const Tone &tone : on ? enabled() : off())
        map.insert(tone.character, QColor::fromRgb(dark ? tone.dark : tone.light));
    return map;
}

QList<QStringList> CustomComponentSprite::grid(const QStringList &lines)
{
    QList<QStringList> rows;
    for (const QString &line : lines) {
        const QStringList pieces = line.split(u'|', Qt::SkipEmptyParts);
        const QStringList characters = Text::characters(pieces.isEmpty() ? line : pieces.last());
        if (characters.size() < 32)
            continue;
        rows.append(characters.first(32));
        if (rows.size() == 32)
            break;
    }
    return rows;
}

} // namespace orlune
