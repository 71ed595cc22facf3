#include "Orlune/Components/Engine/BuiltInComponents.h"

#include "Orlune/Components/Engine/ComponentEngine.h"
#include "Orlune/Components/Engine/Facts/MachineFacts.h"
#include "Orlune/Components/Engine/Neighbours/HelperInstallation.h"
#include "Orlune/Components/Engine/Neighbours/ProtectedSettings.h"
#include "Orlune/Components/Engine/Neighbours/SettingsSurface.h"
#include "Orlune/Components/Engine/Notifications/OrluneNotifications.h"
#include "Orlune/Components/Engine/Permissions/ComponentPermissions.h"
#include "Orlune/Power/PowerEngine.h"
#include "Orlune/Support/Diagnostics.h"
#include "Platform/Machine.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

BuiltInComponents::BuiltInComponents(const Needs &needs)
    : helper(std::make_unique<AbsentHelper>())
    , protectedSettings(std::make_unique<UnprotectedSettings>())
    , passwordAfterClose(std::make_unique<PasswordAfterClose>())
    , sleepUntilReset(std::make_unique<SleepUntilReset>())
    , settings(std::make_unique<RememberedSettings>())
    , surface(needs.settingsSurface ? *needs.settingsSurface : *settings)
    , notifications(std::make_unique<OrluneNotifications>(needs.machine.notifications()))
    , permissions(std::make_unique<ComponentPermissions>(ComponentPermissions::Dependencies{
          needs.clock, needs.machine.permissions(), *helper, *notifications, surface}))
    , facts(std::make_unique<MachineFacts>(needs.probes, needs.power, needs.defaults))
    , engine(std::make_unique<ComponentEngine>(ComponentEngine::Dependencies{
          ComponentContext{
              needs.clock, needs.defaults, needs.power, needs.agents, *facts, needs.machine.powerAssertions(),
              [this](const QString &title, const QString &body, bool sound) { notify(title, body, sound); }},
          needs.accessories, *helper, *protectedSettings, *passwordAfterClose, *sleepUntilReset, surface,
          *permissions}))
    , tasks(needs.clock)
{
    permissions->setEngine(engine.get());
    needs.power.setSessionListener(engine.get());
}

BuiltInComponents::~BuiltInComponents() = default;

void BuiltInComponents::notify(const QString &title, const QString &body, bool sound)
{
    Diagnostics::log(u"notification: "_s + title + u" — "_s + body);
    tasks.start([this, title, body, sound] { return notifications->post(title, body, sound); });
}

} // namespace orlune
