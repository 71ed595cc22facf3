#include "Orlune/Kit/Theme/AppAppearance.h"
#include "Orlune/Support/UserDefaults.h"
#include "Platform/Session/DesktopAppearance.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace orlune;
using namespace Qt::StringLiterals;

namespace {

class FakeDesktop final : public platform::DesktopAppearance {
public:
    std::optional<bool> prefersDark() const override { return dark; }
    bool reduceMotion() const override { return false; }
    void set(std::optional<bool> value)
    {
        dark = value;
        emit changed();
    }
    std::optional<bool> dark;
};

struct AppAppearanceTest : ::testing::Test {
    QString path = QDir::homePath() + u"/prefs.json"_s;
    UserDefaults defaults{path};
    FakeDesktop desktop;

    int announcements(AppAppearance &appearance, const std::function<void()> &action)
    {
        int count = 0;
        const auto connection = QObject::connect(&appearance, &AppAppearance::appearanceDidChange, [&] { ++count; });
        action();
        QObject::disconnect(connection);
        return count;
    }
};

} // namespace

TEST_F(AppAppearanceTest, TheEnvironmentWinsOnlyWithAnExactWord)
{
    defaults.set(u"orlune.appearance"_s, u"dark"_s);
    EXPECT_EQ(AppAppearance(defaults, desktop, u"light"_s).choice(), AppearanceChoice::light);
    EXPECT_EQ(AppAppearance(defaults, desktop, u"Dark"_s).choice(), AppearanceChoice::dark);
    EXPECT_EQ(defaults.string(u"orlune.appearance"_s), u"dark"_s) << "nothing is written at start";

    defaults.set(u"orlune.appearance"_s, u"sepia"_s);
    AppAppearance unknown(defaults, desktop, std::nullopt);
    EXPECT_EQ(unknown.choice(), AppearanceChoice::system);
    EXPECT_EQ(defaults.string(u"orlune.appearance"_s), u"sepia"_s);
}

TEST_F(AppAppearanceTest, ChoosingStoresAppliesAndAnnouncesOnce)
{
    AppAppearance appearance(defaults, desktop, std::nullopt);
    appearance.apply();
    EXPECT_FALSE(appearance.theme().dark());
    EXPECT_EQ(announcements(appearance, [&] { appearance.setChoice(AppearanceChoice::system); }), 0);
    EXPECT_FALSE(defaults.contains(u"orlune.appearance"_s));

    const auto before = appearance.revision();
    EXPECT_EQ(announcements(appearance, [&] { appearance.setChoice(AppearanceChoice::dark); }), 1);
    EXPECT_EQ(defaults.string(u"orlune.appearance"_s), u"dark"_s);
    EXPECT_TRUE(appearance.theme().dark());
    EXPECT_EQ(appearance.revision(), before + 1);
    EXPECT_EQ(appearance.preferredColorScheme(), true);
}

TEST_F(AppAppearanceTest, FollowsTheDesktopAndOutsideChanges)
{
    AppAppearance appearance(defaults, desktop, std::nullopt);
    appearance.apply();
    EXPECT_EQ(announcements(appearance, [&] { desktop.set(true); }), 1);
    EXPECT_TRUE(appearance.isDark());
    EXPECT_EQ(appearance.choice(), AppearanceChoice::system);
    EXPECT_FALSE(defaults.contains(u"orlune.appearance"_s));

    // Another program writes the file: the choice follows once it is read.
    UserDefaults other(path);
    other.set(u"orlune.appearance"_s, u"light"_s);
    defaults.reload();
    EXPECT_EQ(appearance.choice(), AppearanceChoice::light);
    EXPECT_FALSE(appearance.theme().dark());
}
