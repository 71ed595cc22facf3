#include "Tests/Support/Sandbox.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickWindow>

// Tour targets are items in a window, so these tests need a window system; the offscreen one draws in software.
int main(int argc, char **argv)
{
    orlune::test::prepareTests(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    const QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
