#include "Orlune/Kit/Layout/InlineChipText.h"

#include "Shared/Foundation/Text.h"

namespace orlune {

namespace {

bool isPunctuation(QChar c)
{
    return u";,.:!?)]}"_s.contains(c);
}

} // namespace

QList<InlineChipText::Piece> InlineChipText::pieces(const QString &text, const QSet<QString> &chips)
{
    QList<Piece> result;
    int sequence = 0;
    const auto word = [&](const QString &w) {
        const int n = sequence++;
        result.append({Piece::Kind::word, w + u' ', u"w"_s + QString::number(n), !w.isEmpty() && isPunctuation(w[0])});
    };
    for (const QString &w : text.split(u' ')) {
        const qsizetype close = w.indexOf(u'}');
        if (w.startsWith(u'{') && close >= 0 && chips.contains(w.left(close + 1))) {
            const QString name = w.left(close + 1);
            const QString rest = w.mid(close + 1);
            result.append({Piece::Kind::chip, name, u"c"_s + name});
            if (rest.isEmpty() || !isPunctuation(rest[0])) {
                const int n = sequence++;
                result.append({Piece::Kind::space, u" "_s, u"s"_s + QString::number(n)});
            }
            if (!rest.isEmpty())
                word(rest);
        } else {
            word(w);
        }
    }
    return result;
}

} // namespace orlune
