#include "orlune-component/ComponentTool.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    const QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    const QString program = arguments.takeFirst();
    return orlune::ComponentTool(program).run(arguments);
}
