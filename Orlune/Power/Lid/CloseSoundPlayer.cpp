#include "Orlune/Power/Lid/CloseSoundPlayer.h"

#include "Orlune/Support/Diagnostics.h"
#include "Orlune/Support/UserDefaults.h"
#include "Platform/Sound/SoundOutput.h"
#include "Shared/Foundation/BackgroundThreads.h"
#include "Shared/Foundation/Text.h"

#include <QFileInfo>
#include <QThreadPool>

#include <mutex>

namespace orlune {

namespace {

constexpr Seconds startupAllowance = 1.5s;
constexpr Seconds maximumPlayback = 10s;
constexpr Seconds shortestPlayback = 0.1s;
constexpr Seconds completionSlack = 0.2s;
constexpr float volume = 0.7f;

const QString nameKey = u"lidCloseSoundName"_s;
const QString enabledKey = u"lidCloseSoundEnabled"_s;

} // namespace

const QStringList CloseSoundPlayer::availableSounds{u"shell"_s, u"pearl"_s, u"chime"_s,  u"lullaby"_s,
                                                    u"tide"_s,  u"sonar"_s, u"bubble"_s, u"arcade"_s};

/// One playback, shared with the thread that plays it. Invalid once the playback has finished for any reason.
struct CloseSoundPlayer::Ticket {
    std::mutex mutex;
    bool valid = true;
    std::atomic<bool> stop = false;
    /// Set while the player lives and the ticket is valid; called from the playing thread under the mutex.
    std::function<void(Seconds)> onStarted;
    std::function<void(bool)> onFinished;

    bool isValid()
    {
        const std::scoped_lock lock(mutex);
        return valid;
    }

    void invalidate()
    {
        const std::scoped_lock lock(mutex);
        valid = false;
        onStarted = nullptr;
        onFinished = nullptr;
        stop = true;
    }
};

CloseSoundPlayer::CloseSoundPlayer(platform::SoundOutput &output, Clock &clock, UserDefaults &defaults,
                                   QString resourcesFolder)
    : m_output(output)
    , m_clock(clock)
    , m_defaults(defaults)
    , m_resources(std::move(resourcesFolder))
    , m_tasks(clock)
{
}

CloseSoundPlayer::~CloseSoundPlayer()
{
    if (m_ticket)
        m_ticket->invalidate();
}

QString CloseSoundPlayer::soundName() const
{
    return m_defaults.string(nameKey).value_or(u"shell"_s);
}

void CloseSoundPlayer::setSoundName(const QString &name)
{
    m_defaults.set(nameKey, name);
}

bool CloseSoundPlayer::isEnabled() const
{
    return m_defaults.boolean(enabledKey).value_or(true);
}

void CloseSoundPlayer::setEnabled(bool enabled)
{
    m_defaults.set(enabledKey, enabled);
}

QString CloseSoundPlayer::effectiveName() const
{
    const QString name = soundName();
    return availableSounds.contains(name) ? name : u"shell"_s;
}

std::optional<QString> CloseSoundPlayer::soundFile(const QString &name) const
{
    const QString path = m_resources + u"/close-sound-"_s + name + u".wav"_s;
    return QFileInfo(path).isReadable() ? std::optional(path) : std::nullopt;
}

void CloseSoundPlayer::prepare()
{
    const auto file = soundFile(effectiveName());
    if (!file)
        return;
    // Reading the file once puts it in the page cache, so the chime starts without a disk wait.
    BackgroundThreads::pool().start([&output = m_output, file = *file] { output.duration(file); });
}

bool CloseSoundPlayer::play(bool preview, Started started, Completion completion)
{
    if (!preview && !isEnabled())
        return false;
    const QString name = effectiveName();
    const auto file = soundFile(name);
    if (!file) {
        Diagnostics::log(u"close sound missing: "_s + name);
        return false;
    }
    if (m_ticket)
        finish(m_ticket, false);

    auto ticket = std::make_shared<Ticket>();
    m_ticket = ticket;
    m_startedHandler = std::move(started);
    m_completion = std::move(completion);
    m_startedReported = false;
    m_lastPlaybackSucceeded = false;
    m_deadline = m_clock.uptime() + startupAllowance;
    armWatchdog();

    // The playing thread may report while the player is going away; the ticket's lock keeps the player alive for as
    // long as a report is being posted.
    ticket->onStarted = [this, weak = std::weak_ptr(ticket), name](Seconds duration) {
        QMetaObject::invokeMethod(
            &m_context,
            [this, weak, name, duration] {
                if (const auto current = weak.lock()) {
                    Diagnostics::log(u"close sound backend started: "_s + name + u", duration="_s
                                     + QString::number(duration.count()) + u"s"_s);
                    reportStarted(current, duration);
                }
            },
            Qt::QueuedConnection);
    };
    ticket->onFinished = [this, weak = std::weak_ptr(ticket)](bool played) {
        QMetaObject::invokeMethod(
            &m_context,
            [this, weak, played] {
                if (const auto current = weak.lock())
                    finish(current, played);
            },
            Qt::QueuedConnection);
    };
    playInBackground(ticket, *file);
    Diagnostics::log(u"close sound queued: "_s + name);
    return true;
}

void CloseSoundPlayer::playInBackground(const std::shared_ptr<Ticket> &ticket, const QString &file)
{
    BackgroundThreads::pool().start([&output = m_output, ticket, file] {
        const auto started = [&ticket](Seconds duration) {
            const std::scoped_lock lock(ticket->mutex);
            if (ticket->valid && ticket->onStarted)
                ticket->onStarted(duration);
        };
        const bool played = output.play(file, volume, started, ticket->stop);
        const std::scoped_lock lock(ticket->mutex);
        if (ticket->valid && ticket->onFinished)
            ticket->onFinished(played);
    });
}

void CloseSoundPlayer::reportStarted(const std::shared_ptr<Ticket> &ticket, Seconds duration)
{
    if (ticket != m_ticket || !ticket->isValid())
        return;
    m_deadline = m_clock.uptime() + std::clamp(duration, shortestPlayback, maximumPlayback) + completionSlack;
    armWatchdog();
    callStartedHandler();
}

void CloseSoundPlayer::callStartedHandler()
{
    if (std::exchange(m_startedReported, true))
        return;
    if (const Started handler = std::exchange(m_startedHandler, nullptr))
        handler();
}

void CloseSoundPlayer::armWatchdog()
{
    const Seconds wait = std::max(m_deadline - m_clock.uptime(), Seconds(0.01));
    m_watchdog = m_clock.after(wait, [this, ticket = m_ticket] {
        if (ticket && ticket == m_ticket) {
            Diagnostics::log(u"close sound completion timed out"_s);
            finish(ticket, false);
        }
    });
}

void CloseSoundPlayer::finish(std::shared_ptr<Ticket> ticket, bool succeeded)
{
    if (!ticket || ticket != m_ticket)
        return;
    if (succeeded)
        callStartedHandler();
    const Completion completion = std::exchange(m_completion, nullptr);
    m_startedHandler = nullptr;
    m_startedReported = false;
    m_lastPlaybackSucceeded = succeeded;
    m_ticket.reset();
    m_deadline = {};
    ticket->invalidate(); // also stops the sound where it still plays
    m_watchdog.reset();
    Diagnostics::log(u"close sound completed: success="_s + Text::fromBool(succeeded));
    if (completion)
        completion(succeeded);
}

void CloseSoundPlayer::cancel()
{
    if (m_ticket)
        finish(m_ticket, false);
}

Seconds CloseSoundPlayer::playbackRemaining() const
{
    if (!m_ticket)
        return 0s;
    return std::max(m_deadline - m_clock.uptime(), Seconds(0));
}

QCoro::Task<bool> CloseSoundPlayer::waitForPlaybackCompletion(Seconds timeout)
{
    if (!m_ticket)
        co_return m_lastPlaybackSucceeded;
    const std::shared_ptr<Ticket> waitedFor = m_ticket;
    // Made outside the co_await: GCC 12 destroys what a co_await expression holds twice.
    QCoro::Task<bool> waiting =
        m_tasks.waitUntil([this, &waitedFor] { return m_ticket != waitedFor; }, std::max(timeout, Seconds(0)), 25ms);
    co_await waiting;
    // Still running (the time ran out), or another playback took its place: either way, not known to have ended well.
    if (m_ticket)
        co_return false;
    co_return m_lastPlaybackSucceeded;
}

} // namespace orlune
