#include "Orlune/Guide/TourTargets.h"
#include "Orlune/Guide/Views/HighlightTourLayoutProbe.h"
#include "Orlune/Guide/Views/TourGeometry.h"
#include "Tests/Support/Testing.h"

#include <QQuickItem>
#include <QQuickWindow>

using namespace orlune;
using namespace Qt::StringLiterals;

// The overlay's geometry over a scrolling pane: it lays out again whenever its target, its size or its coach moves.
TEST(TourGeometry, FollowsItsTargetThroughScrollingAndResizingAndReportsEachNewLayout)
{
    QQuickWindow window;
    window.resize(760, 560);
    TourTargets targets;
    auto *pane = new QQuickItem(window.contentItem());
    pane->setSize({760, 560});
    auto *content = new QQuickItem(pane);
    content->setSize({760, 2000});
    auto *card = new QQuickItem(content);
    card->setPosition({40, 100});
    card->setSize({200, 60});
    targets.add(u"componentCard"_s, card);

    HighlightTourLayoutProbe probe;
    std::vector<HighlightTourLayoutProbe::Sample> samples;
    probe.observe = [&](const HighlightTourLayoutProbe::Sample &sample) { samples.push_back(sample); };
    TourGeometry geometry(window.contentItem());
    geometry.setProbe(&probe);
    geometry.setSize({760, 560});
    geometry.setTargets(&targets);
    geometry.setStep(HighlightTourStep::componentCard);
    geometry.setTargetName(u"componentCard"_s);
    geometry.setCoachHeight(200);
    EXPECT_EQ(geometry.spotlight(), QRectF(35, 95, 210, 70));
    EXPECT_EQ(geometry.coach(), QRectF(257, 95, 380, 200));
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples.back().target, QRectF(35, 95, 210, 70));
    EXPECT_EQ(samples.back().viewport, QRectF(0, 0, 760, 560));

    content->setY(-60);
    EXPECT_EQ(geometry.spotlight(), QRectF(35, 35, 210, 70)) << "scrolled";
    content->setY(-1000);
    EXPECT_FALSE(geometry.hasSpotlight()) << "scrolled away";
    EXPECT_FALSE(samples.back().target);
    content->setY(0);

    geometry.setSize({500, 400});
    EXPECT_TRUE(geometry.compact());
    EXPECT_EQ(geometry.coach().width(), 380);
    EXPECT_EQ(geometry.coach().topLeft(), QPointF(16, 177)) << "no room beside the target: below it";
    const size_t reported = samples.size();
    geometry.setCoachHeight(150);
    EXPECT_EQ(samples.size(), reported + 1) << "a new coach height is a new sample";
    EXPECT_EQ(samples.back().coach.height(), 150);
}
