#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

// Like the tests, the benchmarks run in a home of their own, cut off from the buses of whoever runs them.
int main(int argc, char **argv)
{
    const QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "ORLUNE_SIMULATED_MAC"})
        qunsetenv(name);
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/orlune-benchmarks");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orlune-benchmarks");
    const QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
