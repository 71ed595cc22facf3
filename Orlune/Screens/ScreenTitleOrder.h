#pragma once

#include "Orlune/Screens/CustomScreen.h"

namespace orlune {

/// The order a file browser uses, the same in every locale: case ignored, runs of digits compared by value, so
/// "Screen 9" comes before "Screen 10". Negative, zero or positive.
int compareTitles(const QString &left, const QString &right);

/// Stable: screens with equal titles keep their order.
void sortByTitle(QList<CustomScreen> &screens);

} // namespace orlune
