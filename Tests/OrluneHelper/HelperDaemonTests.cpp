#include "Tests/OrluneHelper/HelperFixture.h"

#include "Shared/Foundation/Bundle.h"
#include "Shared/HelperProtocol/HelperFrame.h"
#include "Tests/Support/Testing.h"

#include <csignal>

namespace orlune::test {

using HelperDaemon = HelperFixture;

TEST_F(HelperDaemon, ServesEveryOperationToThePermittedClient)
{
    helper = startHelper();
    EXPECT_EQ(ok(request(HelperOperation::ping)).message, u"pong"_s);
    const HelperReply status = ok(request(HelperOperation::status));
    EXPECT_EQ(status.details[u"protocol"_s], u"5"_s);
    EXPECT_EQ(status.details[u"fanPercent"_s], u"supported"_s);
    EXPECT_EQ(status.details[u"lowPowerMode"_s], u"supported"_s);

    ok(setting(HelperOperation::lowPowerMode, true));
    EXPECT_EQ(mac.value(u"lowPowerMode"), 1);
    HelperRequest suppress = setting(HelperOperation::suppressWakeSources, true);
    ok(suppress);
    EXPECT_EQ(mac.value(u"batteryWakeSources")[u"powernap"], 0);
    HelperRequest fans = request(HelperOperation::fanPercent);
    fans.intValue = 30;
    EXPECT_EQ(ok(fans).details[u"exact"_s], u"yes"_s);
    EXPECT_EQ(mac.value(u"fans")[0][u"target"], 2640);
    ok(setting(HelperOperation::touchIDUnlock, false));
    EXPECT_EQ(mac.value(u"touchIDUnlock"), false);
    ok(setting(HelperOperation::bootOnLidOpen, false));
    EXPECT_EQ(mac.value(u"bootPreference"), u"%00"_s);
    ok(setting(HelperOperation::autoRestartAfterPowerLoss, true));
    EXPECT_EQ(mac.value(u"autoRestart"), 1);

    HelperRequest wake = request(HelperOperation::scheduleWake);
    wake.dateValue = std::floor(secondsSince1970(std::chrono::system_clock::now())) + 3600;
    ok(wake);
    const HelperReply wakes = ok(request(HelperOperation::wakeSchedules));
    EXPECT_EQ(wakes.details[u"count"_s], u"1"_s);
    HelperRequest cancel = request(HelperOperation::cancelWake);
    cancel.dateValue = wake.dateValue;
    ok(cancel);

    HelperRequest asked = request(HelperOperation::requestStatus);
    asked.requestID = suppress.id;
    EXPECT_EQ(ok(asked).details[u"request."_s + HelperUuid::text(suppress.id) + u".state"_s], u"succeeded"_s);

    ok(request(HelperOperation::restoreSession));
    EXPECT_EQ(mac.value(u"lowPowerMode"), 0);
    EXPECT_EQ(mac.value(u"touchIDUnlock"), true);
    ok(request(HelperOperation::restoreComponent, u"sleepMeansSleep"_s));
    ok(request(HelperOperation::restoreComponentLegacy, u"stayOffWhenOpened"_s));
    EXPECT_TRUE(mac.value(u"bootPreference").isUndefined());
    ok(request(HelperOperation::restoreAll));
    EXPECT_EQ(mac.value(u"autoRestart"), 0);
    EXPECT_EQ(mac.value(u"batteryWakeSources")[u"powernap"], 1);
    EXPECT_EQ(mac.value(u"fans")[0][u"mode"], 0);
    EXPECT_EQ(ok(request(HelperOperation::status)).details[u"leases"_s], QString());
}

} // namespace orlune::test
