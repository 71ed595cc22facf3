#pragma once

#include "Shared/HelperProtocol/HelperConnection.h"
#include "Tests/Support/Program.h"
#include "Tests/Support/TestMac.h"

#include <gtest/gtest.h>

#include <memory>

namespace orlune::test {

/// A simulated Mac with the helper's peer file naming this test program as the application, and the real daemon.
class HelperFixture : public ::testing::Test {
protected:
    HelperFixture();

    QString systemPath(const QString &macPath) const { return mac.directory() + macPath; }
    QString statePath(const QString &name) const;
    QString socketPath() const;

    /// The SHA-256 of this test program, which the peer file names.
    static QString ownHash();
    void writePeerFile(const QByteArray &contents);

    /// Starts the daemon and waits until it listens.
    std::unique_ptr<Program> startHelper();
    /// Whether the daemon's log has a line ending in the text.
    bool helperLogged(const QString &text);

    Result<HelperReply> perform(const HelperRequest &request, Seconds timeout = 15s);
    HelperReply ok(const HelperRequest &request);

    static HelperRequest request(HelperOperation operation, const QString &componentID = {});
    static HelperRequest setting(HelperOperation operation, bool value, const QString &componentID = {});

    TestMac mac;
    std::unique_ptr<Program> helper;
};

} // namespace orlune::test
