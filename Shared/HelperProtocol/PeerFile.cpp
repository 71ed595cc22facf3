#include "Shared/HelperProtocol/PeerFile.h"

#include <QRegularExpression>

#include <limits>

namespace orlune {

using namespace Qt::StringLiterals;

namespace {

QString trimmedBlanks(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.sliced(start, end - start).toString();
}

template<typename Number>
std::optional<Number> numberOf(const QString &value)
{
    bool isNumber = false;
    const qulonglong number = value.toULongLong(&isNumber);
    if (!isNumber || number > qulonglong(std::numeric_limits<Number>::max()))
        return std::nullopt;
    return Number(number);
}

} // namespace

std::optional<QString> PeerFile::normalizedHash(const QString &text)
{
    static const QRegularExpression hex(u"^([0-9a-f]{40}|[0-9a-f]{64})$"_s);
    const QString hash = text.trimmed().toLower();
    return hex.match(hash).hasMatch() ? std::optional(hash) : std::nullopt;
}

std::optional<PeerFile> PeerFile::parse(const QString &text)
{
    static const QRegularExpression newline(u"\r\n|[\n\r\v\f\u0085\u2028\u2029]"_s);
    std::optional<QString> app;
    PeerFile file;
    for (const QString &rawLine : text.split(newline, Qt::SkipEmptyParts)) {
        const QString line = trimmedBlanks(rawLine);
        const qsizetype equals = line.indexOf(u'=');
        if (line.isEmpty() || line.startsWith(u'#') || equals < 0)
            continue;
        const QString key = trimmedBlanks(QStringView(line).first(equals));
        const QString value = trimmedBlanks(QStringView(line).sliced(equals + 1));
        if (key == u"app")
            app = normalizedHash(value);
        else if (key == u"watchdog")
            file.watchdog = normalizedHash(value);
        else if (key == u"user")
            file.user = numberOf<uint>(value);
        else if (key == u"appSize")
            file.appSize = numberOf<qint64>(value);
        else if (key == u"watchdogSize")
            file.watchdogSize = numberOf<qint64>(value);
    }
    if (!app)
        return std::nullopt;
    file.app = *app;
    return file;
}

QByteArray PeerFile::format() const
{
    QString text = u"app="_s + app + u'\n';
    if (watchdog)
        text += u"watchdog="_s + *watchdog + u'\n';
    if (user)
        text += u"user="_s + QString::number(*user) + u'\n';
    if (appSize)
        text += u"appSize="_s + QString::number(*appSize) + u'\n';
    if (watchdogSize)
        text += u"watchdogSize="_s + QString::number(*watchdogSize) + u'\n';
    return text.toUtf8();
}

} // namespace orlune
