#pragma once

#include "Shared/Foundation/Clock.h"

namespace orlune {

class SystemClock final : public Clock {
public:
    Date now() const override { return std::chrono::system_clock::now(); }
    Uptime uptime() const override { return std::chrono::steady_clock::now(); }

private:
    Timer schedule(Seconds interval, Repeats repeats, std::function<void()> call) override;
};

} // namespace orlune
