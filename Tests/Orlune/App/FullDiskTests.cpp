#include "Orlune/App/AppLiveness.h"
#include "Orlune/Screens/CustomScreenStore.h"
#include "Orlune/Support/UserDefaults.h"
#include "Platform/Processes/ProcessStartTimes.h"
#include "Platform/Simulated/SimulatedMachine.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/Namespaces.h"
#include "Tests/Support/TestMac.h"
#include "Tests/Support/Testing.h"

#include <QDir>

namespace orlune::test {

namespace {

/// One kind of file that the application writes: where it lies, and a write that says whether it went through,
/// or else reported its failure.
struct FileKind {
    QString name;
    QString folder;
    QString file;
    std::function<bool(int round)> write;
};

enum class Trouble { full, readOnly };

class FullDisk : public ::testing::TestWithParam<Trouble> {
protected:
    ManualClock clock;
    TestMac mac;
    std::unique_ptr<platform::Machine> machine = platform::makeSimulatedMachine(mac, clock);
};

TEST_P(FullDisk, AFailedWriteIsReportedAndLeavesTheEarlierFileWhole)
{
    if (!isInsideNamespaces())
        return runInNewNamespaces({u"-m"_s});
    UserDefaults defaults;
    AppLiveness liveness(machine->processStartTimes(), clock);
    std::optional<CustomScreenStore> screens;
    CustomScreen screen = CustomScreen::blank();
    screen.sections[0].blocks.append(CustomScreenBlock::statusBlock());
    const QString reason = GetParam() == Trouble::full ? u"No space left on device"_s : u"Read-only file system"_s;
    std::vector<Handle> mounts;
    const auto reportedThat = [](const QString &message) { return eventually([&] { return logged(message); }); };
    const std::vector<FileKind> kinds{
        {u"user defaults"_s, homePath(u"Library/Preferences"_s), UserDefaults::standardPath(),
         [&](int round) {
             defaults.set(u"lowBatteryGuard"_s, round == 0);
             return round == 0 || reportedThat(u"defaults: not saved: "_s + reason);
         }},
        {u"screen"_s,
         supportPath(u"Screens"_s),
         {},
         [&](int round) {
             if (!screens)
                 screens.emplace(supportPath({}), clock);
             screen.title = round == 0 ? u"Earlier"_s : u"Later"_s;
             const bool saved = bool(screens->save(screen));
             return round == 0 ? saved : !saved && screens->lastError() == u"Couldn’t save this screen: "_s + reason;
         }},
        {u"liveness"_s, supportPath({}), supportPath(u"liveness.json"_s),
         [&](int round) {
             return round == 0 ? liveness.beginIdle() && liveness.sync(true, clock.now())
                               : !liveness.sync(false, std::nullopt);
         }},
    };
    for (const FileKind &kind : kinds) {
        SCOPED_TRACE(kind.name.toStdString());
        mounts.push_back(Disk::limit(kind.folder));
        ASSERT_TRUE(kind.write(0));
        const QString file = kind.file.isEmpty()
            ? kind.folder + u"/screens/"_s + lowerUuidText(screen.id) + u"/screen.json"_s
            : kind.file;
        const QByteArray earlier = readFile(file);
        ASSERT_FALSE(earlier.isEmpty());

        if (GetParam() == Trouble::full)
            Disk::fill(kind.folder);
        else
            mounts.push_back(Disk::makeReadOnly(kind.folder));
        EXPECT_TRUE(kind.write(1)) << "the failure was not reported";
        EXPECT_EQ(readFile(file), earlier);
    }
    EXPECT_TRUE(defaults.boolean(u"lowBatteryGuard"_s) == false) << "the value in memory is the new one";
    while (!mounts.empty())
        mounts.pop_back();
}

INSTANTIATE_TEST_SUITE_P(Each, FullDisk, ::testing::Values(Trouble::full, Trouble::readOnly),
                         [](const auto &info) { return info.param == Trouble::full ? "Full" : "ReadOnly"; });

} // namespace

} // namespace orlune::test
