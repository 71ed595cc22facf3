#include "Orlune/Power/Lid/SerializedBrightnessController.h"
#include "Shared/Foundation/BackgroundThreads.h"
#include "Tests/Support/Testing.h"

#include <QThreadPool>

#include <mutex>

namespace orlune::test {

namespace {

/// A built-in display whose calls can be made to fail, and that notes every write.
class FakeBacklight final : public platform::Backlight {
public:
    std::optional<Display> builtInDisplay() const override
    {
        return hasDisplay ? std::optional(u"panel"_s) : std::nullopt;
    }
    std::optional<Level> read(const Display &) const override
    {
        const std::scoped_lock lock(mutex);
        return Level{raw, 1000};
    }
    bool write(const Display &, qint64 value) override
    {
        const std::scoped_lock lock(mutex);
        writes.push_back(value);
        if (writesFail)
            return false;
        raw = value;
        return true;
    }

    mutable std::mutex mutex;
    bool hasDisplay = true;
    bool writesFail = false;
    qint64 raw = 613;
    std::vector<qint64> writes;
};

class BrightnessTest : public ::testing::Test {
protected:
    void finish() { BackgroundThreads::pool().waitForDone(); }

    FakeBacklight backlight;
    QStringList lines;
    std::mutex linesMutex;
    SerializedBrightnessController controller{backlight, [this](const QString &line) {
                                                  const std::scoped_lock lock(linesMutex);
                                                  lines.append(line);
                                              }};
};

TEST_F(BrightnessTest, DarkeningTwiceKeepsTheFirstBrightnessAndPutsItBackExactly)
{
    controller.setDimmed(true);
    finish();
    controller.setDimmed(true);
    finish();
    EXPECT_EQ(backlight.raw, 0);
    EXPECT_FALSE(controller.isRestored());
    controller.setDimmed(false);
    finish();
    EXPECT_EQ(backlight.writes, (std::vector<qint64>{0, 613}));
    EXPECT_TRUE(controller.isRestored());
    EXPECT_EQ(lines, (QStringList{u"built-in display darkened"_s, u"display brightness restored"_s}));
}

TEST_F(BrightnessTest, OnlyTheLatestRequestActs)
{
    for (int round = 0; round < 50; ++round) {
        controller.setDimmed(true);
        controller.setDimmed(false);
    }
    finish();
    EXPECT_TRUE(controller.isRestored());
    EXPECT_EQ(backlight.raw, 613);
    EXPECT_TRUE(std::ranges::all_of(backlight.writes, [](qint64 value) { return value == 0 || value == 613; }));
}

TEST_F(BrightnessTest, AFailedRestoreIsKeptForTheNextRequest)
{
    controller.setDimmed(true);
    finish();
    backlight.writesFail = true;
    controller.setDimmed(false);
    finish();
    EXPECT_FALSE(controller.isRestored());
    EXPECT_TRUE(lines.contains(u"display brightness restoration failed"_s));
    backlight.writesFail = false;
    controller.setDimmed(false);
    finish();
    EXPECT_TRUE(controller.isRestored());
    EXPECT_EQ(backlight.raw, 613);
}

TEST_F(BrightnessTest, WithoutABuiltInDisplayNothingIsHeldBack)
{
    backlight.hasDisplay = false;
    // Whether the work has already run right after the call is up to the pool, so only the end is checked.
    controller.setDimmed(true);
    finish();
    EXPECT_TRUE(controller.isRestored());
    EXPECT_TRUE(backlight.writes.empty());
}

} // namespace

} // namespace orlune::test
