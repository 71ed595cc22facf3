#include "Benchmarks/BenchmarkSandbox.h"

#include <QFile>

namespace orlune::bench {

BenchmarkSandbox::BenchmarkSandbox()
{
    qputenv("HOME", QFile::encodeName(m_home.path()));
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "ORLUNE_SIMULATED_MAC"})
        qunsetenv(name);
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/orlune-benchmarks");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orlune-benchmarks");
}

} // namespace orlune::bench
