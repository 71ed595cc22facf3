#pragma once

#include "Shared/Foundation/ChildProcess.h"

#include <QObject>

#include <optional>

namespace orlune::platform {

/// The screens attached to the machine.
class Displays : public QObject {
    Q_OBJECT
public:
    /// Active displays other than the built-in one; nothing when they cannot be listed.
    virtual std::optional<int> externalCount() const = 0;

    /// Puts every display to sleep, through a system command that may take up to the time limit. Blocks, so it is
    /// for a background thread.
    virtual ChildProcess::Outcome sleepNow(Seconds timeout) = 0;

signals:
    /// The displays went to sleep, or woke; where the system says so.
    void powerChanged(bool asleep);
};

} // namespace orlune::platform
