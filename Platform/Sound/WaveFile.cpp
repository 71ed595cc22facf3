#include "Platform/Sound/WaveFile.h"

#include "Shared/Foundation/Files.h"

#include <QtEndian>

namespace orlune::platform {

namespace {

// Our chimes last about a second; anything much larger is not one of them.
constexpr qint64 maxFileBytes = qint64(8) * 1024 * 1024;

quint32 word(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 halfWord(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

} // namespace

std::optional<WaveFile> WaveFile::read(const QString &path)
{
    const auto bytes = Files::read(path, maxFileBytes);
    return bytes ? parse(*bytes) : std::nullopt;
}

std::optional<WaveFile> WaveFile::parse(const QByteArray &bytes)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    WaveFile wave;
    bool hasFormat = false;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qint64 size = word(bytes, at + 4);
        const qsizetype body = at + 8;
        if (size > bytes.size() - body)
            return std::nullopt;
        if (id == "fmt ") {
            if (size < 16 || halfWord(bytes, body) != 1 || halfWord(bytes, body + 14) != 16)
                return std::nullopt;
            wave.channels = halfWord(bytes, body + 2);
            wave.sampleRate = int(word(bytes, body + 4));
            hasFormat = wave.channels > 0 && wave.sampleRate > 0;
        } else if (id == "data" && hasFormat) {
            wave.samples = bytes.mid(body, size - size % (2 * wave.channels));
            return wave;
        }
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

} // namespace orlune::platform
