#pragma once

#include "Platform/Lid/Backlight.h"
#include "Platform/Lid/Displays.h"
#include "Platform/Lid/HingeSensor.h"
#include "Platform/Lid/ScreenLock.h"
#include "Platform/Power/SleepNotices.h"

namespace orlune::platform {

class SimulatedMac;

/// "hinge" (false: no sensor) and "hingeReports", a list to which each new entry is one report, either a string of
/// hexadecimal bytes or {"bytes", "reportID", "result"}.
class SimulatedHingeSensor final : public HingeSensor {
public:
    explicit SimulatedHingeSensor(SimulatedMac &mac);

    bool canHaveSensor() const override { return true; }
    Opening open() override;
    void close() override;

private:
    void deliverNewReports();

    SimulatedMac &m_mac;
    bool m_open = false;
    qsizetype m_delivered = 0;
};

/// Each new value of "sleepRequest" is one sleep with that token; each rise of "wakes" is one wake.
class SimulatedSleepNotices final : public SleepNotices {
public:
    explicit SimulatedSleepNotices(SimulatedMac &mac);

    bool registerForNotices() override;
    void unregister() override { m_registered = false; }
    bool isRegistered() const override { return m_registered; }
    void allowSleep(Token token) override;

private:
    void notice();

    SimulatedMac &m_mac;
    bool m_registered = false;
    QJsonValue m_lastRequest;
    qint64 m_lastWakes = 0;
};

/// Sets "screenLocked"; "lockScreenResult" is the answer. Unlocked while "screenLocked" is absent.
class SimulatedScreenLock final : public ScreenLock {
public:
    explicit SimulatedScreenLock(SimulatedMac &mac) : m_mac(mac) { }

    std::optional<int> lockNow() override;
    std::optional<bool> isLocked() const override;

private:
    SimulatedMac &m_mac;
};

/// "externalDisplays"; putting them to sleep sets "displaysAsleep", which opening the lid clears, as on a Mac.
class SimulatedDisplays final : public Displays {
public:
    explicit SimulatedDisplays(SimulatedMac &mac);

    std::optional<int> externalCount() const override;
    ChildProcess::Outcome sleepNow(Seconds timeout) override;

private:
    SimulatedMac &m_mac;
    bool m_asleep = false;
};

/// "builtInDisplay" (false: none), "brightness" and "brightnessMaximum", in raw steps.
class SimulatedBacklight final : public Backlight {
public:
    explicit SimulatedBacklight(SimulatedMac &mac) : m_mac(mac) { }

    std::optional<Display> builtInDisplay() const override;
    std::optional<Level> read(const Display &display) const override;
    bool write(const Display &display, qint64 raw) override;

private:
    SimulatedMac &m_mac;
};

} // namespace orlune::platform
