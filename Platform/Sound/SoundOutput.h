#pragma once

#include "Shared/Foundation/Time.h"

#include <QString>

#include <atomic>
#include <functional>
#include <optional>

namespace orlune::platform {

/// Plays short sound files. May be used from any thread.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    /// The length of a sound file; nothing when it cannot be read.
    virtual std::optional<Seconds> duration(const QString &path) const = 0;

    /// Plays the file to its end at the given volume (0 to 1), and blocks meanwhile. `started` comes once the sound
    /// is really coming out, with its length. True when it played to its end; false when it could not play, or
    /// `stop` became true first.
    virtual bool play(const QString &path, float volume, const std::function<void(Seconds)> &started,
                      const std::atomic<bool> &stop) = 0;
};

} // namespace orlune::platform
