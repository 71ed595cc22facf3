#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orlune {

/// A URL such as orlune://set?component=capsLock&on=0, taken apart.
class CommandUrl {
public:
    /// Whether a command-line argument is one of our URLs.
    static bool matches(const QString &argument);

    explicit CommandUrl(const QString &url);

    /// The URL with the relative folder of an import made absolute against `folder`: a second launch hands its URLs to
    /// the running Orlune, whose working folder is not the one that the path was written in.
    static QString withAbsolutePath(const QString &url, const QString &folder);

    /// The host, or without one the path less its slashes; in lower case.
    const QString &word() const { return m_word; }

    /// The value of the first item of that name. "?id" has none, "?id=" has an empty one, and "+" is not a blank.
    std::optional<QString> parameter(QStringView name) const;

    /// The "component" parameter, or the one of its old name.
    std::optional<QString> componentParameter() const;

private:
    struct Item {
        QString name;
        std::optional<QString> value;
    };

    QString m_word;
    QList<Item> m_items;
};

} // namespace orlune
