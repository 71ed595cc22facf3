#pragma once

#include <QCoroTask>
#include <QStringList>

namespace orlune {

struct Application;

/// A command-line mode: it does one job, prints its result and ends the process.
struct Mode {
    enum class Kind {
        console,
        /// Draws offscreen, whatever display the session has, and needs a path after its flag.
        renderer,
        /// Shows the real panel on the session's screen, offscreen only where there is none; needs a path too.
        screenRenderer,
    };

    /// The first mode of the list whose flag is among the arguments, or null for a normal launch.
    static const Mode *selectedBy(const QStringList &arguments);

    QStringView flag;
    Kind kind;
    /// Given the whole command line, gives the exit status.
    QCoro::Task<int> (*run)(Application &app, QStringList arguments);
};

} // namespace orlune
