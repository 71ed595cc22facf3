#include "Orlune/Guide/Views/TourLayout.h"
#include "Orlune/Guide/Views/TourMask.h"

#include <gtest/gtest.h>

#include <QPainterPath>

using namespace orlune;

namespace {

struct Placement {
    const char *name;
    QSizeF overlay;
    std::optional<QRectF> target;
    double coachHeight;
    std::optional<QRectF> spotlight;
    QPointF coach;
};

} // namespace

TEST(TourLayout, PutsTheSpotlightOnTheTargetAndTheCoachBesideIt)
{
    const std::vector<Placement> cases{
        // Right of the spotlight, level with its top.
        {"right", {760, 560}, QRectF(40, 100, 200, 60), 220, QRectF(35, 95, 210, 70), {257, 95}},
        // Raised so that its bottom stays 12 above the window's.
        {"right, raised", {760, 560}, QRectF(40, 400, 200, 60), 220, QRectF(35, 395, 210, 70), {257, 328}},
        // Left of a target at the right.
        {"left", {900, 560}, QRectF(500, 100, 200, 60), 220, QRectF(495, 95, 210, 70), {103, 95}},
        // A narrow window: neither side fits, so centred on the target and below it.
        {"below", {500, 560}, QRectF(300, 100, 180, 60), 220, QRectF(295, 95, 190, 70), {104, 177}},
        // No room below, so above.
        {"above", {500, 560}, QRectF(300, 400, 180, 60), 220, QRectF(295, 395, 190, 70), {104, 163}},
        // Nowhere else: at the bottom, over the spotlight.
        {"bottom", {500, 560}, QRectF(20, 120, 460, 300), 220, QRectF(15, 115, 470, 310), {60, 328}},
        // A target scrolled off leaves only a sliver: no spotlight, the coach in the middle.
        {"sliver", {760, 560}, QRectF(40, 546, 200, 60), 220, std::nullopt, {190, 170}},
        {"unknown", {760, 560}, std::nullopt, 220, std::nullopt, {190, 170}},
        // Too narrow for the smallest coach: it keeps 260 and its 16 from the left edge.
        {"narrow", {250, 560}, std::nullopt, 220, std::nullopt, {16, 170}},
    };
    for (const Placement &c : cases) {
        SCOPED_TRACE(c.name);
        const TourLayout layout = TourLayout::place(c.overlay, c.target, c.coachHeight);
        EXPECT_EQ(layout.spotlight, c.spotlight);
        EXPECT_EQ(layout.coach.topLeft(), c.coach);
        EXPECT_EQ(layout.coach.height(), c.coachHeight) << "the sample carries the measured height";
    }
}

TEST(TourLayout, SizesTheCoachToTheWindow)
{
    EXPECT_EQ(TourLayout::place({760, 560}, std::nullopt, 220).coach.width(), 380);
    EXPECT_EQ(TourLayout::place({350, 560}, std::nullopt, 220).coach.width(), 318);
    EXPECT_EQ(TourLayout::place({250, 560}, std::nullopt, 220).coach.width(), 260);
    EXPECT_FALSE(TourLayout::place({760, 560}, std::nullopt, 220).compact);
    EXPECT_TRUE(TourLayout::place({760, 559}, std::nullopt, 220).compact);
    // A tall coach in a short window is placed as if it were at most 126 (560 - 24 would be 536) or 180.
    EXPECT_EQ(TourLayout::place({760, 400}, std::nullopt, 600).coach.y(), 12);
    EXPECT_EQ(TourLayout::place({760, 150}, std::nullopt, 600).coach.y(), 12);
    EXPECT_EQ(TourLayout::place({760, 150}, std::nullopt, 100).coach.y(), 25);
}

TEST(TourMask, LeavesTheHoleClearAndTheRestFilled)
{
    const QRectF bounds(0, 0, 400, 300);
    const QPainterPath withHole = TourMask::path(bounds, QRectF(100, 100, 80, 40));
    EXPECT_FALSE(withHole.contains(QPointF(140, 120)));
    EXPECT_TRUE(withHole.contains(QPointF(20, 20)));
    EXPECT_TRUE(withHole.contains(QPointF(101, 101))) << "the corners are rounded";
    EXPECT_TRUE(TourMask::path(bounds, std::nullopt).contains(QPointF(140, 120)));
}
