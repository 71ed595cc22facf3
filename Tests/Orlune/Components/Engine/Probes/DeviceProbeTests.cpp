#include "Platform/Session/Notifications.h"
#include "Platform/Session/Permissions.h"
#include "Tests/Orlune/Components/Engine/Probes/ProbeFixture.h"

namespace orlune::test {

namespace {

double volumeOf(const TestMac &mac)
{
    return mac.value(u"audio")[u"volume"].toDouble();
}

} // namespace

TEST_F(ProbeTest, MutingNeedsADeviceWhoseFlagCanBeRead)
{
    mac.change(R"({"audio": {"device": 7, "muted": false, "volume": 0.5}})");
    EXPECT_EQ(probes.audio.muteSnapshot(), (probes::Audio::MuteSnapshot{7, false}));
    EXPECT_TRUE(probes.audio.setMuted(true, 7));
    EXPECT_EQ(probes.audio.isMuted(), true);
    EXPECT_FALSE(probes.audio.setMuted(false, 8)) << "another device";

    mac.setFault(u"audio.isMuted"_s, u"fail"_s);
    EXPECT_EQ(probes.audio.muteSnapshot(), std::nullopt);
    mac.change(R"({"faults": {}, "audio": {"device": 0}})");
    EXPECT_EQ(probes.audio.isMuted(), std::nullopt);
}

TEST_F(ProbeTest, VolumesAreClampedAndFadesRunOnceUntilCancelled)
{
    mac.change(R"({"audio": {"device": 7, "volume": 0.8}})");
    EXPECT_TRUE(probes.audio.setVolume(-0.5F));
    EXPECT_EQ(volumeOf(mac), 0.0);
    EXPECT_TRUE(probes.audio.setVolume(0.8F));

    probes.audio.fadeOut(10s);
    clock.advance(5s);
    EXPECT_NEAR(volumeOf(mac), 0.4, 0.01);
    mac.change(R"({"audio": {"device": 7, "volume": 0.3}})");
    probes.audio.fadeOut(1s);
    clock.advance(5s);
    EXPECT_EQ(volumeOf(mac), 0.0) << "the first fade went on, from its own start";

    probes.audio.fadeOut(1s);
    clock.advance(2s);
    EXPECT_EQ(volumeOf(mac), 0.0) << "a finished fade still stands until it is cancelled";
    probes.audio.cancelFade(true);
    EXPECT_NEAR(volumeOf(mac), 0.8, 1e-6);

    probes.audio.fadeOut(0s);
    clock.advance(100ms);
    EXPECT_EQ(volumeOf(mac), 0.0) << "a fade takes a tenth of a second at least";
    probes.audio.cancelFade(false);
    EXPECT_EQ(volumeOf(mac), 0.0);
}

TEST_F(ProbeTest, AFadeWithoutAVolumeSaysSo)
{
    mac.change(R"({"audio": {"volume": null}})");
    probes.audio.fadeOut(30s);
    EXPECT_FALSE(probes.audio.isFading());
    EXPECT_TRUE(logged(u"sleep timer fade unavailable: output device has no writable main volume"_s));
}

TEST_F(ProbeTest, BluetoothDoesNothingWithoutAController)
{
    EXPECT_EQ(probes.bluetooth.powerState(), true);
    probes.bluetooth.setPower(false);
    EXPECT_EQ(probes.bluetooth.powerState(), false);

    mac.change(R"({"bluetooth": {"controllable": false}})");
    EXPECT_FALSE(probes.bluetooth.isControllable());
    EXPECT_EQ(probes.bluetooth.powerState(), std::nullopt);
    probes.bluetooth.setPower(true);
    EXPECT_EQ(mac.effects(u"bluetooth.setPower"_s).size(), 1);
}

TEST_F(ProbeTest, AnExternalDisplayIsAssumedWhenTheDisplaysCannotBeListed)
{
    const std::pair<std::optional<int>, bool> cases[] = {{0, false}, {1, true}, {std::nullopt, true}};
    for (const auto &[count, external] : cases) {
        externalDisplays = count;
        EXPECT_EQ(probes.displayTopology.hasExternalDisplay(), external);
    }
}

TEST_F(ProbeTest, ASleepRequestDropsOurOwnBlocksFirstAndARefusalIsLogged)
{
    QStringList steps;
    probes.system.setDropOwnBlocks([&] { steps << u"dropped"_s; });
    EXPECT_TRUE(await(probes.system.sleep()));
    EXPECT_EQ(steps, QStringList{u"dropped"_s});
    EXPECT_EQ(mac.effects(u"system.sleep"_s).size(), 1);

    mac.setFault(u"system.sleep"_s, u"fail"_s);
    EXPECT_FALSE(await(probes.system.sleep()));
    EXPECT_TRUE(logged(u"sleep request refused by macOS: -1"_s));
    mac.setFault(u"system.sleep"_s, u"unavailable"_s);
    EXPECT_FALSE(await(probes.system.sleep()));
    EXPECT_TRUE(logged(u"sleep request failed: power management connection unavailable"_s));
    EXPECT_EQ(mac.effects(u"system.sleep"_s).size(), 1);
}

class VolumesTest : public ProbeTest {
protected:
    VolumesTest()
    {
        mac.change(R"({"volumes": [
            {"device": "disk4s1", "name": "Backup", "uuid": "U-1"},
            {"device": "disk5s1", "name": "Photos"},
            {"device": "disk1s1", "name": "Macintosh HD", "internal": true},
            {"device": "disk6s1", "name": "Share", "local": false},
            {"device": "disk7s1", "name": "Recovery", "hidden": true},
            {"device": "disk8s1", "name": "Odd", "internal": null},
            {"device": "disk9s1", "name": "Gone", "mounted": false}]})");
    }

    QStringList ejectForSleep(const QSet<QString> &excluded, const std::function<bool()> &stillWanted)
    {
        auto task = probes.volumes.ejectForSleep(excluded, stillWanted);
        clock.settle();
        return await(std::move(task));
    }

    QStringList mounted() const
    {
        QStringList names;
        for (const QJsonValue volume : mac.value(u"volumes").toArray()) {
            if (volume[u"mounted"].toBool(true))
                names << volume[u"name"].toString();
        }
        return names;
    }
};

TEST_F(VolumesTest, OnlyMountedLocalExternalVolumesAreListedAndKnownByUuidOrPath)
{
    QStringList identifiers;
    for (const platform::Volume &volume : probes.volumes.external())
        identifiers << probes::Volumes::identifier(volume);
    EXPECT_EQ(identifiers, (QStringList{u"U-1"_s, u"/Volumes/Photos"_s}));

    EXPECT_EQ(probes.volumes.ejectCandidates({u"/Volumes/Photos"_s}),
              (QList<probes::Volumes::EjectCandidate>{{u"disk4s1"_s, u"/Volumes/Backup"_s, u"Backup"_s}}));
}

TEST_F(VolumesTest, EjectingStopsWhenTheSessionChangesAndKeepsWhatWasEjected)
{
    int asked = 0;
    const QStringList failures = ejectForSleep({}, [&] { return ++asked == 1; });
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(mounted(), (QStringList{u"Photos"_s, u"Macintosh HD"_s, u"Share"_s, u"Recovery"_s, u"Odd"_s}));
    EXPECT_TRUE(logged(u"ejected Backup for sleep"_s));
    EXPECT_TRUE(logged(u"eject on sleep stopped: session state changed"_s));
    EXPECT_EQ(defaults.strings(u"ejectOnSleep.ejectedNames"_s), QStringList{u"Backup"_s});
}

TEST_F(VolumesTest, ADriveThatWillNotGoIsReportedAndABackupStopsEverything)
{
    mac.setFault(u"volume.eject"_s, u"fail"_s);
    EXPECT_EQ(ejectForSleep({u"U-1"_s}, [] { return true; }), QStringList{u"Photos"_s});
    EXPECT_FALSE(defaults.contains(u"ejectOnSleep.ejectedNames"_s));

    mac.change(u"backupRunning"_s, true);
    EXPECT_TRUE(ejectForSleep({}, [] { return true; }).isEmpty());
    EXPECT_TRUE(logged(u"eject on sleep skipped: Time Machine running or status unavailable"_s));
    mac.change(R"({"backupRunning": false, "faults": {"backup.status": "fail"}})");
    EXPECT_TRUE(ejectForSleep({}, [] { return true; }).isEmpty());
    EXPECT_TRUE(mac.effects(u"volume.eject"_s).isEmpty());
}

TEST_F(VolumesTest, TheRemountPicksTheDriveByItsNameAndSaysWhenItFailed)
{
    // Names come from the drives, so one that reads like an option is only ever compared.
    mac.change(R"({"volumes": [
        {"device": "disk4s1", "name": "-rf", "mounted": false},
        {"device": "disk5s1", "name": "Photos", "mounted": false}]})");
    defaults.setStrings(u"ejectOnSleep.ejectedNames"_s, {u"-rf"_s, u"Missing"_s, u"Photos"_s});
    mac.setFault(u"volume.mount"_s, u""_s);
    probes.volumes.remountEjectedIfWanted();
    EXPECT_FALSE(defaults.contains(u"ejectOnSleep.ejectedNames"_s));
    ASSERT_TRUE(eventually([&] { return logged(u"remount Photos: ok"_s); }));
    EXPECT_TRUE(logged(u"remount -rf: ok"_s));
    EXPECT_TRUE(logged(u"remount Missing: failed"_s));
    EXPECT_EQ(mounted(), (QStringList{u"-rf"_s, u"Photos"_s}));
    EXPECT_EQ(mac.effects(u"volume.mount"_s)[0][u"device"], u"disk4s1"_s);

    mac.change(R"({"volumes": [{"device": "disk4s1", "name": "Backup", "mounted": false}]})");
    mac.setFault(u"volume.mount"_s, u"fail"_s);
    defaults.setStrings(u"ejectOnSleep.ejectedNames"_s, {u"Backup"_s});
    probes.volumes.remountEjectedIfWanted();
    ASSERT_TRUE(eventually([&] { return logged(u"remount Backup: failed"_s); }));
    EXPECT_FALSE(logged(u"remount Backup: ok"_s));
}

TEST_F(VolumesTest, DrivesLeftEjectedByChoiceAreOnlyCounted)
{
    defaults.set(u"ejectOnSleep.remount"_s, false);
    defaults.setStrings(u"ejectOnSleep.ejectedNames"_s, {u"Backup"_s, u"Photos"_s});
    probes.volumes.remountEjectedIfWanted();
    EXPECT_FALSE(defaults.contains(u"ejectOnSleep.ejectedNames"_s));
    EXPECT_TRUE(logged(u"eject on sleep: 2 drive(s) stay ejected by choice"_s));
    clock.settle();
    EXPECT_TRUE(mac.effects(u"volume.mount"_s).isEmpty());
}

} // namespace orlune::test

namespace orlune::test {

TEST_F(ProbeTest, ThePermissionGateSeesTheMachinesPermissionsAndNotifications)
{
    mac.change(R"({"locationAuthorization": "notDetermined", "locationRequestAnswer": "authorizedWhenInUse",
                   "notificationAuthorization": "provisional"})");
    platform::Permissions &permissions = machine->permissions();
    using Location = platform::Permissions::Location;
    permissions.requestLocationAuthorization();
    EXPECT_TRUE(eventually([&] { return permissions.locationAuthorization() == Location::authorizedWhenInUse; }));
    EXPECT_TRUE(permissions.openSettings(QUrl(u"x-settings:location"_s)));
    EXPECT_EQ(mac.effects(u"settings.open"_s).size(), 1);

    platform::Notifications &notifications = machine->notifications();
    EXPECT_EQ(await(notifications.authorization()), platform::Notifications::Authorization::provisional);
    EXPECT_TRUE(await(notifications.post(u"Bag Check"_s, u"Body"_s, false)));
    EXPECT_TRUE(await(notifications.post(u"Bag Check"_s, u"Body"_s, false)));
    EXPECT_EQ(mac.effects(u"notification.post"_s).size(), 2);
    mac.setFault(u"notification.post"_s, u"fail"_s);
    EXPECT_FALSE(await(notifications.post(u"Bag Check"_s, u"Body"_s, true)));
}

} // namespace orlune::test
