#include "Orlune/App/AppDelegate.h"
#include "Orlune/Guide/Tour.h"
#include "Orlune/Panel/MenuBarController.h"
#include "Orlune/Settings/Model/SettingsModel.h"
#include "Tests/Support/App/ApplicationTest.h"
#include "Tests/Support/Sandbox.h"

#include <QApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>

using namespace orlune;
using namespace Qt::StringLiterals;

namespace {

/// The whole application on a fresh home, its panel driven by pointer and keys as a user would.
class TourWalk : public test::ApplicationTest {
protected:
    FluidOpen &panel() { return delegate->menuBar()->panel(); }
    GuideCoordinator &guide() { return app->tour->coordinator; }

    /// A click on the status item.
    void clickStatusItem()
    {
        delegate->menuBar()->togglePanel();
        settle();
    }

    void settle()
    {
        clock.settle();
        QCoreApplication::processEvents();
    }

    /// The first item of that name that is drawn, in the panel.
    QQuickItem *find(const QString &name, QQuickItem *from = nullptr) const
    {
        QQuickView *window = const_cast<TourWalk *>(this)->panel().debugPanelWindow();
        from = from ? from : (window ? window->contentItem() : nullptr);
        if (!from)
            return nullptr;
        for (QQuickItem *child : from->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->objectName() == name)
                return child;
            if (QQuickItem *found = find(name, child))
                return found;
        }
        return nullptr;
    }

    /// Clicks the middle of the named item, once it is there.
    void click(const QString &name)
    {
        QQuickView *window = panel().debugPanelWindow();
        QPoint centre;
        // The panel takes the size of what it shows a moment after it changes.
        ASSERT_TRUE(test::eventually(
            [&] {
                QQuickItem *item = find(name);
                centre = item ? item->mapToScene({item->width() / 2, item->height() / 2}).toPoint() : QPoint(-1, -1);
                return QRect(QPoint(), window->size()).contains(centre);
            },
            10s))
            << name;
        QTest::mouseClick(window, Qt::LeftButton, {}, centre);
        settle();
    }

    QString text(const QString &name)
    {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QString();
    }
};

} // namespace

TEST_F(TourWalk, OpensOnceOnAFreshHomeWalksToItsEndThroughTheMenuAndDoesNotOpenAgain)
{
    launch();
    clock.advance(1s);
    // Before or at the first click on the status item, the tour opens by itself in the panel's settings.
    if (!guide().isPresented())
        clickStatusItem();
    ASSERT_TRUE(guide().isPresented());
    ASSERT_TRUE(test::eventually([&] { return find(u"tourCoach"_s) != nullptr; }, 10s));
    EXPECT_EQ(panel().route(), u"settings"_s);

    const int steps = guide().displayedStepCount();
    QStringList seen;
    for (int shown = 1; guide().isPresented() && shown <= steps; ++shown) {
        const bool onMenu = guide().isMenuTour();
        EXPECT_EQ(panel().route() == u"settings"_s, !onMenu) << guide().currentTourStep().rawValue();
        const QString coach = onMenu ? u"tourMenuCoach"_s : u"tourCoach"_s;
        ASSERT_TRUE(test::eventually([&] { return find(coach) && find(u"tourPrimary"_s, find(coach)); }, 10s))
            << guide().currentTourStep().rawValue();
        seen.append(guide().currentTourStep().rawValue());
        EXPECT_EQ(text(u"tourCounter"_s), u"TOUR · %1 OF %2"_s.arg(shown).arg(steps));
        click(u"tourPrimary"_s);
    }
    EXPECT_FALSE(guide().isPresented());
    EXPECT_EQ(seen.size(), steps) << seen.join(u' ');
    EXPECT_EQ(seen.value(0), u"welcome"_s);
    EXPECT_EQ(seen.value(steps - 1), u"finish"_s);
    EXPECT_EQ(guide().progress().disposition(), OnboardingDisposition::completed);
    EXPECT_TRUE(defaults.contains(GuideCoordinator::progressKey));

    // The next launch of the same home: the status item opens the plain menu, and nothing opens by itself.
    launch();
    clock.advance(5s);
    EXPECT_FALSE(guide().isPresented());
    clickStatusItem();
    EXPECT_FALSE(guide().isPresented());
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(panel().route(), u"menu"_s);
}

int main(int argc, char **argv)
{
    test::prepareTests(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication::setQuitOnLastWindowClosed(false);
    const QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
