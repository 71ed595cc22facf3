#include "Orlune/Power/Keyboard/CleaningLockCover.h"

#include "Shared/Foundation/Text.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>

namespace orlune {

std::unique_ptr<CleaningLockCover> CleaningLockCover::show(const QString &text)
{
    std::unique_ptr<CleaningLockCover> cover(new CleaningLockCover);
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return cover;
    for (QScreen *screen : QGuiApplication::screens()) {
        auto panel = std::make_unique<QQuickView>();
        panel->setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                        | Qt::BypassWindowManagerHint);
        panel->setColor(Qt::black);
        panel->setScreen(screen);
        panel->setResizeMode(QQuickView::SizeRootObjectToView);
        panel->setInitialProperties({{u"text"_s, text}});
        panel->setSource(QUrl(u"qrc:/orlune/power/CleaningLockCover.qml"_s));
        panel->setGeometry(screen->geometry());
        panel->show();
        panel->raise();
        cover->m_panels.push_back(std::move(panel));
    }
    return cover;
}

CleaningLockCover::~CleaningLockCover() = default;

void CleaningLockCover::setText(const QString &text)
{
    for (const auto &panel : m_panels) {
        if (QQuickItem *root = panel->rootObject())
            root->setProperty("text", text);
    }
}

} // namespace orlune
