#pragma once

#include "Shared/Foundation/ChildProcess.h"

#include <QObject>

namespace orlune::platform {

/// The screens attached to the machine.
class Displays : public QObject {
    Q_OBJECT
public:
    /// Active displays other than the built-in one; 0 when they cannot be listed.
    virtual int externalCount() const = 0;

    /// Puts every display to sleep, through a system command that may take up to the time limit. Blocks, so it is
    /// for a background thread.
    virtual ChildProcess::Outcome sleepNow(Seconds timeout) = 0;

signals:
    /// The displays went to sleep, or woke; where the system says so.
    void powerChanged(bool asleep);
};

} // namespace orlune::platform
