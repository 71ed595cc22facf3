#pragma once

#include <QByteArray>

#include <algorithm>
#include <optional>

namespace orlune {

/// The helper's messages on a stream socket: a four-byte big-endian length, then that many bytes of JSON.
namespace HelperFrame {

/// Far above any request or reply, far below what could hurt a root daemon that buffers it.
inline constexpr qint64 maximumPayload = 64 * 1024;
inline constexpr qsizetype headerSize = 4;

QByteArray encode(const QByteArray &payload);

/// What the helper sends first, once it has looked at the process that connected: a frame with no payload. A client
/// writes nothing before it, so that nothing on the connection was written before the helper looked.
inline QByteArray greeting()
{
    return encode({});
}

/// Collects the bytes of a stream and hands out whole frames.
class Reader {
public:
    enum class State { needMore, frame, oversized };

    void append(const QByteArray &bytes) { m_buffer += bytes; }

    /// `frame` puts the next payload into `payload`. After `oversized` the stream cannot be trusted any more.
    State next(QByteArray &payload);

    /// How many more bytes it may take and still hold no more than one frame of the largest size.
    qsizetype room() const { return std::max<qsizetype>(headerSize + maximumPayload - m_buffer.size(), 0); }

private:
    QByteArray m_buffer;
};

} // namespace HelperFrame

} // namespace orlune
