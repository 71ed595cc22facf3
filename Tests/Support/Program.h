#pragma once

#include <QProcess>

namespace orlune::test {

/// A real program that a test runs, in the test's environment. It never outlives this object or the test program.
class Program {
public:
    explicit Program(const QString &path, const QStringList &arguments = {},
                     const QMap<QString, QString> &environment = {});
    ~Program();

    int pid() const { return m_pid; }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    void sendSignal(int number) const;

    /// Runs the event loop until the program has ended. Gives its exit status, or -1 if it crashed or runs on.
    int finish();

    /// All that it has printed so far.
    QString output();
    QString errors();

private:
    QProcess m_process;
    int m_pid = 0;
    QByteArray m_output;
    QByteArray m_errors;
};

} // namespace orlune::test
