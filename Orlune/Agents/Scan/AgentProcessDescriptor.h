#pragma once

#include "Shared/Foundation/Time.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace orlune {

namespace platform {
class ProcessList;
} // namespace platform

/// One recognised agent process.
struct AgentProcessDescriptor {
    qint32 pid = 0;
    QString provider;
    /// Named on its command line.
    std::optional<QString> sessionID;
    /// Filled by the scan for processes that name no session.
    std::optional<QString> cwd;
    std::optional<Date> startedAt;
    std::optional<qint32> parentPID;
    /// A runtime (node, bun, python) that runs the agent's script.
    bool isLauncher = false;
    bool isApp = false;
    std::optional<QString> appName;
    /// The folder of a desktop app, whose own processes' CPU use is not the agent's work.
    std::optional<QString> bundle;

    bool operator==(const AgentProcessDescriptor &) const = default;

    /// Command-line tools judged by CPU use: executable name, lower-case, to provider.
    static const QHash<QString, QString> &processOnlyProviders();
    /// Desktop apps: executable name to provider.
    static const QHash<QString, QString> &desktopAppProviders();
    /// Every provider of both tables: those whose state comes from CPU use, not from a transcript.
    static const QSet<QString> &processOnlyProviderNames();

    static std::optional<QString> providerFor(const QString &executable, const QStringList &arguments);
    static std::optional<QString> explicitSessionID(const QStringList &arguments);
};

/// One line of the process listing, in the forms that recognition reads.
struct ProcessLine {
    /// The kernel's view of the executable; it may be cut short.
    QString comm;
    QString argumentText;
    /// comm and the arguments.
    QString commandText;
    QStringList arguments;

    static ProcessLine make(const QString &comm, const QStringList &arguments);
};

/// What recognition says of one process.
struct ProcessRecognition {
    QString provider;
    std::optional<QString> sessionID;
    bool isLauncher = false;
    bool isApp = false;
    std::optional<QString> appName;
    std::optional<QString> bundle;
};

namespace AgentRecognition {

std::optional<ProcessRecognition> recognize(const ProcessLine &line, const platform::ProcessList &machine);

/// The path of a bundled app's executable at the start of a command line whose blanks may be inside that path.
std::optional<QString> bundledExecutable(const QString &commandLine, const QString &truncated,
                                         const platform::ProcessList &machine);
/// Up to and including the first ".app/", or the whole text.
QString bundlePrefix(const QString &command);
std::optional<QString> codexSubcommand(const QStringList &arguments);

const QSet<QString> &shells();

} // namespace AgentRecognition

} // namespace orlune
