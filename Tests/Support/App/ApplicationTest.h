#pragma once

#include "Orlune/App/Application.h"
#include "Orlune/Support/UserDefaults.h"
#include "Platform/Facilities.h"
#include "Platform/Words.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/TestMac.h"
#include "Tests/Support/Testing.h"

namespace orlune {
class AppDelegate;
class PowerSessionListener;
} // namespace orlune

namespace orlune::test {

/// The whole application, in this process, on the simulated Mac and a hand-driven clock.
class ApplicationTest : public ::testing::Test {
protected:
    ApplicationTest();
    ~ApplicationTest() override;

    /// Builds the application afresh and launches it. Prepare `mac` and `defaults` first.
    void launch();
    void open(const QString &url);
    /// Lets the time pass that the orderly quit needs.
    void quit();

    ManualClock clock;
    TestMac mac;
    UserDefaults defaults;
    /// What the power engine asks about components, when a test stands in for the component engine.
    PowerSessionListener *components = nullptr;
    /// The words the machine says its texts in, when a test gives it another platform's.
    std::optional<platform::Words> words;
    /// What the machine has of a Mac's hardware, when a test makes it lack what another platform lacks.
    std::optional<platform::Facilities> facilities;
    std::unique_ptr<platform::Machine> machine;
    std::unique_ptr<Application> app;
    std::unique_ptr<AppDelegate> delegate;
};

} // namespace orlune::test
