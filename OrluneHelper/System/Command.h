#pragma once

#include "Platform/Services/HelperHost.h"

namespace orlune::helper {

using platform::CommandResult;

/// Runs the system tools the helper needs: directly, with the C locale and no input, and back within about seven
/// seconds even when a tool hangs. Never fails; every way a run goes wrong is in its result.
class Command {
public:
    static constexpr Seconds deadline = 5s;

    explicit Command(platform::SystemTools &tools) : m_tools(tools) { }

    CommandResult run(const QString &path, const QStringList &arguments);
    bool exists(const QString &path) { return m_tools.exists(path); }

private:
    platform::SystemTools &m_tools;
};

} // namespace orlune::helper
