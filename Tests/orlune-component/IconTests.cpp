#include "orlune-component/Icon.h"
#include "orlune-component/SpriteRenderer.h"

#include "Tests/Support/Testing.h"

#include <QTemporaryDir>

namespace orlune::test {

namespace {

/// The cells are laid from the second row on, left to right, the rest left empty.
QString drawing(const QString &cells, const QString &lineEnd = u"\n"_s)
{
    QString canvas = QString(32, u'.') + cells;
    canvas += QString(32 * 32 - canvas.size(), u'.');
    QStringList rows;
    for (int row = 0; row < 32; ++row)
        rows.append(canvas.mid(row * 32, 32));
    return rows.join(lineEnd) + lineEnd;
}

/// So many ink cells in five tones, ending on a contact shadow of 32 u cells.
QString shadedDrawing(int inkCells)
{
    return drawing(QString(u"dbsln"_s).repeated(200).left(inkCells - 32) + QString(32, u'u'));
}

} // namespace

TEST(Icon, ErrorsSayWhatIsWrongWithTheFile)
{
    const QString valid = shadedDrawing(300);
    QStringList rows = valid.split(u'\n');
    rows[4] = u"xX"_s + rows[4].mid(2);
    QStringList prefixed = valid.split(u'\n');
    prefixed[0] = u"1 |"_s + prefixed[0];
    struct Case {
        const char *name;
        QString text;
        QStringList errors;
    };
    const std::vector<Case> cases{
        {"empty file", {}, {u"expected 32 lines; found 0 (fix: draw 32 rows of 32 characters)"_s}},
        {"an extra empty line",
         valid + u"\n"_s,
         {u"expected 32 lines; found 33 (fix: draw 32 rows of 32 characters)"_s,
          u"line 33: expected 32 characters; found 0 (fix: draw 32 characters per row)"_s}},
        {"two strange characters",
         rows.join(u'\n'),
         {u"line 5: illegal characters \"X\", \"x\" (fix: use only .nudbsliw)"_s}},
        {"a prefix that is no row number",
         prefixed.join(u'\n'),
         {u"line 1: expected 32 characters; found 35 (fix: draw 32 characters per row)"_s,
          u"line 1: illegal characters \" \", \"1\", \"|\" (fix: use only .nudbsliw)"_s}},
        {"windows line ends", shadedDrawing(300).replace(u"\n"_s, u"\r\n"_s), {}},
        {"old mac line ends", shadedDrawing(300).replace(u"\n"_s, u"\r"_s), {}},
    };
    for (const Case &c : cases) {
        const Icon icon = Icon::parse(c.text);
        EXPECT_EQ(icon.errors, c.errors) << c.name;
        EXPECT_EQ(icon.rows.isEmpty(), !c.errors.isEmpty()) << c.name;
        EXPECT_TRUE(c.errors.isEmpty() || icon.warnings.isEmpty()) << c.name;
    }

    QStringList numbered = valid.split(u'\n');
    for (int row = 0; row < 32; ++row)
        numbered[row] = u"%1|"_s.arg(row + 1, 2, 10, QChar(u'0')) + numbered[row];
    EXPECT_EQ(Icon::parse(numbered.join(u'\n')).rows, Icon::parse(valid).rows);
}

TEST(Icon, WarningsAdviseOnTheDrawing)
{
    const QString fill = u"% is outside 18% to 70% (fix: draw an object about the middle 26 by 26 cells)"_s;
    struct Case {
        const char *name;
        QString text;
        QStringList warnings;
    };
    const std::vector<Case> cases{
        {"184 cells are too few, though printed as 18.0", shadedDrawing(184), {u"fill 18.0"_s + fill}},
        {"185 cells", shadedDrawing(185), {}},
        {"716 cells", shadedDrawing(716), {}},
        {"717 cells are too many, though printed as 70.0", shadedDrawing(717), {u"fill 70.0"_s + fill}},
        {"four tones",
         drawing(QString(u"ndb"_s).repeated(100) + QString(32, u'u')),
         {u"only 4 tones; use at least 5 (fix: shade the body with n/u/d/b/s/l)"_s}},
        {"bright share against the ink",
         drawing(u"wwwwwwwwwwdbsl"_s + QString(34, u'd') + QString(32, u'u')),
         {u"fill 7.8"_s + fill, u"bright share 12.5%; keep i and w under 12% of the drawing"_s}},
        {"no shadow",
         drawing(QString(u"dbsln"_s).repeated(60)),
         {u"the bottom row of the drawing is not a contact shadow (fix: end with a row of u or n)"_s}},
        {"ink in the top row",
         shadedDrawing(300).replace(0, 1, u'n'),
         {u"the top row is not empty (fix: leave row 1 empty)"_s}},
        {"nothing drawn",
         drawing({}),
         {u"fill 0.0"_s + fill, u"only 0 tones; use at least 5 (fix: shade the body with n/u/d/b/s/l)"_s}},
    };
    for (const Case &c : cases) {
        const Icon icon = Icon::parse(c.text);
        EXPECT_EQ(icon.errors, QStringList()) << c.name;
        EXPECT_EQ(icon.warnings, c.warnings) << c.name;
    }

    const Icon icon = Icon::parse(drawing(u"wwwwwwwwwiiiiiiii"_s + QString(u"nudbs"_s).repeated(90).left(406)));
    EXPECT_EQ(icon.summary(), u"icon.txt: fill 41.3%, 7 tones, bright 4.0%"_s);
    EXPECT_EQ(Icon::parse(drawing(QString(300, u'd'))).summary(), u"icon.txt: fill 29.3%, 1 tones, bright 0.0%"_s);
    // A drawing of the wrong size is measured within the square, never beyond all of it.
    const QString oversized = (QString(40, u'd') + u'\n').repeated(40);
    EXPECT_EQ(Icon::parse(oversized).summary(), u"icon.txt: fill 100.0%, 1 tones, bright 0.0%"_s);
}

TEST(Icon, FlagsACopyOfAReferenceSpriteWhateverItsRowNumbers)
{
    QTemporaryDir references;
    const QString sprite = shadedDrawing(400);
    QStringList numbered = sprite.split(u'\n');
    for (int row = 0; row < 32; ++row)
        numbered[row] = QString::number(row + 1) + u'|' + numbered[row];
    writeFile(references.filePath(u"a-lamp.txt"_s), numbered.join(u'\n').toUtf8());
    writeFile(references.filePath(u"b-lamp.txt"_s), sprite.toUtf8());
    writeFile(references.filePath(u"0-broken.txt"_s), "not a drawing");
    writeFile(references.filePath(u"0-other.md"_s), sprite.toUtf8());

    EXPECT_EQ(
        Icon::parse(sprite, references.path()).warnings,
        QStringList{u"matches the reference sprite a-lamp.txt; draw an original object (fix: change the silhouette, "
                    "not just the shading)"_s});
    EXPECT_EQ(Icon::parse(shadedDrawing(401), references.path()).warnings, QStringList());
    EXPECT_EQ(Icon::parse(sprite, references.filePath(u"none"_s)).warnings, QStringList());
}

TEST(SpriteRenderer, DrawsInThePaletteAndScalesByNearestNeighbour)
{
    QStringList rows(32, QString(32, u'.'));
    rows[0] = u"wnwbwq"_s;
    const QByteArray pixels = SpriteRenderer::pixels(rows.mid(0, 31));
    ASSERT_EQ(pixels.size(), 3072);
    EXPECT_EQ(pixels.first(12), QByteArray("\xFF\xFF\xFF\x0B\x10\x20\xFF\xFF\xFF\x3F\x66\xA8", 12));
    EXPECT_EQ(pixels.mid(15), QByteArray("\x0B\x0B\x0E").repeated(1019)) << "unknown, missing and past the end";

    // Across 56 pixels, icon cells 0, 1 and 2 take two each, and cell 3 one; so do the rows.
    const QByteArray card = SpriteRenderer::scaled(pixels, 56);
    ASSERT_EQ(card.size(), 3 * 56 * 56);
    const auto red = [&](int x, int y) { return int(quint8(card[3 * (y * 56 + x)])); };
    EXPECT_EQ(QList<int>({red(0, 0), red(1, 0), red(2, 0), red(3, 0), red(4, 0), red(5, 0), red(6, 0), red(7, 0)}),
              QList<int>({255, 255, 11, 11, 255, 255, 63, 255}));
    EXPECT_EQ(QList<int>({red(0, 1), red(0, 2)}), QList<int>({255, 11}));
    const QByteArray large = SpriteRenderer::scaled(pixels, 256);
    EXPECT_EQ(large.size(), 196608);
    EXPECT_EQ(quint8(large[3 * (7 * 256 + 7)]), 255);
    EXPECT_EQ(quint8(large[3 * (8 * 256 + 7)]), 11);
}

} // namespace orlune::test
