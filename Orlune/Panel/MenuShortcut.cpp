#include "Orlune/Panel/MenuShortcut.h"

#include "Platform/Machine.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

ShortcutLabels MenuShortcut::labelsFor(const platform::Machine &machine)
{
    return machine.isMac() ? ShortcutLabels::mac : ShortcutLabels::desktop;
}

QKeySequence MenuShortcut::sequence(const QString &key)
{
    return key.isEmpty() ? QKeySequence() : QKeySequence(u"Ctrl+"_s + key.toUpper());
}

QString MenuShortcut::label(const QString &key, ShortcutLabels labels)
{
    if (key.isEmpty())
        return {};
    // Qt writes a sequence in the words of the desktop it runs on, which for a simulated Mac is not a Mac's.
    return labels == ShortcutLabels::mac ? u"⌘"_s + key.toUpper() : sequence(key).toString(QKeySequence::NativeText);
}

} // namespace orlune
