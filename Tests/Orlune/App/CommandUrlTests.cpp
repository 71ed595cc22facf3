#include "Orlune/App/CommandUrl.h"
#include "Tests/Support/Testing.h"

namespace orlune::test {

namespace {

TEST(CommandUrl, TheWordIsTheHostOrThePathInLowerCase)
{
    const std::pair<QString, QString> cases[] = {
        {u"orlune://ARM"_s, u"arm"_s},
        {u"orlune:toggle"_s, u"toggle"_s},
        {u"orlune:///sta/tus"_s, u"status"_s},
        {u"orlune://settings?tab=general"_s, u"settings"_s},
    };
    for (const auto &[url, word] : cases)
        EXPECT_EQ(CommandUrl(url).word(), word) << url;
}

TEST(CommandUrl, TheFirstItemOfANameDecidesAndNoValueIsNotAnEmptyValue)
{
    const CommandUrl url(u"orlune://set?id&id=later&on=&q=a+b%20c&component=&module=old"_s);
    EXPECT_EQ(url.parameter(u"id"), std::nullopt);
    EXPECT_EQ(url.parameter(u"on"), u"");
    EXPECT_EQ(url.parameter(u"q"), u"a+b c");
    EXPECT_EQ(url.parameter(u"missing"), std::nullopt);
    EXPECT_EQ(url.componentParameter(), u"") << "an empty component still counts as given";
    EXPECT_EQ(CommandUrl(u"orlune://set?component&module=old"_s).componentParameter(), u"old");
    EXPECT_EQ(CommandUrl(u"orlune://set?component"_s).componentParameter(), std::nullopt);
    EXPECT_EQ(CommandUrl(u"orlune://set?module=old"_s).componentParameter(), u"old");
    EXPECT_TRUE(CommandUrl::matches(u"Orlune://arm"_s));
    EXPECT_FALSE(CommandUrl::matches(u"--login"_s));
}

TEST(CommandUrl, AnImportsRelativeFolderIsMadeAbsoluteWhereItWasWritten)
{
    const std::pair<QString, QString> cases[] = {
        {u"orlune://importcomponent?path=night"_s, u"orlune://importcomponent?path=/home/me/work/night"_s},
        {u"orlune://importmodule?path=../my%20kit&path=later"_s,
         u"orlune://importmodule?path=/home/me/my%20kit&path=later"_s},
        {u"orlune://importcomponent?x=1&path=a+b"_s, u"orlune://importcomponent?x=1&path=/home/me/work/a%2Bb"_s},
        {u"orlune://importcomponent?path=/already/there"_s, u"orlune://importcomponent?path=/already/there"_s},
        {u"orlune://importcomponent?path&path=night"_s, u"orlune://importcomponent?path&path=night"_s},
        {u"orlune://removecomponent?path=night"_s, u"orlune://removecomponent?path=night"_s},
    };
    for (const auto &[url, handedOver] : cases)
        EXPECT_EQ(CommandUrl::withAbsolutePath(url, u"/home/me/work"_s), handedOver) << url;
    EXPECT_EQ(
        CommandUrl(CommandUrl::withAbsolutePath(u"orlune://importcomponent?path=a+b"_s, u"/w"_s)).parameter(u"path"),
        u"/w/a+b");
}

} // namespace

} // namespace orlune::test
