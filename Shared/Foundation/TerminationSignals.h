#pragma once

#include "Shared/Foundation/FileDescriptor.h"

#include <QObject>
#include <QSocketNotifier>

namespace orlune {

/// Turns SIGTERM, SIGINT and SIGHUP (which a logout sends) into a signal on the event loop.
///
/// Threads inherit which signals are blocked, so call `block` first thing in main, before any thread exists.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    static void block();

    TerminationSignals();

signals:
    void received();

private:
    FileDescriptor m_pending;
    QSocketNotifier m_notifier;
};

} // namespace orlune
