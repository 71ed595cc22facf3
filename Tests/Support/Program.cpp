#include "Tests/Support/Program.h"

#include "Tests/Support/Testing.h"

#include <csignal>
#include <sys/prctl.h>

namespace orlune::test {

Program::Program(const QString &path, const QStringList &arguments, const QMap<QString, QString> &environment)
{
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (auto entry = environment.begin(); entry != environment.end(); ++entry)
        variables.insert(entry.key(), entry.value());
    m_process.setProcessEnvironment(variables);
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process.start(path, arguments);
    EXPECT_TRUE(m_process.waitForStarted()) << path << ": " << m_process.errorString();
    m_pid = int(m_process.processId());
}

Program::~Program()
{
    m_process.kill();
    m_process.waitForFinished();
}

void Program::sendSignal(int number) const
{
    if (isRunning())
        ::kill(m_pid, number);
}

int Program::finish()
{
    const bool ended = eventually([this] { return !isRunning(); }, 60s);
    return ended && m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

QString Program::output()
{
    return QString::fromUtf8(m_output += m_process.readAllStandardOutput());
}

QString Program::errors()
{
    return QString::fromUtf8(m_errors += m_process.readAllStandardError());
}

} // namespace orlune::test
