#include "Shared/Foundation/TaskScope.h"

#include "Shared/Foundation/BackgroundThreads.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <coroutine>

namespace orlune {

namespace {

struct ScopeEnded { };

QCoro::Task<> runToEnd(std::function<QCoro::Task<>()> task)
{
    co_await task();
}

QCoro::Task<> callAfter(QCoro::Task<> task, std::function<void()> call)
{
    co_await task;
    call();
}

} // namespace

struct TaskScope::Suspension {
    enum class State { waiting, resumed, cancelled };

    void finish(State outcome)
    {
        if (state != State::waiting)
            return;
        state = outcome;
        if (waiter)
            waiter.resume();
    }

    struct Awaiter {
        bool await_ready() const { return suspension->state != State::waiting; }
        void await_suspend(std::coroutine_handle<> handle) const { suspension->waiter = handle; }
        void await_resume() const { }

        Suspension *suspension;
    };

    State state = State::waiting;
    std::coroutine_handle<> waiter;
};

TaskScope::TaskScope(Clock &clock) : m_clock(clock) { }

TaskScope::~TaskScope()
{
    while (!m_suspensions.empty()) {
        const std::shared_ptr<Suspension> suspension = m_suspensions.back();
        suspension->finish(Suspension::State::cancelled);
    }
}

void TaskScope::post(std::function<void()> call)
{
    QMetaObject::invokeMethod(&m_context, std::move(call), Qt::QueuedConnection);
}

void TaskScope::start(std::function<QCoro::Task<>()> task)
{
    post([task = std::move(task)] { runToEnd(task); });
}

void TaskScope::after(Seconds delay, std::function<void()> call)
{
    callAfter(sleep(delay), std::move(call));
}

QCoro::Task<> TaskScope::sleep(Seconds duration)
{
    Timer timer;
    const auto waiting = suspend([&](const Resume &resume) { timer = m_clock.after(duration, resume); });
    co_await waiting;
}

QCoro::Task<bool> TaskScope::waitUntil(std::function<bool()> condition, Seconds timeout, Seconds pollInterval)
{
    const Uptime deadline = m_clock.uptime() + timeout;
    while (!condition()) {
        if (m_clock.uptime() >= deadline)
            co_return false;
        co_await sleep(pollInterval);
    }
    co_return true;
}

QCoro::Task<> TaskScope::guarded(QCoro::Task<> task)
{
    return suspend([&task](const Resume &resume) { callAfter(std::move(task), resume); });
}

QCoro::Task<> TaskScope::suspend(std::function<void(const Resume &)> begin)
{
    const auto suspension = std::make_shared<Suspension>();
    const auto entry = m_suspensions.insert(m_suspensions.end(), suspension);
    begin([weak = std::weak_ptr(suspension)] {
        if (const auto alive = weak.lock())
            alive->finish(Suspension::State::resumed);
    });

    Suspension::Awaiter awaiter{suspension.get()};
    co_await awaiter;
    m_suspensions.erase(entry);
    if (suspension->state == Suspension::State::cancelled)
        throw ScopeEnded();
}

QCoro::Task<> TaskScope::runOnPool(std::function<void()> work)
{
    return suspend([this, &work](const Resume &resume) {
        const auto promise = std::make_shared<QPromise<void>>();
        auto *watcher = new QFutureWatcher<void>(&m_context);
        QObject::connect(watcher, &QFutureWatcherBase::finished, &m_context, [this, watcher, resume] {
            watcher->deleteLater();
            post(resume);
        });
        watcher->setFuture(promise->future());
        promise->start();
        BackgroundThreads::pool().start([promise, work = std::move(work)] {
            work();
            promise->finish();
        });
    });
}

} // namespace orlune
