#include "Orlune/Components/Engine/Policies/TimeMachineStatus.h"

#include "Shared/Foundation/Text.h"

#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace orlune {

namespace {

/// The old text form of a property list: dictionaries, arrays, strings and data. In it every scalar is a string.
class PropertyListText {
public:
    explicit PropertyListText(QStringView text) : m_text(text) { }

    /// Nothing unless the whole text is one well-formed value.
    std::optional<QVariant> parse()
    {
        std::optional<QVariant> value = parseValue();
        skipBlanks();
        if (!value || m_position != m_text.size())
            return std::nullopt;
        return value;
    }

private:
    static constexpr int maximumDepth = 64;

    std::optional<QVariant> parseValue()
    {
        skipBlanks();
        if (atEnd() || m_depth > maximumDepth)
            return std::nullopt;
        switch (m_text[m_position].unicode()) {
        case '{':
            return parseDictionary();
        case '(':
            return parseArray();
        case '"':
            return parseQuoted();
        case '<':
            return parseData();
        default:
            return parseBare();
        }
    }

    std::optional<QVariant> parseDictionary()
    {
        ++m_position;
        ++m_depth;
        QVariantMap entries;
        for (;;) {
            skipBlanks();
            if (take(u'}'))
                break;
            const std::optional<QVariant> key = parseValue();
            if (!key || key->typeId() != QMetaType::QString)
                return std::nullopt;
            skipBlanks();
            if (!take(u'='))
                return std::nullopt;
            std::optional<QVariant> value = parseValue();
            skipBlanks();
            if (!value || !take(u';'))
                return std::nullopt;
            entries.insert(key->toString(), std::move(*value));
        }
        --m_depth;
        return entries;
    }

    std::optional<QVariant> parseArray()
    {
        ++m_position;
        ++m_depth;
        QVariantList elements;
        skipBlanks();
        while (!take(u')')) {
            std::optional<QVariant> element = parseValue();
            if (!element)
                return std::nullopt;
            elements.append(std::move(*element));
            skipBlanks();
            if (!take(u',')) {
                skipBlanks();
                if (!take(u')'))
                    return std::nullopt;
                break;
            }
            skipBlanks();
        }
        --m_depth;
        return elements;
    }

    std::optional<QVariant> parseQuoted()
    {
        ++m_position;
        QString text;
        while (!atEnd()) {
            const QChar next = m_text[m_position++];
            if (next == u'"')
                return text;
            if (next != u'\\') {
                text.append(next);
                continue;
            }
            if (atEnd())
                return std::nullopt;
            const QChar escaped = m_text[m_position++];
            switch (escaped.unicode()) {
            case 'n':
                text.append(u'\n');
                break;
            case 't':
                text.append(u'\t');
                break;
            default:
                text.append(escaped);
            }
        }
        return std::nullopt;
    }

    std::optional<QVariant> parseData()
    {
        const qsizetype close = m_text.indexOf(u'>', m_position);
        if (close < 0)
            return std::nullopt;
        QByteArray hex = m_text.mid(m_position + 1, close - m_position - 1).toLatin1();
        hex.replace(' ', QByteArray()).replace('\n', QByteArray());
        m_position = close + 1;
        return QByteArray::fromHex(hex);
    }

    std::optional<QVariant> parseBare()
    {
        const qsizetype begin = m_position;
        while (!atEnd() && isBareCharacter(m_text[m_position]))
            ++m_position;
        if (m_position == begin)
            return std::nullopt;
        return m_text.mid(begin, m_position - begin).toString();
    }

    static bool isBareCharacter(QChar c) { return c.isLetterOrNumber() || QStringView(u"_$+/:.-").contains(c); }

    void skipBlanks()
    {
        while (!atEnd() && m_text[m_position].isSpace())
            ++m_position;
    }

    bool take(QChar expected)
    {
        if (atEnd() || m_text[m_position] != expected)
            return false;
        ++m_position;
        return true;
    }

    bool atEnd() const { return m_position >= m_text.size(); }

    QStringView m_text;
    qsizetype m_position = 0;
    int m_depth = 0;
};

} // namespace

bool TimeMachineStatus::isDefinitelyIdle(const QString &statusText)
{
    const qsizetype open = statusText.indexOf(u'{');
    const qsizetype close = statusText.lastIndexOf(u'}');
    if (open < 0 || close < 0 || open >= close)
        return false;
    const std::optional<QVariant> parsed =
        PropertyListText(QStringView(statusText).mid(open, close - open + 1)).parse();
    if (!parsed || parsed->typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap status = parsed->toMap();
    const auto running = status.constFind(u"Running"_s);
    if (running == status.cend())
        return false;
    switch (running->typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return !running->toBool();
    case QMetaType::QString:
        return running->toString() == u"0";
    default:
        return false;
    }
}

} // namespace orlune
