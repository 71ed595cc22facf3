#include "Orlune/App/AppLiveness.h"

#include "Orlune/Support/Diagnostics.h"
#include "Platform/Processes/ProcessStartTimes.h"
#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Text.h"
#include "Shared/Foundation/UserFolders.h"

#include <unistd.h>

namespace orlune {

namespace {

void log(const QString &message)
{
    Diagnostics::log(u"liveness: "_s + message);
}

QString withErrorNumber(const QString &message, const FileError &error)
{
    return u"%1 (errno %2)"_s.arg(message, QString::number(error.code));
}

QString recordPath()
{
    return UserFolders::support() + u'/' + LivenessRecord::fileName;
}

Result<> checkDestination()
{
    if (const auto created = Files::createDirectory(UserFolders::support(), Files::privateDirectory); !created)
        return Failure{u"cannot create the support directory: "_s + created.error().description()};
    if (Files::isSymbolicLink(UserFolders::support()))
        return Failure{u"refusing a symlinked support directory"_s};

    const auto existing = Files::status(recordPath(), Files::Links::refuse);
    if (existing && existing->kind == FileStatus::Kind::symbolicLink)
        return Failure{u"refusing to write through a symlinked record"_s};
    if (existing && existing->kind != FileStatus::Kind::regular)
        return Failure{u"refusing to replace a non-regular record"_s};
    return {};
}

Result<> write(const LivenessRecord &record)
{
    if (auto usable = checkDestination(); !usable)
        return usable;
    const std::optional<QByteArray> bytes = record.encode();
    if (!bytes)
        return Failure{u"could not encode the record"_s};

    const auto written = Files::writeAtomically(recordPath(), *bytes, Files::privateFile);
    if (written)
        return {};
    switch (written.error().step) {
    case FileError::Step::open:
        return Failure{withErrorNumber(u"could not create the temporary record"_s, written.error())};
    case FileError::Step::rename:
        return Failure{withErrorNumber(u"could not publish the record"_s, written.error())};
    default:
        return Failure{withErrorNumber(u"could not write the temporary record"_s, written.error())};
    }
}

} // namespace

AppLiveness::AppLiveness(const platform::ProcessStartTimes &startTimes, const Clock &clock)
    : m_startTimes(startTimes)
    , m_clock(clock)
{
}

bool AppLiveness::beginIdle()
{
    m_terminating = false;
    if (const auto removed = Files::remove(UserFolders::support() + u'/' + LivenessRecord::watchdogRetryFileName);
        !removed)
        log(withErrorNumber(u"could not reset the watchdog retry counter"_s, removed.error()));

    m_current = freshRecord();
    if (!m_current) {
        log(u"cannot read this process's start time; no record published"_s);
        return false;
    }
    return publish(*m_current);
}

bool AppLiveness::sync(bool armed, std::optional<Date> armedAt)
{
    if (m_terminating)
        return false;
    if (!m_current)
        m_current = freshRecord();
    if (!m_current) {
        log(u"cannot read this process's start time; state not published"_s);
        return false;
    }

    const double now = secondsSince1970(m_clock.now());
    LivenessRecord record = *m_current;
    record.armed = armed;
    if (armed)
        record.armedAt = armedAt ? secondsSince1970(*armedAt) : record.armedAt.value_or(now);
    else
        record.armedAt.reset();
    if (record == *m_current && !m_lastWriteFailed)
        return true;
    record.updatedAt = now;
    return publish(record);
}

void AppLiveness::clear()
{
    m_terminating = true;
    m_current.reset();
    if (const auto record = LivenessRecord::read(recordPath()); record && record->pid != ::getpid())
        log(u"refusing to remove another process's record"_s);
    else if (const auto removed = Files::remove(recordPath()); !removed)
        log(withErrorNumber(u"could not remove the record"_s, removed.error()));
}

std::optional<LivenessRecord> AppLiveness::freshRecord() const
{
    const std::optional<double> startTime = m_startTimes.startTime(::getpid());
    if (!startTime)
        return std::nullopt;
    const std::optional<LivenessRecord> previous = m_current ? m_current : LivenessRecord::read(recordPath());
    return LivenessRecord{.pid = ::getpid(),
                          .processStartTime = *startTime,
                          .generation = previous ? previous->nextGeneration() : 1,
                          .updatedAt = secondsSince1970(m_clock.now())};
}

bool AppLiveness::publish(const LivenessRecord &record)
{
    m_current = record;
    const Result<> written = write(record);
    m_lastWriteFailed = !written;
    if (!written)
        log(written.error().message);
    return bool(written);
}

} // namespace orlune
