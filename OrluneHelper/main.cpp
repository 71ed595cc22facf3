#include "OrluneHelper/Daemon/HelperMain.h"
#include "Platform/Linux/Services/LinuxHelperHost.h"
#include "Platform/Simulated/Services/SimulatedHelperHost.h"
#include "Platform/Simulated/SimulatedMac.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    orlune::helper::blockTerminationSignals();
    const QCoreApplication application(argc, argv);
    const auto mac = orlune::platform::SimulatedMac::fromEnvironment();
    const auto host = mac ? orlune::platform::makeSimulatedHelperHost(*mac) : orlune::platform::makeLinuxHelperHost();
    return orlune::helper::runHelper(*host);
}
