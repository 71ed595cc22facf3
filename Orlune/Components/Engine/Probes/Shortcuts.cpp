#include "Orlune/Components/Engine/Probes/Shortcuts.h"

#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/Text.h"

namespace orlune::probes {

void Shortcuts::run(const QString &name)
{
    if (name.isEmpty())
        return;
    if (const Result<> started = m_shortcuts.run(name); !started)
        Diagnostics::log(u"shortcut "_s + name + u" could not start: "_s + started.error().message);
    else
        Diagnostics::log(u"ran shortcut "_s + name);
}

} // namespace orlune::probes
