#include "Platform/Linux/Lid/LinuxClosedLid.h"
#include "Platform/Linux/Power/LinuxPowerSource.h"
#include "Tests/Platform/Linux/Lid/HandLid.h"
#include "Tests/Support/Testing.h"

#include <QDir>

namespace orlune::test {

namespace {

void writeAttributes(const QString &folder, const std::map<QString, QByteArray> &attributes)
{
    for (const auto &[name, value] : attributes)
        writeFile(homePath(u"sys/"_s + folder + u'/' + name), value + '\n');
}

TEST(SysfsPower, TheChargerAndTheSystemBatteryAreReadFromThePowerSupplies)
{
    platform::LinuxPowerSource source(nullptr, homePath(u"sys"_s));
    EXPECT_EQ(source.providingType(), u"AC Power") << "a machine without a battery runs on mains";
    EXPECT_TRUE(source.sources()->empty());

    writeAttributes(u"class/power_supply/AC"_s, {{u"type"_s, "Mains"}, {u"online"_s, "0"}});
    writeAttributes(u"class/power_supply/BAT0"_s, {{u"type"_s, "Battery"}, {u"capacity"_s, "42"}});
    writeAttributes(u"class/power_supply/mouse"_s,
                    {{u"type"_s, "Battery"}, {u"scope"_s, "Device"}, {u"capacity"_s, "5"}});
    EXPECT_EQ(source.providingType(), u"Battery Power");
    ASSERT_EQ(source.sources()->size(), 1u);
    EXPECT_EQ(source.sources()->front()->currentCapacity, 42);

    writeAttributes(u"class/power_supply/AC"_s, {{u"online"_s, "1"}});
    EXPECT_EQ(source.providingType(), u"AC Power");
}

TEST(SysfsPower, ExternalDisplaysAreTheConnectedConnectorsThatAreNotBuiltIn)
{
    const HandLid lid;
    const platform::LinuxDisplays displays(lid, homePath(u"sys/class/drm"_s));
    EXPECT_EQ(displays.externalCount(), std::nullopt) << "without the list the count is unknown, not 0";

    writeAttributes(u"class/drm/card0-eDP-1"_s, {{u"status"_s, "connected"}});
    writeAttributes(u"class/drm/card0-HDMI-A-1"_s, {{u"status"_s, "disconnected"}});
    EXPECT_EQ(displays.externalCount(), 0);
    writeAttributes(u"class/drm/card0-DP-2"_s, {{u"status"_s, "connected"}});
    EXPECT_EQ(displays.externalCount(), 1);
    QDir().mkpath(homePath(u"sys/class/drm/card1-DP-3"_s));
    EXPECT_EQ(displays.externalCount(), std::nullopt) << "a connector whose state cannot be read may be in use";
}

TEST(SysfsPower, TheThermalStateIsTheWorstTripPointReached)
{
    const platform::LinuxThermal thermal(homePath(u"sys"_s));
    EXPECT_EQ(thermal.state(), platform::ThermalState::nominal);
    const std::map<QString, QByteArray> trips{{u"trip_point_0_type"_s, "passive"},
                                              {u"trip_point_0_temp"_s, "80000"},
                                              {u"trip_point_1_type"_s, "critical"},
                                              {u"trip_point_1_temp"_s, "100000"}};
    writeAttributes(u"class/thermal/thermal_zone0"_s, trips);
    writeAttributes(u"class/thermal/thermal_zone1"_s, trips);
    const std::pair<QByteArray, platform::ThermalState> cases[] = {
        {"79999", platform::ThermalState::nominal},
        {"80000", platform::ThermalState::serious},
        {"100500", platform::ThermalState::critical},
    };
    writeAttributes(u"class/thermal/thermal_zone0"_s, {{u"temp"_s, "20000"}});
    for (const auto &[temperature, state] : cases) {
        writeAttributes(u"class/thermal/thermal_zone1"_s, {{u"temp"_s, temperature}});
        EXPECT_EQ(thermal.state(), state) << temperature.constData();
    }
}

} // namespace

} // namespace orlune::test
