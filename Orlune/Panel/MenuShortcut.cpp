#include "Orlune/Panel/MenuShortcut.h"

#include "Shared/Foundation/Text.h"

namespace orlune {

QKeySequence MenuShortcut::sequence(const QString &key)
{
    return key.isEmpty() ? QKeySequence() : QKeySequence(u"Ctrl+"_s + key.toUpper());
}

QString MenuShortcut::label(const QString &key, const platform::Words &words)
{
    return key.isEmpty() ? QString() : words.say(u"⌘"_s + key.toUpper());
}

} // namespace orlune
