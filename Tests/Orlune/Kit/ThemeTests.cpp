#include "Orlune/Kit/Motion/AppMotion.h"
#include "Orlune/Kit/Theme/PixelType.h"
#include "Orlune/Kit/Theme/Theme.h"

#include <gtest/gtest.h>

using namespace orlune;
using namespace Qt::StringLiterals;

TEST(Theme, ResolvesEachTokenForTheAppearance)
{
    using Theme::Token;
    EXPECT_EQ(Theme::color(Token::window).resolve(false), QColor::fromRgb(0xF7F7F8));
    EXPECT_EQ(Theme::color(Token::window).resolve(true), QColor::fromRgb(0x09090B));
    EXPECT_EQ(Theme::color(Token::gold).resolve(true), QColor::fromRgb(0xEAB308));
    EXPECT_EQ(Theme::color(Token::section), Theme::color(Token::textSecondary));
    EXPECT_EQ(Theme::color(Token::accentText), Theme::color(Token::goldSoft));
    for (Token fixed : {Token::switchKnob, Token::switchKnobBorder, Token::scrim})
        EXPECT_EQ(Theme::color(fixed).resolve(false), Theme::color(fixed).resolve(true))
            << Theme::name(fixed).toStdString();
    EXPECT_NEAR(Theme::color(Token::switchKnobBorder).resolve(false).alphaF(), 0.45, 1e-3);
    EXPECT_EQ(Theme::accent(u"SECURITY").resolve(false), QColor::fromRgb(0xA1460C));
    EXPECT_EQ(Theme::accent(u"CONNECTIONS").resolve(true), QColor::fromRgb(0xFDBA74));
    EXPECT_EQ(Theme::accent(u"POWER"), Theme::accent(u"POWER"));

    ThemeColors colours;
    int changes = 0;
    QObject::connect(&colours, &ThemeColors::changed, [&] { ++changes; });
    colours.setDark(true);
    colours.setDark(true);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(colours.ink(), QColor::fromRgb(0xFAFAFA));
}

TEST(PixelType, RaisesSizesToTheirMinimumsAndPicksTheFace)
{
    using PixelType::Weight;
    const struct {
        PixelType::Face face;
        QString name;
        double size;
    } cases[] = {
        {PixelType::body(9), u"OrlunePixel"_s, 11},
        {PixelType::body(13), u"OrlunePixel"_s, 14.25},
        {PixelType::body(12), u"OrlunePixel"_s, 13.25},
        {PixelType::body(12, Weight::semibold), u"OrlunePixel-Bold"_s, 13.25},
        {PixelType::body(12, Weight::black), u"OrlunePixel-Bold"_s, 13.25},
        {PixelType::body(12, Weight::medium), u"OrlunePixel"_s, 13.25},
        {PixelType::body(12, Weight::light), u"OrlunePixel"_s, 13.25},
        {PixelType::name(10), u"OrlunePixel-Bold"_s, 13},
        {PixelType::name(15), u"OrlunePixel-Bold"_s, 15},
        {PixelType::display(10), u"OrlunePixel-Bold"_s, 12},
        {PixelType::label(7), u"OrlunePixel8-Bold"_s, 9},
        {PixelType::label(10, Weight::regular), u"OrlunePixel8"_s, 10},
        {PixelType::mono(7), u"OrlunePixelMono"_s, 9},
        {PixelType::mono(12, Weight::medium), u"OrlunePixelMono-Bold"_s, 12},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.face.name(), c.name);
        EXPECT_EQ(c.face.size, c.size) << c.name.toStdString();
    }
}

TEST(AppMotion, GivesEachPresetItsSpringAndNoneUnderReduceMotion)
{
    using AppMotion::Preset;
    EXPECT_FALSE(AppMotion::animation(Preset::sheet, true));
    EXPECT_EQ(AppMotion::animation(Preset::sheet, false), (AppMotion::SpringParameters{0.42, 0.90}));
    EXPECT_EQ(AppMotion::parameters(Preset::feedback).response, 0.22);
    EXPECT_FALSE(AppMotion::isLongFrameGap(Seconds(0.79)));
    EXPECT_TRUE(AppMotion::isLongFrameGap(Seconds(0.81)));
}

TEST(Spring, SettlesOnItsTargetAndKeepsItsVelocityWhenRetargeted)
{
    Spring spring(AppMotion::parameters(AppMotion::Preset::navigation), 0);
    spring.setTarget(100);
    spring.advance(Seconds(0.1));
    const double midway = spring.value();
    const double velocity = spring.velocity();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 100);
    EXPECT_GT(velocity, 0);

    spring.setTarget(0);
    EXPECT_EQ(spring.velocity(), velocity) << "a new target bends the motion, it does not restart it";
    spring.advance(Seconds(0.001));
    EXPECT_GT(spring.value(), midway) << "still moving the old way for an instant";

    for (int i = 0; i < 200 && !spring.isSettled(); ++i)
        spring.advance(Seconds(1.0 / 60));
    EXPECT_TRUE(spring.isSettled());
    EXPECT_EQ(spring.value(), 0);

    // One long step lands where many short ones do.
    Spring a(AppMotion::parameters(AppMotion::Preset::sheet), 0), b = a;
    a.setTarget(1);
    b.setTarget(1);
    a.advance(Seconds(0.2));
    for (int i = 0; i < 20; ++i)
        b.advance(Seconds(0.01));
    EXPECT_NEAR(a.value(), b.value(), 1e-9);
}
