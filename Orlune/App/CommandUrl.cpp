#include "Orlune/App/CommandUrl.h"

#include "Shared/Foundation/Text.h"

#include <QDir>
#include <QUrl>

#include <algorithm>

namespace orlune {

namespace {

QString decoded(const QString &text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

} // namespace

bool CommandUrl::matches(const QString &argument)
{
    return argument.startsWith(u"orlune:", Qt::CaseInsensitive);
}

CommandUrl::CommandUrl(const QString &url)
{
    const QUrl parsed(url);
    m_word = (parsed.host().isEmpty() ? parsed.path().remove(u'/') : parsed.host()).toLower();

    // QUrlQuery cannot tell a missing value from an empty one.
    for (const QString &item : parsed.query(QUrl::FullyEncoded).split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = item.indexOf(u'=');
        if (equals < 0)
            m_items.append({decoded(item), std::nullopt});
        else
            m_items.append({decoded(item.first(equals)), decoded(item.sliced(equals + 1))});
    }
}

QString CommandUrl::withAbsolutePath(const QString &url, const QString &folder)
{
    const CommandUrl command(url);
    const bool imports = command.word() == u"importcomponent" || command.word() == u"importmodule";
    const std::optional<QString> path = command.parameter(u"path");
    if (!imports || !path || path->isEmpty() || QDir::isAbsolutePath(*path))
        return url;
    QUrl parsed(url);
    QStringList items = parsed.query(QUrl::FullyEncoded).split(u'&');
    const auto first = std::ranges::find_if(
        items, [](const QString &item) { return item.contains(u'=') && decoded(item.section(u'=', 0, 0)) == u"path"; });
    const QString absolute = QDir::cleanPath(QDir(folder).absoluteFilePath(*path));
    *first = u"path="_s + QString::fromLatin1(QUrl::toPercentEncoding(absolute, "/"));
    parsed.setQuery(items.join(u'&'), QUrl::StrictMode);
    return parsed.toString(QUrl::FullyEncoded);
}

std::optional<QString> CommandUrl::parameter(QStringView name) const
{
    const auto item = std::ranges::find_if(m_items, [name](const Item &candidate) { return candidate.name == name; });
    return item == m_items.end() ? std::nullopt : item->value;
}

std::optional<QString> CommandUrl::componentParameter() const
{
    std::optional<QString> id = parameter(u"component");
    return id ? id : parameter(u"module");
}

} // namespace orlune
