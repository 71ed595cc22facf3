#include "OrluneWatchdog/Watchdog.h"
#include "Platform/Processes/KernelStartTimes.h"
#include "Platform/Services/HelperHost.h"
#include "Platform/Simulated/Services/SimulatedServiceManager.h"
#include "Platform/Simulated/SimulatedMac.h"
#include "Shared/Foundation/Text.h"
#include "Shared/Foundation/UserFolders.h"
#include "Shared/HelperProtocol/HelperConnection.h"
#include "Shared/HelperProtocol/HelperService.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <chrono>
#include <csignal>
#include <thread>

using namespace orlune;

namespace {

constexpr Seconds restoreLimit = 15s;
constexpr auto startupLimit = std::chrono::seconds(3);

/// The helper, started by the simulated service manager when it is not running yet.
Result<HelperConnection> connect(const QString &socketPath, platform::ServiceManager *services)
{
    auto connection = HelperConnection::open(socketPath, restoreLimit);
    if (connection || !services || !services->startDaemon())
        return connection;
    const auto deadline = std::chrono::steady_clock::now() + startupLimit;
    while (!connection && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        connection = HelperConnection::open(socketPath, restoreLimit);
    }
    return connection;
}

} // namespace

int main(int argc, char *argv[])
{
    ::signal(SIGPIPE, SIG_IGN);
    const QCoreApplication application(argc, argv);
    const auto mac = platform::SimulatedMac::fromEnvironment();
    std::unique_ptr<platform::ServiceManager> services;
    if (mac)
        services = std::make_unique<platform::SimulatedServiceManager>(*mac);
    const QString root = mac ? mac->directory() : QString(platform::linuxSystemRoot);
    const QString socketPath = HelperService::systemPath(root, HelperService::socketPath);
    const QString peerPath = HelperService::systemPath(root, HelperService::peerConfigPath);

    const QString overridden = qEnvironmentVariable("ORLUNE_SUPPORT_DIR");
    const platform::KernelStartTimes startTimes;
    Watchdog watchdog({
        .supportDirectory = overridden.isEmpty() ? UserFolders::support() : overridden,
        .startTimes = startTimes,
        .perform =
            [&](const HelperRequest &request) {
                auto connection = connect(socketPath, services.get());
                if (!connection)
                    return HelperReply::failure(request.id, connection.error().message);
                auto reply = connection->perform(request, restoreLimit);
                return reply ? *reply : HelperReply::failure(request.id, reply.error().message);
            },
        .helperInstalled = [&] { return QFileInfo::exists(peerPath); },
        .wait = [](std::chrono::milliseconds interval) { std::this_thread::sleep_for(interval); },
    });
    return int(watchdog.run());
}
