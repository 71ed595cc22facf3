#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace orlune {

/// One glyph of a morphing text: a character of a word, or one separator. Its id survives a change.
struct TextMorphSegment {
    QString id;
    QString text;
    bool operator==(const TextMorphSegment &) const = default;
};

/// Cuts texts into segments and carries ids across a change, so shared characters can glide.
namespace TextMorphDiff {

struct Token {
    QString text;
    /// Separators before this token.
    int gap = 0;
    /// Index of its first character.
    int offset = 0;
    bool isSeparator = false;
    bool operator==(const Token &) const = default;
};

struct Word {
    QString text;
    QList<TextMorphSegment> segments;
    int gap = 0;
};

QList<Token> tokens(const QString &text);
/// The first cutting: ids "c-<offset>" and "sep-<n>".
QList<TextMorphSegment> segments(const QString &text);
/// The new text's segments; characters that survive keep their ids, others get "g<generation>-<offset>".
QList<TextMorphSegment> segments(const QList<TextMorphSegment> &old, const QString &text, int generation);
QList<Word> words(const QList<TextMorphSegment> &segments);
QList<std::pair<int, int>> longestCommonSubsequence(const QStringList &a, const QStringList &b);
double similarity(const QString &x, const QString &y);

} // namespace TextMorphDiff

} // namespace orlune
