#include "Orlune/Components/Engine/Neighbours/HelperInstallation.h"
#include "Orlune/Components/Engine/Neighbours/SettingsSurface.h"
#include "Orlune/Components/Engine/Notifications/OrluneNotifications.h"
#include "Orlune/Components/Engine/Permissions/ComponentPermissions.h"
#include "Orlune/Components/Engine/Permissions/PermissionGatedEngine.h"
#include "Platform/Session/Notifications.h"
#include "Platform/Session/Permissions.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/Testing.h"

namespace orlune::test {

namespace {

using P = ComponentPermission;

class FakeSystem final : public platform::Permissions {
public:
    bool isAccessibilityTrusted() const override { return trusted; }
    bool locationServicesEnabled() const override { return true; }
    Location locationAuthorization() const override { return location; }
    void requestLocationAuthorization() override { ++locationRequests; }
    bool hasSettings() const override { return true; }
    bool openSettings(const QUrl &destination) override
    {
        opened.append(destination);
        return opens;
    }
    Result<> resetAll(const QString &) override { return {}; }

    bool trusted = false;
    Location location = Location::notDetermined;
    int locationRequests = 0;
    bool opens = true;
    QList<QUrl> opened;
};

/// Answers the authorisation at once, or holds the answer until the test gives it.
class FakeCenter final : public platform::Notifications {
public:
    explicit FakeCenter(TaskScope &scope) : m_scope(scope) { }

    QCoro::Task<Authorization> authorization() override
    {
        if (!holdAnswers)
            co_return status;
        co_return co_await m_scope.fromCallback<Authorization>([this](auto answer) { held.push_back(answer); });
    }
    QCoro::Task<Result<bool>> requestAuthorization() override
    {
        ++requests;
        co_return grantOnRequest;
    }
    QCoro::Task<Result<>> post(QString, QString, bool) override { co_return Result<>(); }

    void answer()
    {
        for (const auto &reply : std::exchange(held, {}))
            reply(status);
    }

    Authorization status = Authorization::notDetermined;
    bool holdAnswers = false;
    bool grantOnRequest = false;
    int requests = 0;
    std::vector<std::function<void(Authorization)>> held;

private:
    TaskScope &m_scope;
};

class FakeHelper final : public HelperInstallation {
public:
    State installState() const override { return state; }
    void refreshInstallState() override { }
    QCoro::Task<bool> isReachable() override { co_return reachable; }
    QCoro::Task<Result<>> install() override
    {
        ++installs;
        co_return Failure{u"not approved yet"_s};
    }
    QCoro::Task<Capability> capability(QString) override { co_return Capability{reachable, {}}; }

    State state = State::notInstalled;
    bool reachable = false;
    int installs = 0;
};

class FakeEngine final : public PermissionGatedEngine {
public:
    QCoro::Task<> enableAfterPermissionGrant(QString componentID) override
    {
        granted.append(componentID);
        if (!refuse)
            enabled.insert(componentID);
        co_return;
    }
    bool isEnabled(const QString &componentID) const override { return enabled.contains(componentID); }
    std::optional<QString> enablementReason(const QString &) const override { return reason; }
    bool isUnsupported(const QString &) const override { return false; }

    QStringList granted;
    QSet<QString> enabled;
    bool refuse = false;
    std::optional<QString> reason;
};

} // namespace

class PermissionGateTest : public ::testing::Test {
protected:
    PermissionGateTest() { gate.setEngine(&engine); }

    ManualClock clock;
    TaskScope scope{clock};
    FakeSystem system;
    FakeCenter center{scope};
    FakeHelper helper;
    OrluneNotifications notifications{center, clock};
    RememberedSettings settings;
    FakeEngine engine;
    ComponentPermissions gate{{clock, system, helper, notifications, settings}};
};

TEST_F(PermissionGateTest, AnAuthorisedNotificationPermissionIsFoundAndTheComponentSwitchedOnWithoutSetup)
{
    center.status = platform::Notifications::Authorization::provisional;
    EXPECT_TRUE(gate.interceptEnable(u"agentNotifications"_s, true));
    clock.settle();
    EXPECT_EQ(engine.granted, QStringList{u"agentNotifications"_s});
    EXPECT_FALSE(gate.setupPresented());
    EXPECT_EQ(gate.message(), u"Ready. Agent Notifications is enabled."_s);
    EXPECT_TRUE(gate.ready().contains(P::notifications));
}

TEST_F(PermissionGateTest, OptionalAndAbsentRequirementsPassStraightThrough)
{
    for (const QString &id : {u"capsLock"_s, u"finishWorkThenSleep"_s, u"custom:abc"_s})
        EXPECT_FALSE(gate.interceptEnable(id, true)) << id;
    EXPECT_FALSE(gate.setupPresented());
    EXPECT_TRUE(system.opened.isEmpty());
}

TEST_F(PermissionGateTest, CleaningLockIsOnlyToldThatAccessibilityIsReady)
{
    EXPECT_TRUE(gate.interceptEnable(u"cleaningLock"_s, true));
    EXPECT_TRUE(gate.isSettingUp(u"cleaningLock"_s));
    EXPECT_EQ(gate.currentPermission(), P::accessibility);
    EXPECT_EQ(system.opened, QList<QUrl>{ComponentPermissionTexts::settingsURL(P::accessibility)});
    EXPECT_EQ(settings.openedTab, u"components"_s);

    gate.panelWillHide(); // the user is in System Settings: the setup stays
    EXPECT_TRUE(gate.setupPresented());

    system.trusted = true;
    gate.applicationDidBecomeActive();
    clock.settle();
    const QString ready = u"Accessibility is ready. Turn Cleaning Lock on when you are ready to lock input."_s;
    EXPECT_TRUE(engine.granted.isEmpty());
    EXPECT_FALSE(gate.setupPresented());
    EXPECT_EQ(gate.message(), ready);
    EXPECT_EQ(settings.cleaningLockMessage, ready);
    EXPECT_EQ(settings.enablementNotice, ready);
}

TEST_F(PermissionGateTest, LocationIsAskedForOnceThenSentToSettingsAndOnlyAlwaysCounts)
{
    EXPECT_TRUE(gate.interceptEnable(u"armOnWiFi"_s, true));
    EXPECT_EQ(gate.currentPermission(), P::location);
    EXPECT_TRUE(system.opened.isEmpty());

    gate.requestCurrent();
    gate.requestCurrent(); // still checking: ignored
    clock.settle();
    EXPECT_EQ(system.locationRequests, 1);

    system.location = platform::Permissions::Location::authorizedWhenInUse;
    gate.locationAuthorizationChanged();
    clock.settle();
    EXPECT_TRUE(gate.setupPresented());
    EXPECT_EQ(gate.message(), u"Not enabled yet. Complete the step above, then choose Check Again."_s);

    gate.requestCurrent();
    clock.settle();
    EXPECT_EQ(system.opened, QList<QUrl>{ComponentPermissionTexts::settingsURL(P::location)});

    system.location = platform::Permissions::Location::authorizedAlways;
    gate.applicationDidBecomeActive();
    clock.settle();
    EXPECT_EQ(engine.granted, QStringList{u"armOnWiFi"_s});
    EXPECT_FALSE(gate.setupPresented());
}

TEST_F(PermissionGateTest, ALateAnswerAfterANewerIntentChangesNothing)
{
    center.holdAnswers = true;
    center.status = platform::Notifications::Authorization::authorized;
    EXPECT_TRUE(gate.interceptEnable(u"bagCheck"_s, true));
    clock.settle();
    EXPECT_FALSE(gate.interceptEnable(u"capsLock"_s, true)); // a newer intent
    center.answer();
    clock.settle();
    EXPECT_TRUE(engine.granted.isEmpty());

    EXPECT_TRUE(gate.interceptEnable(u"bagCheck"_s, true));
    EXPECT_FALSE(gate.interceptEnable(u"bagCheck"_s, false));
    EXPECT_EQ(gate.pendingEnable(), std::nullopt);
    center.answer();
    clock.settle();
    EXPECT_TRUE(engine.granted.isEmpty());
}

TEST_F(PermissionGateTest, ClosingThePanelWithoutAHandoffCancelsThePendingEnable)
{
    EXPECT_TRUE(gate.interceptEnable(u"armOnWiFi"_s, true));
    gate.panelWillHide();
    EXPECT_FALSE(gate.setupPresented());
    EXPECT_EQ(gate.pendingEnable(), std::nullopt);
}

TEST_F(PermissionGateTest, TheHelperSetupInstallsOrSendsTheUserToApproveIt)
{
    EXPECT_TRUE(gate.interceptEnable(u"fanBoost"_s, true));
    EXPECT_EQ(gate.currentPermission(), P::helper);
    EXPECT_TRUE(system.opened.isEmpty());
    gate.requestCurrent();
    clock.settle();
    EXPECT_EQ(helper.installs, 1);
    EXPECT_EQ(gate.message(), u"Not enabled yet. Complete the step above, then choose Check Again."_s);

    helper.state = HelperInstallation::State::requiresApproval;
    gate.requestCurrent();
    clock.settle();
    EXPECT_EQ(helper.installs, 1);
    EXPECT_EQ(system.opened, QList<QUrl>{ComponentPermissionTexts::settingsURL(P::helper)});

    helper.state = HelperInstallation::State::installed; // registered, but it does not answer
    EXPECT_TRUE(gate.interceptEnable(u"fanBoost"_s, true));
    clock.settle();
    EXPECT_TRUE(gate.isSettingUp(u"fanBoost"_s));
    EXPECT_FALSE(gate.ready().contains(P::helper));

    helper.reachable = true;
    engine.refuse = true;
    engine.reason = u"this Mac has no fans that the helper can drive"_s;
    gate.applicationDidBecomeActive();
    clock.settle();
    EXPECT_EQ(gate.message(), *engine.reason);
    EXPECT_EQ(settings.enablementNotice, *engine.reason);
    EXPECT_FALSE(gate.setupPresented());
}

TEST_F(PermissionGateTest, ShowingRequirementsReviewsAComponentThatHasEverything)
{
    settings.detail = u"capsLock"_s;
    gate.showRequirements(u"capsLock"_s);
    clock.settle();
    EXPECT_TRUE(gate.reviewOnly());
    EXPECT_TRUE(gate.isSettingUp(u"capsLock"_s));
    EXPECT_EQ(gate.message(), u"Everything this component needs is ready. Choose Done to close setup."_s);

    settings.detail = u"armOnWiFi"_s;
    gate.showRequirements(u"armOnWiFi"_s);
    clock.settle();
    EXPECT_FALSE(gate.reviewOnly());
    EXPECT_EQ(gate.currentPermission(), P::location);

    gate.cancel();
    gate.showRequirements(u"bagCheck"_s); // not the page shown
    clock.settle();
    EXPECT_FALSE(gate.setupPresented());
}

TEST_F(PermissionGateTest, ASystemSettingsThatCannotOpenIsSaid)
{
    system.opens = false;
    EXPECT_FALSE(gate.requireAccessibility(u"cleaningLock"_s));
    EXPECT_EQ(gate.message(), u"Could not open System Settings. Open it manually and follow the instructions above."_s);
    system.trusted = true;
    EXPECT_TRUE(gate.requireAccessibility(u"cleaningLock"_s));
}

} // namespace orlune::test
