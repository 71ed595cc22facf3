#pragma once

#include <QCoroTask>
#include <QStringList>

namespace orlune {

struct Application;

/// The maintenance modes of the watchdog agent and the privileged helper. They report failures in what they print
/// and exit 0, except "--test-wake-source-suppression": 1 when a reply was not ok, 2 when the helper cannot do it here.
QCoro::Task<int> installAgent(Application &app, QStringList arguments);
QCoro::Task<int> agentStatus(Application &app, QStringList arguments);
QCoro::Task<int> printHelperIdentity(Application &app, QStringList arguments);
QCoro::Task<int> installHelperAdmin(Application &app, QStringList arguments);
QCoro::Task<int> testWakeSourceSuppression(Application &app, QStringList arguments);
QCoro::Task<int> helperStatus(Application &app, QStringList arguments);
QCoro::Task<int> reinstallHelper(Application &app, QStringList arguments);

} // namespace orlune
