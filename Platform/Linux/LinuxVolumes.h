#pragma once

#include "Platform/CachedRead.h"
#include "Platform/ExternalVolumes.h"

namespace orlune::platform {

/// The disk manager's file systems, asked again in the background at most every two seconds. No backup tool runs here.
class LinuxVolumes final : public ExternalVolumes {
public:
    explicit LinuxVolumes(Clock &clock);

    QList<Volume> volumes() const override { return m_volumes.value(); }
    Result<> eject(const QString &device) override;
    Result<> mount(const QString &device) override;
    std::optional<bool> isBackupRunning() const override { return false; }

private:
    static QList<Volume> read();
    static Result<> callFilesystem(const QString &device, const QString &method);

    mutable CachedRead<QList<Volume>> m_volumes;
};

} // namespace orlune::platform
