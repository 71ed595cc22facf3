// The least a Qt Quick tray program is: a status item whose click shows a small scene with a text and a button, drawn
// as Orlune draws its panel. The bench runs it beside Orlune, so that the pages of Qt's libraries which any such
// program touches count for neither, as on a desktop where another Qt program runs, and gives its memory as a
// yardstick.

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSystemTrayIcon>

#include <memory>

namespace {

constexpr char Scene[] = R"(
import QtQuick
import QtQuick.Controls
Window {
    title: "Reference"
    width: 320
    height: 200
    flags: Qt.Popup
    color: palette.window
    Column {
        anchors.centerIn: parent
        spacing: 12
        Text { text: "Keeping the machine awake" }
        Button { text: "Quit"; onClicked: Qt.quit() }
    }
}
)";

} // namespace

int main(int argc, char **argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);

    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::darkGray);
    QSystemTrayIcon item{QIcon(pixmap)};
    QMenu menu;
    menu.addAction(QStringLiteral("Quit"), &application, &QCoreApplication::quit);
    item.setContextMenu(&menu);

    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QObject::connect(&item, &QSystemTrayIcon::activated, [&](QSystemTrayIcon::ActivationReason reason) {
        if (reason != QSystemTrayIcon::Trigger)
            return;
        if (!window) {
            QQmlComponent component(&engine);
            component.setData(Scene, QUrl());
            window.reset(qobject_cast<QQuickWindow *>(component.create()));
            if (!window)
                qFatal("%s", qPrintable(component.errorString()));
        }
        window->setVisible(!window->isVisible());
    });
    item.show();
    return application.exec();
}
