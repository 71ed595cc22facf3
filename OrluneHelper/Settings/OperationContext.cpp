#include "OrluneHelper/Settings/OperationContext.h"

namespace orlune::helper {

using namespace Qt::StringLiterals;

std::optional<HelperReply> noteWriteStarts(OperationContext &context, const HelperRequest &request, const QString &verb)
{
    const auto running = context.journal.markRunning(request.id, context.now());
    if (running)
        return std::nullopt;
    return HelperReply::failure(request.id,
                                u"Refusing to "_s + verb
                                    + u": the request journal could not record that the write started ("_s
                                    + running.error().message + u"). No setting was changed."_s);
}

HelperReply applySetting(OperationContext &context, const HelperRequest &request, const QString &componentID,
                         const SettingChange &change)
{
    const auto saved =
        context.backups.save({componentID, change.leaseOperation, change.previous, change.written, context.now()});
    if (!saved)
        return HelperReply::failure(request.id, change.saveFailurePrefix + saved.error().message);

    if (auto refused = noteWriteStarts(context, request, change.verb))
        return *std::move(refused);

    if (const auto written = change.write(); !written) {
        // A lease from an earlier change now says the helper wrote this request's value. If the setting still reads
        // as it did, it says the earlier value again, so that a restore recognises the helper's own change.
        if (saved->earlier && change.readAgain() == change.previous)
            (void)context.backups.revert(*saved);
        return HelperReply::failure(request.id, written.error().message);
    }

    QMap<QString, QString> details = change.details;
    details.insert(u"previous"_s, saved->stored.previous);
    details.insert(u"current"_s, change.written);
    return {request.id, true, change.successMessage, details};
}

} // namespace orlune::helper
