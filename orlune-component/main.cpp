#include "Platform/Linux/Words/LinuxWords.h"
#include "Platform/Simulated/SimulatedMac.h"
#include "orlune-component/ComponentTool.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    const QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    const QString program = arguments.takeFirst();
    const bool onTheSimulatedMac = orlune::platform::SimulatedMac::fromEnvironment() != nullptr;
    return orlune::ComponentTool(program,
                                 onTheSimulatedMac ? orlune::platform::Words() : orlune::platform::linuxWords())
        .run(arguments);
}
