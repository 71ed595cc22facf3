#include "Orlune/Agents/Sessions/Apps/AgentAppSessionState.h"

#include "Orlune/Agents/Scan/AgentCommand.h"
#include "Orlune/Agents/Sessions/Apps/AppSessionFiles.h"
#include "Shared/Foundation/Numbers.h"

using namespace Qt::StringLiterals;

namespace orlune {

using namespace AppSessionFiles;

// Runs the app's own executable in its Node mode, so only with the path the kernel gives for a process of this user.
std::optional<AgentTaskState> AgentAppSessionState::deepSeek(const std::optional<Date> &since,
                                                             const std::optional<QString> &app)
{
    if (!app)
        return std::nullopt;
    QList<Candidate> candidates;
    for (const Candidate &file :
         sessionFiles(m_home + u"/.dsh/sessions"_s, u"session-"_s, u"session.v4.jsonl.zstd"_s, {}))
        if (notBefore(file.modified, since) && file.size <= deepSeekSizeLimit)
            candidates.append(file);
    keepNewest(candidates, 4);
    QList<AgentTaskState> states;
    for (const Candidate &file : std::as_const(candidates)) {
        const QString fingerprint =
            Numbers::describe(file.modified.toMSecsSinceEpoch() / 1000.0) + u'-' + QString::number(file.size);
        if (const std::optional<AgentTaskState> state = decode(*app, file.path, fingerprint))
            states.append(*state);
    }
    if (states.isEmpty())
        return std::nullopt;
    return combined(states);
}

std::optional<AgentTaskState> AgentAppSessionState::decode(const QString &app, const QString &path,
                                                           const QString &fingerprint)
{
    {
        const std::scoped_lock lock(m_cacheLock);
        if (const auto known = m_cache.constFind(path); known != m_cache.cend() && known->fingerprint == fingerprint)
            return known->state;
    }
    const std::optional<QString> output = AgentCommand::run(
        u"/usr/bin/env"_s, {u"ELECTRON_RUN_AS_NODE=1"_s, app, u"-e"_s, zstdEvents(), path}, 2s, 262144);
    if (!output)
        return std::nullopt;
    const std::optional<AgentTaskState> state = deepSeek(output->split(u'\n', Qt::SkipEmptyParts));
    const std::scoped_lock lock(m_cacheLock);
    m_cache.insert(path, {fingerprint, state});
    return state;
}

std::optional<AgentTaskState> AgentAppSessionState::deepSeek(const QStringList &events)
{
    std::optional<AgentTaskState> state;
    for (const QString &event : events) {
        if (event == u"turn/start" || event == u"approval/decided")
            state = AgentTaskState::working;
        else if (event == u"approval/asked")
            state = AgentTaskState::waiting;
        else if (event == u"turn/end")
            state = AgentTaskState::idle;
    }
    return state;
}

const QString &AgentAppSessionState::zstdEvents()
{
    // Walks the frames itself, so that a frame still being written ends the file rather than failing it.
    static const QString program = uR"js(
const fs = require('fs'), zlib = require('zlib');
const data = fs.readFileSync(process.argv[process.argv.length - 1]);
const parts = [];
let at = 0;
while (data.length - at >= 4) {
  const magic = data.readUInt32LE(at);
  if (((magic & 0xFFFFFFF0) >>> 0) === 0x184D2A50) {
    if (data.length - at < 8) break;
    at += 8 + data.readUInt32LE(at + 4);
    continue;
  }
  if (magic !== 0xFD2FB528 || data.length - at < 5) break;
  const start = at, descriptor = data[at + 4];
  at += 5;
  if (!(descriptor & 32)) at += 1;
  at += [0, 1, 2, 4][descriptor & 3];
  at += [descriptor & 32 ? 1 : 0, 2, 4, 8][descriptor >> 6];
  let truncated = false;
  for (;;) {
    if (data.length - at < 3) { truncated = true; break; }
    const header = data[at] | (data[at + 1] << 8) | (data[at + 2] << 16);
    at += 3 + (((header >> 1) & 3) === 1 ? 1 : header >> 3);
    if (header & 1) break;
  }
  if (descriptor & 4) at += 4;
  if (truncated || at > data.length) break;
  parts.push(zlib.zstdDecompressSync(data.subarray(start, at)));
}
for (const line of Buffer.concat(parts).toString('utf8').split('\n')) {
  try {
    const type = JSON.parse(line).type;
    if (typeof type === 'string' && (type.startsWith('turn/') || type.startsWith('approval/'))) console.log(type);
  } catch (error) {}
}
)js"_s;
    return program;
}

} // namespace orlune
