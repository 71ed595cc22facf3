#pragma once

#include "Orlune/App/UrlCommands.h"
#include "Shared/Foundation/TaskScope.h"

#include <QObject>

namespace orlune {

struct Application;

/// Brings the application up in one fixed order, and turns every quit into an orderly cleanup.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(Application &app);

    void launch();
    void handle(const QStringList &urls);

    /// Starts the cleanup, however often it is asked; `readyToExit` follows within a bounded time.
    void quit();

signals:
    void quitBegan();
    void readyToExit();

private:
    void powerStateChanged();
    QCoro::Task<> cleanUp();

    Application &m_app;
    UrlCommands m_urlCommands;
    bool m_terminating = false;
    TaskScope m_tasks;
};

} // namespace orlune
