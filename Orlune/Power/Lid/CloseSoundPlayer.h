#pragma once

#include "Shared/Foundation/Clock.h"
#include "Shared/Foundation/TaskScope.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace orlune {

namespace platform {
class SoundOutput;
} // namespace platform

class UserDefaults;

/// The chime that says the Mac stays awake as the lid closes, and its previews. Every playback reports exactly one
/// completion, even when the sound system never answers. For the main thread.
class CloseSoundPlayer : public QObject {
    Q_OBJECT
public:
    using Started = std::function<void()>;
    using Completion = std::function<void(bool succeeded)>;

    static const QStringList availableSounds;

    CloseSoundPlayer(platform::SoundOutput &output, Clock &clock, UserDefaults &defaults, QString resourcesFolder);
    ~CloseSoundPlayer() override;

    /// The stored name, or "shell"; not checked against the list.
    QString soundName() const;
    void setSoundName(const QString &name);
    bool isEnabled() const;
    void setEnabled(bool enabled);

    /// Reads the chosen sound ahead, so that the first chime starts at once.
    void prepare();
    /// False when nothing was queued: the sound is off (except for a preview) or its file is missing. `started`
    /// comes once the sound is really coming out, and always before a successful completion.
    bool play(bool preview, Started started = {}, Completion completion = {});
    /// Ends the current playback as failed.
    void cancel();

    /// How long the current playback may still take; 0 when none runs.
    Seconds playbackRemaining() const;
    /// Whether the playback that runs now ended well; with none running, how the last one ended.
    QCoro::Task<bool> waitForPlaybackCompletion(Seconds timeout);

private:
    struct Ticket;

    QString effectiveName() const;
    std::optional<QString> soundFile(const QString &name) const;
    void playInBackground(const std::shared_ptr<Ticket> &ticket, const QString &file);
    void reportStarted(const std::shared_ptr<Ticket> &ticket, Seconds duration);
    void callStartedHandler();
    void finish(std::shared_ptr<Ticket> ticket, bool succeeded);
    void armWatchdog();

    platform::SoundOutput &m_output;
    Clock &m_clock;
    UserDefaults &m_defaults;
    QString m_resources;

    std::shared_ptr<Ticket> m_ticket;
    Completion m_completion;
    Started m_startedHandler;
    bool m_startedReported = false;
    bool m_lastPlaybackSucceeded = true;
    Uptime m_deadline{};
    Timer m_watchdog;
    QObject m_context;
    TaskScope m_tasks;
};

} // namespace orlune
