#include "orlune-component/Icon.h"

#include "Shared/ComponentValidator/IconText.h"
#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Numbers.h"
#include "Shared/Foundation/Text.h"

#include <QDir>
#include <QSet>

namespace orlune {

namespace {

constexpr qint64 maxReferenceBytes = 64 * 1024;
constexpr double cells = Icon::side * Icon::side;

bool isSymbol(const QString &character)
{
    return character.size() == 1 && Icon::palette.contains(character.front());
}

/// The characters of a row that lie outside the palette, each once, in order.
QStringList illegalCharacters(const QStringList &characters)
{
    QStringList illegal;
    for (const QString &character : characters) {
        if (!isSymbol(character) && !illegal.contains(character))
            illegal.append(character);
    }
    std::ranges::sort(illegal);
    return illegal;
}

QStringList quoted(const QStringList &characters)
{
    QStringList result;
    for (const QString &character : characters)
        result.append(u'"' + character + u'"');
    return result;
}

QStringList rowErrors(const QList<QStringList> &rows)
{
    QStringList errors;
    if (rows.size() != Icon::side)
        errors.append(u"expected 32 lines; found %1 (fix: draw 32 rows of 32 characters)"_s.arg(rows.size()));
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const QStringList &characters = rows[index];
        const qsizetype line = index + 1;
        if (characters.size() != Icon::side) {
            errors.append(
                u"line %1: expected 32 characters; found %2 (fix: draw 32 characters per row)"_s.arg(line).arg(
                    characters.size()));
        }
        if (const QStringList illegal = illegalCharacters(characters); !illegal.isEmpty()) {
            errors.append(u"line %1: illegal character%2 %3 (fix: use only .nudbsliw)"_s.arg(line).arg(
                illegal.size() > 1 ? u"s"_s : QString(), quoted(illegal).join(u", ")));
        }
    }
    return errors;
}

void measure(Icon &icon, const QList<QStringList> &rows)
{
    int ink = 0;
    int bright = 0;
    QSet<QString> tones;
    // Only the cells of the square count, so a drawing of the wrong size never measures more than all of it.
    for (const QStringList &characters : rows.first(std::min(rows.size(), qsizetype(Icon::side)))) {
        for (const QString &character : characters.first(std::min(characters.size(), qsizetype(Icon::side)))) {
            if (character == u".")
                continue;
            ++ink;
            tones.insert(character);
            if (character.size() == 1 && Icon::brightSymbols.contains(character.front()))
                ++bright;
        }
    }
    icon.fillPercent = ink / cells * 100;
    icon.toneCount = int(tones.size());
    icon.brightPercent = ink == 0 ? 0 : double(bright) / ink * 100;
}

bool isEmptyRow(const QString &row)
{
    return std::ranges::all_of(row, [](QChar c) { return c == u'.'; });
}

QStringList advice(const Icon &icon, const std::optional<QString> &referenceDirectory)
{
    QStringList warnings;
    if (!isEmptyRow(icon.rows.front()))
        warnings.append(u"the top row is not empty (fix: leave row 1 empty)"_s);
    if (icon.fillPercent < 18 || icon.fillPercent > 70) {
        warnings.append(u"fill "_s + Icon::percent(icon.fillPercent)
                        + u"% is outside 18% to 70% (fix: draw an object about the middle 26 by 26 cells)"_s);
    }
    if (icon.toneCount <= 4) {
        warnings.append(u"only %1 tone%2; use at least 5 (fix: shade the body with n/u/d/b/s/l)"_s.arg(icon.toneCount)
                            .arg(icon.toneCount == 1 ? QString() : u"s"_s));
    }
    if (icon.brightPercent >= 12)
        warnings.append(u"bright share "_s + Icon::percent(icon.brightPercent)
                        + u"%; keep i and w under 12% of the drawing"_s);
    const auto lowest = std::ranges::find_if(icon.rows.crbegin(), icon.rows.crend(), std::not_fn(isEmptyRow));
    if (lowest != icon.rows.crend()
        && !std::ranges::all_of(*lowest, [](QChar c) { return c == u'.' || c == u'u' || c == u'n'; })) {
        warnings.append(u"the bottom row of the drawing is not a contact shadow (fix: end with a row of u or n)"_s);
    }
    if (referenceDirectory) {
        if (const std::optional<QString> match = Icon::matchingReference(icon.rows, *referenceDirectory)) {
            warnings.append(u"matches the reference sprite "_s + *match
                            + u"; draw an original object (fix: change the silhouette, not just the shading)"_s);
        }
    }
    return warnings;
}

bool isDrawing(const QStringList &rows)
{
    return rows.size() == Icon::side && std::ranges::all_of(rows, [](const QString &row) {
               const QStringList characters = Text::characters(row);
               return characters.size() == Icon::side && std::ranges::all_of(characters, isSymbol);
           });
}

} // namespace

Icon Icon::parse(const QString &text, const std::optional<QString> &referenceDirectory)
{
    const QStringList lines = IconText::rows(text);
    QList<QStringList> rows;
    for (const QString &line : lines)
        rows.append(Text::characters(line));

    Icon icon;
    icon.errors = rowErrors(rows);
    measure(icon, rows);
    if (!icon.errors.isEmpty())
        return icon;
    icon.rows = lines;
    icon.warnings = advice(icon, referenceDirectory);
    return icon;
}

std::optional<QString> Icon::matchingReference(const QStringList &rows, const QString &directory)
{
    const QStringList names = QDir(directory).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : names) {
        if (QFileInfo(name).suffix() != u"txt")
            continue;
        const auto bytes = Files::read(directory + u'/' + name, maxReferenceBytes);
        const std::optional<QString> text = bytes ? Text::fromStrictUtf8(*bytes) : std::nullopt;
        if (!text)
            continue;
        const QStringList reference = IconText::rows(*text);
        if (isDrawing(reference) && reference == rows)
            return name;
    }
    return std::nullopt;
}

QString Icon::percent(double value)
{
    return Numbers::fixed(value, 1);
}

QString Icon::summary() const
{
    return u"icon.txt: fill %1%, %2 tones, bright %3%"_s.arg(percent(fillPercent))
        .arg(toneCount)
        .arg(percent(brightPercent));
}

} // namespace orlune
