#pragma once

#include <QStringList>

namespace orlune {

struct Application;
class CommandUrl;

/// Carries out the URLs by which Orlune is driven from outside. None is answered: the log tells what happened.
class UrlCommands {
public:
    explicit UrlCommands(Application &app) : m_app(app) { }

    void handle(const QStringList &urls);

private:
    void perform(const CommandUrl &url);

    Application &m_app;
};

} // namespace orlune
