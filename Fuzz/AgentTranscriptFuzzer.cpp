// The transcripts that agents write under the home folder, read from a head and a tail that may start mid-line.
#include "Fuzz/FuzzInput.h"
#include "Orlune/Agents/Sessions/AgentSessionFiles.h"

using namespace Qt::StringLiterals;

using namespace orlune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto [header, tail] = FuzzInput::split(FuzzInput::bytes(data, size));
    const bool midLine = size % 2 == 1;
    for (const QString &provider : {u"Claude Code"_s, u"Codex"_s}) {
        (void)AgentTaskAdapter::snapshot(provider, header, tail, midLine);
        for (const QJsonObject &record : AgentTaskAdapter::records(tail, midLine))
            (void)AgentTaskAdapter::lifecycle(record, provider);
    }
    return 0;
}
