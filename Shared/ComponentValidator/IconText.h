#pragma once

#include <QStringList>

/// How icon.txt is read into rows, the same in the checker and in the application that draws it.
namespace orlune::IconText {

/// A carriage return, alone or before a line feed, ends a line as a line feed does; a final line feed starts none.
QStringList splitLines(const QString &text);

/// Drops a leading row number such as "01|": one or more ASCII digits before the first bar.
QString stripRowNumber(const QString &line);

/// The lines without their row numbers.
QStringList rows(const QString &text);

} // namespace orlune::IconText
