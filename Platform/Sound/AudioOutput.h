#pragma once

#include <QtGlobal>

#include <optional>

namespace orlune::platform {

/// The sound output that the system plays through. Reads come from memory, so the main thread may ask at any time.
class AudioOutput {
public:
    using Device = quint32;

    virtual ~AudioOutput() = default;

    /// Nothing when there is no output device.
    virtual std::optional<Device> defaultDevice() const = 0;

    virtual std::optional<bool> isMuted(Device device) const = 0;
    /// Whether the device took it.
    virtual bool setMuted(Device device, bool muted) = 0;

    /// From 0 to 1; nothing when the device has no main volume.
    virtual std::optional<float> volume(Device device) const = 0;
    virtual bool setVolume(Device device, float volume) = 0;
};

} // namespace orlune::platform
