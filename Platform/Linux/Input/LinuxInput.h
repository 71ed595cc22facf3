#pragma once

#include "Platform/Input/CapsLockKey.h"
#include "Platform/Input/InputBlocker.h"
#include "Platform/Linux/X11Display.h"
#include "Platform/Sound/SoundOutput.h"

#include <QSocketNotifier>

#include <memory>
#include <optional>

namespace orlune::platform {

/// The X keyboard extension's lock modifier, kept as the server's events tell of it on one connection; without X,
/// the keyboard's Caps Lock light.
class LinuxCapsLockKey final : public CapsLockKey {
public:
    ~LinuxCapsLockKey() override;

    bool open() override;
    void close() override;
    bool tellsChanges() const override { return m_x11.has_value(); }
    std::optional<bool> readLock() const override;
    bool lockFlag() const override;
    int writeLock(bool on) override;
    bool secureInputActive() const override { return false; }

private:
    /// Takes in what the server has sent, which also comes in with the replies to our own requests.
    void readEvents();

    std::optional<X11Display> m_x11;
    std::unique_ptr<QSocketNotifier> m_notifier;
    int m_keyboardEvent = 0;
    bool m_locked = false;
};

/// Active grabs of the X keyboard and pointer, each on a connection of its own, so that taking one away never
/// touches another.
class LinuxInputBlocker final : public InputBlocker {
public:
    std::shared_ptr<InputGrab> grab() override;
    ListenCheck checkListening() override;
};

/// The sound server, which PipeWire speaks as well.
class LinuxSoundOutput final : public SoundOutput {
public:
    std::optional<Seconds> duration(const QString &path) const override;
    bool play(const QString &path, float volume, const std::function<void(Seconds)> &started,
              const std::atomic<bool> &stop) override;
};

} // namespace orlune::platform
