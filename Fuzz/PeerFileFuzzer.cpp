// The file that names the programs allowed to talk to the helper.
#include "Fuzz/FuzzInput.h"
#include "Shared/HelperProtocol/PeerFile.h"

using namespace orlune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = FuzzInput::text(data, size);
    if (const auto peers = PeerFile::parse(text)) {
        FuzzInput::require(PeerFile::normalizedHash(peers->app) == peers->app,
                           "PeerFile::normalizedHash(peers->app) == peers->app");
        FuzzInput::require(PeerFile::parse(QString::fromUtf8(peers->format())) == peers,
                           "PeerFile::parse(QString::fromUtf8(peers->format())) == peers");
    }
    if (const auto hash = PeerFile::normalizedHash(text))
        FuzzInput::require(hash->size() == 40 || hash->size() == 64, "hash->size() == 40 || hash->size() == 64");
    return 0;
}
