#pragma once

#include "Shared/HelperProtocol/HelperMessages.h"
#include "Shared/HelperProtocol/LivenessRecord.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace orlune {

namespace platform {
class ProcessStartTimes;
} // namespace platform

/// Watches the application's liveness record and, when the application died in an armed session, has the helper put
/// back the settings of that session. launchd starts it again after a failed exit, so each restore is one attempt,
/// and the attempts per record are counted in a file so that a helper that keeps failing is not asked for ever.
class Watchdog {
public:
    enum class Exit { nothingToDo = 0, restoreFailed = 1 };

    static constexpr int maximumAttempts = 3;

    struct Needs {
        QString supportDirectory;
        const platform::ProcessStartTimes &startTimes;
        /// Sends restoreSession; a failure is a reply that is not ok.
        std::function<HelperReply(const HelperRequest &)> perform;
        /// Whether there is a helper at all; without one nothing was changed, so nothing needs restoring.
        std::function<bool()> helperInstalled;
        std::function<void(std::chrono::milliseconds)> wait;
        std::chrono::milliseconds pollInterval{1000};
    };

    explicit Watchdog(Needs needs);

    /// Watches until there is nothing more to watch, and gives the exit status.
    Exit run();

    void log(const QString &message) const;
    QString recordPath() const;
    QString retryPath() const;
    QString logPath() const;

private:
    enum class Reading { absent, unusable, usable };
    struct Observed {
        Reading reading;
        std::optional<LivenessRecord> record;
        QByteArray bytes;
    };

    Observed observe() const;
    bool isRunning(const LivenessRecord &record) const;
    Exit restore(const Observed &interrupted);
    /// Attempts already made for this record, counting the one about to start.
    int takeAttempt(const Observed &interrupted);
    /// Only the record that was judged: a newer launch may have written another one since.
    void removeRecord(const Observed &judged) const;

    Needs m_needs;
    mutable bool m_logFailing = false;
};

} // namespace orlune
