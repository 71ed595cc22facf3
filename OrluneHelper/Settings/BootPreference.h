#pragma once

#include "OrluneHelper/Settings/OperationContext.h"

#include <variant>

namespace orlune::helper {

/// Whether a Mac that is shut down starts when its lid opens: the NVRAM variable BootPreference, through nvram.
namespace BootPreferencePolicy {

inline const QString key = QStringLiteral("BootPreference");
inline const QStringList tokens{QStringLiteral("%00"), QStringLiteral("%01"), QStringLiteral("%02")};
inline const QString lidAndPowerToken = QStringLiteral("%00");
/// Stands for the unset variable in leases and replies.
inline const QString absentToken = QStringLiteral("absent");
inline const QStringList readArguments{QStringLiteral("-p")};

struct State {
    bool operator==(const State &) const = default;
    QString token;
};
struct Absent {
    bool operator==(const Absent &) const = default;
};
struct Unsupported {
    bool operator==(const Unsupported &) const = default;
};
using Read = std::variant<State, Absent, Unsupported>;

struct Write {
    bool operator==(const Write &) const = default;
    QString token;
};
struct Refuse {
    bool operator==(const Refuse &) const = default;
    QString reason;
};
struct Delete {
    bool operator==(const Delete &) const = default;
};
using RestorePlan = std::variant<Write, Refuse, Delete>;

QString writeToken(bool bootAllowed);
std::optional<QStringList> writeArguments(const QString &token);
std::optional<QString> token(const QString &text);
Read parse(const QString &listing);
RestorePlan restorePlan(const QString &previous, const QString &written, const Read &current);

} // namespace BootPreferencePolicy

namespace BootPreference {

Result<> applyBootPreference(Command &command, const QString &token);
HelperReply setBootOnLidOpen(OperationContext &context, bool allowed, const QString &componentID,
                             const HelperRequest &request);
RestoreOutcome restore(Command &command, const BackupStore::Entry &lease);

} // namespace BootPreference

} // namespace orlune::helper
