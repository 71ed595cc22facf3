// The bytes that a peer writes to the helper's socket: frames, then the request and reply inside each.
#include "Fuzz/FuzzInput.h"
#include "Shared/HelperProtocol/HelperFrame.h"
#include "Shared/HelperProtocol/HelperMessages.h"

using namespace orlune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = FuzzInput::bytes(data, size);
    HelperFrame::Reader reader;
    // A peer's writes arrive in pieces of any size; the first byte says how big they are here.
    const qsizetype piece = input.isEmpty() ? 1 : 1 + static_cast<unsigned char>(input.front()) % 64;
    for (qsizetype at = 0; at < input.size(); at += piece) {
        reader.append(input.sliced(at, std::min(piece, input.size() - at)));
        QByteArray payload;
        for (auto state = reader.next(payload); state == HelperFrame::Reader::State::frame;
             state = reader.next(payload)) {
            FuzzInput::require(payload.size() <= HelperFrame::maximumPayload,
                               "payload.size() <= HelperFrame::maximumPayload");
            if (const auto request = HelperRequest::decode(payload))
                FuzzInput::require(HelperRequest::decode(request->encode()) == request,
                                   "HelperRequest::decode(request->encode()) == request");
            if (const auto reply = HelperReply::decode(payload))
                FuzzInput::require(HelperReply::decode(reply->encode()) == reply,
                                   "HelperReply::decode(reply->encode()) == reply");
        }
    }
    if (const auto request = HelperRequest::decode(input))
        FuzzInput::require(HelperRequest::decode(request->encode()) == request,
                           "HelperRequest::decode(request->encode()) == request");
    return 0;
}
