#pragma once

#include <QString>

/// Whole lines of UTF-8, written at once.
namespace orlune::Console {

void print(const QString &line);
void printError(const QString &line);

} // namespace orlune::Console
