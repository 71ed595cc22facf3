#pragma once

#include "Orlune/UsageResets/UsageLimitReset.h"
#include "Shared/Foundation/Files.h"

#include <QHash>

#include <mutex>

namespace orlune {

/// Finds the future usage-limit resets in the tails of the Claude Code and Codex transcripts that agent detection
/// reads. A file that has not changed since the last read gives what it gave then. One read runs at a time.
class UsageResetReader {
public:
    /// A limit lifts within a week, so older transcripts cannot hold one.
    static constexpr Seconds horizon = std::chrono::hours(24 * 8);

    explicit UsageResetReader(QString home) : m_home(std::move(home)) { }

    QList<UsageLimitReset> read(Date now);

private:
    struct Known {
        FileStatus status;
        QList<UsageLimitReset> resets;
    };

    void readRoot(const QString &root, const QString &provider, int maxDepth, Date now, QList<UsageLimitReset> &resets);

    QString m_home;
    std::mutex m_reading;
    QHash<QString, Known> m_known;
    QHash<QString, Known> m_seen;
};

} // namespace orlune
