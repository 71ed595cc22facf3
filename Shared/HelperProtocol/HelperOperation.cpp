#include "Shared/HelperProtocol/HelperOperation.h"

#include <QList>

namespace orlune {

using namespace Qt::StringLiterals;

namespace {

constexpr std::array operationNames{
    "ping"_L1,
    "status"_L1,
    "lowPowerMode"_L1,
    "suppressWakeSources"_L1,
    "fanPercent"_L1,
    "touchIDUnlock"_L1,
    "bootOnLidOpen"_L1,
    "autoRestartAfterPowerLoss"_L1,
    "restoreComponent"_L1,
    "restoreModule"_L1,
    "restoreAll"_L1,
    "requestStatus"_L1,
    "restoreSession"_L1,
    "scheduleWake"_L1,
    "cancelWake"_L1,
    "wakeSchedules"_L1,
};
static_assert(operationNames.size() == HelperOperations::all.size());

constexpr std::array stateNames{
    "accepted"_L1,           "running"_L1, "succeeded"_L1, "failedBeforeMutation"_L1, "failedWithRecoveryLease"_L1,
    "interruptedUnknown"_L1,
};

constexpr std::array scopeNames{"sessionComponents"_L1, "persistentComponents"_L1};

template<typename Enum, std::size_t count>
std::optional<Enum> lookUp(const std::array<QLatin1StringView, count> &names, const QString &text)
{
    for (std::size_t index = 0; index < count; ++index)
        if (text == names[index])
            return Enum(index);
    return std::nullopt;
}

} // namespace

QString HelperOperations::rawValue(HelperOperation operation)
{
    return operationNames[std::size_t(operation)];
}

std::optional<HelperOperation> HelperOperations::fromRawValue(const QString &text)
{
    return lookUp<HelperOperation>(operationNames, text);
}

bool HelperOperations::isMutation(HelperOperation operation)
{
    switch (operation) {
    case HelperOperation::ping:
    case HelperOperation::status:
    case HelperOperation::requestStatus:
    case HelperOperation::wakeSchedules:
        return false;
    default:
        return true;
    }
}

QString HelperRequestStates::rawValue(HelperRequestState state)
{
    return stateNames[std::size_t(state)];
}

std::optional<HelperRequestState> HelperRequestStates::fromRawValue(const QString &text)
{
    return lookUp<HelperRequestState>(stateNames, text);
}

bool HelperRequestStates::isTerminal(HelperRequestState state)
{
    return state != HelperRequestState::accepted && state != HelperRequestState::running;
}

bool HelperRequestStates::needsRecovery(HelperRequestState state)
{
    return state != HelperRequestState::succeeded && state != HelperRequestState::failedBeforeMutation;
}

QString HelperRestoreScopes::rawValue(HelperRestoreScope scope)
{
    return scopeNames[std::size_t(scope)];
}

std::optional<HelperRestoreScope> HelperRestoreScopes::fromRawValue(const QString &text)
{
    return lookUp<HelperRestoreScope>(scopeNames, text);
}

QList<HelperOperation> HelperRestoreScopes::operations(HelperRestoreScope scope)
{
    QList<HelperOperation> found;
    for (const HelperOperation operation : HelperOperations::all)
        if (HelperRestoreScopes::scope(operation) == scope)
            found.append(operation);
    return found;
}

std::optional<HelperRestoreScope> HelperRestoreScopes::scope(HelperOperation operation)
{
    switch (operation) {
    case HelperOperation::lowPowerMode:
    case HelperOperation::fanPercent:
    case HelperOperation::touchIDUnlock:
        return HelperRestoreScope::sessionComponents;
    case HelperOperation::suppressWakeSources:
    case HelperOperation::bootOnLidOpen:
    case HelperOperation::autoRestartAfterPowerLoss:
        return HelperRestoreScope::persistentComponents;
    default:
        return std::nullopt;
    }
}

std::optional<HelperRestoreScope> HelperRestoreScopes::scope(const QString &storedOperation)
{
    if (storedOperation == "touchIDUnlock.system.v1"_L1)
        return HelperRestoreScope::sessionComponents;
    const auto operation = HelperOperations::fromRawValue(storedOperation);
    return operation ? scope(*operation) : std::nullopt;
}

} // namespace orlune
