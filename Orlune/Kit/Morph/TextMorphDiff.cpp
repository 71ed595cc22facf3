#include "Orlune/Kit/Morph/TextMorphDiff.h"

#include "Shared/Foundation/Text.h"

#include <QHash>

#include <vector>

namespace orlune::TextMorphDiff {

namespace {

bool isSeparator(const QString &character)
{
    return character == u" "_s || character == u"\n"_s;
}

QString separatorId(int gap)
{
    return u"sep-"_s + QString::number(gap);
}

} // namespace

QList<Token> tokens(const QString &text)
{
    QList<Token> result;
    QString word;
    int wordStart = 0;
    int separators = 0;
    const QStringList characters = Text::characters(text);
    for (int i = 0; i < characters.size(); ++i) {
        const QString &c = characters[i];
        if (isSeparator(c)) {
            if (!word.isEmpty())
                result.append({std::exchange(word, {}), separators, wordStart, false});
            result.append({c, separators, i, true});
            ++separators;
        } else {
            if (word.isEmpty())
                wordStart = i;
            word += c;
        }
    }
    if (!word.isEmpty())
        result.append({word, separators, wordStart, false});
    return result;
}

QList<TextMorphSegment> segments(const QString &text)
{
    QList<TextMorphSegment> result;
    for (const Token &token : tokens(text)) {
        if (token.isSeparator) {
            result.append({separatorId(token.gap), token.text});
            continue;
        }
        const QStringList characters = Text::characters(token.text);
        for (int k = 0; k < characters.size(); ++k)
            result.append({u"c-"_s + QString::number(token.offset + k), characters[k]});
    }
    return result;
}

QList<Word> words(const QList<TextMorphSegment> &segments)
{
    QList<Word> result;
    Word run;
    int gap = 0;
    const auto close = [&] {
        if (run.segments.isEmpty())
            return;
        run.gap = gap;
        result.append(std::exchange(run, {}));
    };
    for (const TextMorphSegment &segment : segments) {
        if (isSeparator(segment.text)) {
            close();
            ++gap;
        } else {
            run.text += segment.text;
            run.segments.append(segment);
        }
    }
    close();
    return result;
}

QList<std::pair<int, int>> longestCommonSubsequence(const QStringList &a, const QStringList &b)
{
    QList<std::pair<int, int>> pairs;
    if (a.isEmpty() || b.isEmpty())
        return pairs;
    const qsizetype n = a.size(), m = b.size();
    std::vector<int> table(size_t((n + 1) * (m + 1)), 0);
    const auto at = [&](qsizetype i, qsizetype j) -> int & { return table[size_t(i * (m + 1) + j)]; };
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            at(i, j) = a[i] == b[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    qsizetype i = 0, j = 0;
    while (i < n && j < m) {
        if (a[i] == b[j]) {
            pairs.append({int(i), int(j)});
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
    return pairs;
}

double similarity(const QString &x, const QString &y)
{
    if (x.isEmpty() || y.isEmpty())
        return 0;
    const QStringList a = Text::characters(x), b = Text::characters(y);
    return double(longestCommonSubsequence(a, b).size()) / double(std::max(a.size(), b.size()));
}

namespace {

QStringList texts(const QList<Word> &words)
{
    QStringList result;
    for (const Word &word : words)
        result.append(word.text);
    return result;
}

/// Which old word each new word comes from, by index: the same word, or failing that a similar one.
struct WordMatches {
    QHash<int, int> same;
    QHash<int, int> similar;
};

WordMatches matchWords(const QList<Word> &oldWords, const QList<Token> &newWords)
{
    QStringList newTexts;
    for (const Token &word : newWords)
        newTexts.append(word.text);

    WordMatches matches;
    QList<bool> used(oldWords.size(), false);
    for (const auto &[o, n] : longestCommonSubsequence(texts(oldWords), newTexts)) {
        matches.same.insert(n, o);
        used[o] = true;
    }
    for (int n = 0; n < newWords.size(); ++n) {
        if (matches.same.contains(n))
            continue;
        int best = -1;
        double bestScore = 0;
        for (int o = 0; o < oldWords.size(); ++o) {
            if (used[o] || oldWords[o].gap != newWords[n].gap)
                continue;
            const double score = similarity(oldWords[o].text, newWords[n].text);
            if (score >= 0.15 && (best < 0 || score >= bestScore)) {
                best = o;
                bestScore = score;
            }
        }
        if (best >= 0) {
            matches.similar.insert(n, best);
            used[best] = true;
        }
    }
    return matches;
}

/// The ids of a similar old word that its changed successor keeps, by character index.
QHash<int, QString> inheritedIds(const Word &source, const QStringList &characters)
{
    QStringList sourceTexts;
    for (const TextMorphSegment &segment : source.segments)
        sourceTexts.append(segment.text);
    QHash<int, QString> inherited;
    for (const auto &[o, k] : longestCommonSubsequence(sourceTexts, characters))
        inherited.insert(k, source.segments[o].id);
    return inherited;
}

} // namespace

QList<TextMorphSegment> segments(const QList<TextMorphSegment> &old, const QString &text, int generation)
{
    if (old.isEmpty())
        return segments(text);
    const QList<Word> oldWords = words(old);
    const QList<Token> all = tokens(text);
    QList<Token> newWords;
    for (const Token &token : all)
        if (!token.isSeparator)
            newWords.append(token);
    const WordMatches matches = matchWords(oldWords, newWords);

    const QString fresh = u"g"_s + QString::number(generation) + u'-';
    QList<TextMorphSegment> result;
    int wordIndex = 0;
    for (const Token &token : all) {
        if (token.isSeparator) {
            result.append({separatorId(token.gap), token.text});
            continue;
        }
        const int n = wordIndex++;
        if (matches.same.contains(n)) {
            result.append(oldWords[matches.same[n]].segments);
            continue;
        }
        const QStringList characters = Text::characters(token.text);
        const QHash<int, QString> inherited = matches.similar.contains(n)
            ? inheritedIds(oldWords[matches.similar[n]], characters)
            : QHash<int, QString>();
        for (int k = 0; k < characters.size(); ++k)
            result.append({inherited.value(k, fresh + QString::number(token.offset + k)), characters[k]});
    }
    return result;
}

} // namespace orlune::TextMorphDiff
