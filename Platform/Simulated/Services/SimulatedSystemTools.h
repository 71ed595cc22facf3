#pragma once

#include "Platform/Services/HelperHost.h"
#include "Platform/Simulated/SimulatedMac.h"

#include <atomic>

namespace orlune::platform {

/// The calls that the helper makes of the simulated Mac, counted, so that a test can end the helper at any of them.
class SimulatedCalls {
public:
    explicit SimulatedCalls(SimulatedMac &mac) : m_mac(mac) { }

    SimulatedMac &mac() const { return m_mac; }

    /// After the call that `helperCrashAfterCall` names, the process is killed as if by the system.
    void made();

private:
    SimulatedMac &m_mac;
    std::atomic<qint64> m_count = 0;
};

/// pmset, bioutil and nvram, answering with text in the shapes the real tools print.
class SimulatedSystemTools final : public SystemTools {
public:
    explicit SimulatedSystemTools(SimulatedCalls &calls) : m_calls(calls) { }

    std::optional<CommandResult> answer(const QString &path, const QStringList &arguments, Seconds deadline) override;
    bool exists(const QString &path) override;

private:
    CommandResult pmset(const QStringList &arguments, Seconds deadline);
    std::optional<CommandResult> pmsetQuery(const QStringList &arguments);
    std::optional<CommandResult> pmsetChange(const QString &call, const QStringList &arguments);
    CommandResult bioutil(const QStringList &arguments, Seconds deadline);
    CommandResult nvram(const QStringList &arguments, Seconds deadline);
    /// The result that a fault makes of the call, or nothing when it is to run normally.
    std::optional<CommandResult> faulted(const QString &call, const QString &tool, Seconds deadline);
    CommandResult changed(const QString &call, const QStringList &arguments,
                          const std::function<bool(QJsonObject &)> &change);

    SimulatedCalls &m_calls;
};

} // namespace orlune::platform
