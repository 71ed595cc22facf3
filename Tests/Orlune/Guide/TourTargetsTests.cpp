#include "Orlune/Guide/TourTargets.h"
#include "Tests/Support/Testing.h"

#include <QQuickItem>
#include <QQuickWindow>

using namespace orlune;
using namespace Qt::StringLiterals;

namespace {

class TourTargetsTest : public ::testing::Test {
protected:
    TourTargetsTest() { window.resize(400, 300); }

    QQuickItem *item(QQuickItem *parent, QRectF frame)
    {
        auto *child = new QQuickItem(parent);
        child->setPosition(frame.topLeft());
        child->setSize(frame.size());
        return child;
    }

    QQuickWindow window;
    QQuickItem *root = window.contentItem();
    TourTargets targets;
};

} // namespace

TEST_F(TourTargetsTest, AFrameIsReadInTheCoordinatesAskedAndFollowsScrollingAndResizing)
{
    QQuickItem *overlay = item(root, {10, 10, 380, 280});
    QQuickItem *viewport = item(root, {0, 50, 400, 200});
    viewport->setClip(true);
    QQuickItem *content = item(viewport, {0, 0, 400, 1000});
    QQuickItem *card = item(content, {20, 40, 100, 60});
    targets.add(u"componentCard"_s, card);

    EXPECT_EQ(targets.frame(u"componentCard"_s, overlay), QRectF(10, 80, 100, 60));
    const int before = targets.revision();
    content->setY(-20);
    EXPECT_GT(targets.revision(), before);
    EXPECT_EQ(targets.frame(u"componentCard"_s, overlay), QRectF(10, 60, 100, 60));
    // Scrolled partly out of its clipping viewport, only the part that shows counts; wholly out, nothing.
    content->setY(-70);
    EXPECT_EQ(targets.frame(u"componentCard"_s, overlay), QRectF(10, 40, 100, 30));
    content->setY(-200);
    EXPECT_FALSE(targets.frame(u"componentCard"_s, overlay));
    content->setY(0);
    card->setWidth(150);
    EXPECT_EQ(targets.frame(u"componentCard"_s, overlay), QRectF(10, 80, 150, 60));
    EXPECT_FALSE(targets.frame(u"addScreen"_s, overlay));
    EXPECT_FALSE(targets.frameIn(u"addScreen"_s, overlay).isValid());
    EXPECT_EQ(targets.frameIn(u"componentCard"_s, root).toRectF(), QRectF(20, 90, 150, 60));
}

TEST_F(TourTargetsTest, TheLaterOfTwoShownRegistrationsWinsAndNestedNamesBothCount)
{
    QQuickItem *first = item(root, {0, 0, 10, 10});
    QQuickItem *second = item(root, {50, 50, 20, 20});
    QQuickItem *inner = item(second, {5, 5, 5, 5});
    targets.add(u"general"_s, first);
    targets.add(u"general"_s, second);
    targets.add(u"inlineOption"_s, inner);
    EXPECT_EQ(targets.frame(u"general"_s, root), QRectF(50, 50, 20, 20));
    EXPECT_EQ(targets.frame(u"inlineOption"_s, root), QRectF(55, 55, 5, 5));

    // A hidden pane's registration gives way to the shown one, and is gone with its item.
    second->setVisible(false);
    EXPECT_EQ(targets.frame(u"general"_s, root), QRectF(0, 0, 10, 10));
    EXPECT_FALSE(targets.contains(u"inlineOption"_s));
    second->setVisible(true);
    delete second;
    EXPECT_EQ(targets.frame(u"general"_s, root), QRectF(0, 0, 10, 10));
    EXPECT_EQ(targets.names(), QStringList{u"general"_s});
    targets.remove(u"general"_s, first);
    EXPECT_FALSE(targets.contains(u"general"_s));
}

TEST_F(TourTargetsTest, AMoveIntoAnotherParentIsFollowed)
{
    QQuickItem *left = item(root, {0, 0, 100, 100});
    QQuickItem *right = item(root, {200, 0, 100, 100});
    QQuickItem *chip = item(left, {10, 10, 20, 20});
    targets.add(u"optionEditor"_s, chip);
    chip->setParentItem(right);
    EXPECT_EQ(targets.frame(u"optionEditor"_s, root), QRectF(210, 10, 20, 20));
    const int before = targets.revision();
    right->setX(250);
    EXPECT_GT(targets.revision(), before);
    left->setX(30);
    EXPECT_EQ(targets.frame(u"optionEditor"_s, root), QRectF(260, 10, 20, 20));
}
