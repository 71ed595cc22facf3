#include "Orlune/Components/Engine/Probes/SystemSleep.h"

#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/Text.h"

namespace orlune::probes {

QCoro::Task<bool> SystemSleep::sleep()
{
    using Kind = platform::SleepRequest::Answer::Kind;
    if (m_dropOwnBlocks)
        m_dropOwnBlocks();
    const platform::SleepRequest::Answer answer = co_await m_request.sleepNow();
    switch (answer.kind) {
    case Kind::slept:
        co_return true;
    case Kind::unavailable:
        Diagnostics::log(u"sleep request failed: power management connection unavailable"_s);
        co_return false;
    case Kind::refused:
        Diagnostics::log(u"sleep request refused by macOS: "_s + answer.reason);
        co_return false;
    }
    co_return false;
}

} // namespace orlune::probes
