#include "Benchmarks/BenchmarkSandbox.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

// The linker takes this only for a benchmark program that brings no main of its own.
int main(int argc, char **argv)
{
    const orlune::bench::BenchmarkSandbox sandbox;
    const QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
