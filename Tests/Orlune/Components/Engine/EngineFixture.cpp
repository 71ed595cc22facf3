#include "Tests/Orlune/Components/Engine/EngineFixture.h"

namespace orlune::test {

EngineTest::EngineTest(platform::Facilities facilities)
    : machine(platform::makeSimulatedMachine(mac, clock))
    , power(*machine, clock, defaults, [] { return false; })
{
    ComponentContext context{clock,
                             defaults,
                             power,
                             agents,
                             probes,
                             machine->powerAssertions(),
                             [this](const QString &title, const QString &, bool) { notifications.append(title); }};
    engine = std::make_unique<ComponentEngine>(
        ComponentEngine::Dependencies{context, accessories, helper, protectedSettings, passwordAfterClose,
                                      sleepUntilReset, settings, permissions, facilities});
    permissions.setEngine(engine.get());
    power.setSessionListener(engine.get());
    QObject::connect(&power, &PowerEngine::lidDidClose, engine.get(), [this] { engine->lidChanged(true); });
    QObject::connect(&power, &PowerEngine::lidDidOpen, engine.get(), [this] { engine->lidChanged(false); });
    power.startMonitoringIfNeeded();
    defaults.setStrings(u"enabledComponentIDs"_s, {});
    engine->start();
    clock.settle();
}

EngineTest::~EngineTest()
{
    power.setSessionListener(nullptr);
    engine->stop();
    clock.settle();
}

void EngineTest::enable(const QStringList &ids)
{
    for (const QString &id : ids)
        engine->setEnabled(id, true);
    clock.settle();
}

void EngineTest::closeLid()
{
    mac.change(u"lidClosed"_s, true);
    clock.advance(0.5s);
}

void EngineTest::openLid()
{
    mac.change(u"lidClosed"_s, false);
    clock.advance(0.5s);
}

void EngineTest::setOnBattery(bool onBattery)
{
    mac.change(u"onBattery"_s, onBattery);
    clock.settle();
}

} // namespace orlune::test
