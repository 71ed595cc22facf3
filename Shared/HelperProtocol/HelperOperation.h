#pragma once

#include <QString>

#include <array>
#include <optional>

namespace orlune {

/// What a client asks of the helper. The wire name of each is its raw value.
enum class HelperOperation {
    ping,
    status,
    lowPowerMode,
    suppressWakeSources,
    fanPercent,
    touchIDUnlock,
    bootOnLidOpen,
    autoRestartAfterPowerLoss,
    restoreComponent,
    restoreComponentLegacy,
    restoreAll,
    requestStatus,
    restoreSession,
    scheduleWake,
    cancelWake,
    wakeSchedules,
};

namespace HelperOperations {

inline constexpr std::array all{
    HelperOperation::ping,
    HelperOperation::status,
    HelperOperation::lowPowerMode,
    HelperOperation::suppressWakeSources,
    HelperOperation::fanPercent,
    HelperOperation::touchIDUnlock,
    HelperOperation::bootOnLidOpen,
    HelperOperation::autoRestartAfterPowerLoss,
    HelperOperation::restoreComponent,
    HelperOperation::restoreComponentLegacy,
    HelperOperation::restoreAll,
    HelperOperation::requestStatus,
    HelperOperation::restoreSession,
    HelperOperation::scheduleWake,
    HelperOperation::cancelWake,
    HelperOperation::wakeSchedules,
};

/// "restoreModule" for `restoreComponentLegacy`, the case name for every other.
QString rawValue(HelperOperation operation);
/// Exact and case-sensitive.
std::optional<HelperOperation> fromRawValue(const QString &text);

/// Mutations change the machine, so they run one at a time and are journaled; queries run beside them.
bool isMutation(HelperOperation operation);

} // namespace HelperOperations

/// What a journal record says became of one request.
enum class HelperRequestState {
    accepted,
    running,
    succeeded,
    failedBeforeMutation,
    failedWithRecoveryLease,
    interruptedUnknown,
};

namespace HelperRequestStates {

QString rawValue(HelperRequestState state);
std::optional<HelperRequestState> fromRawValue(const QString &text);

bool isTerminal(HelperRequestState state);
/// The request may have left a change behind that nobody has confirmed.
bool needsRecovery(HelperRequestState state);

} // namespace HelperRequestStates

/// Which saved settings a session restore puts back and which stay until their component is restored.
enum class HelperRestoreScope { sessionComponents, persistentComponents };

namespace HelperRestoreScopes {

QString rawValue(HelperRestoreScope scope);
std::optional<HelperRestoreScope> fromRawValue(const QString &text);

/// In the order of `HelperOperations::all`.
QList<HelperOperation> operations(HelperRestoreScope scope);
std::optional<HelperRestoreScope> scope(HelperOperation operation);
/// For the operation name stored in a lease, which may also be a versioned name such as "touchIDUnlock.system.v1".
std::optional<HelperRestoreScope> scope(const QString &storedOperation);

inline bool includes(HelperRestoreScope scope, HelperOperation operation)
{
    return HelperRestoreScopes::scope(operation) == scope;
}

inline bool includes(HelperRestoreScope scope, const QString &storedOperation)
{
    return HelperRestoreScopes::scope(storedOperation) == scope;
}

} // namespace HelperRestoreScopes

} // namespace orlune
