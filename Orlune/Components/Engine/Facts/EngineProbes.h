#pragma once

#include "Shared/Foundation/Time.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace orlune {

struct AgentWork;

/// The facts about the machine that the built-in components decide from, and the few things they switch. None of
/// them waits for a child process or a reply: each answers from what it already knows.
class EngineProbes {
public:
    struct MuteSnapshot {
        std::uint32_t device;
        bool muted;
        bool operator==(const MuteSnapshot &) const = default;
    };

    virtual ~EngineProbes() = default;

    // Work and presence
    /// More than 256 KiB moved since the previous call.
    virtual bool networkBusy() = 0;
    virtual int remoteSessions() = 0;
    /// Transfers, backups and the chosen apps that count as jobs, by process id.
    virtual QSet<QString> currentJobIDs() = 0;
    virtual std::optional<QString> currentSSID() = 0;
    virtual bool isApplicationRunning(const QString &bundleID) = 0;
    /// The user is looking at the agent's app or terminal.
    virtual bool isFrontmost(const AgentWork &thread) = 0;
    virtual void runShortcut(const QString &name) = 0;

    // Sound
    virtual std::optional<MuteSnapshot> muteSnapshot() = 0;
    virtual bool setMuted(bool muted, std::uint32_t device) = 0;
    /// One fade at a time.
    virtual void fadeOut(Seconds duration) = 0;
    virtual void cancelFade(bool restore) = 0;

    // Bluetooth
    virtual bool bluetoothIsControllable() = 0;
    virtual std::optional<bool> bluetoothPowerState() = 0;
    virtual void setBluetoothPower(bool on) = 0;

    // Volumes and displays
    /// The identifiers of the mounted external volumes.
    virtual QStringList externalVolumeIDs() = 0;
    /// Gives the names of the volumes that could not be ejected.
    virtual QCoro::Task<QStringList> ejectForSleep(QSet<QString> excluding) = 0;
    virtual void remountEjectedIfWanted() = 0;
    virtual bool hasExternalDisplay() = 0;

    /// Asks the system to sleep; false when it refused.
    virtual QCoro::Task<bool> requestSleep() = 0;
};

} // namespace orlune
