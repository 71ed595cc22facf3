#include "Orlune/Agents/Sessions/OpenCodeDatabases.h"

#include "Orlune/Agents/Scan/AgentCommand.h"

namespace orlune {

namespace {

constexpr Seconds queryTimeout = 1s;
constexpr qint64 outputCap = 524288;

} // namespace

std::optional<QHash<qint32, OpenCodeSessionState::Reading>> OpenCodeDatabases::read(const QString &database,
                                                                                    const Processes &processes)
{
    using OpenCodeSessionState::Layout;
    const std::optional<FileStatus> file = Files::status(database);
    if (!file || processes.isEmpty()) {
        m_layouts.remove(database);
        return std::nullopt;
    }
    // A database of the older layout makes the newer query fail, and is read by the second. One that the tool has
    // moved on to the other layout in place makes the known one fail.
    QList<Layout> layouts{Layout::newer, Layout::older};
    if (const auto known = m_layouts.constFind(database); known != m_layouts.cend() && sameFile(known->file, *file))
        layouts.move(layouts.indexOf(known->layout), 0);
    m_layouts.remove(database);
    for (const Layout layout : layouts) {
        ++m_runs;
        const std::optional<QString> output = AgentCommand::sqlite(
            database, OpenCodeSessionState::query(layout, processes), queryTimeout, outputCap, true);
        if (const std::optional<QJsonArray> rows = output ? AgentCommand::jsonRows(*output) : std::nullopt) {
            m_layouts.insert(database, {*file, layout});
            return OpenCodeSessionState::readings(layout, *rows);
        }
    }
    return std::nullopt;
}

} // namespace orlune
