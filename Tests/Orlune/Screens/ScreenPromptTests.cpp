#include "Orlune/Screens/ScreenPrompt.h"

#include "Orlune/Screens/CustomScreenStore.h"
#include "Tests/Support/Testing.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace orlune::test {

namespace {

const QString folder = u"/home/someone/Library/Application Support/Orlune/Screens/screens"_s;
const QUuid id = QUuid::fromString(u"3F2504E0-4F89-11D3-9A0C-0305E82C3301"_s);

} // namespace

TEST(ScreenPrompt, FillsEverySlotForANewScreen)
{
    const QString prompt = ScreenPrompt::text(std::nullopt, id, u"  A \"weather\"\npage \n\n"_s, folder + u'/');
    EXPECT_TRUE(prompt.startsWith(u"Create a native Orlune screen in C++ with Qt Quick."_s));
    EXPECT_FALSE(prompt.contains(u"⟦"_s)) << prompt;
    EXPECT_TRUE(prompt.contains(u"\"A \"weather\"\npage\"\n"_s));
    const QString screenFolder = folder + u"/3f2504e0-4f89-11d3-9a0c-0305e82c3301"_s;
    EXPECT_TRUE(prompt.contains(u"inside:\n"_s + screenFolder + u"\n\n1. "_s + screenFolder + u"/screen.json\n2. "_s
                                + screenFolder + u"/Screen.cpp\n"_s));
    EXPECT_EQ(prompt.count(u"OrluneScreen_3f2504e04f"_s), 4);
    EXPECT_TRUE(prompt.contains(u"icon: one of sparkles, briefcase, airplane, house, leaf, bolt, moon.stars, sun.max, "
                                "cloud.sun, cup.and.saucer, terminal, book, figure.run.\n"_s));
    // The support folder has a blank in its name, so every path in the command is one quoted word.
    EXPECT_TRUE(prompt.contains(u"-o '"_s + screenFolder + u"/.Screen.dylib.building' '"_s + screenFolder
                                + u"/Screen.cpp' "_s));
    EXPECT_TRUE(prompt.contains(u"&& mv -f '"_s + screenFolder + u"/.Screen.dylib.building' '"_s + screenFolder
                                + u"/Screen.dylib'\n"_s));
    EXPECT_TRUE(prompt.endsWith(u"quit and reopen Orlune after replacing its dylib."_s));
    EXPECT_EQ(ScreenPrompt::text(std::nullopt, id, {}, folder), ScreenPrompt::text(std::nullopt, id, {}, folder));
}

TEST(ScreenPrompt, NewScreensGetFreshIdsAndTheDefaultRequest)
{
    const QString first = ScreenPrompt::text(std::nullopt, std::nullopt, {}, folder);
    const QString second = ScreenPrompt::text(std::nullopt, std::nullopt, u" \n\n "_s, folder);
    EXPECT_NE(first, second);
    for (const QString &prompt : {first, second}) {
        EXPECT_TRUE(prompt.startsWith(u"Create "_s));
        EXPECT_TRUE(prompt.contains(u"\"A useful native screen. Choose a clear purpose.\""_s));
    }
}

TEST(ScreenPrompt, AnExistingScreenKeepsItsIdAndClassAndShowsItsJson)
{
    CustomScreen screen = CustomScreen::blank();
    screen.id = id;
    screen.title = u"Weather"_s;
    screen.swift = CustomScreenSwift{u"Screen.dylib"_s, u"SomethingElse"_s};
    const QString prompt = ScreenPrompt::text(screen, QUuid::createUuid(), u"Bigger"_s, folder);
    EXPECT_TRUE(prompt.startsWith(u"Edit a native Orlune screen"_s));
    EXPECT_TRUE(prompt.contains(u"exactly \"3f2504e0-4f89-11d3-9a0c-0305e82c3301\""_s));
    EXPECT_TRUE(prompt.contains(u"\"class\": \"OrluneScreen_3f2504e04f\""_s));
    EXPECT_TRUE(prompt.endsWith(u"\nCurrent screen JSON (preserve its id and class):\n"_s
                                + QString::fromUtf8(screen.encoded())));
    EXPECT_FALSE(CustomScreenStore::compiledPartProblem({u"Screen.dylib"_s, ScreenPrompt::className(id)}));
}

// An agent that reads the sources the prompt names finds each thing it is sent to look at.
TEST(ScreenPrompt, TheSourcesItNamesAreTheFilesThatDefineThem)
{
    const QString prompt = ScreenPrompt::text(std::nullopt, id, {}, folder);
    QStringList named;
    static const QRegularExpression path(u"(?<![/\\w])Orlune/[A-Za-z/]+(\\.[a-z]+)?"_s);
    for (const QRegularExpressionMatch &match : path.globalMatch(prompt))
        named << match.captured();
    for (const QString &file : named)
        EXPECT_TRUE(QFileInfo::exists(u"" ORLUNE_SOURCE_TREE "/"_s + file)) << file;
    for (const QString &type : {u"PixelType"_s, u"Theme"_s, u"ComponentCard"_s, u"PixelSwitch"_s, u"GeneralPane"_s,
                                u"AppAppearance"_s, u"GlassPolicy"_s}) {
        EXPECT_TRUE(std::ranges::any_of(named, [&](const QString &file) {
            return QFileInfo(file).completeBaseName() == type;
        })) << type.toStdString();
    }
}

} // namespace orlune::test
