#pragma once

#include "Platform/Power/PowerAssertions.h"

#include <map>
#include <mutex>

namespace orlune::platform {

class SimulatedMac;

/// Counts the rises of `powerLocksDropped`, each of which is the system letting go of every assertion and the
/// lid-close control, as a power service that restarts without its state would.
class SimulatedLockDrops {
public:
    explicit SimulatedLockDrops(const SimulatedMac &mac);
    /// Whether the count rose since the last call.
    bool rose(const SimulatedMac &mac);

private:
    double m_seen = 0;
};

/// Assertions that exist as lines in effects.jsonl: each creation, with its id, and each release. When the system
/// lets go of them, each is created again under its id, or, if that call fails, recorded as `assertion.lost`.
class SimulatedPowerAssertions final : public PowerAssertions {
    Q_OBJECT
public:
    explicit SimulatedPowerAssertions(SimulatedMac &mac);

    Result<Id, ReturnCode> create(Kind kind, const QString &name) override;
    ReturnCode release(Id id) override;
    std::optional<int> macOSMajorVersion() const override;

private:
    struct Held {
        Kind kind;
        QString name;
    };

    void record(Id id, const Held &held);
    void takeAgain();

    SimulatedMac &m_mac;
    SimulatedLockDrops m_drops;
    std::mutex m_mutex;
    Id m_lastId = 0;
    std::map<Id, Held> m_held;
};

/// The lid-close control, as effects: "lidCloseControl.enable" and ".clear" each time it really changes.
/// When the system lets go of it, it is enabled again, or else recorded as `lidCloseControl.lost`.
class SimulatedLidCloseControl final : public LidCloseControl {
    Q_OBJECT
public:
    explicit SimulatedLidCloseControl(SimulatedMac &mac);

    ReturnCode open() override;
    ReturnCode set(bool preventsSleep) override;
    ReturnCode close() override;

private:
    void takeAgain();

    SimulatedMac &m_mac;
    SimulatedLockDrops m_drops;
    bool m_isOpen = false;
    bool m_preventsSleep = false;
};

/// What a failing call of the power-management layer answers.
inline constexpr ReturnCode simulatedFailure{-536870212};

} // namespace orlune::platform
