#pragma once

#include "Shared/Foundation/BackgroundThreads.h"
#include "Shared/Foundation/Clock.h"

#include <QThreadPool>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace orlune {

/// A slow read that a tick may ask for as often as it likes: it answers at once with what the last read gave, the
/// empty value before the first, and reads again on a pool thread when that is older than two seconds. Never two
/// reads at once, and a failed read is remembered like any other.
template<typename T>
class CachedRead {
public:
    static constexpr Seconds freshness = 2s;

    CachedRead(Clock &clock, std::function<T()> read) : m_clock(clock), m_read(std::move(read)) { }
    CachedRead(const CachedRead &) = delete;
    CachedRead &operator=(const CachedRead &) = delete;

    /// What it reads with may go with this object, so a read under way is waited for.
    ~CachedRead()
    {
        std::unique_lock lock(m_state->mutex);
        m_state->settled.wait(lock, [&] { return !m_state->pending; });
    }

    T value()
    {
        std::unique_lock lock(m_state->mutex);
        const bool fresh = m_state->takenAt && m_clock.uptime() - *m_state->takenAt < freshness;
        if (!m_state->pending && !fresh) {
            m_state->pending = true;
            BackgroundThreads::pool().start([state = m_state, read = m_read, &clock = m_clock] {
                T value = read();
                const std::scoped_lock done(state->mutex);
                state->value = std::move(value);
                state->takenAt = clock.uptime();
                state->pending = false;
                state->settled.notify_all();
            });
        }
        return m_state->value;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable settled;
        T value{};
        std::optional<Uptime> takenAt;
        bool pending = false;
    };

    Clock &m_clock;
    std::function<T()> m_read;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace orlune
