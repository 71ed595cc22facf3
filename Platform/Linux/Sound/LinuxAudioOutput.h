#pragma once

#include "Platform/Sound/AudioOutput.h"
#include "Shared/Foundation/Clock.h"

#include <memory>

namespace orlune::platform {

/// The sound server's default sink, which PipeWire offers too. Its state is kept in memory from the server's events;
/// the connection is made on first use and made again after the server went away.
class LinuxAudioOutput final : public AudioOutput {
public:
    explicit LinuxAudioOutput(Clock &clock);
    ~LinuxAudioOutput() override;

    std::optional<Device> defaultDevice() const override;
    std::optional<bool> isMuted(Device device) const override;
    bool setMuted(Device device, bool muted) override;
    std::optional<float> volume(Device device) const override;
    bool setVolume(Device device, float volume) override;

private:
    class Server;

    Server &server() const;

    Clock &m_clock;
    mutable std::unique_ptr<Server> m_server;
    mutable std::optional<Uptime> m_lastAttempt;
};

} // namespace orlune::platform
