#pragma once

#include "Orlune/Agents/AgentThread.h"

#include <QSet>

namespace orlune {

/// What a tool works through.
enum class DisplayToolKind { screen, browser, other };
using DisplayToolKinds = QSet<DisplayToolKind>;

namespace AgentDisplayTools {
QString rawValue(DisplayToolKind kind);
std::optional<DisplayToolKind> fromRawValue(QStringView text);
DisplayToolKind kind(const QString &tool);
} // namespace AgentDisplayTools

/// Whether an agent works through the screen, so that the displays must not sleep under it.
namespace AgentDisplayPolicy {

constexpr Seconds defaultGrace = 120s;
constexpr Seconds maximumClockSkew = 60s;
inline const DisplayToolKinds defaultSelectedKinds{DisplayToolKind::screen, DisplayToolKind::browser};

bool threadNeedsDisplay(const AgentThread &thread, const DisplayToolKinds &selectedKinds, Date now,
                        Seconds grace = defaultGrace);
bool shouldHoldDisplay(const QList<AgentThread> &threads, const DisplayToolKinds &selectedKinds, Date now,
                       Seconds grace = defaultGrace);

} // namespace AgentDisplayPolicy

} // namespace orlune
