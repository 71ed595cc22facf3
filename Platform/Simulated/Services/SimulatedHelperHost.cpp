#include "Platform/Simulated/Services/SimulatedHelperHost.h"

#include "Platform/Simulated/Services/SimulatedFanController.h"
#include "Platform/Simulated/Services/SimulatedSystemTools.h"

#include <unistd.h>

namespace orlune::platform {

using namespace Qt::StringLiterals;

namespace {

class SimulatedHelperHost final : public HelperHost {
public:
    explicit SimulatedHelperHost(SimulatedMac &mac) : m_calls(mac), m_tools(m_calls), m_fans(m_calls) { }

    QString systemRoot() const override { return m_calls.mac().directory(); }

    unsigned effectiveUserId() const override { return unsigned(m_calls.mac().value(u"helperUserID").toInteger(0)); }

    /// The files of whoever runs the simulated Mac stand for root's.
    bool isSystemOwner(unsigned user, unsigned group) const override
    {
        return user == ::getuid() && group == ::getgid();
    }

    std::optional<QString> wakeScheduleUnavailable() const override { return std::nullopt; }

    SystemTools &tools() override { return m_tools; }
    FanController &fans() override { return m_fans; }

private:
    SimulatedCalls m_calls;
    SimulatedSystemTools m_tools;
    SimulatedFanController m_fans;
};

} // namespace

std::unique_ptr<HelperHost> makeSimulatedHelperHost(SimulatedMac &mac)
{
    return std::make_unique<SimulatedHelperHost>(mac);
}

} // namespace orlune::platform
