#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QSet>

#include <optional>
#include <vector>

namespace orlune::platform {

/// One file of KDE's configuration, read as KDE's own library reads it, and changed a line at a time so that every
/// byte that is not changed stays as it was: comments, spacing, repeated keys and text in any encoding.
///
/// A group is named by its header as written, "[Battery][HandleButtonEvents]", without the "[$i]" that makes it
/// immutable. An entry whose key, group or file carries "[$i]" cannot be changed, nor overridden by a later file.
class KdeConfigFile {
public:
    struct Entry {
        qsizetype line;
        QByteArray group;
        QByteArray key;
        /// Nothing when the entry is marked deleted ("[$d]").
        std::optional<QByteArray> value;
        bool immutable;
    };

    explicit KdeConfigFile(const QByteArray &bytes);

    /// A bare "[$i]" line: nothing in the file may be changed, and the files read after it are not read at all.
    bool isImmutable() const;
    QSet<QByteArray> immutableGroups() const;
    /// The unlocalised entries, in the file's order; the last of a key is the one that counts.
    std::vector<Entry> entries() const;

    /// The line of the last header of the group.
    std::optional<qsizetype> header(QByteArrayView group) const;
    /// Whether any line but blank ones follows the header before the next group.
    bool hasLinesUnder(qsizetype header) const;

    /// Puts the value in place of the entry's, keeping the key, its spacing and whatever follows.
    void setValue(qsizetype line, QByteArrayView value);
    void insertLine(qsizetype before, const QByteArray &line);
    void removeLine(qsizetype line);
    /// The group's header as the last line, so that removing it again leaves the file as it was. Its line.
    qsizetype appendHeader(QByteArrayView group);

    QByteArray bytes() const { return m_lines.join('\n'); }

private:
    QByteArrayList m_lines;
};

} // namespace orlune::platform
