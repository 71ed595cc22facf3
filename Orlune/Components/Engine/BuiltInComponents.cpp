#include "Orlune/Components/Engine/BuiltInComponents.h"

#include "Orlune/Components/Engine/ComponentEngine.h"
#include "Orlune/Components/Engine/Facts/AgentActivity.h"
#include "Orlune/Components/Engine/Facts/MachineFacts.h"
#include "Orlune/Components/Engine/Neighbours/HelperInstallation.h"
#include "Orlune/Components/Engine/Neighbours/SettingsSurface.h"
#include "Orlune/Components/Engine/Notifications/OrluneNotifications.h"
#include "Orlune/Components/Engine/Permissions/ComponentPermissions.h"
#include "Orlune/Components/Engine/Probes/Probes.h"
#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Protected/PasswordAfterCloseController.h"
#include "Orlune/Protected/ProtectedComponents.h"
#include "Orlune/Support/Diagnostics.h"
#include "Orlune/Support/Notifier.h"
#include "Orlune/Support/UserDefaults.h"
#include "Orlune/UsageResets/SleepUntilResetController.h"
#include "Orlune/UsageResets/UsageResetReader.h"
#include "Platform/Machine.h"
#include "Platform/Processes/ProcessList.h"
#include "Platform/Words.h"
#include "Shared/Foundation/Text.h"
#include "Shared/Foundation/UserFolders.h"

namespace orlune {

namespace {

ProtectedComponents::Session protectedSession(const ComponentEngine &engine, PowerEngine &power, AgentActivity &agents,
                                              UserDefaults &defaults, EngineProbes &facts)
{
    const bool displayCounts = !defaults.boolean(u"passwordAfterClose.externalDisplay"_s).value_or(false);
    ProtectedComponents::Session session;
    session.enabled = engine.enabledIDs();
    session.armed = power.isArmed();
    session.lidClosed = power.lidClosed();
    session.onBattery = power.onBattery();
    session.externalDisplay = displayCounts && facts.hasExternalDisplay();
    session.busy = agents.workingCount() > 0;
    return session;
}

std::optional<double> processorPercent(platform::ProcessList &processes)
{
    const auto usage = processes.usage();
    if (!usage)
        return std::nullopt;
    double total = 0;
    for (const platform::ProcessUsage &process : *usage)
        total += process.cpuPercent;
    return total;
}

SleepUntilResetController::Mac resetWakeMac(PowerEngine &power, AgentActivity &agents, std::function<bool()> enabled)
{
    return {
        [&power] { return power.lidClosed(); },
        [&power] { return power.onBattery(); },
        [&power] { return power.requestAutomaticArm(u"sleepUntilReset"_s, u"Sleep Until Reset"_s); },
        [&power](const QString &reason) { power.releaseAutomaticArm(u"sleepUntilReset"_s, reason); },
        [&agents] { return agents.workingCount(); },
        [&agents] { return agents.waitingCount(); },
        std::move(enabled),
    };
}

} // namespace

BuiltInComponents::BuiltInComponents(const Needs &needs)
    : m_notifier(needs.notifier)
    , m_absentHelper(needs.helper && needs.helperChannel ? nullptr : std::make_unique<AbsentHelper>())
    , helper(needs.helper ? *needs.helper : *m_absentHelper)
    , helperChannel(needs.helperChannel ? *needs.helperChannel : *m_absentHelper)
    , settings(std::make_unique<RememberedSettings>())
    , surface(needs.settingsSurface ? *needs.settingsSurface : *settings)
    , facts(std::make_unique<MachineFacts>(needs.probes, needs.power, needs.defaults))
    , protectedSettings(std::make_unique<ProtectedComponents>(ProtectedComponents::Dependencies{
          needs.clock, needs.defaults, helperChannel,
          [this, &power = needs.power, &agents = needs.agents, &defaults = needs.defaults] {
              return protectedSession(*engine, power, agents, defaults, *facts);
          },
          [processes = needs.machine.processList()] { return processorPercent(*processes); },
          needs.machine.facilities()}))
    , passwordAfterClose(std::make_unique<PasswordAfterCloseController>(PasswordAfterCloseController::Dependencies{
          needs.clock, needs.defaults, *protectedSettings, needs.machine.screenLock(),
          [this] { return facts->hasExternalDisplay(); },
          [this] { return engine->isEnabled(u"passwordAfterClose"_s); }}))
    , sleepUntilReset(std::make_unique<SleepUntilResetController>(SleepUntilResetController::Dependencies{
          needs.clock, needs.defaults, helperChannel,
          resetWakeMac(needs.power, needs.agents, [this] { return engine->isEnabled(u"sleepUntilReset"_s); }),
          [reader = std::make_shared<UsageResetReader>(UserFolders::home())](Date now) { return reader->read(now); }}))
    , notifications(std::make_unique<OrluneNotifications>(needs.machine.notifications(), needs.clock))
    , permissions(std::make_unique<ComponentPermissions>(ComponentPermissions::Dependencies{
          needs.clock, needs.machine.permissions(), helper, *notifications, surface}))
    , engine(std::make_unique<ComponentEngine>(ComponentEngine::Dependencies{
          ComponentContext{
              needs.clock, needs.defaults, needs.power, needs.agents, *facts, needs.machine.powerAssertions(),
              [this, &words = needs.machine.words()](const QString &title, const QString &body, bool sound) {
                  notify(words.say(title), words.say(body), sound);
              }},
          needs.accessories, helper, *protectedSettings, *passwordAfterClose, *sleepUntilReset, surface, *permissions,
          needs.machine.facilities(), needs.machine.words()}))
{
    permissions->setEngine(engine.get());
    // Where an assertion of ours is a lock that the system's sleep honours (logind's "sleep:idle"), the Keep Awake
    // would refuse a sleep that Orlune itself asks for; on a Mac a sleep request goes past it.
    needs.probes.system.setDropOwnBlocks([this] { engine->stopKeepAwake(); });
    protectedSettings->alsoAwaitAtShutdown([this] { return sleepUntilReset->isIdle(); });
    needs.power.setSessionListener(engine.get());
}

BuiltInComponents::~BuiltInComponents() = default;

void BuiltInComponents::notify(const QString &title, const QString &body, bool sound)
{
    m_notifier.post(title, body, sound);
}

} // namespace orlune
