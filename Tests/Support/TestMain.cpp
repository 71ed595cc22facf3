#include "Tests/Support/Sandbox.h"

#include <QCoreApplication>

// The linker takes this only for a test program that brings no main of its own.
int main(int argc, char **argv)
{
    orlune::test::prepareTests(argc, argv);
    const QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
