#include "Orlune/Kit/Controls/PixelFade.h"
#include "Orlune/Kit/Controls/PixelShape.h"
#include "Orlune/Kit/Controls/PixelText.h"
#include "Orlune/Kit/Layout/ComponentGridLayout.h"
#include "Orlune/Kit/Layout/FlowLayout.h"
#include "Orlune/Kit/Layout/InlineChipText.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orlune;
using namespace Qt::StringLiterals;

namespace {

using Kind = InlineChipText::Piece::Kind;

QString describe(const QList<InlineChipText::Piece> &pieces)
{
    QStringList parts;
    for (const auto &p : pieces)
        parts.append(p.kind == Kind::space      ? u"_"_s
                         : p.kind == Kind::chip ? u"["_s + p.text + u"]"_s
                                                : p.text.trimmed());
    return parts.join(u'|');
}

FlowLayout::Metrics piece(double width, bool separator = false, bool punctuation = false)
{
    return {QSizeF(width, 20), 15, separator, punctuation};
}

} // namespace

TEST(InlineChipText, CutsSentencesIntoWordsChipsAndSeparators)
{
    const QSet<QString> chips{u"{value}"_s, u"{hours}"_s};
    const struct {
        QString text, pieces;
    } cases[] = {
        {u"quiet for {value}, and gives up after {hours} at most."_s,
         u"quiet|for|[{value}]|,|and|gives|up|after|[{hours}]|_|at|most."_s},
        {u"{value}:"_s, u"[{value}]|:"_s},
        {u"{value}abc"_s, u"[{value}]|_|abc"_s},
        {u"ends {value}"_s, u"ends|[{value}]|_"_s},
        {u"an {unknown} one"_s, u"an|{unknown}|one"_s},
        {u"a  b"_s, u"a||b"_s},
        {u""_s, u""_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describe(InlineChipText::pieces(c.text, chips)), c.pieces) << c.text.toStdString();

    const auto pieces = InlineChipText::pieces(u"a  b"_s, chips);
    EXPECT_EQ(pieces[1].text, u" "_s) << "the empty word keeps the wider gap";
    EXPECT_EQ(pieces.last().text, u"b "_s) << "the last word carries its blank too";
    EXPECT_EQ(pieces.last().id, u"w2"_s);
}

TEST(FlowLayout, WrapsGroupsAndDropsSeparatorsAtLineEnds)
{
    const FlowLayout flow{0, 5};
    // word, chip, comma, separator, word
    const QList<FlowLayout::Metrics> sentence{piece(30), piece(40), piece(5, false, true), piece(4, true), piece(30)};
    const auto oneLine = flow.lines(sentence, std::numeric_limits<double>::infinity());
    ASSERT_EQ(oneLine.size(), 1);
    EXPECT_EQ(oneLine[0].width, 109);
    EXPECT_EQ(flow.sizeThatFits(sentence, std::numeric_limits<double>::infinity()), QSizeF(109, 20));

    const auto wrapped = flow.lines(sentence, 74);
    ASSERT_EQ(wrapped.size(), 3);
    EXPECT_EQ(wrapped[0].indices, (QList<int>{0}));
    EXPECT_EQ(wrapped[1].indices, (QList<int>{1, 2})) << "the chip keeps its comma";
    EXPECT_EQ(wrapped[2].indices, (QList<int>{4})) << "the separator before a break is dropped";

    const auto narrow = flow.sizeThatFits(sentence, 1);
    EXPECT_EQ(narrow, QSizeF(1, 3 * 20 + 2 * 5)) << "each group its own line, overflowing";
    EXPECT_EQ(flow.sizeThatFits({}, 100), QSizeF(0, 0));
    EXPECT_EQ(flow.lines({piece(10), piece(4, true)}, 100)[0].indices, QList<int>{0});
}

TEST(FlowLayout, AlignsBaselines)
{
    const FlowLayout flow{2, 4};
    const QList<FlowLayout::Metrics> pieces{{QSizeF(10, 20), 15}, {QSizeF(10, 24), 19}, {QSizeF(10, 30), 30}};
    const auto points = flow.place(pieces, 100);
    ASSERT_TRUE(points[0] && points[1] && points[2]);
    EXPECT_EQ(*points[0], QPointF(0, 15));
    EXPECT_EQ(*points[1], QPointF(12, 11));
    EXPECT_EQ(*points[2], QPointF(24, 0));
    EXPECT_EQ(flow.sizeThatFits(pieces, 100).height(), 30 + 5);
}

TEST(ComponentGridLayout, ChoosesColumnsByWidth)
{
    const ComponentGridLayout grid{12};
    const auto constant = [](int, double) { return 100.0; };
    const struct {
        double width;
        int columns;
        double columnWidth;
    } cases[] = {{654, 3, 210}, {653.9, 2, 320.95}, {432, 2, 210}, {431, 1, 431}, {0, 1, 1}};
    for (const auto &c : cases) {
        const auto m = grid.metrics(c.width, 3, constant);
        EXPECT_EQ(m.columns, c.columns) << c.width;
        EXPECT_DOUBLE_EQ(m.columnWidth, c.columnWidth) << c.width;
    }
    const auto m = grid.metrics(654, 5, [](int i, double) { return i == 4 ? 150.0 : 100.0; });
    EXPECT_EQ(m.rowHeights, (QList<double>{100, 150}));
    EXPECT_EQ(m.height, 262);
    EXPECT_EQ(grid.positions(m, 5)[4], QPointF(222, 112));
    EXPECT_EQ(grid.metrics(std::numeric_limits<double>::infinity(), 0, constant).width, 720);
    EXPECT_EQ(grid.metrics(720, 0, constant).height, 0);
}

TEST(PixelShape, CutsCornersByAtMostAThirdOfTheShortSide)
{
    EXPECT_EQ(PixelShape().outline(QRectF(0, 0, 40, 20))[0], QPointF(3, 0));
    EXPECT_EQ(PixelShape().outline(QRectF(0, 0, 40, 6))[0], QPointF(2, 0));
    EXPECT_EQ(PixelShape().outline(QRectF(0, 0, 40, 0))[2], QPointF(40, 0));
    EXPECT_EQ(PixelShape{-4}.outline(QRectF(0, 0, 40, 20))[0], QPointF(0, 0));
    EXPECT_EQ(PixelShape().inset(0.5).outline(QRectF(0, 0, 40, 20))[0], QPointF(3.5, 0.5));
}

TEST(SwitchDragPolicy, DecidesByHalfTheTravel)
{
    const struct {
        bool isOn;
        double translation, travel;
        bool result;
    } cases[] = {{false, 10, 22, false},           {false, 11, 22, true},      {true, -11, 22, true},
                 {true, -12, 22, false},           {true, 500, 22, true},      {false, -500, 22, false},
                 {false, std::nan(""), 22, false}, {true, INFINITY, 22, true}, {false, 30, 0, false}};
    for (const auto &c : cases)
        EXPECT_EQ(SwitchDragPolicy::desiredState(c.isOn, c.translation, c.travel), c.result)
            << c.isOn << " " << c.translation;
    EXPECT_EQ(SwitchDragPolicy::knobOffset(true, 40, 22), 22);
    EXPECT_EQ(SwitchDragPolicy::knobOffset(false, -3, 22), 0);
}

TEST(ScrollEdgeState, FadesOnlyTowardsMoreContent)
{
    const struct {
        double offset, content, viewport, top, bottom;
    } cases[] = {{0, 100, 100, 0, 0},     {0, 100, 99.6, 0, 0},
                 {0, 1000, 400, 0, 1},    {12, 1000, 400, 0.5, 1},
                 {24, 1000, 400, 1, 1},   {588, 1000, 400, 1, 0.5},
                 {600, 1000, 400, 1, 0},  {-30, 1000, 400, 0, 1},
                 {650, 1000, 400, 1, 0},  {std::nan(""), 1000, 400, 0, 0},
                 {0, INFINITY, 400, 0, 0}};
    for (const auto &c : cases) {
        const ScrollEdgeState edges(c.offset, c.content, c.viewport);
        EXPECT_EQ(edges.top, c.top) << c.offset << " " << c.content << " " << c.viewport;
        EXPECT_EQ(edges.bottom, c.bottom) << c.offset << " " << c.content << " " << c.viewport;
    }
}

TEST(PixelFade, DithersFromOpaqueToClear)
{
    PixelFade::clearCache();
    EXPECT_EQ(PixelFade::rows(28, 2), 56);
    EXPECT_EQ(PixelFade::rows(0.2, 1), 1);
    const QImage top = PixelFade::mask(PixelFade::Edge::top, 56);
    const auto opaque = [&](const QImage &image, int row) {
        int count = 0;
        for (int x = 0; x < 64; ++x)
            count += qAlpha(image.pixel(x, row)) == 255;
        return count;
    };
    EXPECT_EQ(opaque(top, 0), 64);
    EXPECT_EQ(opaque(top, 53), 0) << "clear from 94 % of the way in";
    EXPECT_GT(opaque(top, 20), 0);
    EXPECT_LT(opaque(top, 20), 64);
    const QImage bottom = PixelFade::mask(PixelFade::Edge::bottom, 56);
    EXPECT_EQ(opaque(bottom, 55), 64);
    EXPECT_EQ(opaque(PixelFade::mask(PixelFade::Edge::top, 1), 0), 64);

    PixelFade::mask(PixelFade::Edge::top, 56);
    EXPECT_EQ(PixelFade::cachedCount(), 3) << "the same fade again adds nothing";
    for (int n = 100; PixelFade::cachedCount() < 24; ++n)
        PixelFade::mask(PixelFade::Edge::top, n);
    PixelFade::mask(PixelFade::Edge::bottom, 999);
    EXPECT_EQ(PixelFade::cachedCount(), 1);
}

TEST(PixelText, DrawsItsOwnLetters)
{
    EXPECT_EQ(PixelText::size(u""_s, 2), QSizeF(0, 14));
    EXPECT_EQ(PixelText::size(u"ok"_s, 2), QSizeF(22, 14));
    EXPECT_EQ(PixelText::cells(u"ok"_s, 2), PixelText::cells(u"OK"_s, 2));
    EXPECT_EQ(PixelText::cells(u"é!_"_s, 1), PixelText::cells(u"???"_s, 1));
    EXPECT_TRUE(PixelText::cells(u" "_s, 1).isEmpty());
    EXPECT_EQ(PixelText::cells(u" -"_s, 1)[0].left(), 6) << "a space keeps its advance";
}
