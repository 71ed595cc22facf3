#pragma once

#include "Tests/Support/Program.h"
#include "Tests/Support/TestMac.h"

#include <gtest/gtest.h>

namespace orlune::test {

/// Kills what the simulated Mac's service manager started, as a crash would, and waits until it is gone.
void killServices(TestMac &mac);

/// Installs the real helper as the application does, then has it take this test program for the application.
void installHelperForThisTest(TestMac &mac);

/// Runs the application of the bundle in one of its modes to its end, and gives its status and lines.
std::pair<int, QStringList> runOrlune(const QString &flag);

/// The simulated Mac with the real executables of the bundle. What its service manager started for a test is
/// stopped with the test.
class ServicesFixture : public ::testing::Test {
protected:
    ~ServicesFixture() override;

    struct Run {
        int status;
        QStringList lines;
    };

    void killServices() { test::killServices(mac); }
    /// Runs the application in one of its modes to its end.
    Run orlune(const QString &flag);
    QString rootPath(const QString &macPath) const { return mac.directory() + macPath; }

    TestMac mac;
};

} // namespace orlune::test
