#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace orlune::platform {

/// What the kernel's record of a process (/proc/PID/stat) says about it.
struct ProcStat {
    QString name;
    char state = '?';
    int parentPid = 0;
    /// Time on the CPU, user and system, in clock ticks.
    quint64 cpuTicks = 0;
    /// The same of the children that it has waited for, once they ended.
    quint64 childTicks = 0;
    /// In clock ticks since boot.
    quint64 startTicks = 0;

    /// Nothing when the record is cut short or is not one.
    static std::optional<ProcStat> parse(QByteArrayView record);
};

} // namespace orlune::platform
