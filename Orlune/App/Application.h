#pragma once

#include <memory>

namespace orlune {

namespace platform {
class Machine;
} // namespace platform

namespace probes {
struct Probes;
} // namespace probes

class AppAppearance;
class AppLiveness;
class AppState;
class Clock;
class PowerEngine;
class UserDefaults;

/// The composition root: one of each long-lived object, made in the order of their dependencies and connected.
/// Making it starts nothing and writes nothing, so the command-line modes share it; `AppDelegate` sets it going.
struct Application {
    Application(platform::Machine &machine, Clock &clock, UserDefaults &defaults);
    ~Application();

    platform::Machine &machine;
    Clock &clock;
    UserDefaults &defaults;

    const std::unique_ptr<AppLiveness> liveness;
    const std::unique_ptr<PowerEngine> power;
    const std::unique_ptr<AppState> appState;
    const std::unique_ptr<probes::Probes> probes;
    const std::unique_ptr<AppAppearance> appearance;
};

} // namespace orlune
