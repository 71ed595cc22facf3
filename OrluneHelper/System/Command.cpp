#include "OrluneHelper/System/Command.h"

#include "Shared/Foundation/ChildProcess.h"

namespace orlune::helper {

using namespace Qt::StringLiterals;

CommandResult Command::run(const QString &path, const QStringList &arguments)
{
    if (auto answered = m_tools.answer(path, arguments, deadline))
        return *answered;
    if (!m_tools.exists(path))
        return {-1, {}, {}, false, path + u" is not available"_s};

    const ChildProcess::Outcome outcome = ChildProcess::run({
        .program = path,
        .arguments = arguments,
        .timeout = deadline,
        .capturesErrors = true,
        .environment = {{u"LANG"_s, u"C"_s}, {u"LC_ALL"_s, u"C"_s}},
    });
    using End = ChildProcess::Outcome::End;
    switch (outcome.end) {
    case End::notStarted:
        return {-1, {}, {}, false, u"could not launch "_s + path + u": "_s + outcome.startError};
    case End::timedOut:
        return {-1, QString::fromUtf8(outcome.output), QString::fromUtf8(outcome.errors), true, std::nullopt};
    case End::tooMuchOutput:
        return {-1, {}, path + u" printed more than it may"_s, false, std::nullopt};
    case End::exited:
        break;
    }
    // Everything the tool printed before it exited counts, however late it was read.
    return {outcome.status, QString::fromUtf8(outcome.output), QString::fromUtf8(outcome.errors), false, std::nullopt};
}

} // namespace orlune::helper
