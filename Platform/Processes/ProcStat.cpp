#include "Platform/Processes/ProcStat.h"

#include <array>

namespace orlune::platform {

// The name is in parentheses and may hold anything, parentheses and blanks included, so it ends at the last ")".
// Read in place, since a scan reads one for every process.
std::optional<ProcStat> ProcStat::parse(QByteArrayView record)
{
    const qsizetype open = record.indexOf('(');
    const qsizetype close = record.lastIndexOf(')');
    if (open < 0 || close < open || close + 2 >= record.size())
        return std::nullopt;
    // From the state on: state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime ... start
    std::array<QByteArrayView, 20> fields;
    qsizetype count = 0;
    qsizetype at = close + 2;
    while (count < qsizetype(fields.size()) && at < record.size()) {
        qsizetype end = at;
        while (end < record.size() && record[end] != ' ' && record[end] != '\n')
            ++end;
        fields[count++] = record.sliced(at, end - at);
        at = end + 1;
    }
    if (count < qsizetype(fields.size()) || fields[0].isEmpty())
        return std::nullopt;
    const auto number = [](QByteArrayView field) { return field.toULongLong(); };
    ProcStat stat;
    stat.name = QString::fromUtf8(record.sliced(open + 1, close - open - 1));
    stat.state = fields[0][0];
    stat.parentPid = int(number(fields[1]));
    stat.cpuTicks = number(fields[11]) + number(fields[12]);
    stat.childTicks = number(fields[13]) + number(fields[14]);
    stat.startTicks = number(fields[19]);
    return stat;
}

} // namespace orlune::platform
