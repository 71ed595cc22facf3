#pragma once

#include <QTemporaryDir>

namespace orlune::bench {

/// Like the tests, the benchmarks run in a home of their own, cut off from the display and buses of whoever runs
/// them. The home lasts as long as the value.
class BenchmarkSandbox {
public:
    BenchmarkSandbox();

private:
    QTemporaryDir m_home;
};

} // namespace orlune::bench
