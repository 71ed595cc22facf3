#include "Orlune/Kit/Sprites/BrandIcon.h"
#include "Orlune/Kit/Sprites/ComponentSprites.h"
#include "Orlune/Kit/Sprites/GoldenSpritePalette.h"
#include "Orlune/Support/AppResources.h"
#include "Orlune/Support/Diagnostics.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

using namespace orlune;
using namespace Qt::StringLiterals;

namespace {

const QStringList builtInComponents{u"agentScreen"_s,
                                    u"agentStatus"_s,
                                    u"finishWorkThenSleep"_s,
                                    u"agentNotifications"_s,
                                    u"agentLight"_s,
                                    u"sleepUntilReset"_s,
                                    u"capsLock"_s,
                                    u"cleaningLock"_s,
                                    u"lidCloseSound"_s,
                                    u"quietClose"_s,
                                    u"passwordAfterClose"_s,
                                    u"bagCheck"_s,
                                    u"alwaysOnPluggedIn"_s,
                                    u"homeServer"_s,
                                    u"lowPowerWhileClosed"_s,
                                    u"batteryBudget"_s,
                                    u"keepAwake"_s,
                                    u"sleepMeansSleep"_s,
                                    u"stayOffWhenOpened"_s,
                                    u"finishJobsThenSleep"_s,
                                    u"sleepWhenIdle"_s,
                                    u"sleepTimer"_s,
                                    u"fanBoost"_s,
                                    u"ejectOnSleep"_s,
                                    u"bluetoothOffWhileClosed"_s,
                                    u"awakeWhileConnected"_s,
                                    u"lidShortcuts"_s,
                                    u"armWhileAppRuns"_s,
                                    u"armOnWiFi"_s,
                                    u"armOnSchedule"_s,
                                    u"armWhenDriveConnects"_s};

/// Seconds since 1970 of a moment `ticks` fifths of a second after 1 January 2001.
Date tick(int ticks)
{
    return dateSince1970(978307200 + ticks * 0.2 + 0.01);
}

} // namespace

TEST(ComponentSprites, StepsTheIdleLoopFromEachComponentsPhase)
{
    EXPECT_EQ(ComponentSprites::phase(u"keepAwake"_s), [] {
        int sum = 0;
        for (char c : QByteArray("keepAwake"))
            sum += quint8(c);
        return sum % 8;
    }());
    const int phase = ComponentSprites::phase(u"keepAwake"_s);
    for (int t = 0; t < 9; ++t)
        EXPECT_EQ(ComponentSprites::frame(u"keepAwake"_s, true, tick(t)), (t + phase) % 8);
    EXPECT_EQ(ComponentSprites::frame(u"keepAwake"_s, false, tick(3)), 0);
    // The wait for the next frame ends where the frame changes, for every component alike.
    for (int t = 0; t < 9; ++t) {
        const Date next = tick(t) + ComponentSprites::untilNextFrame(tick(t));
        EXPECT_NEAR(secondsSince1970(next), 978307200 + (t + 1) * 0.2, 1e-6);
        EXPECT_EQ(ComponentSprites::frame(u"keepAwake"_s, true, next + Seconds(1e-6)), (t + 1 + phase) % 8);
    }

    EXPECT_TRUE(ComponentSprites::runsIdleLoop(u"keepAwake"_s, true, true, false));
    EXPECT_FALSE(ComponentSprites::runsIdleLoop(u"capsLock"_s, true, true, false));
    EXPECT_FALSE(ComponentSprites::runsIdleLoop(u"keepAwake"_s, true, false, false)) << "inactive pane";
    EXPECT_FALSE(ComponentSprites::runsIdleLoop(u"keepAwake"_s, true, true, true));
    EXPECT_FALSE(ComponentSprites::runsIdleLoop(u"keepAwake"_s, false, true, false));
}

TEST(ComponentSprites, NamesThePicturesOfEachLayer)
{
    const struct {
        int frame;
        bool isOn, hovered, reduceMotion;
        QString on, off;
    } cases[] = {
        {3, true, false, false, u"idle-on-3"_s, u"off"_s}, {3, true, true, false, u"hover-on-1"_s, u"hover-off-1"_s},
        {0, false, false, false, u"on"_s, u"off"_s},       {5, true, true, true, u"on"_s, u"hover-off-1"_s},
        {0, true, true, true, u"on"_s, u"hover-off-0"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ComponentSprites::onState(c.frame, c.isOn, c.hovered, c.reduceMotion), c.on);
        EXPECT_EQ(ComponentSprites::offState(c.frame, c.hovered), c.off);
    }
    EXPECT_EQ(ComponentSprites::fileName(u"keepAwake"_s, u"idle-on-3"_s, false), u"keepAwake-idle-on-3-light"_s);
    EXPECT_EQ(ComponentSprites::fileName(u"keepAwake"_s, u"idle-on-3"_s, true), u"keepAwake-idle-on-3"_s);
}

TEST(ComponentSprites, DissolvesEveryCellOnceInAFixedOrder)
{
    const auto &order = ComponentSprites::dissolveOrder();
    ASSERT_EQ(order.size(), 784);
    EXPECT_EQ(QSet<int>(order.begin(), order.end()).size(), 784);
    EXPECT_NE(order.first(10), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The last place is drawn first and never touched again: it holds the generator's first draw.
    const quint64 first = 0x9E3779B97F4A7C15ull * 0x5851F42D4C957F2Dull + 0x14057B7EF767814Full;
    EXPECT_EQ(order[783], int(first % 784));

    EXPECT_TRUE(ComponentSprites::revealCells(0, {28, 28}).isEmpty());
    EXPECT_EQ(ComponentSprites::revealCells(1, {28, 28}).size(), 784);
    EXPECT_EQ(ComponentSprites::revealCells(0.5, {28, 28}).size(), 392);
    EXPECT_EQ(ComponentSprites::revealCells(7, {28, 28}).size(), 784);
    EXPECT_TRUE(ComponentSprites::revealCells(-1, {28, 28}).isEmpty());
    const int c = order[0];
    EXPECT_EQ(ComponentSprites::revealCells(0.001, {56, 56})[0], QRectF(2 * (c % 28), 2 * (c / 28), 2, 2));
}

TEST(ComponentSprites, EveryBuiltInComponentHasEveryPicture)
{
    QStringList states{u"on"_s, u"off"_s, u"idle-on-0"_s, u"hover-on-0"_s, u"hover-off-0"_s};
    for (const QString &id : builtInComponents) {
        QStringList needed = states;
        if (ComponentSprites::isAnimated(id)) {
            for (int f = 1; f < 8; ++f)
                needed.append(u"idle-on-"_s + QString::number(f));
            needed << u"hover-on-1"_s << u"hover-off-1"_s;
        }
        for (const QString &state : needed)
            for (bool dark : {false, true})
                EXPECT_TRUE(AppResources::url(ComponentSprites::fileName(id, state, dark), u"png"_s, u"Sprites"_s))
                    << ComponentSprites::fileName(id, state, dark).toStdString();
        EXPECT_FALSE(ComponentIcon::image(id).isNull()) << id.toStdString();
    }
    EXPECT_EQ(builtInComponents.size(), 31);
    EXPECT_EQ(ComponentSprites::isAnimated(u"capsLock"_s), false);
}

TEST(ComponentSprites, AMissingPictureIsLoggedEachTimeAndTheIconShows)
{
    const QImage first = ComponentSpriteImages::image(u"noSuchComponent"_s, u"on"_s, false);
    ComponentSpriteImages::image(u"noSuchComponent"_s, u"on"_s, false);
    Diagnostics::drain();
    QFile log(Diagnostics::logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count("missing component sprite: noSuchComponent-on-light"), 2);
    EXPECT_FALSE(first.isNull()) << "the grid glyph stands in";
    EXPECT_EQ(ComponentSpriteImages::image(u"keepAwake"_s, u"on"_s, true).size(), QSize(28, 28));
}

TEST(BrandIcon, DrawsTheMarkWhiteWithAnOptionalHalo)
{
    const auto cells = BrandIcon::glyphCells();
    ASSERT_EQ(cells.size(), 33);
    EXPECT_EQ(cells.first(), QPoint(6, 1));
    EXPECT_EQ(cells.last(), QPoint(6, 11));

    const QImage plain = BrandIcon::statusImage(std::nullopt, 2);
    EXPECT_EQ(plain.size(), QSize(52, 52));
    QSet<QRgb> colours;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (qAlpha(plain.pixel(x, y)))
                colours.insert(plain.pixel(x, y));
    EXPECT_EQ(colours, QSet<QRgb>{qRgb(255, 255, 255)});
    // Row 1, column 6 is the top cell: points 12…14 across, 2…4 down.
    EXPECT_EQ(plain.pixel(13 * 2 - 1, 3 * 2 - 1), qRgb(255, 255, 255));

    const QImage halo = BrandIcon::statusImage(QColor(Qt::red), 2);
    EXPECT_EQ(halo.pixel(13 * 2 - 1, 3 * 2 - 1), qRgb(255, 255, 255));
    EXPECT_EQ(halo.pixel(12 * 2 - 1, 3 * 2 - 1), qRgb(255, 0, 0)) << "half a point left of the cell";
    const auto icon = BrandIcon::appImage();
    ASSERT_TRUE(icon) << "Orlune.icns reads";
    EXPECT_GE(icon->width(), 128);
}

// Each size a tray asks for is drawn for that size: whole pixels a cell, the mark in the middle, no pixel half lit.
TEST(BrandIcon, DrawsEachSizeInWholePixels)
{
    const struct {
        int side;
        QRect mark;
    } cases[] = {{16, {2, 2, 11, 11}}, {22, {0, 0, 22, 22}}, {26, {2, 2, 22, 22}}, {52, {4, 4, 44, 44}}};
    for (const auto &[side, mark] : cases) {
        const QImage image = BrandIcon::statusImageOfSide(std::nullopt, side);
        EXPECT_EQ(image.size(), QSize(side, side));
        QRect lit;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const int alpha = qAlpha(image.pixel(x, y));
                EXPECT_TRUE(alpha == 0 || alpha == 255) << side << ": " << x << ',' << y;
                if (alpha)
                    lit |= QRect(x, y, 1, 1);
            }
        }
        EXPECT_EQ(lit, mark) << side;
    }
    EXPECT_EQ(BrandIcon::statusImage(std::nullopt, 1), BrandIcon::statusImageOfSide(std::nullopt, 26));
}

TEST(CustomComponentSprite, ReadsTheGridOfAnIconFile)
{
    const QString row(32, u'n');
    QStringList numbered, plain;
    for (int i = 0; i < 32; ++i) {
        numbered.append(QString::number(i).rightJustified(2, u'0') + u'|' + row);
        plain.append(row);
    }
    EXPECT_EQ(CustomComponentSprite::grid(numbered), CustomComponentSprite::grid(plain));
    EXPECT_EQ(CustomComponentSprite::grid(plain).size(), 32);

    const auto cut = CustomComponentSprite::grid({QString(40, u'w'), QString(31, u'u'), row});
    ASSERT_EQ(cut.size(), 2);
    EXPECT_EQ(cut[0].size(), 32);
    EXPECT_EQ(cut[1][0], u"n"_s) << "the short row is dropped and the next moves up";
    EXPECT_EQ(CustomComponentSprite::grid(plain + plain).size(), 32);
    EXPECT_TRUE(CustomComponentSprite::grid({}).isEmpty());
    EXPECT_EQ(CustomComponentSprite::grid({u"|"_s + row}).size(), 1);
}

TEST(GoldenSpritePalette, MapsTheEightTonesByStateAndAppearance)
{
    const auto lightOn = GoldenSpritePalette::colors(true, false);
    EXPECT_EQ(lightOn.size(), 8);
    EXPECT_EQ(lightOn[u'n'], QColor::fromRgb(0x3A2404));
    EXPECT_EQ(GoldenSpritePalette::colors(true, true)[u'w'], QColor::fromRgb(0xFFF9DC));
    EXPECT_EQ(GoldenSpritePalette::colors(false, true)[u's'], QColor::fromRgb(0x998146));
    EXPECT_FALSE(lightOn.contains(u'N'));
    EXPECT_FALSE(lightOn.contains(u'.'));
}
