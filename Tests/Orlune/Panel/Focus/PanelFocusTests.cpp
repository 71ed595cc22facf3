#include "Orlune/Kit/Quick/KitQml.h"
#include "Orlune/Kit/Theme/PixelType.h"
#include "Orlune/Panel/FluidOpen.h"
#include "Tests/Orlune/Kit/Views/TestAppearance.h"
#include "Tests/Support/Testing.h"

#include <QGuiApplication>
#include <QQuickView>

#include <thread>

namespace orlune::test {

namespace {

MenuItem row(const QString &title, MenuAction action)
{
    MenuItem made;
    made.title = title;
    made.action = action;
    return made;
}

/// The real panel on the test's X server, where nothing but the panel itself gives and takes its focus.
class PanelFocus : public ::testing::Test {
protected:
    void SetUp() override
    {
        PixelType::registerBundledFonts();
        registerKitQmlTypes(TestAppearance::shared().appearance);
        panel.configure(
            {row(u"Arm Orlune"_s, MenuAction::arm), row(u"Quit Orlune"_s, MenuAction::quit)},
            [] { return std::optional(QRect(600, 0, 24, 24)); }, [](const MenuItem &) {});
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &panel, [this](QWindow *focused) {
            if (focused && focused == panel.debugPanelWindow())
                ++focusReports;
        });
        probe.setGeometry(0, 700, 10, 10);
    }

    void TearDown() override { panel.dismiss(); }

    QQuickView &window() { return *panel.debugPanelWindow(); }

    /// On screen, with its focus reported after the given count of reports.
    bool focusedAfter(int reports) { return panel.isVisible() && focusReports > reports && window().isActive(); }

    /// Opened and focused, then closed; Qt has read the close, and reports the loss of the focus a moment later.
    void openAndClose()
    {
        const int reports = focusReports;
        panel.showMenu();
        ASSERT_TRUE(eventually([&] { return focusedAfter(reports); }, 10s));
        panel.dismiss();
        // The server answers in order, so once it has shown another window, Qt has heard of the close.
        probe.show();
        ASSERT_TRUE(eventually([&] { return probe.isExposed(); }, 10s));
        probe.hide();
    }

    FluidOpen panel{TestAppearance::shared().appearance, ShortcutLabels::mac};
    QWindow probe;
    int focusReports = 0;
};

} // namespace

// Clicks just after a close, while the application is too busy to hear of the lost focus: the late report belongs
// to the close, so each click still toggles the panel once.
TEST_F(PanelFocus, EachClickRightAfterACloseTogglesThePanelOnce)
{
    for (const int clicks : {1, 2, 3}) {
        SCOPED_TRACE(clicks);
        openAndClose();
        // Busy past the moment when Qt would have reported the loss.
        std::this_thread::sleep_for(300ms);
        const int reports = focusReports;
        for (int click = 0; click < clicks; ++click)
            panel.toggleMenu();
        const bool open = clicks % 2 == 1;
        EXPECT_EQ(panel.isOpen(), open);
        if (open) {
            EXPECT_TRUE(eventually([&] { return focusedAfter(reports); }, 10s));
        } else {
            EXPECT_TRUE(eventually([&] { return !window().isActive(); }, 10s));
            EXPECT_FALSE(panel.isVisible());
        }
        panel.dismiss();
    }
}

// A focus that really goes elsewhere still closes the panel, also when it had been opened again at once.
TEST_F(PanelFocus, ClosesWhenItsFocusGoesElsewhere)
{
    for (const bool reopenedAtOnce : {false, true}) {
        SCOPED_TRACE(reopenedAtOnce);
        if (reopenedAtOnce)
            openAndClose();
        const int reports = focusReports;
        panel.showMenu();
        ASSERT_TRUE(eventually([&] { return focusedAfter(reports); }, 10s));
        QWindow elsewhere;
        elsewhere.setGeometry(40, 400, 200, 100);
        elsewhere.show();
        elsewhere.requestActivate();
        EXPECT_TRUE(eventually([&] { return !panel.isOpen(); }, 10s));
        EXPECT_TRUE(eventually([&] { return elsewhere.isActive(); }, 10s));
    }
}

} // namespace orlune::test
