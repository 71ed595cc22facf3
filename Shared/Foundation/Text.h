#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orlune {

using namespace Qt::StringLiterals;

namespace Text {

/// The user-perceived characters: a flag, or a letter with its accents, is one.
QStringList characters(const QString &text);
qsizetype characterCount(const QString &text);

/// At most `count` user-perceived characters from the start.
QString prefix(const QString &text, qsizetype count);

/// Nothing unless all of the bytes are valid UTF-8.
std::optional<QString> fromStrictUtf8(QByteArrayView bytes);

/// "true" or "false".
QString fromBool(bool value);

/// The text as a single word of a POSIX shell, whatever it holds.
QString shellQuoted(QString text);

/// A new random UUID, in upper case with hyphens.
QString newUuid();

} // namespace Text

} // namespace orlune
