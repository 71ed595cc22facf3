#pragma once

#include "OrluneHelper/Stores/BackupStore.h"
#include "OrluneHelper/Stores/RequestJournal.h"
#include "OrluneHelper/System/Command.h"
#include "Shared/HelperProtocol/HelperMessages.h"

#include <functional>

namespace orlune::helper {

class FanControl;

/// What a setting operation works with: the tools, the leases, the journal, the fans and the time.
struct OperationContext {
    Command &command;
    BackupStore &backups;
    RequestJournal &journal;
    FanControl &fans;
    std::function<Date()> now;
};

/// Whether a lease could be put back, and if not, why.
struct RestoreOutcome {
    static RestoreOutcome restored() { return {true, QStringLiteral("restored")}; }
    static RestoreOutcome failed(QString reason) { return {false, std::move(reason)}; }

    bool success;
    QString text;
};

/// One change of a setting, in the sequence every setting operation follows: save the lease, note in the journal that
/// the write starts, write and read back, reply.
struct SettingChange {
    QString leaseOperation;
    QString previous;
    QString written;
    /// "Refusing to change low power mode without recording its previous value: "
    QString saveFailurePrefix;
    /// "change low power mode"
    QString verb;
    QString successMessage;
    /// Writes and verifies; the error is the whole reply message.
    std::function<Result<>()> write;
    /// The setting as it reads now, in the lease's text, or nothing when it cannot be read.
    std::function<std::optional<QString>()> readAgain;
    QMap<QString, QString> details = {};
};

/// Notes in the journal that the request's write starts: the refusal to `verb` when it cannot, else nothing.
std::optional<HelperReply> noteWriteStarts(OperationContext &context, const HelperRequest &request,
                                           const QString &verb);

HelperReply applySetting(OperationContext &context, const HelperRequest &request, const QString &componentID,
                         const SettingChange &change);

} // namespace orlune::helper
