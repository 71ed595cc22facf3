#pragma once

#include "Orlune/Components/Engine/ComponentEngine.h"
#include "Orlune/Components/Engine/Facts/AgentActivity.h"
#include "Orlune/Components/Engine/Facts/EngineProbes.h"
#include "Orlune/Components/Engine/Facts/LidAccessories.h"
#include "Orlune/Components/Engine/Neighbours/HelperInstallation.h"
#include "Orlune/Components/Engine/Neighbours/SettingsSurface.h"
#include "Orlune/Components/Engine/Notifications/OrluneNotifications.h"
#include "Orlune/Components/Engine/Permissions/ComponentPermissions.h"
#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Protected/ProtectedSettings.h"
#include "Orlune/Support/UserDefaults.h"
#include "Platform/Session/Notifications.h"
#include "Platform/Session/Permissions.h"
#include "Platform/Simulated/SimulatedMachine.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/TestMac.h"
#include "Tests/Support/Testing.h"

namespace orlune::test {

class FakeAgents final : public AgentActivity {
public:
    QList<AgentWork> threads() const override { return current; }
    QList<AgentWork> finishedThreads() const override { return finishedList; }
    int workingCount() const override { return int(std::ranges::count_if(current, &AgentWork::working)); }
    int waitingCount() const override { return int(std::ranges::count_if(current, &AgentWork::waiting)); }
    bool needsDisplay(Date, Seconds) const override { return screenNeeded; }

    void work(const QString &id) { set(id, true, false); }
    void wait(const QString &id) { set(id, false, true); }
    void idle(const QString &id) { set(id, false, false); }

    QList<AgentWork> current;
    QList<AgentWork> finishedList;
    bool screenNeeded = false;

private:
    void set(const QString &id, bool working, bool waiting)
    {
        current.removeIf([&](const AgentWork &thread) { return thread.id == id; });
        current.append({id, id.section(u'-', 0, 0), id.section(u'-', 1).toInt(), working, waiting});
    }
};

class FakeProbes final : public EngineProbes {
public:
    bool networkBusy() override { return busyNetwork; }
    int remoteSessions() override { return sessions; }
    QSet<QString> currentJobIDs() override { return jobs; }
    std::optional<QString> currentSSID() override { return ssid; }
    bool isApplicationRunning(const QString &bundleID) override { return runningApps.contains(bundleID); }
    bool isFrontmost(const AgentWork &thread) override { return frontmost.contains(thread.id); }
    void runShortcut(const QString &name) override { shortcuts.append(name); }

    std::optional<MuteSnapshot> muteSnapshot() override
    {
        if (!audioReadable)
            return std::nullopt;
        return MuteSnapshot{7, muted};
    }
    bool setMuted(bool value, std::uint32_t) override
    {
        if (!audioWritable)
            return false;
        muted = value;
        return true;
    }
    void fadeOut(Seconds duration) override
    {
        if (!fading)
            fading = duration;
    }
    void cancelFade(bool) override
    {
        if (fading)
            ++fadesRestored;
        fading.reset();
    }

    bool bluetoothIsControllable() override { return bluetoothPresent; }
    std::optional<bool> bluetoothPowerState() override
    {
        return bluetoothPresent ? std::optional(bluetoothOn) : std::nullopt;
    }
    void setBluetoothPower(bool on) override
    {
        if (bluetoothObeys)
            bluetoothOn = on;
    }

    QStringList externalVolumeIDs() override { return volumes; }
    QCoro::Task<QStringList> ejectForSleep(QSet<QString> excluding) override
    {
        ejectRequests.append(excluding);
        co_return ejectFailures;
    }
    void remountEjectedIfWanted() override { ++remounts; }
    bool hasExternalDisplay() override { return externalDisplay; }
    QCoro::Task<bool> requestSleep() override
    {
        ++sleepRequests;
        co_return sleepAllowed;
    }

    bool busyNetwork = false;
    int sessions = 0;
    QSet<QString> jobs;
    std::optional<QString> ssid;
    QSet<QString> runningApps;
    QSet<QString> frontmost;
    QStringList shortcuts;
    bool audioReadable = true, audioWritable = true, muted = false;
    std::optional<Seconds> fading;
    int fadesRestored = 0;
    bool bluetoothPresent = true, bluetoothOn = true, bluetoothObeys = true;
    QStringList volumes;
    QList<QSet<QString>> ejectRequests;
    QStringList ejectFailures;
    int remounts = 0;
    bool externalDisplay = false;
    int sleepRequests = 0;
    bool sleepAllowed = true;
};

class FakeAccessories final : public LidAccessories {
public:
    void startCapsLockWatching() override { capsLockWatching = true; }
    void stopCapsLockWatching() override { capsLockWatching = false; }
    void installTypingFilter(bool) override { }
    bool beginCleaningLock(int seconds) override
    {
        lockSeconds.append(seconds);
        locked = lockSucceeds;
        return lockSucceeds;
    }
    QString cleaningLockFailureReason() const override { return u"The input could not be locked."_s; }
    void endCleaningLock() override
    {
        if (std::exchange(locked, false) && cleaningLockEnded)
            cleaningLockEnded();
    }
    bool cleaningLockActive() const override { return locked; }
    void setCloseSoundEnabled(bool enabled) override { closeSound = enabled; }
    void prepareCloseSound() override { }
    QCoro::Task<> waitForCloseSound(Seconds) override { co_return; }

    bool capsLockWatching = false;
    QList<int> lockSeconds;
    bool lockSucceeds = true;
    bool locked = false;
    bool closeSound = false;
};

class InstalledHelper final : public HelperInstallation {
public:
    State installState() const override { return installed ? State::installed : State::notInstalled; }
    void refreshInstallState() override { }
    QCoro::Task<bool> isReachable() override { co_return installed; }
    QCoro::Task<Result<>> install() override { co_return Result<>(); }
    QCoro::Task<Capability> capability(QString) override { co_return Capability{installed, u"not here"_s}; }

    bool installed = true;
};

/// Grants what the test says, and answers each helper gate when the test says so.
class FakeProtected final : public ProtectedSettings {
public:
    explicit FakeProtected(TaskScope &scope) : m_scope(scope) { }

    QCoro::Task<bool> gateEnablement(QString componentID) override
    {
        ++gateRequests;
        const bool allowed = co_await m_scope.fromCallback<bool>([this](auto answer) { held.push_back(answer); });
        if (!allowed)
            refuse(componentID, u"this Mac cannot do that"_s);
        co_return allowed;
    }
    void answer(bool allowed)
    {
        for (const auto &reply : std::exchange(held, {}))
            reply(allowed);
    }
    void restore(const QString &componentID, const QString &) override { restored.append(componentID); }
    void applyPersistent(const QSet<QString> &) override { ++persistentApplications; }
    void startSessionApplication() override { ++sessionApplications; }
    void restoreSessionScoped(const QString &reason, const QSet<QString> &) override { sessionRestores.append(reason); }
    QCoro::Task<> bootstrap() override { co_return; }
    void beginShutdown() override { }
    QCoro::Task<bool> awaitShutdownRestoration(double) override { co_return true; }

    int gateRequests = 0;
    std::vector<std::function<void(bool)>> held;
    QStringList restored;
    int persistentApplications = 0;
    int sessionApplications = 0;
    QStringList sessionRestores;

private:
    TaskScope &m_scope;
};

class GrantingSystem final : public platform::Permissions {
public:
    bool isAccessibilityTrusted() const override { return trusted; }
    bool locationServicesEnabled() const override { return true; }
    Location locationAuthorization() const override { return Location::authorizedAlways; }
    void requestLocationAuthorization() override { }
    bool hasSettings() const override { return settingsPlace; }
    bool openSettings(const QUrl &) override { return settingsPlace; }
    Result<> resetAll(const QString &) override { return {}; }

    bool trusted = true;
    bool settingsPlace = true;
};

class AuthorisedCenter final : public platform::Notifications {
public:
    QCoro::Task<Authorization> authorization() override { co_return Authorization::authorized; }
    QCoro::Task<Result<bool>> requestAuthorization() override { co_return true; }
    QCoro::Task<Result<>> post(QString, QString, bool) override { co_return Result<>(); }
};

/// The component engine on the real power engine and a simulated Mac, with the facts that the test sets; a test may
/// take facilities away from the machine.
class EngineTest : public ::testing::Test {
protected:
    explicit EngineTest(platform::Facilities facilities = platform::Facilities::all());
    ~EngineTest() override;

    void enable(const QStringList &ids);
    void closeLid();
    void openLid();
    void setOnBattery(bool onBattery);
    /// Lets the engine's own timer tick.
    void pass(Seconds duration) { clock.advance(duration); }
    bool wasNotified(const QString &title) const { return notifications.contains(title); }

    ManualClock clock;
    TestMac mac;
    UserDefaults defaults;
    std::unique_ptr<platform::Machine> machine;
    PowerEngine power;
    TaskScope scope{clock};
    FakeAgents agents;
    FakeProbes probes;
    FakeAccessories accessories;
    FakeProtected protectedSettings{scope};
    InstalledHelper helper;
    PasswordAfterClose passwordAfterClose;
    SleepUntilReset sleepUntilReset;
    RememberedSettings settings;
    GrantingSystem system;
    AuthorisedCenter center;
    OrluneNotifications orluneNotifications{center, clock};
    ComponentPermissions permissions{{clock, system, helper, orluneNotifications, settings}};
    QStringList notifications;
    std::unique_ptr<ComponentEngine> engine;
};

} // namespace orlune::test
