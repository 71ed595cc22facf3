#include "Platform/Linux/Services/LinuxHelperHost.h"

#include "Platform/Linux/Services/LinuxPowerTools.h"

#include <QFileInfo>

#include <unistd.h>

namespace orlune::platform {

using namespace Qt::StringLiterals;

namespace {

/// Linux has no fan controller of this kind.
class LinuxFanController final : public FanController {
public:
    Opened open() override { return {false, 0, 0}; }
    Called call(std::uint32_t, int, const Block &) override { return {-1, {}}; }
    void close(std::uint32_t) override { }
};

class LinuxHelperHost final : public HelperHost {
public:
    QString systemRoot() const override { return linuxSystemRoot; }
    unsigned effectiveUserId() const override { return ::geteuid(); }
    bool isSystemOwner(unsigned user, unsigned group) const override { return user == 0 && group == 0; }

    std::optional<QString> wakeScheduleUnavailable() const override
    {
        if (::access(QFile::encodeName(m_tools.paths().wakeAlarm).constData(), W_OK) == 0)
            return std::nullopt;
        return u"this machine has no kernel wake alarm that the helper can set"_s;
    }

    SystemTools &tools() override { return m_tools; }
    FanController &fans() override { return m_fans; }

private:
    LinuxPowerTools m_tools{systemRoot()};
    LinuxFanController m_fans;
};

} // namespace

std::unique_ptr<HelperHost> makeLinuxHelperHost()
{
    return std::make_unique<LinuxHelperHost>();
}

} // namespace orlune::platform
