#pragma once

#include <QList>
#include <QSet>
#include <QString>

namespace orlune {

/// A sentence whose "{placeholder}" words are live controls, cut into words, chips and separators.
namespace InlineChipText {

struct Piece {
    enum class Kind { word, chip, space };
    Kind kind;
    /// The word with its trailing blank, the placeholder with its braces, or a single blank.
    QString text;
    QString id;
    /// A word that starts with punctuation belongs to whatever stands before it.
    bool punctuation = false;
    bool operator==(const Piece &) const = default;
};

QList<Piece> pieces(const QString &text, const QSet<QString> &chips);

} // namespace InlineChipText

} // namespace orlune
