#pragma once

#include <QStringList>

#include <optional>

namespace orlune {

/// A checked icon.txt: a 32 by 32 drawing in nine symbols, its measures, and advice on how it is drawn.
struct Icon {
    static constexpr int side = 32;
    /// From the empty cell through the darkest shade to white.
    static constexpr QStringView palette = u".nudbsliw";
    static constexpr QStringView brightSymbols = u"iw";

    /// The reference folder holds sprites in the same form, which an icon must not copy.
    static Icon parse(const QString &text, const std::optional<QString> &referenceDirectory = std::nullopt);

    /// The name of the first reference sprite, by file name, that has exactly these rows.
    static std::optional<QString> matchingReference(const QStringList &rows, const QString &directory);

    /// "%.1f", whatever the locale.
    static QString percent(double value);

    QString summary() const;

    QStringList rows; ///< Empty when there are errors.
    QStringList errors;
    QStringList warnings; ///< Empty when there are errors.
    double fillPercent = 0;
    int toneCount = 0;
    double brightPercent = 0;
};

} // namespace orlune
