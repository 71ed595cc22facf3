#include "Orlune/App/AppDelegate.h"
#include "Orlune/Components/Engine/BuiltInComponents.h"
#include "Orlune/Components/Engine/ComponentEngine.h"
#include "Orlune/Panel/MenuBarController.h"
#include "Orlune/Settings/Model/SettingsModel.h"
#include "Tests/Support/App/ApplicationTest.h"

namespace orlune::test {

namespace {

/// The menu of the status item as the whole application builds it, chosen from through the panel.
class StatusMenuInTheApplication : public ApplicationTest {
protected:
    // Nothing that would arm by itself.
    StatusMenuInTheApplication() { defaults.setStrings(u"enabledComponentIDs"_s, {}); }
};

} // namespace

TEST_F(StatusMenuInTheApplication, LockForCleaningInTheMenuLocksInputForAMinuteWhateverTheSwitchLocksFor)
{
    defaults.set(u"cleaningLock.seconds"_s, 300);
    launch();
    FluidOpen &panel = delegate->menuBar()->panel();
    const auto chooseLock = [&] {
        const QList<MenuItem> &menu = delegate->menuBar()->menu();
        const auto item =
            std::find_if(menu.begin(), menu.end(), [](const MenuItem &i) { return i.title == u"Lock for Cleaning"_s; });
        ASSERT_NE(item, menu.end()) << "listed while no lock runs";
        panel.toggleMenu();
        panel.activate(int(item - menu.begin()));
        clock.settle();
    };
    const auto blocked = [this] { return mac.value(u"inputBlocked").toBool(); };

    chooseLock();
    EXPECT_TRUE(blocked());
    EXPECT_EQ(app->settings->cleaningLockMessage(),
              u"Cleaning lock started. Hold Escape for three seconds to finish early."_s);
    clock.advance(59s);
    EXPECT_TRUE(blocked());
    clock.advance(2s);
    EXPECT_FALSE(blocked());
    EXPECT_FALSE(app->components->engine->isEnabled(u"cleaningLock"_s)) << "the switch is on only while it locks";

    // While armed it explains and locks nothing.
    delegate->armFromMenu();
    chooseLock();
    EXPECT_FALSE(blocked());
    EXPECT_EQ(app->settings->cleaningLockMessage(),
              u"Disarm Orlune before locking input for cleaning. Your keyboard has not been locked."_s);
}

} // namespace orlune::test
