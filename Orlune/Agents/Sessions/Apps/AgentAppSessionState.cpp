#include "Orlune/Agents/Sessions/Apps/AgentAppSessionState.h"

#include "Platform/Processes/ProcessList.h"
#include "Shared/Foundation/Text.h"

#include "Shared/Foundation/FileDescriptor.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace orlune {

AgentAppSessionState::AgentAppSessionState(std::shared_ptr<platform::ProcessList> machine, QString home)
    : m_machine(std::move(machine))
    , m_home(std::move(home))
{
}

std::optional<AgentTaskState> AgentAppSessionState::read(const QString &provider, const std::optional<Date> &since,
                                                         qint32 pid, Date now)
{
    if (provider == u"DeepSeek Harness")
        return pid > 0 ? deepSeek(since, m_machine->executablePath(pid)) : std::nullopt;
    if (provider == u"Cursor")
        return cursor(since);
    if (provider == u"Kiro")
        return kiro(since);
    if (provider == u"Hermes Agent")
        return hermes(since, now);
    return std::nullopt;
}

AgentTaskState AgentAppSessionState::combined(const QList<AgentTaskState> &states)
{
    for (const AgentTaskState state : {AgentTaskState::waiting, AgentTaskState::working, AgentTaskState::idle})
        if (states.contains(state))
            return state;
    return AgentTaskState::unknown;
}

std::optional<QString> AgentAppSessionState::tail(const QString &path, qint64 bytes)
{
    // A pipe or device in a session's place would hold the scan at its opening.
    const FileDescriptor descriptor = FileDescriptor::open(path, O_RDONLY | O_NONBLOCK);
    struct stat status = {};
    if (!descriptor || ::fstat(descriptor.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    QFile file;
    if (!file.open(descriptor.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return std::nullopt;
    const qint64 size = file.size();
    const qint64 start = size > bytes ? size - bytes : 0;
    file.seek(start);
    QByteArray data = file.readAll();
    if (start != 0)
        if (const qsizetype end = data.indexOf('\n'); end >= 0)
            data.remove(0, end + 1);
    return Text::fromStrictUtf8(data);
}

} // namespace orlune
