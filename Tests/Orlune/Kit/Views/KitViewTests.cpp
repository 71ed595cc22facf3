#include "Orlune/Kit/Quick/KitQml.h"
#include "Orlune/Kit/Quick/PaintedItems.h"
#include "Orlune/Kit/Theme/AppAppearance.h"
#include "Orlune/Kit/Theme/PixelType.h"
#include "Tests/Orlune/Kit/Views/TestAppearance.h"
#include "Tests/Support/Sandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontInfo>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

using namespace orlune;
using namespace Qt::StringLiterals;

namespace {

test::TestAppearance &kit()
{
    return test::TestAppearance::shared();
}

/// Renders the gallery; with ORLUNE_RENDER_DIR set the picture is kept there to look at.
QImage render(bool dark, QQuickView &view)
{
    kit().appearance.setChoice(dark ? AppearanceChoice::dark : AppearanceChoice::light);
    view.setSource(QUrl(u"qrc:/Tests/Kit/Gallery.qml"_s));
    EXPECT_EQ(view.status(), QQuickView::Ready) << view.errors().value(0).toString().toStdString();
    view.show();
    const QImage image = view.grabWindow();
    if (const QString folder = test::picturesFolder(); !folder.isEmpty())
        image.save(folder + (dark ? u"/kit-gallery-dark.png"_s : u"/kit-gallery-light.png"_s));
    return image;
}

} // namespace

TEST(KitViews, TheGalleryDrawsInBothAppearances)
{
    ASSERT_TRUE(PixelType::registerBundledFonts());
    EXPECT_EQ(QFontInfo(PixelType::font(PixelType::body(13))).family(), u"OrlunePixel"_s);
    EXPECT_EQ(PixelType::resolvedFontSummary(),
              u"display=OrlunePixel-Bold@19.0 body=OrlunePixel@14.25 mono=OrlunePixelMono@11.5"_s);
    registerKitQmlTypes(kit().appearance);
    for (bool dark : {false, true}) {
        QQuickView view;
        const QImage image = render(dark, view);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.pixelColor(2, 2), Theme::color(Theme::Token::window).resolve(dark));
        auto *onSwitch = view.rootObject()->findChild<QQuickItem *>(u"switchOn"_s);
        ASSERT_TRUE(onSwitch);
        const QPointF inside = onSwitch->mapToScene({4, 10}) * image.devicePixelRatio();
        EXPECT_EQ(image.pixelColor(inside.toPoint()), Theme::color(Theme::Token::gold).resolve(dark));
    }
}

TEST(KitViews, AMorphRunsOnlyWhileItMoves)
{
    registerKitQmlTypes(kit().appearance);
    MorphingTextItem text;
    text.setFont(PixelType::font(PixelType::display(19)));
    text.setText(u"Components"_s);
    text.setReduceMotion(true);
    text.setReduceMotion(false);
    text.setText(u"Components"_s);
    EXPECT_FALSE(text.animating()) << "the same text again is no change";
    text.setText(u"General"_s);
    EXPECT_TRUE(text.animating());
    text.setReduceMotion(true);
    EXPECT_FALSE(text.animating());
    text.setText(u"About"_s);
    EXPECT_FALSE(text.animating()) << "under Reduce Motion the text swaps at once";
    EXPECT_FALSE(text.repainting());
}

// A text that cannot morph, arriving mid-morph, ends the morph and its repainting with it.
TEST(KitViews, ASwapInTheMiddleOfAMorphStopsRepainting)
{
    registerKitQmlTypes(kit().appearance);
    for (const QString &swapped : {u"Général"_s, u"Components…"_s, u"Tab\there"_s}) {
        MorphingTextItem text;
        text.setFont(PixelType::font(PixelType::display(19)));
        text.setText(u"Components"_s);
        text.setText(u"General"_s);
        ASSERT_TRUE(text.animating());
        EXPECT_TRUE(text.repainting());
        text.setText(swapped);
        EXPECT_FALSE(text.animating()) << swapped.toStdString();
        EXPECT_FALSE(text.repainting()) << swapped.toStdString();
        text.setText(u"About"_s);
        EXPECT_FALSE(text.repainting()) << "from a text that cannot morph the next one swaps too";
    }
}

TEST(KitViews, ASpriteTicksOnlyWhenItsLoopCanShow)
{
    ComponentSpriteItem sprite;
    sprite.setProperty("componentId", u"keepAwake"_s);
    sprite.setOn(true);
    EXPECT_TRUE(sprite.ticking());
    sprite.setProperty("paneActive", false);
    EXPECT_FALSE(sprite.ticking());
    sprite.setProperty("paneActive", true);
    sprite.setReduceMotion(true);
    EXPECT_FALSE(sprite.ticking());
    ComponentSpriteItem still;
    still.setProperty("componentId", u"capsLock"_s);
    still.setOn(true);
    EXPECT_FALSE(still.ticking());
}
