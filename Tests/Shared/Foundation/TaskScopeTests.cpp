#include "Shared/Foundation/TaskScope.h"

#include "Shared/Foundation/SystemClock.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/Testing.h"

#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <semaphore>

namespace orlune::test {

TEST(TaskScope, RunsTasksAfterTheCallerAndOnTheClock)
{
    ManualClock clock;
    TaskScope tasks(clock);
    QStringList steps;
    tasks.start([&steps, &tasks, name = u"captured"_s]() -> QCoro::Task<> {
        steps << u"began"_s;
        co_await tasks.sleep(12h);
        const auto answer = [] { return 42; };
        steps << name + QString::number(co_await tasks.inBackground(answer));
    });
    EXPECT_TRUE(steps.isEmpty());

    clock.advance(12h - 1ms);
    EXPECT_EQ(steps, QStringList{u"began"_s});
    clock.advance(1ms);
    EXPECT_EQ(steps, (QStringList{u"began"_s, u"captured42"_s}));
}

TEST(TaskScope, NothingResumesOnceItHasGoneAndEveryFrameIsFreed)
{
    ManualClock clock;
    TaskScope survivor(clock);
    const auto witness = std::make_shared<int>();
    {
        TaskScope tasks(clock);
        tasks.start([&tasks, witness]() -> QCoro::Task<> {
            co_await tasks.sleep(1s);
            ++*witness;
        });
        tasks.start([&tasks, &survivor, witness]() -> QCoro::Task<> {
            auto wait = survivor.waitUntil([] { return false; }, 1s);
            co_await tasks.guarded(std::move(wait));
            ++*witness;
        });
        tasks.after(1s, [witness] { ++*witness; });
        clock.settle();
        tasks.post([witness] { ++*witness; });
    }
    clock.advance(2s);
    EXPECT_EQ(*witness, 0);
    EXPECT_EQ(witness.use_count(), 1);
}

TEST(TaskScope, OnlyTheFirstAnswerCounts)
{
    ManualClock clock;
    TaskScope tasks(clock);
    EXPECT_EQ(await(tasks.fromCallback<int>([](const auto &answer) {
                  answer(1);
                  answer(2);
              })),
              1);
}

TEST(TaskScope, WorkInTheBackgroundNeverHoldsUpWhatQtSpreadsOverItsOwnThreads)
{
    // Qt's drawing splits a frame's fills over its global pool and waits for the parts: a call of ours that blocks
    // must not stand in their way, even with that pool down to one thread.
    QThreadPool &qtThreads = *QThreadPool::globalInstance();
    const int usualThreads = qtThreads.maxThreadCount();
    qtThreads.setMaxThreadCount(1);
    SystemClock clock;
    TaskScope tasks(clock);
    std::binary_semaphore answer(0);
    std::atomic<bool> waiting = false;
    QCoro::Task<int> slow = tasks.inBackground([&] {
        waiting = true;
        answer.acquire();
        return 1;
    });
    EXPECT_TRUE(eventually([&] { return waiting.load(); }));

    QSemaphore filled;
    qtThreads.start([&filled] { filled.release(); });
    EXPECT_TRUE(filled.tryAcquire(1, 10'000));
    answer.release();
    EXPECT_EQ(await(std::move(slow)), 1);
    qtThreads.waitForDone();
    qtThreads.setMaxThreadCount(usualThreads);
}

TEST(SystemClock, ATimerCanCancelItself)
{
    SystemClock clock;
    int ticks = 0;
    bool later = false;
    Timer afterwards;
    Timer timer = clock.every(1ms, [&] {
        if (++ticks == 3) {
            timer.reset();
            afterwards = clock.after(10ms, [&] { later = true; });
        }
    });
    ASSERT_TRUE(eventually([&] { return later; }));
    EXPECT_EQ(ticks, 3);
}

} // namespace orlune::test
