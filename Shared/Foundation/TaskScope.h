#pragma once

#include "Shared/Foundation/Clock.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <type_traits>

namespace orlune {

/// Everything that one object has put off for later. Make it that object's last member.
///
/// When the scope goes, queued calls are dropped, and each coroutine that waits in it is unwound (by an exception
/// that nobody needs to catch) together with the coroutines that await it. So nothing resumes on a dead object.
class TaskScope {
public:
    explicit TaskScope(Clock &clock);
    ~TaskScope();

    Clock &clock() const { return m_clock; }

    /// Calls from the event loop, after the caller has returned. May be used from any thread.
    void post(std::function<void()> call);

    /// Like `post`, for a coroutine. The closure lives until the coroutine ends, so it may capture.
    void start(std::function<QCoro::Task<>()> task);

    /// For a call that nobody will cancel; otherwise keep a `Timer`.
    void after(Seconds delay, std::function<void()> call);

    QCoro::Task<> sleep(Seconds duration);

    /// True as soon as the condition holds, false when the time is up.
    QCoro::Task<bool> waitUntil(std::function<bool()> condition, Seconds timeout, Seconds pollInterval = 50ms);

    /// Awaits an operation that answers through a callback on this thread. Only the first answer counts.
    template<typename T>
    QCoro::Task<T> fromCallback(std::function<void(std::function<void(T)> answer)> begin)
    {
        const auto result = std::make_shared<std::optional<T>>();
        const auto waiting = suspend([&](const Resume &resume) {
            begin([result, resume](T value) {
                if (*result)
                    return;
                result->emplace(std::move(value));
                resume();
            });
        });
        co_await waiting;
        co_return T(std::move(**result));
    }

    /// Awaits a task of an object that may outlive this scope.
    template<typename T>
    QCoro::Task<T> guarded(QCoro::Task<T> task)
    {
        return fromCallback<T>([&task](auto answer) { forward(std::move(task), std::move(answer)); });
    }
    QCoro::Task<> guarded(QCoro::Task<> task);

    /// Runs `work` on a pool thread and gives its result here. It can outlive the scope, so it must own what it uses.
    template<typename Work, typename T = std::invoke_result_t<Work>>
    QCoro::Task<T> inBackground(Work work)
    {
        const auto result = std::make_shared<std::optional<T>>();
        const auto running = runOnPool([result, work = std::move(work)]() mutable { result->emplace(work()); });
        co_await running;
        co_return T(std::move(**result));
    }

private:
    struct Suspension;
    using Resume = std::function<void()>;

    template<typename T>
    static QCoro::Task<> forward(QCoro::Task<T> task, std::function<void(T)> answer)
    {
        answer(co_await task);
    }

    QCoro::Task<> suspend(std::function<void(const Resume &)> begin);
    QCoro::Task<> runOnPool(std::function<void()> work);

    Clock &m_clock;
    QObject m_context;
    std::list<std::shared_ptr<Suspension>> m_suspensions;
};

} // namespace orlune
