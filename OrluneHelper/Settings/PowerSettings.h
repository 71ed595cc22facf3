#pragma once

#include "OrluneHelper/Settings/OperationContext.h"

#include <variant>

namespace orlune::helper {

/// How a lease of an integer pmset setting is put back.
namespace PowerSettingRestorePolicy {

struct Write {
    bool operator==(const Write &) const = default;
    int value;
};
struct Refuse {
    bool operator==(const Refuse &) const = default;
    QString reason;
};
struct AlreadyRestored {
    bool operator==(const AlreadyRestored &) const = default;
};
using Plan = std::variant<Write, Refuse, AlreadyRestored>;

/// Writes back only while the setting still holds what the helper wrote.
Plan plan(const QString &previous, const QString &written, std::optional<qint64> current);

} // namespace PowerSettingRestorePolicy

/// Low power mode on battery and automatic restart after power loss, through pmset.
namespace PowerSettings {

Result<int> readLowPowerMode(Command &command);
/// Nothing when this Mac does not report it.
std::optional<int> readAutoRestart(Command &command);
Result<> applyLowPowerModeValue(Command &command, qint64 value);
Result<> applyAutoRestartValue(Command &command, qint64 value);

HelperReply setLowPowerMode(OperationContext &context, bool enable, const QString &componentID,
                            const HelperRequest &request);
HelperReply setAutoRestart(OperationContext &context, bool enable, const QString &componentID,
                           const HelperRequest &request);

RestoreOutcome restoreLowPowerMode(Command &command, const BackupStore::Entry &lease);
RestoreOutcome restoreAutoRestart(Command &command, const BackupStore::Entry &lease);

} // namespace PowerSettings

} // namespace orlune::helper
