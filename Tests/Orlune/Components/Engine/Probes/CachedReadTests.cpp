#include "Platform/CachedRead.h"

#include "Tests/Support/ManualClock.h"
#include "Tests/Support/Testing.h"

#include <atomic>
#include <latch>

namespace orlune::test {

TEST(CachedRead, AnswersAtOnceAndReadsAtMostOnceEveryTwoSecondsNeverTwiceAtOnce)
{
    ManualClock clock;
    std::atomic<int> reads = 0;
    std::latch release(1);
    CachedRead<QString> output(clock, [&] {
        release.wait();
        return u"output "_s + QString::number(++reads);
    });

    EXPECT_EQ(output.value(), QString());
    clock.setWaitsForBackgroundWork(false);
    clock.advance(500ms);
    EXPECT_EQ(output.value(), QString()) << "a read under way is not started again";
    release.count_down();
    BackgroundThreads::pool().waitForDone();
    EXPECT_EQ(reads, 1);

    clock.advance(1900ms);
    EXPECT_EQ(output.value(), u"output 1"_s);
    BackgroundThreads::pool().waitForDone();
    EXPECT_EQ(reads, 1) << "what was read less than two seconds ago is fresh";

    clock.advance(100ms);
    EXPECT_EQ(output.value(), u"output 1"_s) << "the old answer stands while the new read runs";
    BackgroundThreads::pool().waitForDone();
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(output.value(), u"output 2"_s);
}

} // namespace orlune::test
