#include "OrluneHelper/Settings/PmsetText.h"

#include "Shared/Foundation/Numbers.h"

#include <QRegularExpression>
#include <QStringList>

namespace orlune::helper::PmsetText {

using namespace Qt::StringLiterals;

std::optional<qint64> trailingInteger(const QString &text)
{
    static const QRegularExpression separators(u"[ \t\n\r]+"_s);
    const QStringList pieces = text.split(separators, Qt::SkipEmptyParts);
    return pieces.isEmpty() ? std::nullopt : Numbers::parseInteger(pieces.last());
}

std::optional<qint64> settingInteger(const QString &text, const QString &key)
{
    static const QRegularExpression blanks(u"[ \t]+"_s);
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList words = line.split(blanks, Qt::SkipEmptyParts);
        if (words.size() < 2 || words.first().toLower() != key.toLower())
            continue;
        if (const auto value = Numbers::parseInteger(words.last()))
            return value;
    }
    return std::nullopt;
}

QString batterySection(const QString &listing)
{
    QStringList kept;
    bool inside = false;
    for (const QString &line : listing.split(u'\n')) {
        if (!line.isEmpty() && line[0] != u' ' && line[0] != u'\t')
            inside = line.startsWith(u"Battery Power");
        else if (inside)
            kept.append(line);
    }
    return kept.join(u'\n');
}

} // namespace orlune::helper::PmsetText
