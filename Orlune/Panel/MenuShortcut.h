#pragma once

#include "Platform/Words.h"

#include <QKeySequence>
#include <QString>

namespace orlune {

/// A menu item's shortcut, given as its key (",", "q"): that key with Ctrl, which a Mac calls ⌘.
namespace MenuShortcut {

QKeySequence sequence(const QString &key);
/// "⌘Q" in a Mac's words, "Ctrl+Q" in a Linux desktop's; nothing for an item without a shortcut.
QString label(const QString &key, const platform::Words &words);

} // namespace MenuShortcut

} // namespace orlune
