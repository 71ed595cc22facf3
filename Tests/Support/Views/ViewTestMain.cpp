#include "Tests/Support/Sandbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QQuickWindow>

// For test programs of views and items, which need a window system: the offscreen one draws in software. The linker
// takes this main before the plain one when a program links this library first.
int main(int argc, char **argv)
{
    orlune::test::prepareTests(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // As in the program, whose status item is a widget: once widgets are linked, QTest's mouse events take qApp for
    // one.
    const QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
