#include "Orlune/Screens/CustomScreen.h"

#include "Tests/Support/Testing.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace orlune::test {

namespace {

const QString screenID = u"3F2504E0-4F89-11D3-9A0C-0305E82C3301"_s;

QByteArray screenJson(const QString &swift = u"null"_s, const QString &kind = u"note"_s)
{
    return (uR"({"id": ")"_s + screenID + uR"(", "title": "Weather", "subtitle": "Today", "icon": "sun.max",
        "extra": 1, "swift": )"_s
            + swift + uR"(, "sections": [{"id": "B4D2C8F0-1111-4A2B-9C3D-0123456789AB",
        "title": "Now", "blocks": [{"id": "C4D2C8F0-2222-4A2B-9C3D-0123456789AB", "kind": ")"_s
            + kind + uR"(", "note": "Hi", "componentIDs": ["finishWorkThenSleep"]}]}]})"_s)
        .toUtf8();
}

} // namespace

TEST(CustomScreen, ReadsBothKindsAndRefusesWholeFilesThatBreakTheFormat)
{
    const std::optional<CustomScreen> native = CustomScreen::decode(screenJson());
    ASSERT_TRUE(native);
    EXPECT_EQ(native->id, QUuid::fromString(screenID));
    EXPECT_FALSE(native->swift);
    EXPECT_EQ(native->sections.value(0).blocks.value(0).componentIDs, QStringList{u"finishWorkThenSleep"_s});
    QByteArray absent = screenJson();
    absent.replace("\"swift\": null,", "");
    EXPECT_TRUE(CustomScreen::decode(absent));

    const std::optional<CustomScreen> compiled =
        CustomScreen::decode(screenJson(uR"({"library": "Screen.dylib", "class": "OrluneScreen_3f2504e04f"})"_s));
    ASSERT_TRUE(compiled && compiled->swift);
    EXPECT_EQ(compiled->swift->className, u"OrluneScreen_3f2504e04f"_s);

    for (const QByteArray &broken : {
             screenJson(uR"({"library": "Screen.dylib", "className": "X"})"_s),
             screenJson(u"null"_s, u"chart"_s),
             screenJson(u"\"Screen.dylib\""_s),
             screenJson().replace("3F2504E0-4F89-11D3-9A0C-0305E82C3301", "not-a-uuid"),
             screenJson().replace("\"title\": \"Now\",", ""),
             screenJson().replace("[\"finishWorkThenSleep\"]", "[1]"),
             QByteArray("[]"),
         })
        EXPECT_FALSE(CustomScreen::decode(broken)) << broken.toStdString();
}

TEST(CustomScreen, WritesSortedUpperCaseJsonThatReadsBackEqual)
{
    const CustomScreen screen = *CustomScreen::decode(screenJson());
    const QByteArray written = screen.encoded();
    EXPECT_FALSE(written.contains("swift"));
    EXPECT_FALSE(written.contains("extra"));
    EXPECT_TRUE(written.contains(screenID.toUtf8()));
    EXPECT_LT(written.indexOf("\"icon\""), written.indexOf("\"id\""));
    EXPECT_EQ(CustomScreen::decode(written), screen);

    CustomScreen compiled = screen;
    compiled.swift = CustomScreenSwift{u"Screen.dylib"_s, u"OrluneScreen_1"_s};
    const QJsonObject swift = QJsonDocument::fromJson(compiled.encoded()).object().value(u"swift").toObject();
    EXPECT_EQ(swift.keys(), (QStringList{u"class"_s, u"library"_s}));
    EXPECT_EQ(CustomScreen::decode(compiled.encoded()), compiled);
}

TEST(CustomScreen, BlankScreensAreFresh)
{
    const CustomScreen first = CustomScreen::blank();
    const CustomScreen second = CustomScreen::blank();
    EXPECT_NE(first.id, second.id);
    ASSERT_EQ(first.sections.size(), 1);
    EXPECT_NE(first.sections[0].id, second.sections[0].id);
    EXPECT_EQ(first.sections[0].title, u"My controls"_s);
    EXPECT_TRUE(first.sections[0].blocks.isEmpty());
    EXPECT_EQ(first.icon, u"sparkles"_s);
    EXPECT_FALSE(first.swift);
}

TEST(CustomScreenRoute, MapsTabsAndIds)
{
    const QUuid id = QUuid::fromString(screenID);
    EXPECT_EQ(CustomScreenRoute::tab(id), u"screen:3f2504e0-4f89-11d3-9a0c-0305e82c3301"_s);
    EXPECT_EQ(CustomScreenRoute::id(u"screen:"_s + screenID), id);
    EXPECT_EQ(CustomScreenRoute::id(u"screen:"_s + screenID.toLower()), id);
    for (const QString &tab :
         {u"general"_s, u"screen:"_s, u"screen:weather"_s, u"Screen:"_s + screenID, u"screen:{"_s + screenID + u'}'})
        EXPECT_FALSE(CustomScreenRoute::id(tab)) << tab;
}

} // namespace orlune::test
