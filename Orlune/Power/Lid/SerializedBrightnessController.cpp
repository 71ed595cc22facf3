#include "Orlune/Power/Lid/SerializedBrightnessController.h"

#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/BackgroundThreads.h"
#include "Shared/Foundation/Text.h"

#include <QThreadPool>

#include <mutex>

namespace orlune {

struct SerializedBrightnessController::State {
    platform::Backlight &backlight;
    Log log;

    /// Guards the two fields that both sides read.
    mutable std::mutex lock;
    quint64 generation = 0;
    bool restorationFinished = true;

    /// Held for the whole of one request's work, so requests never overlap; `saved` belongs to whoever holds it.
    std::mutex work;
    struct Saved {
        platform::Backlight::Display display;
        qint64 raw;
    };
    std::optional<Saved> saved;

    bool isLatest(quint64 request) const
    {
        const std::scoped_lock guard(lock);
        return request == generation;
    }

    void run(quint64 request, bool darken)
    {
        const std::scoped_lock serial(work);
        if (isLatest(request)) {
            if (darken)
                darkenIfNeeded(request);
            else
                restoreIfNeeded();
        }
        const std::scoped_lock guard(lock);
        if (request == generation)
            restorationFinished = !saved;
    }

    void darkenIfNeeded(quint64 request)
    {
        // A second darkening keeps the brightness from before the first.
        if (saved)
            return;
        const auto display = backlight.builtInDisplay();
        const auto level = display ? backlight.read(*display) : std::nullopt;
        if (!level || !isLatest(request))
            return;
        if (backlight.write(*display, 0)) {
            saved = Saved{*display, level->raw};
            log(u"built-in display darkened"_s);
        } else {
            log(u"built-in display darkening failed"_s);
        }
    }

    void restoreIfNeeded()
    {
        if (!saved)
            return;
        if (backlight.write(saved->display, saved->raw)) {
            saved.reset();
            log(u"display brightness restored"_s);
        } else {
            log(u"display brightness restoration failed"_s); // kept for the next request
        }
    }
};

SerializedBrightnessController::SerializedBrightnessController(platform::Backlight &backlight, Log log)
    : m_state(new State{backlight, log ? std::move(log) : Log(&Diagnostics::log)})
{
}

SerializedBrightnessController::~SerializedBrightnessController() = default;

void SerializedBrightnessController::setDimmed(bool dimmed)
{
    quint64 request = 0;
    {
        const std::scoped_lock guard(m_state->lock);
        request = ++m_state->generation;
        m_state->restorationFinished = false;
    }
    BackgroundThreads::pool().start([state = m_state, request, dimmed] { state->run(request, dimmed); });
}

bool SerializedBrightnessController::isRestored() const
{
    const std::scoped_lock guard(m_state->lock);
    return m_state->restorationFinished;
}

} // namespace orlune
