#include "Orlune/Components/Engine/Probes/Audio.h"

#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/Text.h"

#include <algorithm>

namespace orlune::probes {

std::optional<Audio::MuteSnapshot> Audio::muteSnapshot() const
{
    const std::optional<platform::AudioOutput::Device> device = m_output.defaultDevice();
    if (!device || *device == 0)
        return std::nullopt;
    const std::optional<bool> muted = m_output.isMuted(*device);
    if (!muted)
        return std::nullopt;
    return MuteSnapshot{*device, *muted};
}

std::optional<bool> Audio::isMuted() const
{
    const std::optional<MuteSnapshot> snapshot = muteSnapshot();
    return snapshot ? std::optional(snapshot->muted) : std::nullopt;
}

bool Audio::setMuted(bool muted, platform::AudioOutput::Device device)
{
    return m_output.setMuted(device, muted);
}

std::optional<float> Audio::volume(std::optional<platform::AudioOutput::Device> device) const
{
    if (!device)
        device = m_output.defaultDevice();
    return device ? m_output.volume(*device) : std::nullopt;
}

bool Audio::setVolume(float volume, std::optional<platform::AudioOutput::Device> device)
{
    if (!device)
        device = m_output.defaultDevice();
    return device && m_output.setVolume(*device, std::clamp(volume, 0.0F, 1.0F));
}

void Audio::fadeOut(Seconds duration)
{
    if (m_fadeStarted)
        return;
    const std::optional<platform::AudioOutput::Device> device = m_output.defaultDevice();
    const std::optional<float> original = device ? m_output.volume(*device) : std::nullopt;
    if (!original) {
        Diagnostics::log(u"sleep timer fade unavailable: output device has no writable main volume"_s);
        return;
    }
    m_fadeDevice = device;
    m_fadeOriginalVolume = original;
    m_fadeStarted = m_clock.uptime();
    const Seconds length = std::max(duration, fadeStep);
    m_fadeTimer = m_clock.every(fadeStep, [this, length] { advanceFade(length); });
}

void Audio::advanceFade(Seconds length)
{
    const double progress = std::min((m_clock.uptime() - *m_fadeStarted) / length, 1.0);
    m_output.setVolume(*m_fadeDevice, std::clamp(float((1.0 - progress) * *m_fadeOriginalVolume), 0.0F, 1.0F));
    // The fade stays noted until it is cancelled, so that no second one starts from the faded volume.
    if (progress >= 1.0)
        m_fadeTimer.reset();
}

void Audio::cancelFade(bool restore)
{
    m_fadeTimer.reset();
    m_fadeStarted.reset();
    if (restore && m_fadeDevice && m_fadeOriginalVolume)
        m_output.setVolume(*m_fadeDevice, *m_fadeOriginalVolume);
    m_fadeDevice.reset();
    m_fadeOriginalVolume.reset();
}

} // namespace orlune::probes
