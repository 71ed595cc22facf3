#include "Shared/Foundation/ChildProcess.h"

#include <QProcess>

#include <csignal>
#include <unistd.h>

namespace orlune::ChildProcess {

namespace {

constexpr Seconds grace = 500ms;

/// Runs in the child, between fork and exec.
void leaveOurStateBehind()
{
    for (int number = 1; number < NSIG; ++number)
        ::signal(number, SIG_DFL);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
}

void prepare(QProcess &process, const Request &request)
{
    process.setProgram(request.program);
    process.setArguments(request.arguments);
    process.setChildProcessModifier(leaveOurStateBehind);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!request.capturesErrors)
        process.setStandardErrorFile(QProcess::nullDevice());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (auto entry = request.environment.begin(); entry != request.environment.end(); ++entry)
        environment.insert(entry.key(), entry.value());
    process.setProcessEnvironment(environment);
}

bool endsWithin(QProcess &process, Seconds limit)
{
    process.waitForFinished(int(std::chrono::ceil<std::chrono::milliseconds>(limit).count()));
    return process.state() == QProcess::NotRunning;
}

void stop(QProcess &process)
{
    process.terminate();
    if (endsWithin(process, grace))
        return;
    process.kill();
    endsWithin(process, grace);
}

void collect(QProcess &process, qint64 maxBytes, Outcome &outcome)
{
    outcome.output += process.readAllStandardOutput();
    outcome.errors += process.readAllStandardError();
    if (outcome.output.size() <= maxBytes && outcome.errors.size() <= maxBytes)
        return;
    outcome.end = Outcome::End::tooMuchOutput;
    outcome.output.clear();
    outcome.errors.clear();
    process.closeReadChannel(QProcess::StandardOutput);
    process.closeReadChannel(QProcess::StandardError);
    process.kill();
}

} // namespace

Outcome run(const Request &request)
{
    Outcome outcome;
    QProcess process;
    prepare(process, request);
    const auto collectOutput = [&] { collect(process, request.maxOutputBytes, outcome); };
    QObject::connect(&process, &QProcess::readyReadStandardOutput, collectOutput);
    QObject::connect(&process, &QProcess::readyReadStandardError, collectOutput);

    process.start();
    if (!process.waitForStarted())
        return {.end = Outcome::End::notStarted, .startError = process.errorString()};
    if (!endsWithin(process, request.timeout)) {
        outcome.end = Outcome::End::timedOut;
        stop(process);
    }
    if (process.state() == QProcess::NotRunning)
        outcome.status = process.exitCode();
    process.disconnect();
    return outcome;
}

bool startDetached(const QString &program, const QStringList &arguments, qint64 *pid)
{
    QProcess process;
    prepare(process, {.program = program, .arguments = arguments});
    process.setStandardOutputFile(QProcess::nullDevice());
    return process.startDetached(pid);
}

} // namespace orlune::ChildProcess
