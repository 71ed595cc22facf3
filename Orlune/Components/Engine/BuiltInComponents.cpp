#include "Orlune/Components/Engine/BuiltInComponents.h"

#include "Orlune/Components/Engine/ComponentEngine.h"
#include "Orlune/Components/Engine/Facts/MachineFacts.h"
#include "Orlune/Components/Engine/Neighbours/HelperInstallation.h"
#include "Orlune/Components/Engine/Neighbours/ProtectedSettings.h"
#include "Orlune/Components/Engine/Neighbours/SettingsSurface.h"
#include "Orlune/Components/Engine/Notifications/OrluneNotifications.h"
#include "Orlune/Components/Engine/Permissions/ComponentPermissions.h"
#include "Orlune/Power/PowerEngine.h"
#include "Platform/Machine.h"

namespace orlune {

BuiltInComponents::BuiltInComponents(const Needs &needs)
    : helper(std::make_unique<AbsentHelper>())
    , protectedSettings(std::make_unique<UnprotectedSettings>())
    , passwordAfterClose(std::make_unique<PasswordAfterClose>())
    , sleepUntilReset(std::make_unique<SleepUntilReset>())
    , settings(std::make_unique<RememberedSettings>())
    , notifications(std::make_unique<OrluneNotifications>(needs.machine.notifications(), needs.clock))
    , permissions(std::make_unique<ComponentPermissions>(ComponentPermissions::Dependencies{
          needs.clock, needs.machine.permissions(), *helper, *notifications, *settings}))
    , facts(std::make_unique<MachineFacts>(needs.probes, needs.power, needs.defaults))
    , engine(std::make_unique<ComponentEngine>(ComponentEngine::Dependencies{
          ComponentContext{
              needs.clock, needs.defaults, needs.power, needs.agents, *facts, needs.machine.powerAssertions(),
              [this](const QString &title, const QString &body, bool sound) { notify(title, body, sound); }},
          needs.accessories, *helper, *protectedSettings, *passwordAfterClose, *sleepUntilReset, *settings,
          *permissions}))
{
    permissions->setEngine(engine.get());
    needs.power.setSessionListener(engine.get());
}

BuiltInComponents::~BuiltInComponents() = default;

void BuiltInComponents::notify(const QString &title, const QString &body, bool sound)
{
    notifications->notify(title, body, sound);
}

} // namespace orlune
