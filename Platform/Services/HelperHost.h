#pragma once

#include "Shared/Foundation/Time.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace orlune::platform {

/// Where a Mac's system-wide paths lie on Linux.
inline constexpr QLatin1StringView linuxSystemRoot{"/var/lib/orlune"};

/// One run of a system tool: what it printed and how it ended.
struct CommandResult {
    /// Not started, timed out, and non-zero exits are all failures.
    bool succeeded() const { return !launchError && !timedOut && status == 0; }

    /// Why a failed run failed, in a few words: the launch error, the time-out, or what the tool said.
    QString summary() const;

    bool operator==(const CommandResult &) const = default;

    int status = -1;
    QString stdout;
    QString stderr;
    bool timedOut = false;
    std::optional<QString> launchError;
};

/// The system tools the helper runs as root. A machine answers those it knows in its own way; for the rest, the
/// helper starts the real program.
class SystemTools {
public:
    virtual ~SystemTools() = default;

    /// Nothing when the real program at `path` is to be run. A tool that hangs ends as timed out at `deadline`.
    virtual std::optional<CommandResult> answer(const QString &path, const QStringList &arguments,
                                                Seconds deadline) = 0;

    /// Whether there is an executable tool at the path.
    virtual bool exists(const QString &path) = 0;
};

/// The fan controller's kernel service, driven through one call with an 80-byte parameter block.
class FanController {
public:
    using Block = std::array<std::uint8_t, 80>;

    struct Opened {
        bool serviceFound = false;
        /// The kernel's status; 0 is success.
        int status = 0;
        std::uint32_t connection = 0;
    };

    struct Called {
        int status = 0;
        /// Normally 80 bytes; fewer is an error the caller reports.
        QByteArray output;
    };

    virtual ~FanController() = default;

    virtual Opened open() = 0;
    virtual Called call(std::uint32_t connection, int selector, const Block &input) = 0;
    virtual void close(std::uint32_t connection) = 0;
};

/// What the privileged helper needs of the machine beside its tools and fans.
class HelperHost {
public:
    virtual ~HelperHost() = default;

    /// The folder under which the system-wide paths of a Mac lie: /var/lib/orlune on Linux.
    virtual QString systemRoot() const = 0;

    virtual unsigned effectiveUserId() const = 0;
    /// Whether a file with this owner and group belongs to the administrator, as root and wheel do on a Mac.
    virtual bool isSystemOwner(unsigned user, unsigned group) const = 0;

    /// Why this machine cannot keep a wake schedule, or nothing when it can.
    virtual std::optional<QString> wakeScheduleUnavailable() const = 0;

    virtual SystemTools &tools() = 0;
    virtual FanController &fans() = 0;
};

} // namespace orlune::platform
