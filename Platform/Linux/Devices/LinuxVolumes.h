#pragma once

#include "Platform/Devices/ExternalVolumes.h"
#include "Platform/Linux/LinuxObjectWatch.h"

namespace orlune::platform {

/// The disk manager's file systems, followed through its signals. No backup tool runs here.
class LinuxVolumes final : public ExternalVolumes {
public:
    LinuxVolumes();

    void startWatching() override { m_watch.start(); }
    QList<Volume> volumes() const override;
    Result<> eject(const QString &device) override;
    Result<> mount(const QString &device) override;
    std::optional<bool> isBackupRunning() const override { return false; }

private:
    static Result<> callFilesystem(const QString &device, const QString &method);

    LinuxObjectWatch m_watch;
};

} // namespace orlune::platform
