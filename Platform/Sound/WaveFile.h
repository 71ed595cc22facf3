#pragma once

#include "Shared/Foundation/Time.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace orlune::platform {

/// A RIFF WAVE file of 16-bit PCM, the only kind of sound that Orlune ships.
struct WaveFile {
    int channels = 0;
    int sampleRate = 0;
    /// Interleaved little-endian 16-bit samples.
    QByteArray samples;

    /// Nothing when the file cannot be read or is of another kind.
    static std::optional<WaveFile> read(const QString &path);
    static std::optional<WaveFile> parse(const QByteArray &bytes);

    qint64 frames() const { return channels > 0 ? samples.size() / (2 * channels) : 0; }
    Seconds duration() const { return Seconds(sampleRate > 0 ? double(frames()) / sampleRate : 0.0); }
};

} // namespace orlune::platform
