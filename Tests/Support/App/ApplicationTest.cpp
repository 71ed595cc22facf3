#include "Tests/Support/App/ApplicationTest.h"

#include "Orlune/App/AppDelegate.h"
#include "Orlune/Power/Engine/PowerEngine.h"
#include "Platform/Simulated/SimulatedMachine.h"
#include "Tests/Support/WordedMachine.h"

namespace orlune::test {

ApplicationTest::ApplicationTest() = default;

ApplicationTest::~ApplicationTest()
{
    clock.settle();
}

void ApplicationTest::launch()
{
    delegate.reset();
    app.reset();
    machine = platform::makeSimulatedMachine(mac, clock);
    if (words || facilities) {
        const platform::Words said = words.value_or(machine->words());
        const platform::Facilities has = facilities.value_or(machine->facilities());
        machine = std::make_unique<WordedMachine>(std::move(machine), said, has);
    }
    app = std::make_unique<Application>(*machine, clock, defaults);
    if (components)
        app->power->setSessionListener(components);
    delegate = std::make_unique<AppDelegate>(*app);
    delegate->launch();
    clock.settle();
}

void ApplicationTest::open(const QString &url)
{
    delegate->handle({url});
    clock.settle();
}

void ApplicationTest::quit()
{
    bool ended = false;
    const QObject observer;
    QObject::connect(delegate.get(), &AppDelegate::readyToExit, &observer, [&] { ended = true; });
    delegate->quit();
    clock.settle();
    ASSERT_TRUE(eventually([&] {
        if (!ended)
            clock.advance(50ms);
        return ended;
    }));
}

} // namespace orlune::test
