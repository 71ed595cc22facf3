#pragma once

#include "OrluneHelper/Settings/OperationContext.h"

#include <variant>

namespace orlune::helper {

/// The battery wake sources that pmset manages, switched off together and put back one by one.
namespace WakeSourceSuppression {

inline const QStringList settingNames{QStringLiteral("powernap"), QStringLiteral("proximitywake"),
                                      QStringLiteral("womp")};
inline const QString operation = QStringLiteral("suppressWakeSources");

/// From setting name to its value, 0 to 2.
using Values = QMap<QString, int>;

struct Lease {
    bool operator==(const Lease &) const = default;
    Values previous;
    Values written;
};

struct SettingChange {
    bool operator==(const SettingChange &) const = default;
    QString key;
    int value;
};

struct Write {
    bool operator==(const Write &) const = default;
    QList<SettingChange> changes;
};
struct Refuse {
    bool operator==(const Refuse &) const = default;
    QString reason;
};
using RestorePlan = std::variant<Write, Refuse>;

/// Fails when the Mac reports none of the settings.
Result<Lease> makeLease(const Values &current);
/// "powernap=1,womp=0", in the order of `settingNames`.
QString encode(const Values &values);
/// Nothing for any text that `encode` could not have written.
std::optional<Values> decode(const QString &text);
/// Puts back only what still holds the value the helper wrote; refuses everything if any setting moved.
RestorePlan restoration(const QString &previousText, const QString &writtenText, const Values &current);

} // namespace WakeSourceSuppression

namespace WakeSources {

Result<WakeSourceSuppression::Values> readBatteryWakeSources(Command &command);
Result<> applyBatteryWakeSource(Command &command, const QString &key, int value);

HelperReply setWakeSourcesSuppressed(OperationContext &context, const QString &componentID,
                                     const HelperRequest &request);
RestoreOutcome restore(Command &command, const BackupStore::Entry &lease);

} // namespace WakeSources

} // namespace orlune::helper
