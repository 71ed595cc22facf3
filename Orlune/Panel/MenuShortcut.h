#pragma once

#include <QKeySequence>
#include <QString>

namespace orlune {

namespace platform {
class Machine;
} // namespace platform

/// How the menu writes its shortcuts: with a Mac's ⌘, or with the Ctrl of other desktops.
enum class ShortcutLabels { mac, desktop };

/// A menu item's shortcut, given as its key (",", "q"): that key with Ctrl, which a Mac calls ⌘.
namespace MenuShortcut {

/// As the machine names its keys.
ShortcutLabels labelsFor(const platform::Machine &machine);
QKeySequence sequence(const QString &key);
/// "⌘Q" on a Mac, "Ctrl+Q" elsewhere; nothing for an item without a shortcut.
QString label(const QString &key, ShortcutLabels labels);

} // namespace MenuShortcut

} // namespace orlune
