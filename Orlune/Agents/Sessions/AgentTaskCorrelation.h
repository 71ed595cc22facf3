#pragma once

#include "Orlune/Agents/Sessions/AgentSessionSnapshot.h"

namespace orlune {

struct AgentProcessDescriptor;

/// Which transcript belongs to a command-line agent's process, when that is beyond doubt.
namespace AgentTaskCorrelation {

struct Correlation {
    AgentTaskState state = AgentTaskState::unknown;
    std::optional<AgentSessionSnapshot> session;
};

Correlation correlation(const AgentProcessDescriptor &process, const QList<AgentSessionSnapshot> &sessions,
                        const QList<AgentProcessDescriptor> &processes);

/// With "." and ".." and repeated separators removed, links left alone; nothing unless absolute.
std::optional<QString> standardizedPath(const std::optional<QString> &path);

} // namespace AgentTaskCorrelation

} // namespace orlune
