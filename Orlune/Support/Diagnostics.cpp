#include "Orlune/Support/Diagnostics.h"

#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Text.h"
#include "Shared/Foundation/UserFolders.h"

#include <QFile>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace orlune::Diagnostics {

namespace {

constexpr qint64 sizeLimit = qint64(512) * 1024;

/// Runs jobs one after another on a thread of its own.
class SerialQueue {
public:
    void enqueue(std::function<void()> job)
    {
        const std::scoped_lock lock(m_mutex);
        m_jobs.push_back(std::move(job));
        m_changed.notify_all();
    }

    void drain()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_jobs.empty(); });
    }

private:
    void work(const std::stop_token &stop)
    {
        std::unique_lock lock(m_mutex);
        while (m_changed.wait(lock, stop, [this] { return !m_jobs.empty(); })) {
            const auto job = std::move(m_jobs.front());
            lock.unlock();
            job();
            lock.lock();
            m_jobs.pop_front();
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::deque<std::function<void()>> m_jobs;
    std::jthread m_thread{[this](const std::stop_token &stop) { work(stop); }};
};

SerialQueue &queue()
{
    static SerialQueue instance;
    return instance;
}

} // namespace

QString logPath()
{
    return UserFolders::support() + u"/diagnostics.log"_s;
}

void log(const QString &message)
{
    const QString line = u"[%1] %2\n"_s.arg(Iso8601::formatWithFraction(std::chrono::system_clock::now()), message);
    queue().enqueue([path = logPath(), bytes = line.toUtf8()] {
        static bool failing = false; // only ever touched by the queue's one thread
        Files::appendToLog(path, bytes, failing);
    });
}

void drain()
{
    queue().drain();
}

void truncateIfNeeded()
{
    if (const auto status = Files::status(logPath()); status && status->size > sizeLimit)
        QFile::remove(logPath());
}

} // namespace orlune::Diagnostics
