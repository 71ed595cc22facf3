#pragma once

#include "Platform/Processes/ProcessList.h"

namespace orlune::platform {

class SimulatedMac;

/// The processes that the simulated Mac's state lists; see docs/simulated-mac.md.
class SimulatedProcessList final : public ProcessList {
public:
    explicit SimulatedProcessList(SimulatedMac &mac) : m_mac(mac) { }

    std::optional<QList<ListedProcess>> processes() override;
    std::optional<QList<ProcessUsage>> usage() override;
    std::optional<QList<ProcessParent>> tree() override;
    std::optional<int> parentOf(int pid) override;
    std::optional<QString> workingDirectory(int pid) override;
    std::optional<QString> executablePath(int pid) override;
    std::optional<QHash<QString, QString>> environment(int pid, const QStringList &names) override;

    AppLayout appLayout() const override { return AppLayout::bundles; }
    bool isExecutable(const QString &path) const override;
    bool exists(const QString &path) const override;
    std::optional<QString> linkTarget(const QString &path) const override;
    std::optional<QString> bundleIdentifier(const QString &bundlePath) const override;
    QString applicationSupport() const override;

private:
    QList<QJsonObject> listed() const;
    std::optional<QJsonObject> process(int pid) const;

    SimulatedMac &m_mac;
};

} // namespace orlune::platform
