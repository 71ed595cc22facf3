#pragma once

#include "Platform/Processes/ProcessList.h"
#include "Platform/Session/Applications.h"

#include <QHash>

#include <memory>
#include <mutex>

namespace orlune::platform {

/// Applications are the processes that a desktop entry starts, known by that entry's id. The one in front is the
/// owner of the X11 active window; under Wayland nobody may know it.
class LinuxApplications final : public Applications {
public:
    explicit LinuxApplications(std::shared_ptr<ProcessList> processes);
    ~LinuxApplications() override;

    QList<Running> running() const override;
    std::optional<Running> frontmost() const override;
    /// The entries that start a program and that the desktop shows, read afresh each time.
    QList<Installed> installed() const override;

    /// The entry ids by the names of the programs they start, from these desktop entry folders.
    static QHash<QString, QString> entriesByProgram(const QStringList &folders);
    static QList<Installed> installedIn(const QStringList &folders);

private:
    class Display;

    QString bundleId(int pid) const;

    std::shared_ptr<ProcessList> m_processes;
    mutable std::mutex m_mutex;
    mutable std::optional<QHash<QString, QString>> m_entries;
    std::unique_ptr<Display> m_display;
};

} // namespace orlune::platform
