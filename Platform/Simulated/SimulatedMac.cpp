#include "Platform/Simulated/SimulatedMac.h"

#include "Shared/Foundation/FileDescriptor.h"
#include "Shared/Foundation/FileWatcher.h"
#include "Shared/Foundation/Text.h"

#include <QDir>

#include <fcntl.h>
#include <sys/file.h>
#include <thread>

namespace orlune::platform {

namespace {

constexpr qint64 maxStateBytes = qint64(16) * 1024 * 1024;

} // namespace

std::unique_ptr<SimulatedMac> SimulatedMac::fromEnvironment()
{
    const QString directory = qEnvironmentVariable("ORLUNE_SIMULATED_MAC");
    return directory.isEmpty() ? nullptr : std::make_unique<SimulatedMac>(directory);
}

SimulatedMac::SimulatedMac(const QString &directory) : m_directory(QDir(directory).absolutePath())
{
    QDir().mkpath(m_directory);
    m_watcher = std::make_unique<FileWatcher>(statePath());
    connect(m_watcher.get(), &FileWatcher::mayHaveChanged, this, &SimulatedMac::refresh);
    m_announced = state();
}

SimulatedMac::~SimulatedMac() = default;

QJsonObject SimulatedMac::state() const
{
    const std::scoped_lock lock(m_mutex);
    const std::optional<FileStatus> status = Files::status(statePath());
    if (status == m_readStatus)
        return m_state;

    const auto bytes = Files::read(statePath(), maxStateBytes);
    if (const auto parsed = bytes ? Json::parseObject(*bytes) : QJsonObject()) {
        m_state = *parsed;
        m_readStatus = status;
    }
    return m_state;
}

void SimulatedMac::update(const std::function<void(QJsonObject &)> &change)
{
    const auto folder = FileDescriptor::open(m_directory, O_RDONLY | O_DIRECTORY);
    ::flock(folder.get(), LOCK_EX);

    // Whoever replaces the file from outside takes no lock, so ours is put in its place only if it is still the same.
    const QString draftPath = m_directory + u"/.machine.json.draft"_s;
    for (;;) {
        const QJsonObject before = state();
        QJsonObject after = before;
        change(after);
        if (after == before || !Files::remove(draftPath) || !Files::append(draftPath, Json::indented(after)))
            return;
        if (state() == before)
            break;
    }
    ::rename(QFile::encodeName(draftPath).constData(), QFile::encodeName(statePath()).constData());
}

void SimulatedMac::set(const QString &key, const QJsonValue &value)
{
    update([&](QJsonObject &state) { state.insert(key, value); });
}

QString SimulatedMac::fault(const QString &call) const
{
    return value(u"faults")[call].toString();
}

bool SimulatedMac::fails(const QString &call) const
{
    while (fault(call) == u"hang")
        std::this_thread::sleep_for(10ms);
    return fault(call) == u"fail";
}

void SimulatedMac::record(const QString &effect, QJsonObject details)
{
    details.insert(u"effect", effect);
    const QByteArray line = Json::compact(details) + '\n';
    Files::append(m_directory + u"/effects.jsonl"_s, line);
}

void SimulatedMac::refresh()
{
    const QJsonObject current = state();
    if (std::exchange(m_announced, current) != current)
        emit changed();
}

QString SimulatedMac::statePath() const
{
    return m_directory + u"/machine.json"_s;
}

} // namespace orlune::platform
