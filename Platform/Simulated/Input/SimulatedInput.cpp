#include "Platform/Simulated/Input/SimulatedInput.h"

#include "Platform/Simulated/SimulatedMac.h"
#include "Platform/Sound/WaveFile.h"
#include "Shared/Foundation/Text.h"

#include <QFileInfo>

#include <mutex>
#include <thread>

namespace orlune::platform {

namespace {

constexpr int notOpen = -536870195;
constexpr int simulatedError = -536870212;

class SimulatedInputGrab final : public InputGrab {
public:
    explicit SimulatedInputGrab(SimulatedMac &mac) : m_mac(mac), m_delivered(events().size())
    {
        connect(&mac, &SimulatedMac::changed, this, &SimulatedInputGrab::deliver);
    }
    ~SimulatedInputGrab() override { disable(); }

    bool enable() override
    {
        if (m_mac.fails(u"input.enable"_s))
            return false;
        const std::scoped_lock lock(m_mutex);
        m_enabled = true;
        m_mac.set(u"inputBlocked"_s, true);
        m_mac.set(u"inputGrabTaken"_s, false);
        return true;
    }

    bool isEnabled() const override
    {
        const std::scoped_lock lock(m_mutex);
        return m_enabled;
    }

    void disable() override
    {
        const std::scoped_lock lock(m_mutex);
        if (!std::exchange(m_enabled, false))
            return;
        m_mac.set(u"inputBlocked"_s, false);
        m_mac.record(u"input.release"_s);
    }

private:
    QJsonArray events() const { return m_mac.value(u"inputEvents").toArray(); }

    void deliver()
    {
        const QJsonArray list = events();
        if (list.size() < m_delivered)
            m_delivered = 0;
        while (isEnabled() && m_delivered < list.size()) {
            const QJsonObject entry = list.at(m_delivered++).toObject();
            const QString kind = entry.value(u"kind").toString();
            Event event;
            event.kind = kind == u"keyDown" ? Event::Kind::keyDown
                : kind == u"keyUp"          ? Event::Kind::keyUp
                                            : Event::Kind::other;
            event.keyCode = entry.value(u"keyCode").toInt(-1);
            emit received(event);
        }
        if (isEnabled() && m_mac.value(u"inputGrabTaken").toBool()) {
            disable();
            emit lost();
        }
        if (!isEnabled())
            m_delivered = list.size();
    }

    SimulatedMac &m_mac;
    mutable std::mutex m_mutex;
    bool m_enabled = false;
    qsizetype m_delivered;
};

} // namespace

bool SimulatedCapsLockKey::open()
{
    m_connected = !m_mac.fails(u"capsLock.connect"_s);
    return m_connected;
}

std::optional<bool> SimulatedCapsLockKey::readLock() const
{
    if (!m_connected || m_mac.fails(u"capsLock.read"_s))
        return std::nullopt;
    return lockFlag();
}

bool SimulatedCapsLockKey::lockFlag() const
{
    return m_mac.value(u"capsLock").toBool();
}

int SimulatedCapsLockKey::writeLock(bool on)
{
    if (!m_connected)
        return notOpen;
    if (m_mac.fails(u"capsLock.write"_s))
        return simulatedError;
    m_mac.record(u"capsLock.set"_s, {{u"on"_s, on}});
    m_mac.set(u"capsLock"_s, on);
    return 0;
}

bool SimulatedCapsLockKey::secureInputActive() const
{
    return m_mac.value(u"secureInput").toBool();
}

std::shared_ptr<InputGrab> SimulatedInputBlocker::grab()
{
    if (m_mac.fails(u"input.grab"_s))
        return nullptr;
    m_mac.record(u"input.grab"_s);
    return std::make_shared<SimulatedInputGrab>(m_mac);
}

InputBlocker::ListenCheck SimulatedInputBlocker::checkListening()
{
    if (m_mac.fails(u"inputTap.create"_s))
        return ListenCheck::refused;
    if (m_mac.fails(u"inputTap.enable"_s))
        return ListenCheck::inactive;
    m_mac.record(u"inputTap.check"_s);
    return ListenCheck::works;
}

std::optional<Seconds> SimulatedSoundOutput::duration(const QString &path) const
{
    if (const QJsonValue stated = m_mac.value(u"soundDuration"); stated.isDouble())
        return Seconds(stated.toDouble());
    const auto wave = WaveFile::read(path);
    return wave ? std::optional(wave->duration()) : std::nullopt;
}

bool SimulatedSoundOutput::play(const QString &path, float volume, const std::function<void(Seconds)> &started,
                                const std::atomic<bool> &stop)
{
    while (m_mac.fault(u"sound.play"_s) == u"hang" && !stop)
        std::this_thread::sleep_for(10ms);
    const auto length = duration(path);
    if (stop || m_mac.fails(u"sound.play"_s) || !length)
        return false;
    m_mac.record(u"sound.play"_s, {{u"file"_s, QFileInfo(path).fileName()}, {u"volume"_s, volume}});
    started(*length);
    const auto end = std::chrono::steady_clock::now() + Seconds(m_mac.value(u"soundPlaysFor").toDouble(0));
    while (!stop && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(5ms);
    return !stop;
}

} // namespace orlune::platform
