#pragma once

#include "OrluneHelper/Fans/FanControl.h"
#include "OrluneHelper/Settings/OperationContext.h"
#include "OrluneHelper/Wakes/WakeScheduler.h"

#include <mutex>

namespace orlune::helper {

/// The helper's one entry for work: turns a request into a reply. Mutations run one at a time and are journaled, so
/// a client can always learn what became of one, even after the helper died in the middle of it.
class Operations {
public:
    inline static const QString version = QStringLiteral("1");

    /// `stateDirectory` holds backup.json, requests.json and wakes.json.
    Operations(platform::HelperHost &host, const QString &stateDirectory);

    /// Never fails: every refusal and error is a reply. Safe to call from several threads at once.
    HelperReply perform(const HelperRequest &request);

    /// Settles the journal before any request runs, and gives the line to log.
    QString recoverJournalAtStartup();

    static bool isValidComponentID(const QString &componentID);
    /// The request's component, or the operation's default for an empty one; nothing when it is malformed.
    static std::optional<QString> checkedComponentID(const HelperRequest &request);

    HelperReply statusReply(const HelperRequest &request);
    HelperReply requestStatusReply(const HelperRequest &request);

private:
    HelperReply performMutation(const HelperRequest &request);
    std::optional<QString> refusal(const HelperRequest &request) const;
    HelperReply run(const HelperRequest &request, const QString &componentID);
    QString repairUnreadableJournal(const QString &reason);
    bool wakeStoreIsWritable() const;
    /// The components that hold a saved lease, once each, sorted.
    QStringList leasedComponents() const;
    void addSettingCapabilities(QMap<QString, QString> &details, const FanControl::Support &fans);
    void addWakeCapabilities(QMap<QString, QString> &details) const;

    platform::HelperHost &m_host;
    QString m_stateDirectory;
    Command m_command;
    BackupStore m_backups;
    RequestJournal m_journal;
    FanControl m_fans;
    WakeScheduler m_wakes;
    OperationContext m_context;
    std::mutex m_mutationLock;
};

} // namespace orlune::helper
