#pragma once

#include "Orlune/Agents/Sessions/AgentSessionSnapshot.h"

#include <QHash>
#include <QJsonArray>

#include <mutex>

namespace orlune {

namespace platform {
class ProcessList;
} // namespace platform

/// The state of a desktop agent app's recent sessions, read from the app's own store. Each reader answers a state,
/// or nothing when it has no opinion.
class AgentAppSessionState {
public:
    static constexpr Seconds lookBack = 5s;
    static constexpr qint64 deepSeekSizeLimit = 33554431;

    AgentAppSessionState(std::shared_ptr<platform::ProcessList> machine, QString home);

    std::optional<AgentTaskState> read(const QString &provider, const std::optional<Date> &since, qint32 pid, Date now);

    std::optional<AgentTaskState> deepSeek(const std::optional<Date> &since, const std::optional<QString> &app);
    std::optional<AgentTaskState> cursor(const std::optional<Date> &since) const;
    std::optional<AgentTaskState> kiro(const std::optional<Date> &since) const;
    std::optional<AgentTaskState> hermes(const std::optional<Date> &since, Date now) const;

    static std::optional<AgentTaskState> deepSeek(const QStringList &events);
    static std::optional<AgentTaskState> kiro(const QStringList &lines);
    static AgentTaskState cursor(const QJsonArray &rows, const std::optional<Date> &since, int runningTools);
    static bool cursorGenerating(const std::optional<QString> &status, qint64 generating, bool continuing);
    static std::optional<AgentTaskState> hermes(qint64 leases, const std::optional<double> &lastMessage,
                                                const std::optional<Date> &since);
    static AgentTaskState combined(const QList<AgentTaskState> &states);
    /// The last bytes of a file, from the first whole line.
    static std::optional<QString> tail(const QString &path, qint64 bytes);
    static const QString &zstdEvents();

    QString cursorDatabase() const;
    int runningTools(const QString &database, const QJsonArray &rows, const std::optional<Date> &since) const;

private:
    struct Decoded {
        QString fingerprint;
        std::optional<AgentTaskState> state;
    };
    std::optional<AgentTaskState> decode(const QString &app, const QString &path, const QString &fingerprint);

    std::shared_ptr<platform::ProcessList> m_machine;
    QString m_home;
    std::mutex m_cacheLock;
    QHash<QString, Decoded> m_cache;
};

} // namespace orlune
