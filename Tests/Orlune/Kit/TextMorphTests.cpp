#include "Orlune/Kit/Morph/TextMorphAnimator.h"

#include <gtest/gtest.h>

using namespace orlune;
using namespace Qt::StringLiterals;

namespace {

/// Every character 10 wide, lines 20 tall.
TextMorphFont fixedFont()
{
    return {QFont(), 20, [](const QString &text) { return 10.0 * double(text.size()); }};
}

QStringList ids(const QList<TextMorphSegment> &segments)
{
    QStringList result;
    for (const auto &s : segments)
        result.append(s.id);
    return result;
}

Date at(double seconds)
{
    return dateSince1970(1000 + seconds);
}

} // namespace

TEST(TextMorphDiff, CutsAndCarriesIdsAcrossChanges)
{
    EXPECT_EQ(ids(TextMorphDiff::segments(u"ab c"_s)), (QStringList{u"c-0"_s, u"c-1"_s, u"sep-0"_s, u"c-3"_s}));
    EXPECT_EQ(ids(TextMorphDiff::segments(u"a  b"_s)), (QStringList{u"c-0"_s, u"sep-0"_s, u"sep-1"_s, u"c-3"_s}));
    EXPECT_TRUE(TextMorphDiff::segments(u""_s).isEmpty());
    EXPECT_EQ(TextMorphDiff::segments({}, u"x y"_s, 4), TextMorphDiff::segments(u"x y"_s));

    const struct {
        QString from, to;
        QStringList ids;
    } cases[] = {
        {u"3 files"_s, u"4 files"_s, {u"g1-0"_s, u"sep-0"_s, u"c-2"_s, u"c-3"_s, u"c-4"_s, u"c-5"_s, u"c-6"_s}},
        {u"Working"_s, u"Worked"_s, {u"c-0"_s, u"c-1"_s, u"c-2"_s, u"c-3"_s, u"g1-4"_s, u"g1-5"_s}},
        // Similar words with a different number of separators before them are never paired.
        {u"x abcd"_s, u"abce"_s, {u"g1-0"_s, u"g1-1"_s, u"g1-2"_s, u"g1-3"_s}},
        {u"a b"_s, u" "_s, {u"sep-0"_s}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ids(TextMorphDiff::segments(TextMorphDiff::segments(c.from), c.to, 1)), c.ids)
            << c.from.toStdString() << " → " << c.to.toStdString();
}

TEST(TextMorphDiff, SimilarityAndSubsequence)
{
    EXPECT_DOUBLE_EQ(TextMorphDiff::similarity(u"abc"_s, u"abd"_s), 2.0 / 3);
    EXPECT_EQ(TextMorphDiff::similarity(u"abc"_s, u""_s), 0);
    EXPECT_EQ(TextMorphDiff::similarity(u"3"_s, u"4"_s), 0);
    EXPECT_EQ(TextMorphDiff::longestCommonSubsequence({u"a"_s, u"b"_s, u"a"_s}, {u"a"_s}),
              (QList<std::pair<int, int>>{{0, 0}}));
}

TEST(TextMorphLayout, PlacesEachGlyphAfterItsLine)
{
    const auto font = fixedFont();
    const auto segments = TextMorphDiff::segments(u"ab\ncd"_s);
    const auto origins = TextMorphLayout::origins(segments, font);
    EXPECT_EQ(origins[u"c-0"_s], QPointF(0, 0));
    EXPECT_EQ(origins[u"c-1"_s], QPointF(10, 0));
    EXPECT_EQ(origins[u"sep-0"_s], QPointF(20, 0));
    EXPECT_EQ(origins[u"c-3"_s], QPointF(0, 20));
    EXPECT_EQ(origins[u"c-4"_s], QPointF(10, 20));
    EXPECT_EQ(TextMorphLayout::width(TextMorphDiff::segments(u"abc\nd"_s), font), 30);
    EXPECT_EQ(TextMorphLayout::width({}, font), 0);
}

TEST(TextMorphAnimator, GlidesSurvivorsAndFadesTheRest)
{
    TextMorphAnimator animator(u"3 files"_s, fixedFont(), Seconds(0.4));
    animator.update(u"14 files"_s, at(0), false);
    ASSERT_TRUE(animator.animating());
    EXPECT_EQ(animator.width(), 80) << "the wider of the two texts while moving";

    // Before the start nothing entering is drawn yet; the leaving "3" is still whole.
    QStringList early;
    for (const auto &glyph : animator.frame(at(-1)))
        early.append(glyph.id);
    EXPECT_FALSE(early.contains(u"g1-0"_s));
    EXPECT_TRUE(early.contains(u"c-0"_s));

    const auto end = animator.frame(at(0.4));
    const auto f = std::find_if(end.begin(), end.end(), [](auto &g) { return g.id == u"c-2"_s; });
    ASSERT_NE(f, end.end());
    EXPECT_EQ(f->point, QPointF(30, 0)) << "the f of files moved one glyph right";
    EXPECT_TRUE(std::none_of(end.begin(), end.end(), [](auto &g) { return g.id == u"c-0"_s; }));

    animator.settle();
    EXPECT_FALSE(animator.animating());
    EXPECT_EQ(animator.width(), 80);
    animator.update(u"1 file"_s, at(1), false);
    animator.settle();
    EXPECT_EQ(animator.width(), 60) << "settling snaps to the new width";
}

TEST(TextMorphAnimator, SwapsAtOnceWhenItCannotMorph)
{
    const struct {
        QString from, to;
        bool reduceMotion;
    } cases[] = {{u"Working"_s, u"Working…"_s, false},
                 {u"café"_s, u"cafe"_s, false},
                 {u"a\tb"_s, u"ab"_s, false},
                 {u"Working"_s, u"Worked"_s, true}};
    for (const auto &c : cases) {
        TextMorphAnimator animator(c.from, fixedFont(), Seconds(0.4));
        animator.update(c.to, at(0), c.reduceMotion);
        EXPECT_FALSE(animator.animating()) << c.to.toStdString();
        EXPECT_EQ(animator.generation(), 1);
    }
    TextMorphAnimator empty(u""_s, fixedFont(), Seconds(0.4));
    EXPECT_TRUE(empty.settled().isEmpty());
    EXPECT_EQ(empty.width(), 1);
}

TEST(TextMorphAnimator, AChangeMidwayStartsFromWhatIsShown)
{
    TextMorphAnimator animator(u"ab"_s, fixedFont(), Seconds(1));
    animator.update(u"xab"_s, at(0), false);
    const auto midway = animator.frame(at(0.1));
    const auto b = std::find_if(midway.begin(), midway.end(), [](auto &g) { return g.id == u"c-1"_s; });
    ASSERT_NE(b, midway.end());
    animator.update(u"yxab"_s, at(0.1), false);
    const auto next = animator.flights();
    const auto flight = std::find_if(next.begin(), next.end(), [](auto &f) { return f.id == u"c-1"_s; });
    ASSERT_NE(flight, next.end());
    EXPECT_EQ(flight->from, b->point);
    EXPECT_EQ(flight->opacityFrom, b->opacity);
    EXPECT_EQ(flight->to, QPointF(30, 0));
}

TEST(TextMorphAnimator, EasesFastThenSlow)
{
    EXPECT_EQ(TextMorphAnimator::ease(0), 0);
    EXPECT_EQ(TextMorphAnimator::ease(1), 1);
    EXPECT_GT(TextMorphAnimator::ease(0.2), 0.6);
    EXPECT_LT(TextMorphAnimator::ease(0.5), 1);
}
