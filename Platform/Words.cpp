#include "Platform/Words.h"

#include "Shared/Foundation/Text.h"

#include <QCryptographicHash>
#include <QStringList>

namespace orlune::platform {

Words::Words(std::span<const Phrase> phrases)
{
    // One alternation of whole phrases, tried left to right at each place: a phrase that begins or ends inside a
    // longer word ("MacBook") is no phrase.
    QStringList alternatives;
    QCryptographicHash table(QCryptographicHash::Sha256);
    for (const Phrase &phrase : phrases) {
        for (const QStringView text : {phrase.mac, phrase.here})
            table.addData(text.toUtf8().append('\0'));
        const QString mac = phrase.mac.toString();
        alternatives.append((mac.front().isLetterOrNumber() ? u"(?<!\\w)"_s : QString())
                            + QRegularExpression::escape(mac)
                            + (mac.back().isLetterOrNumber() ? u"(?!\\w)"_s : QString()));
        m_replacements.push_back(phrase.here.toString());
    }
    if (!alternatives.isEmpty()) {
        m_phrases.setPattern(u"("_s + alternatives.join(u")|("_s) + u')');
        m_fingerprint = QString::fromLatin1(table.result().toHex().left(8));
    }
    m_phrases.setPatternOptions(QRegularExpression::UseUnicodePropertiesOption);
}

QString Words::say(const QString &text) const
{
    if (m_replacements.empty())
        return text;
    QString said;
    qsizetype from = 0;
    for (const QRegularExpressionMatch &match : m_phrases.globalMatch(text)) {
        said += QStringView(text).sliced(from, match.capturedStart() - from);
        for (int group = 1; group <= match.lastCapturedIndex(); ++group)
            if (match.hasCaptured(group)) {
                said += m_replacements[group - 1];
                break;
            }
        from = match.capturedEnd();
    }
    return said += QStringView(text).sliced(from);
}

} // namespace orlune::platform
