#include "Orlune/ComponentsUI/Morph/CardMorphClock.h"
#include "Orlune/ComponentsUI/Morph/CardMorphGeometry.h"
#include "Orlune/ComponentsUI/Morph/CardMorphOverlayLayout.h"
#include "Orlune/ComponentsUI/Morph/CardMorphPresentationModel.h"

#include "Tests/Support/Testing.h"

#include <gtest/gtest.h>

#include <QQuickWindow>

#include <cmath>
#include <limits>

using namespace orlune;
using namespace Qt::StringLiterals;
using Phase = CardMorphPresentationModel::Phase;

namespace {

constexpr QRectF card{28, 135, 322, 182};
constexpr QRectF header{28, 74, 984, 112};
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

/// Steps the spring at a frame rate until it reports; the step count, or 0 if it never does within 10 s.
int stepsToRest(CardMorphPresentation spring, double rate, std::optional<CardMorphEndpoint> *endpoint = nullptr)
{
    for (int step = 1; step <= int(10 * rate); ++step)
        if (const auto rest = spring.advance(1 / rate)) {
            if (endpoint)
                *endpoint = rest;
            return step;
        }
    return 0;
}

} // namespace

TEST(CardMorphSpring, ComesToRestOnTheFrameTheCriticallyDampedMotionGetsThere)
{
    struct Case {
        double from, target, rate;
        int steps;
        CardMorphEndpoint end;
    };
    for (const Case c :
         {Case{0, 1, 60, 40, CardMorphEndpoint::opened}, Case{1, 0, 60, 31, CardMorphEndpoint::closed},
          Case{0, 1, 120, 80, CardMorphEndpoint::opened}, Case{1, 0, 120, 62, CardMorphEndpoint::closed}}) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.target << " at " << c.rate);
        std::optional<CardMorphEndpoint> end;
        EXPECT_EQ(stepsToRest({c.from, 0, c.target}, c.rate, &end), c.steps);
        EXPECT_EQ(end, c.end);
    }
}

TEST(CardMorphSpring, ALongFrameLandsWhereTheMotionWouldBeAndSnaps)
{
    CardMorphPresentation spring{0, 0, 1};
    EXPECT_EQ(spring.advance(1), CardMorphEndpoint::opened);
    EXPECT_EQ(spring, (CardMorphPresentation{1, 0, 1}));

    // Just short of that: the closed form, unsnapped.
    CardMorphPresentation early{0, 0, 1};
    EXPECT_FALSE(early.advance(0.2));
    EXPECT_NEAR(early.progress, 1 - (1 + 14 * 0.2) * std::exp(-14 * 0.2), 1e-12);
    EXPECT_NEAR(early.velocity, 196 * 0.2 * std::exp(-14 * 0.2), 1e-12);
}

TEST(CardMorphSpring, IntervalsThatAreNotTimeAndRestingSpringsReportNothing)
{
    for (const double dt : {0.0, -0.1, notANumber, std::numeric_limits<double>::infinity()}) {
        CardMorphPresentation spring{0.3, 2, 1};
        EXPECT_FALSE(spring.advance(dt)) << dt;
        EXPECT_EQ(spring, (CardMorphPresentation{0.3, 2, 1})) << dt;
    }
    // Within tolerance but already at rest: no second report.
    CardMorphPresentation resting{0.9995, 0.01, 1};
    EXPECT_FALSE(resting.isAnimating());
    EXPECT_FALSE(resting.advance(1.0 / 60));
}

TEST(CardMorphSpring, TurningRoundKeepsPositionAndSpeed)
{
    CardMorphPresentation spring{0, 0, 1};
    for (int i = 0; i < 10; ++i)
        spring.advance(1.0 / 60);
    const double progress = spring.progress, velocity = spring.velocity;
    spring.close();
    EXPECT_EQ(spring.progress, progress);
    EXPECT_EQ(spring.velocity, velocity);
    spring.advance(1.0 / 600);
    // It still moves on for a moment, then comes back without a jump.
    EXPECT_NEAR(spring.progress, progress, 0.01);
    std::optional<CardMorphEndpoint> end;
    EXPECT_GT(stepsToRest(spring, 60, &end), 0);
    EXPECT_EQ(end, CardMorphEndpoint::closed);
}

TEST(CardMorphClock, TheFirstFramePrimesAndBadTimestampsAreDropped)
{
    CardMorphFrameTimes times;
    EXPECT_FALSE(times.frame(10.0));
    EXPECT_EQ(times.frame(10.25), 0.25);
    EXPECT_FALSE(times.frame(10.25)); // repeated
    EXPECT_FALSE(times.frame(9.0)); // backwards
    EXPECT_FALSE(times.frame(notANumber));
    // After a dropped frame the next is measured from the last stored one.
    EXPECT_FALSE(times.frame(9.5));
    EXPECT_EQ(times.frame(9.625), 0.125);
    // A restart never reports the pause.
    times.reset();
    EXPECT_FALSE(times.frame(100));
    EXPECT_EQ(times.frame(100.5), 0.5);
}

TEST(CardMorphClock, TicksOnlyWhileRunningInAWindowAndStartsPrimedAgain)
{
    QQuickWindow window;
    window.resize(40, 40);
    window.show();
    CardMorphClock clock;
    std::vector<double> ticks;
    QObject::connect(&clock, &CardMorphClock::tick, [&](double seconds) { ticks.push_back(seconds); });
    clock.setRunning(true);
    EXPECT_FALSE(clock.isTicking()); // no window yet: it waits for one

    clock.setParentItem(window.contentItem());
    EXPECT_TRUE(clock.isTicking());
    ASSERT_TRUE(test::eventually([&] { return ticks.size() >= 3; }));
    for (const double seconds : ticks)
        EXPECT_GT(seconds, 0);

    clock.setParentItem(nullptr);
    EXPECT_FALSE(clock.isTicking());
    clock.setParentItem(window.contentItem());
    EXPECT_TRUE(clock.isTicking());
    const std::size_t before = ticks.size();
    ASSERT_TRUE(test::eventually([&] { return ticks.size() > before; }));

    clock.setRunning(false);
    EXPECT_FALSE(clock.isTicking());
}

TEST(CardMorphGeometry, PlacesTheSurfaceAndFadesThePageByProgress)
{
    const CardMorphGeometry geometry(card, header, CardMorphDirection::opening);
    EXPECT_EQ(geometry.surfaceFrame(0.5), QRectF(28, 104.5, 653, 147));
    EXPECT_EQ(geometry.surfaceFrame(-1), card);
    EXPECT_EQ(geometry.surfaceFrame(notANumber), card);
    EXPECT_EQ(geometry.surfaceFrame(1.5), header);
    // A flipped rectangle is read in standard form.
    const CardMorphGeometry flipped(QRectF(350, 317, -322, -182), header, CardMorphDirection::opening);
    EXPECT_EQ(flipped.surfaceFrame(0.5), QRectF(28, 104.5, 653, 147));
    EXPECT_EQ(geometry.cornerRadius(notANumber), 14);

    struct Case {
        double (CardMorphGeometry::*presence)(double) const;
        double p, expected;
    };
    for (const Case c : {Case{&CardMorphGeometry::catalogDim, 0.27, 0.5},
                         {&CardMorphGeometry::catalogDim, 0.02, 0},
                         {&CardMorphGeometry::catalogDim, 0.6, 1},
                         {&CardMorphGeometry::contentPresence, 0.77, 0.5},
                         {&CardMorphGeometry::contentPresence, 0.5, 0},
                         {&CardMorphGeometry::navigationPresence, 0.62, 0},
                         {&CardMorphGeometry::navigationPresence, 1, 1},
                         {&CardMorphGeometry::backgroundPresence, 0.68, 0.5},
                         {&CardMorphGeometry::backgroundPresence, notANumber, 0}})
        EXPECT_NEAR((geometry.*c.presence)(c.p), c.expected, 1e-9) << c.p;
}

TEST(CardMorphGeometry, TimedTracksFollowTheirOwnSchedules)
{
    const CardMorphGeometry opening(card, header, CardMorphDirection::opening);
    const CardMorphGeometry closing(card, header, CardMorphDirection::closing);
    EXPECT_EQ(opening.duration(), Seconds(0.5));
    EXPECT_EQ(closing.duration(), Seconds(0.36));
    struct Case {
        const CardMorphGeometry &geometry;
        CardMorphTrack track;
        double seconds, opacity;
    };
    for (const Case &c :
         {Case{opening, CardMorphTrack::dim, 0.275, 1}, Case{closing, CardMorphTrack::dim, 0.108, 0.5},
          Case{opening, CardMorphTrack::dim, 0, 0}, Case{closing, CardMorphTrack::dim, 0, 1},
          Case{opening, CardMorphTrack::surface, 0, 1}, Case{closing, CardMorphTrack::surface, 9, 1},
          Case{opening, CardMorphTrack::title, 0.025, 0}, Case{opening, CardMorphTrack::title, 0.2375, 0.5},
          Case{opening, CardMorphTrack::paragraph, 0.385, 0.5}, Case{opening, CardMorphTrack::navigation, 0.5, 1},
          Case{opening, CardMorphTrack::icon, notANumber, 0}})
        EXPECT_NEAR(c.geometry.opacity(c.track, Seconds(c.seconds)), c.opacity, 1e-9)
            << int(c.track) << " at " << c.seconds;
}

TEST(CardMorphOverlay, PartsSlideFromTheirPlacesOnTheCardToThoseOnTheHeader)
{
    const auto start = CardMorphOverlayFrame::at(card, header, 0, true);
    EXPECT_EQ(start.surface, card);
    EXPECT_EQ(start.name, QPointF(20, 88));
    EXPECT_EQ(start.tagline, QPointF(20, 111));
    EXPECT_EQ(start.nameFontSize, 15);
    EXPECT_EQ(start.dim, 0);

    const auto middle = CardMorphOverlayFrame::at(card, header, 0.5, true);
    EXPECT_EQ(middle.surface, QRectF(28, 104.5, 653, 147));
    EXPECT_EQ(middle.name, QPointF(56, 59));
    EXPECT_EQ(middle.textWidth, 529);

    const auto end = CardMorphOverlayFrame::at(card, header, 1, true);
    EXPECT_EQ(end.surface, header);
    EXPECT_EQ(end.name, QPointF(92, 30));
    EXPECT_EQ(end.tagline, QPointF(92, 56));
    EXPECT_EQ(end.sprite, QPointF(20, 28));
    EXPECT_EQ(end.toggle, QPointF(984 - 60, 46));
    EXPECT_EQ(end.nameFontSize, 16);

    EXPECT_NEAR(CardMorphOverlayFrame::at(card, header, 0.27, true).dim, 0.21, 1e-9);
    EXPECT_EQ(CardMorphOverlayFrame::at(card, header, 0.27, false).dim, 0);
    // Narrow frames keep the text boxes and the switch in reach.
    const auto narrow = CardMorphOverlayFrame::at({0, 0, 50, 100}, {0, 0, 50, 100}, 0, true);
    EXPECT_EQ(narrow.textWidth, 80);
    EXPECT_EQ(narrow.toggle.x(), 0);
    EXPECT_EQ(CardMorphOverlayFrame::at({0, 0, 50, 100}, {0, 0, 300, 100}, 1, true).textWidth, 120);
}

namespace {

/// The morph model with what it published, stepped by hand.
struct Morph {
    Morph()
    {
        QObject::connect(&model, &CardMorphPresentationModel::settledEventChanged,
                         [this] { events.push_back(*model.settledEvent()); });
    }
    bool open(const QString &id = u"agentLight"_s, QRectF from = card)
    {
        return model.beginOpen(id, from, header, u"light"_s, true);
    }
    void run(int frames = 120)
    {
        for (int i = 0; i < frames && model.isAnimating(); ++i)
            model.advance(1.0 / 60);
    }

    CardMorphPresentationModel model;
    std::vector<CardMorphPresentationModel::SettledEvent> events;
};

} // namespace

TEST(CardMorphModel, OpensAndClosesWithOneEventAtEachRest)
{
    Morph morph;
    EXPECT_FALSE(morph.open(u"agentLight"_s, {0, 0, 8, 100}));
    EXPECT_EQ(morph.model.phase(), Phase::catalog);
    ASSERT_TRUE(morph.open(u"agentLight"_s, {0, 0, 8.5, 100}));
    EXPECT_EQ(morph.model.phase(), Phase::opening);
    EXPECT_TRUE(morph.model.isAnimating());
    // One morph at a time.
    EXPECT_FALSE(morph.open(u"fanBoost"_s));
    EXPECT_TRUE(morph.open());

    morph.run();
    EXPECT_EQ(morph.model.phase(), Phase::detail);
    EXPECT_EQ(morph.model.progress(), 1);
    ASSERT_EQ(morph.events.size(), 1u);
    EXPECT_EQ(morph.events[0].serial, 1);
    EXPECT_EQ(morph.events[0].endpoint, CardMorphEndpoint::opened);
    EXPECT_EQ(morph.events[0].returnQuery, u"light"_s);
    EXPECT_TRUE(morph.events[0].returnOnOnly);

    // The card has moved meanwhile: the close heads for where it is now.
    const QRectF moved{28, 400, 322, 182};
    EXPECT_TRUE(morph.model.beginClose(moved));
    EXPECT_EQ(morph.model.session()->source, moved);
    morph.run();
    EXPECT_EQ(morph.model.phase(), Phase::closing);
    EXPECT_TRUE(morph.model.awaitingCloseCommit());
    EXPECT_FALSE(morph.model.isAnimating());
    ASSERT_EQ(morph.events.size(), 2u);
    EXPECT_EQ(morph.events[1].endpoint, CardMorphEndpoint::closed);
    EXPECT_EQ(morph.events[1].sessionID, morph.events[0].sessionID);
    morph.model.advance(1.0 / 60);
    EXPECT_EQ(morph.events.size(), 2u);

    morph.model.commitClosed();
    EXPECT_EQ(morph.model.phase(), Phase::catalog);
    EXPECT_FALSE(morph.model.session());
    morph.model.commitClosed();
    EXPECT_EQ(morph.model.phase(), Phase::catalog);
    EXPECT_TRUE(morph.open(u"fanBoost"_s));
}

TEST(CardMorphModel, TurnsRoundTwiceWithoutResettingAndReportsOnce)
{
    Morph morph;
    morph.open();
    morph.run(6);
    const CardMorphPresentation before = morph.model.motion();
    EXPECT_TRUE(morph.model.beginClose(QRectF(0, 0, 500, 500)));
    // An opening turns round where it is, towards the frame it was opened from.
    EXPECT_EQ(morph.model.session()->source, card);
    EXPECT_EQ(morph.model.motion().progress, before.progress);
    EXPECT_EQ(morph.model.motion().velocity, before.velocity);
    morph.run(3);
    const CardMorphPresentation closing = morph.model.motion();
    EXPECT_TRUE(morph.open());
    EXPECT_EQ(morph.model.phase(), Phase::opening);
    EXPECT_EQ(morph.model.motion().progress, closing.progress);
    EXPECT_EQ(morph.model.motion().velocity, closing.velocity);
    morph.run();
    ASSERT_EQ(morph.events.size(), 1u);
    EXPECT_EQ(morph.events[0].endpoint, CardMorphEndpoint::opened);
}

TEST(CardMorphModel, ACloseBeforeTheFirstFrameStillEnds)
{
    // The spring has not moved yet, so it rests at the card at once: no clock would ever run for it.
    Morph morph;
    morph.open();
    EXPECT_TRUE(morph.model.beginClose(std::nullopt));
    EXPECT_FALSE(morph.model.isAnimating());
    ASSERT_EQ(morph.events.size(), 1u);
    EXPECT_EQ(morph.events[0].endpoint, CardMorphEndpoint::closed);
    EXPECT_TRUE(morph.model.awaitingCloseCommit());
    morph.model.commitClosed();
    EXPECT_EQ(morph.model.phase(), Phase::catalog);

    // Opened again before its close was committed: that close is undone and the card opens.
    morph.open();
    morph.model.settle();
    morph.model.beginClose(std::nullopt);
    morph.model.settle();
    EXPECT_TRUE(morph.model.awaitingCloseCommit());
    EXPECT_TRUE(morph.open());
    EXPECT_FALSE(morph.model.awaitingCloseCommit());
    EXPECT_EQ(morph.model.phase(), Phase::opening);
    morph.run();
    EXPECT_EQ(morph.model.phase(), Phase::detail);
    morph.model.commitClosed();
    EXPECT_EQ(morph.model.phase(), Phase::detail);
}

TEST(CardMorphModel, SettlingEndsAMorphAtOnce)
{
    Morph morph;
    morph.open();
    morph.model.settle();
    EXPECT_EQ(morph.model.progress(), 1);
    EXPECT_EQ(morph.model.phase(), Phase::detail);
    ASSERT_EQ(morph.events.size(), 1u);
    EXPECT_EQ(morph.events[0].serial, 1);
    morph.model.settle();
    EXPECT_EQ(morph.events.size(), 1u);

    // Waiting for its commit, a close reports again when settled again, with a new serial.
    morph.model.beginClose(std::nullopt);
    morph.model.settle();
    morph.model.settle();
    ASSERT_EQ(morph.events.size(), 3u);
    EXPECT_EQ(morph.events[2].serial, 3);
    EXPECT_EQ(morph.events[2].endpoint, CardMorphEndpoint::closed);
}

TEST(CardMorphModel, APageShownWithoutAMorphClosesFromTheHeaderToTheMeasuredCard)
{
    Morph morph;
    morph.model.showSettled(u"fanBoost"_s, header, QString(), false);
    EXPECT_EQ(morph.model.phase(), Phase::detail);
    EXPECT_EQ(morph.model.progress(), 1);
    EXPECT_TRUE(morph.model.session()->source.isNull());
    EXPECT_TRUE(morph.events.empty());
    EXPECT_TRUE(morph.model.beginClose(card));
    EXPECT_EQ(morph.model.session()->source, card);
    morph.run();
    ASSERT_EQ(morph.events.size(), 1u);
    EXPECT_EQ(morph.events[0].endpoint, CardMorphEndpoint::closed);
}

TEST(CardMorphModel, RebasingMovesOnlyWhereTheSurfaceHeads)
{
    Morph morph;
    morph.model.rebaseDestination(header);
    EXPECT_FALSE(morph.model.session());
    morph.open();
    morph.run(5);
    const double progress = morph.model.progress();
    const QRectF wider{28, 74, 1200, 112};
    morph.model.rebaseDestination(wider);
    morph.model.rebaseDestination({0, 0, 4, 4});
    EXPECT_EQ(morph.model.session()->destination, wider);
    EXPECT_EQ(morph.model.progress(), progress);
}

TEST(CardMorphModel, ReturningToTheCatalogueDropsTheSession)
{
    Morph morph;
    morph.open();
    morph.run(5);
    morph.model.returnToCatalog();
    EXPECT_EQ(morph.model.phase(), Phase::catalog);
    EXPECT_FALSE(morph.model.session());
    EXPECT_FALSE(morph.model.isAnimating());
    EXPECT_TRUE(morph.open(u"fanBoost"_s));
}
