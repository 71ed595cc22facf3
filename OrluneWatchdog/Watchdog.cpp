#include "OrluneWatchdog/Watchdog.h"

#include "Platform/Processes/ProcessStartTimes.h"
#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Json.h"
#include "Shared/Foundation/Text.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

namespace orlune {

namespace {

constexpr qint64 largestRecord = 65536;
constexpr qint64 largestRetryFile = 4096;

QString fingerprint(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

Watchdog::Watchdog(Needs needs) : m_needs(std::move(needs)) { }

QString Watchdog::recordPath() const
{
    return m_needs.supportDirectory + u'/' + LivenessRecord::fileName;
}

QString Watchdog::retryPath() const
{
    return m_needs.supportDirectory + u'/' + LivenessRecord::watchdogRetryFileName;
}

QString Watchdog::logPath() const
{
    return m_needs.supportDirectory + u"/watchdog.log"_s;
}

void Watchdog::log(const QString &message) const
{
    const QString line = u"["_s + QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + u"] orlune-watchdog["_s
        + QString::number(::getpid()) + u"]: "_s + message + u'\n';
    (void)Files::createDirectory(m_needs.supportDirectory, Files::privateDirectory);
    Files::appendToLog(logPath(), line.toUtf8(), m_logFailing);
}

Watchdog::Observed Watchdog::observe() const
{
    const auto status = Files::status(recordPath(), Files::Links::refuse);
    if (!status)
        return {Reading::absent, std::nullopt, {}};
    if (status->kind != FileStatus::Kind::regular)
        return {Reading::unusable, std::nullopt, {}};
    const auto bytes = Files::read(recordPath(), largestRecord, Files::Links::refuse);
    if (!bytes)
        return {bytes.error().isMissingFile() ? Reading::absent : Reading::unusable, std::nullopt, {}};
    const auto record = LivenessRecord::decode(*bytes);
    return {record ? Reading::usable : Reading::unusable, record, *bytes};
}

bool Watchdog::isRunning(const LivenessRecord &record) const
{
    const auto started = m_needs.startTimes.startTime(record.pid);
    // The same id with another start time is another program that got the number since.
    return started && std::abs(*started - record.processStartTime) < 0.001;
}

Watchdog::Exit Watchdog::run()
{
    for (;;) {
        const Observed observed = observe();
        switch (observed.reading) {
        case Reading::absent:
            log(u"no liveness record; nothing to watch"_s);
            return Exit::nothingToDo;
        case Reading::unusable:
            log(u"the liveness record is unusable; treating the session as interrupted"_s);
            return restore(observed);
        case Reading::usable:
            break;
        }
        if (isRunning(*observed.record)) {
            m_needs.wait(m_needs.pollInterval);
            continue;
        }
        if (!observed.record->armed) {
            log(u"Orlune (pid %1) ended with no session armed; nothing to restore"_s.arg(observed.record->pid));
            removeRecord(observed);
            return Exit::nothingToDo;
        }
        log(u"Orlune (pid %1) ended while a session was armed"_s.arg(observed.record->pid));
        return restore(observed);
    }
}

int Watchdog::takeAttempt(const Observed &interrupted)
{
    const QString key = fingerprint(interrupted.bytes);
    int attempts = 0;
    if (const auto bytes = Files::read(retryPath(), largestRetryFile)) {
        const QJsonObject stored = QJsonDocument::fromJson(*bytes).object();
        if (stored.value(u"record"_s).toString() == key)
            attempts = stored.value(u"attempts"_s).toInt();
    }
    ++attempts;
    const QJsonObject next{{u"record"_s, key},
                           {u"attempts"_s, attempts},
                           {u"updatedAt"_s, double(QDateTime::currentMSecsSinceEpoch()) / 1000.0}};
    if (!Files::writeAtomically(retryPath(), QJsonDocument(next).toJson(QJsonDocument::Compact), Files::privateFile))
        log(u"could not record the restore attempt"_s);
    return attempts;
}

Watchdog::Exit Watchdog::restore(const Observed &interrupted)
{
    if (!m_needs.helperInstalled()) {
        log(u"the privileged helper is not installed, so no setting was changed; nothing to restore"_s);
        removeRecord(interrupted);
        return Exit::nothingToDo;
    }
    const int attempt = takeAttempt(interrupted);
    if (attempt > maximumAttempts) {
        log(u"giving up: the session restore failed %1 times"_s.arg(maximumAttempts));
        return Exit::nothingToDo;
    }
    const HelperRequest request(HelperOperation::restoreSession, u"watchdog"_s);
    const HelperReply reply = m_needs.perform(request);
    if (!reply.ok) {
        log(u"restoreSession failed (attempt %1 of %2): %3"_s.arg(attempt).arg(maximumAttempts).arg(reply.message));
        return Exit::restoreFailed;
    }
    log(u"restoreSession: "_s + reply.message);
    removeRecord(interrupted);
    (void)Files::remove(retryPath());
    return Exit::nothingToDo;
}

void Watchdog::removeRecord(const Observed &judged) const
{
    const auto now = Files::read(recordPath(), largestRecord, Files::Links::refuse);
    const QByteArray current = now ? *now : QByteArray();
    if (now && current != judged.bytes) {
        log(u"leaving a liveness record that a newer launch wrote"_s);
        return;
    }
    if (!now && judged.reading != Reading::unusable)
        return;
    if (const auto removed = Files::remove(recordPath()); !removed)
        log(u"could not remove the liveness record: "_s + removed.error().description());
}

} // namespace orlune
