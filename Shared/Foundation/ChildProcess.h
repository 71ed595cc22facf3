#pragma once

#include "Shared/Foundation/Time.h"

#include <QMap>
#include <QStringList>

#include <optional>

/// The one way to run another program: without a shell or any input, with default signal handling and with none of
/// our descriptors.
namespace orlune::ChildProcess {

struct Request {
    QString program;
    QStringList arguments = {};
    Seconds timeout = 5s;
    qint64 maxOutputBytes = qint64(4) * 1024 * 1024;
    /// Otherwise standard error goes to the null device.
    bool capturesErrors = false;
    /// Laid over our own environment.
    QMap<QString, QString> environment = {};
};

struct Outcome {
    enum class End { exited, notStarted, timedOut, tooMuchOutput };

    bool succeeded() const { return end == End::exited && status == 0; }

    End end = End::exited;
    /// The exit status, or the number of the signal that ended it; -1 when it never ended.
    int status = -1;
    QByteArray output = {};
    QByteArray errors = {};
    QString startError = {};
};

/// Blocks, for a second longer than the time limit at most, so it is not for the main thread. A child that goes past a
/// limit is asked to end and then killed; a grandchild that holds on to the pipes delays nothing.
Outcome run(const Request &request);

/// Starts a program that nobody waits for, with its output on the null device. False when it could not be started.
/// `pid`, when given, receives the new process's id.
bool startDetached(const QString &program, const QStringList &arguments = {}, qint64 *pid = nullptr);

} // namespace orlune::ChildProcess
