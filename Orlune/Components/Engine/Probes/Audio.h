#pragma once

#include "Platform/Sound/AudioOutput.h"
#include "Shared/Foundation/Clock.h"

namespace orlune::probes {

/// The default sound output: Quiet Close mutes it, the sleep timer fades it. For the main thread.
class Audio {
public:
    struct MuteSnapshot {
        platform::AudioOutput::Device device = 0;
        bool muted = false;
        bool operator==(const MuteSnapshot &) const = default;
    };

    static constexpr Seconds fadeStep = 100ms;

    Audio(platform::AudioOutput &output, Clock &clock) : m_output(output), m_clock(clock) { }

    /// The default device and its mute flag; nothing without a device or when the flag cannot be read.
    std::optional<MuteSnapshot> muteSnapshot() const;
    std::optional<bool> isMuted() const;
    bool setMuted(bool muted, platform::AudioOutput::Device device);

    /// Of the given device, or of the default one.
    std::optional<float> volume(std::optional<platform::AudioOutput::Device> device = {}) const;
    /// Clamped to 0 to 1.
    bool setVolume(float volume, std::optional<platform::AudioOutput::Device> device = {});

    /// Fades the default output to silence over that time, at least a tenth of a second. One fade at a time: another
    /// changes nothing until `cancelFade`, even after the first has finished.
    void fadeOut(Seconds duration);
    /// Stops a fade; with `restore`, the volume from before it comes back.
    void cancelFade(bool restore);

    bool isFading() const { return m_fadeStarted.has_value(); }

private:
    void advanceFade(Seconds length);

    platform::AudioOutput &m_output;
    Clock &m_clock;
    Timer m_fadeTimer;
    std::optional<Uptime> m_fadeStarted;
    std::optional<platform::AudioOutput::Device> m_fadeDevice;
    std::optional<float> m_fadeOriginalVolume;
};

} // namespace orlune::probes
