#include "Orlune/Power/Engine/SessionResources.h"

#include "Orlune/Power/Policies/PowerAssertionPolicy.h"
#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/Text.h"

#include <cmath>
#include <utility>

namespace orlune {

namespace {

QString code(platform::ReturnCode result)
{
    return QString::number(result.value);
}

} // namespace

SessionResources::SessionResources(platform::PowerAssertions &assertions, platform::LidCloseControl &control,
                                   Clock &clock)
    : m_assertions(assertions)
    , m_control(control)
    , m_clock(clock)
{
}

void SessionResources::openIfNeeded()
{
    if (m_connectionOpen || m_shuttingDown)
        return;
    const platform::ReturnCode opened = m_control.open();
    m_connectionOpen = opened.value == 0;
    if (m_connectionOpen)
        m_saidOpenFailed = m_saidUnavailable = false;
    else if (!std::exchange(m_saidOpenFailed, true))
        Diagnostics::log(u"root-domain lid-close control open failed ("_s + code(opened) + u")"_s);
}

SessionResources::~SessionResources() = default;

bool SessionResources::protectClosedLidTransitions()
{
    const std::optional<int> version = m_assertions.macOSMajorVersion();
    const auto properties = version ? PowerAssertionPolicy::transitionProperties(*version) : std::nullopt;
    if (!properties)
        return true;
    const auto created = m_assertions.create(platform::PowerAssertions::Kind::preventSystemSleep, properties->name);
    if (!created) {
        Diagnostics::log(u"arm ABORTED: power transition assertion failed ("_s + code(created.error()) + u")"_s);
        return false;
    }
    m_systemAssertion = *created;
    Diagnostics::log(u"power transition protection active"_s);
    return true;
}

bool SessionResources::preventLidCloseSleep()
{
    const bool succeeded = setControl(true).value == 0;
    // A failed call on an open connection may still have taken effect, so the release must try to clear it.
    m_controlActive = succeeded || m_connectionOpen;
    return succeeded;
}

bool SessionResources::preventIdleSleep()
{
    const auto created = m_assertions.create(platform::PowerAssertions::Kind::preventUserIdleSystemSleep,
                                             u"Orlune: keeping Mac awake"_s);
    if (!created) {
        Diagnostics::log(u"arm ABORTED: idle assertion failed ("_s + code(created.error()) + u")"_s);
        return false;
    }
    m_idleAssertion = *created;
    return true;
}

bool SessionResources::reapplyLidCloseControl()
{
    return setControl(true).value == 0;
}

platform::ReturnCode SessionResources::setControl(bool preventsSleep)
{
    if (!m_connectionOpen) {
        if (!std::exchange(m_saidUnavailable, true))
            Diagnostics::log(u"root-domain lid-close control unavailable"_s);
        return platform::ReturnCode{-536870195}; // not open
    }
    const platform::ReturnCode result = m_control.set(preventsSleep);
    if (result.value != 0) {
        Diagnostics::log(u"root-domain lid-close control "_s + (preventsSleep ? u"enable"_s : u"clear"_s)
                         + u" failed ("_s + code(result) + u")"_s);
    }
    return result;
}

bool SessionResources::forgetLost(Id id)
{
    if (!owns(id))
        return false;
    (id == m_idleAssertion ? m_idleAssertion : m_systemAssertion) = 0;
    return true;
}

void SessionResources::release()
{
    m_retryTimer.reset();
    if (m_controlActive) {
        if (setControl(false).value != 0)
            return scheduleRetry();
        m_controlActive = false;
    }
    releaseAssertion(m_idleAssertion);
    releaseAssertion(m_systemAssertion);
    if (holdsAnything())
        return scheduleRetry();
    if (!m_shuttingDown)
        return m_retry.reset();
    if (m_connectionOpen) {
        const platform::ReturnCode closed = m_control.close();
        if (closed.value != 0) {
            Diagnostics::log(u"root-domain lid-close connection close failed ("_s + code(closed) + u")"_s);
            return scheduleRetry();
        }
        m_connectionOpen = false;
    }
    m_retry.reset();
    Diagnostics::log(u"clean exit"_s);
}

void SessionResources::releaseAssertion(Id &id)
{
    if (id == 0)
        return;
    const platform::ReturnCode result = m_assertions.release(id);
    if (result.value != 0) {
        Diagnostics::log(u"power assertion "_s + QString::number(id) + u" release failed ("_s + code(result)
                         + u"); retaining for retry"_s);
    }
    id = PowerResourceRelease::retainedID(id, result.value == 0);
}

void SessionResources::scheduleRetry()
{
    const Seconds delay = m_retry.nextDelay();
    Diagnostics::log(u"power resource cleanup pending; retry in "_s + QString::number(qint64(delay.count())) + u"s"_s);
    m_retryTimer = m_clock.after(delay, [this] { release(); });
}

} // namespace orlune
