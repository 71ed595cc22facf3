#include "Platform/Linux/Power/KdeConfigFile.h"

namespace orlune::platform {

namespace {

constexpr QByteArrayView immutableMark = "[$i]";

struct Header {
    QByteArray group;
    bool immutable;
};

/// The file's lock is a header without a group.
std::optional<Header> headerOf(QByteArrayView line)
{
    const QByteArrayView trimmed = line.trimmed();
    if (!trimmed.startsWith('[') || !trimmed.endsWith(']'))
        return std::nullopt;
    const bool immutable = trimmed.endsWith(immutableMark);
    return Header{trimmed.chopped(immutable ? immutableMark.size() : 0).toByteArray(), immutable};
}

struct Setting {
    QByteArray key;
    std::optional<QByteArray> value;
    bool immutable;
    bool localised;
};

/// "key[de][$i] = value": the key, its options and its language, and the value without the spaces around it.
std::optional<Setting> settingOf(QByteArrayView line)
{
    const QByteArrayView trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith('#') || trimmed.startsWith('['))
        return std::nullopt;
    const qsizetype equals = trimmed.indexOf('=');
    QByteArrayView key = (equals < 0 ? trimmed : trimmed.first(equals)).trimmed();
    QByteArray options;
    bool localised = false;
    while (key.endsWith(']')) {
        const qsizetype open = key.lastIndexOf('[');
        if (open < 0)
            break;
        const QByteArrayView inside = key.sliced(open + 1, key.size() - open - 2);
        if (inside.startsWith('$'))
            options += inside.sliced(1);
        else
            localised = true;
        key = key.first(open);
    }
    const bool deleted = options.contains('d');
    // Only a deleted entry needs no value.
    if (equals < 0 && !deleted)
        return std::nullopt;
    return Setting{key.toByteArray(),
                   deleted ? std::nullopt : std::optional(trimmed.sliced(equals + 1).trimmed().toByteArray()),
                   options.contains('i'), localised};
}

} // namespace

KdeConfigFile::KdeConfigFile(const QByteArray &bytes) : m_lines(bytes.split('\n')) { }

bool KdeConfigFile::isImmutable() const
{
    return std::any_of(m_lines.begin(), m_lines.end(), [](const QByteArray &line) {
        const auto header = headerOf(line);
        return header && header->immutable && header->group.isEmpty();
    });
}

QSet<QByteArray> KdeConfigFile::immutableGroups() const
{
    QSet<QByteArray> groups;
    for (const QByteArray &line : m_lines) {
        if (const auto header = headerOf(line); header && header->immutable)
            groups.insert(header->group);
    }
    return groups;
}

std::vector<KdeConfigFile::Entry> KdeConfigFile::entries() const
{
    const bool fileImmutable = isImmutable();
    const QSet<QByteArray> lockedGroups = immutableGroups();
    std::vector<Entry> entries;
    QByteArray group;
    bool groupImmutable = false;
    for (qsizetype line = 0; line < m_lines.size(); ++line) {
        if (const auto header = headerOf(m_lines[line])) {
            group = header->group;
            groupImmutable = lockedGroups.contains(group);
        } else if (const auto setting = settingOf(m_lines[line]); setting && !setting->localised) {
            entries.push_back(
                {line, group, setting->key, setting->value, setting->immutable || groupImmutable || fileImmutable});
        }
    }
    return entries;
}

std::optional<qsizetype> KdeConfigFile::header(QByteArrayView group) const
{
    for (qsizetype line = m_lines.size() - 1; line >= 0; --line) {
        const auto found = headerOf(m_lines[line]);
        if (found && found->group == group)
            return line;
    }
    return std::nullopt;
}

bool KdeConfigFile::hasLinesUnder(qsizetype header) const
{
    for (qsizetype line = header + 1; line < m_lines.size() && !headerOf(m_lines[line]); ++line) {
        if (!m_lines[line].trimmed().isEmpty())
            return true;
    }
    return false;
}

void KdeConfigFile::setValue(qsizetype line, QByteArrayView value)
{
    QByteArray &text = m_lines[line];
    qsizetype start = text.indexOf('=') + 1;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    qsizetype end = text.size();
    while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    text.replace(start, end - start, value);
}

void KdeConfigFile::insertLine(qsizetype before, const QByteArray &line)
{
    m_lines.insert(before, line);
}

void KdeConfigFile::removeLine(qsizetype line)
{
    m_lines.removeAt(line);
}

qsizetype KdeConfigFile::appendHeader(QByteArrayView group)
{
    // A file that ends with a line break ends with an empty line here: the header goes before it.
    const qsizetype line = m_lines.constLast().isEmpty() ? m_lines.size() - 1 : m_lines.size();
    m_lines.insert(line, group.toByteArray());
    return line;
}

} // namespace orlune::platform
