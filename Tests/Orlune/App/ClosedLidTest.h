#pragma once

#include "Orlune/Power/Engine/PowerSessionListener.h"
#include "Tests/Support/App/ApplicationTest.h"

namespace orlune::test {

/// Stands in for the component engine: switches components, and prepares for sleep as long as a test says.
class Components final : public PowerSessionListener {
public:
    bool isEnabled(const QString &componentID) const override { return enabled.contains(componentID); }
    void sessionDidStart() override { }
    void sessionDidEnd() override { }
    QCoro::Task<> prepareForSystemSleep() override
    {
        ++preparations;
        if (preparationTakes)
            co_await tasks->sleep(*preparationTakes);
    }

    QSet<QString> enabled;
    int preparations = 0;
    /// Nothing: at once. Hours: it hangs.
    std::optional<Seconds> preparationTakes;
    TaskScope *tasks = nullptr;
};

/// The application with a closed lid in mind: components switched by hand, and a lid that a test opens and closes.
class ClosedLidTest : public ApplicationTest {
protected:
    ClosedLidTest()
    {
        components = &switched;
        switched.tasks = &tasks;
        // The components that are on by default would arm by themselves.
        defaults.setStrings(u"enabledComponentIDs"_s, {});
    }

    void closeLid(bool closed = true)
    {
        mac.change(u"lidClosed"_s, closed);
        clock.advance(200ms);
    }

    int count(const QString &effect) const { return int(mac.effects(effect).size()); }
    qint64 brightness() const { return mac.value(u"brightness").toInteger(800); }

    Components switched;
    TaskScope tasks{clock};
};
} // namespace orlune::test
