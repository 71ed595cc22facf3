#pragma once

#include "Platform/PowerAssertions.h"

#include <mutex>
#include <set>

namespace orlune::platform {

class SimulatedMac;

/// Assertions that exist as lines in effects.jsonl: each creation, with its id, and each release.
class SimulatedPowerAssertions final : public PowerAssertions {
public:
    explicit SimulatedPowerAssertions(SimulatedMac &mac) : m_mac(mac) { }

    Result<Id, ReturnCode> create(Kind kind, const QString &name) override;
    ReturnCode release(Id id) override;
    std::optional<int> macOSMajorVersion() const override;

private:
    SimulatedMac &m_mac;
    std::mutex m_mutex;
    Id m_lastId = 0;
    std::set<Id> m_held;
};

/// The lid-close control, as effects: "lidCloseControl.enable" and ".clear" each time it really changes.
class SimulatedLidCloseControl final : public LidCloseControl {
public:
    explicit SimulatedLidCloseControl(SimulatedMac &mac) : m_mac(mac) { }

    ReturnCode open() override;
    ReturnCode set(bool preventsSleep) override;
    ReturnCode close() override;

private:
    SimulatedMac &m_mac;
    bool m_isOpen = false;
    bool m_preventsSleep = false;
};

/// What a failing call of the power-management layer answers.
inline constexpr ReturnCode simulatedFailure{-536870212};

} // namespace orlune::platform
