#include "Shared/ComponentValidator/IconText.h"

#include "Shared/Foundation/Text.h"

#include <algorithm>

namespace orlune::IconText {

QStringList splitLines(const QString &text)
{
    QString normalized = text;
    normalized.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    if (normalized.endsWith(u'\n'))
        normalized.chop(1);
    if (normalized.isEmpty() && text.isEmpty())
        return {};
    return normalized.split(u'\n');
}

QString stripRowNumber(const QString &line)
{
    const qsizetype bar = line.indexOf(u'|');
    if (bar <= 0)
        return line;
    const QStringView prefix = QStringView(line).first(bar);
    const bool digits = std::ranges::all_of(prefix, [](QChar c) { return c >= u'0' && c <= u'9'; });
    return digits ? line.mid(bar + 1) : line;
}

QStringList rows(const QString &text)
{
    QStringList lines = splitLines(text);
    for (QString &line : lines)
        line = stripRowNumber(line);
    return lines;
}

} // namespace orlune::IconText
