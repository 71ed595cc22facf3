#pragma once

#include <QObject>

#include <mutex>
#include <optional>
#include <vector>

namespace orlune::platform {

/// What the power daemon says of the lid, the charger and the batteries, kept in memory and refreshed by its own
/// signals, so that reading it costs nothing. Empty where the daemon does not run.
class UPowerState : public QObject {
    Q_OBJECT
public:
    struct Snapshot {
        bool onBattery = false;
        std::optional<bool> lidClosed; ///< nothing for a machine without a lid
        std::vector<double> batteryPercentages; ///< of the batteries that power the machine
    };

    /// Nothing while the daemon cannot be reached. The first call looks for it; later calls look again at most
    /// every 10 s until it is found. From any thread.
    std::optional<Snapshot> snapshot();

signals:
    /// On the thread that made this object.
    void changed();

private slots:
    void refresh();

private:
    std::optional<Snapshot> read() const;

    std::mutex m_mutex;
    bool m_subscribed = false;
    qint64 m_lastLookMilliseconds = -1;
    std::optional<Snapshot> m_snapshot;
};

} // namespace orlune::platform
