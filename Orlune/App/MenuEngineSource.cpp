#include "Orlune/App/MenuEngineSource.h"

#include "Orlune/Support/Diagnostics.h"
#include "Orlune/Support/UserDefaults.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

namespace {

const QString enabledKey = u"enabledComponentIDs"_s;

} // namespace

MenuEngineSource::MenuEngineSource(UserDefaults &defaults) : m_defaults(defaults)
{
    connect(&defaults, &UserDefaults::changed, this, [this](const QString &key) {
        if (key == enabledKey)
            emit changed();
    });
}

bool MenuEngineSource::isEnabled(const QString &componentID) const
{
    return m_defaults.strings(enabledKey).value_or(QStringList()).contains(componentID);
}

void MenuEngineSource::startKeepAwake(std::optional<int> minutes)
{
    Diagnostics::log(u"keep awake: no hold started ("_s
                     + (minutes ? QString::number(*minutes) + u" min"_s : u"indefinitely"_s)
                     + u"); the component engine is not running"_s);
}

void MenuEngineSource::stopKeepAwake()
{
    Diagnostics::log(u"keep awake: nothing to stop"_s);
}

void MenuEngineSource::beginCleaningLock()
{
    Diagnostics::log(u"cleaning lock: not started; the component engine is not running"_s);
}

void MenuEngineSource::focusAgent(int pid)
{
    Diagnostics::log(u"agent status: no agent to bring forward for process "_s + QString::number(pid));
}

} // namespace orlune
