#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace orlune {

/// What the application tells the watchdog: which process it is, and whether a session is armed.
/// Times are seconds since 1970.
struct LivenessRecord {
    static constexpr QLatin1StringView fileName{"liveness.json"};
    static constexpr QLatin1StringView watchdogRetryFileName{"watchdog-retries.json"};

    static std::optional<LivenessRecord> decode(const QByteArray &bytes);

    /// Nothing unless the path itself is a small regular file that decodes.
    static std::optional<LivenessRecord> read(const QString &path);

    /// Nothing when a time is not finite.
    std::optional<QByteArray> encode() const;

    /// Never 0, which stands for a record from before generations were counted.
    quint64 nextGeneration() const { return std::max<quint64>(generation + 1, 1); }

    bool operator==(const LivenessRecord &) const = default;

    qint64 schemaVersion = 1;
    int pid = 0;
    double processStartTime = 0;
    bool armed = false;
    std::optional<double> armedAt;
    quint64 generation = 0;
    double updatedAt = 0;
};

} // namespace orlune
