#include "Orlune/UsageResets/UsageResetReader.h"

#include "Orlune/Agents/Sessions/AgentSessionFiles.h"
#include "Orlune/Agents/Sessions/DirectoryWalk.h"
#include "Shared/Foundation/Text.h"

#include <QFile>

#include <algorithm>

namespace orlune {

namespace {

/// The last stretch of the file, as agent detection reads it.
std::optional<std::pair<QByteArray, bool>> tail(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 start = std::max<qint64>(0, file.size() - AgentSessionFiles::tailLimit);
    if (!file.seek(start))
        return std::nullopt;
    return std::pair{file.read(AgentSessionFiles::tailLimit), start > 0};
}

} // namespace

QList<UsageLimitReset> UsageResetReader::read(Date now)
{
    const std::lock_guard lock(m_reading);
    QList<UsageLimitReset> resets;
    readRoot(m_home + u"/.claude/projects"_s, u"Claude Code"_s, 1, now, resets);
    readRoot(m_home + u"/.codex/sessions"_s, u"Codex"_s, 3, now, resets);
    m_known = std::exchange(m_seen, {});
    return resets;
}

void UsageResetReader::readRoot(const QString &root, const QString &provider, int maxDepth, Date now,
                                QList<UsageLimitReset> &resets)
{
    const DirectoryWalk::Limits limits{.directories = AgentSessionFiles::directoryLimit,
                                       .entries = AgentSessionFiles::entryLimit,
                                       .maxDepth = maxDepth,
                                       .newestFirst = true};
    QList<DirectoryWalk::File> files = DirectoryWalk::files(
        root, limits, [](const QString &name) { return name.endsWith(u".jsonl") && name.size() > 6; });
    files.removeIf([&](const DirectoryWalk::File &file) { return now - file.status.modified() > horizon; });
    std::ranges::stable_sort(files, std::greater{},
                             [](const DirectoryWalk::File &file) { return file.status.modifiedSince1970; });
    if (files.size() > AgentSessionFiles::fileLimit)
        files.resize(AgentSessionFiles::fileLimit);
    for (const DirectoryWalk::File &file : files) {
        Known known{file.status, {}};
        if (const auto before = m_known.constFind(file.path); before != m_known.cend() && before->status == file.status)
            known.resets = before->resets;
        else if (const auto bytes = tail(file.path))
            known.resets = UsageLimitResets::fromTail(provider, bytes->first, bytes->second, now);
        m_seen.insert(file.path, known);
        for (const UsageLimitReset &reset : known.resets)
            if (reset.resetAt > now)
                resets.append(reset);
    }
}

} // namespace orlune
