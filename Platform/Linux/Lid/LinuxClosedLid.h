#pragma once

#include "Platform/Lid/Backlight.h"
#include "Platform/Lid/Displays.h"
#include "Platform/Lid/HingeSensor.h"
#include "Platform/Lid/Lid.h"
#include "Platform/Lid/ScreenLock.h"
#include "Platform/Power/SleepNotices.h"
#include "Shared/Foundation/FileDescriptor.h"

#include <QThreadPool>

#include <mutex>

namespace orlune::platform {

/// No Linux machine reports its hinge.
class LinuxHingeSensor final : public HingeSensor {
public:
    bool canHaveSensor() const override { return false; }
    Opening open() override;
    void close() override { }
};

/// The login manager's PrepareForSleep, and a delay lock that holds each sleep until it is allowed. The lock goes
/// with every sleep, so it is taken again at each wake.
class LinuxSleepNotices final : public SleepNotices {
    Q_OBJECT
public:
    bool registerForNotices() override;
    void unregister() override;
    bool isRegistered() const override { return m_registered; }
    void allowSleep(Token token) override;

private slots:
    void prepareForSleep(bool sleeping);

private:
    bool takeDelayLock();

    bool m_registered = false;
    FileDescriptor m_delayLock;
    Token m_lastToken = 0;
};

/// The lock of the user's login session.
class LinuxScreenLock final : public ScreenLock {
public:
    std::optional<int> lockNow() override;
    /// The session's locked hint, which the lock screens of the desktops keep.
    std::optional<bool> isLocked() const override;
};

/// /sys/class/drm for the connected screens, and the X server's power management to put them to sleep. The X server
/// does not say when the displays sleep or wake by themselves. Power management that the user had turned off is
/// turned on only to sleep the displays, and off again when the lid opens, as the displays wake then.
class LinuxDisplays final : public Displays {
public:
    /// The connectors are read from the folder, /sys/class/drm unless a test says otherwise.
    explicit LinuxDisplays(const Lid &lid, QString drmFolder = QStringLiteral("/sys/class/drm"));
    ~LinuxDisplays() override;

    std::optional<int> externalCount() const override;
    ChildProcess::Outcome sleepNow(Seconds timeout) override;

private:
    void putBackPowerManagement();

    QString m_drmFolder;
    std::mutex m_powerManagement;
    /// Guarded by `m_powerManagement`: a display sleep turned the power management on.
    bool m_turnedOnToSleep = false;
    /// The X server is never waited for on the main thread.
    QThreadPool m_background;
};

/// /sys/class/backlight, written directly where we may, otherwise through the user's login session.
class LinuxBacklight final : public Backlight {
public:
    std::optional<Display> builtInDisplay() const override;
    std::optional<Level> read(const Display &display) const override;
    bool write(const Display &display, qint64 raw) override;
};

} // namespace orlune::platform
