#pragma once

#include "Platform/Input/CapsLockKey.h"
#include "Platform/Input/InputBlocker.h"
#include "Platform/Sound/SoundOutput.h"

namespace orlune::platform {

class SimulatedMac;

/// "capsLock" is the lock; "secureInput" a password field that holds the keyboard.
class SimulatedCapsLockKey final : public CapsLockKey {
public:
    explicit SimulatedCapsLockKey(SimulatedMac &mac) : m_mac(mac) { }

    bool open() override;
    void close() override { m_connected = false; }
    std::optional<bool> readLock() const override;
    bool lockFlag() const override;
    int writeLock(bool on) override;
    bool secureInputActive() const override;

private:
    SimulatedMac &m_mac;
    bool m_connected = false;
};

/// While input is grabbed, "inputBlocked" is true and each new entry of the list "inputEvents",
/// {"kind": "keyDown", "keyCode": 53}, is one event; "inputGrabTaken" set to true takes the grab away.
class SimulatedInputBlocker final : public InputBlocker {
public:
    explicit SimulatedInputBlocker(SimulatedMac &mac) : m_mac(mac) { }

    std::shared_ptr<InputGrab> grab() override;
    ListenCheck checkListening() override;

private:
    SimulatedMac &m_mac;
};

/// Plays nothing: notes the file, and takes "soundPlaysFor" seconds of real time (0 when absent). "soundDuration"
/// stands for the length of every file.
class SimulatedSoundOutput final : public SoundOutput {
public:
    explicit SimulatedSoundOutput(SimulatedMac &mac) : m_mac(mac) { }

    std::optional<Seconds> duration(const QString &path) const override;
    bool play(const QString &path, float volume, const std::function<void(Seconds)> &started,
              const std::atomic<bool> &stop) override;

private:
    SimulatedMac &m_mac;
};

} // namespace orlune::platform
