// The helper's state files, as a damaged disk or an earlier version may have left them.
#include "Fuzz/FuzzInput.h"
#include "OrluneHelper/Stores/BackupStore.h"
#include "OrluneHelper/Stores/RequestJournal.h"
#include "OrluneHelper/Wakes/WakeStore.h"

#include <QFile>
#include <QTemporaryDir>

using namespace orlune;
using namespace orlune::helper;

namespace {

void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    FuzzInput::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
                       "file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir directory;
    FuzzInput::require(directory.isValid(), "directory.isValid()");
    const QByteArray input = FuzzInput::bytes(data, size);
    const Date now = dateSince1970(1'800'000'000);

    BackupStore backups(directory.path());
    put(backups.filePath(), input);
    if (const auto entries = backups.list(); entries && !entries->isEmpty())
        FuzzInput::require(backups.holdsLease(entries->front().componentID),
                           "backups.holdsLease(entries->front().componentID)");

    RequestJournal journal(directory.path());
    put(journal.filePath(), input);
    (void)journal.record(QUuid::fromString(u"{6f1c54a5-2c4b-4f8e-9d55-7b1a8f0e3c21}"));
    (void)journal.recoverInterrupted(now);

    WakeStore wakes(directory.path());
    put(wakes.filePath(), input);
    if (const auto entries = wakes.list())
        (void)WakeStore::retained(*entries, 1'800'000'000);
    return 0;
}
