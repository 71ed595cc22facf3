#pragma once

#include "Platform/Lid/Backlight.h"

#include <functional>
#include <memory>

namespace orlune {

/// Darkens the built-in display while the lid is closed and puts back exactly the brightness it had. The display
/// calls run on a pool thread one at a time, so the main thread never waits for them, and only the latest request
/// decides the outcome.
class SerializedBrightnessController {
public:
    using Log = std::function<void(const QString &)>;

    explicit SerializedBrightnessController(platform::Backlight &backlight, Log log = {});
    ~SerializedBrightnessController();

    /// Returns at once; from any thread.
    void setDimmed(bool dimmed);
    /// The latest request's work has ended with nothing held back.
    bool isRestored() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace orlune
