#pragma once

#include <QChar>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace orlune {

/// The golden ramps of text-art sprites: eight tones from darkest to brightest, enabled and off.
namespace GoldenSpritePalette {

struct Tone {
    QChar character;
    quint32 light;
    quint32 dark;
    bool operator==(const Tone &) const = default;
};

const QList<Tone> &enabled();
const QList<Tone> &off();
/// Every other character, "." included, is clear.
QHash<QChar, QColor> colors(bool on, bool dark);

} // namespace GoldenSpritePalette

/// A custom component's icon.txt as rows of exactly 32 characters, at most 32 of them.
namespace CustomComponentSprite {

/// Leading row numbers ("07|") are dropped, short rows skipped, long ones cut.
QList<QStringList> grid(const QStringList &lines);

} // namespace CustomComponentSprite

} // namespace orlune
