#pragma once

#include "OrluneHelper/Daemon/PeerPolicy.h"

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include <sys/stat.h>

namespace orlune::helper {

/// Which file, with which content: rewriting a file always moves its change time, and only the owner of the
/// system clock could set it back, unlike the modification time, which any owner of the file may set.
struct FileIdentity {
    static std::optional<FileIdentity> of(const struct stat &status);

    bool operator==(const FileIdentity &) const = default;

    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    time_t changedSeconds = 0;
    long changedNanoseconds = 0;
};

/// The hashes of the executables that processes run, kept for a few files: the application is large, and connects
/// often. Any thread may ask; a hash is computed outside the lock, so one large file holds up no other caller, and a
/// file is read by one caller at a time, the others taking what it found. A file that cannot be pinned by its size is
/// never read, and the pinned files are never forgotten for others.
class ExecutableHashes {
public:
    enum class Reading { allowed, keptOnly };

    struct Hashes {
        /// Lower-case hex; SHA-1 is empty unless a pin needs it.
        QString sha1;
        QString sha256;
    };

    struct Hashed {
        FileIdentity file;
        /// Empty when its size alone shows that it is not pinned.
        Hashes hashes;
    };

    ExecutableHashes(const PeerRequirement &requirement, std::size_t capacity);

    /// The hashes of the file that the process runs, read through its own link to it, so a path that has been
    /// replaced since it started makes no difference. Nothing when it cannot be read, or when it would have to be
    /// read and `reading` is `keptOnly`.
    std::optional<Hashed> of(int pid, Reading reading = Reading::allowed);

    /// Whether the file is the application or the watchdog, as far as that is known without reading it.
    std::optional<bool> isPinned(const FileIdentity &file);

private:
    struct Entry {
        FileIdentity file;
        Hashes hashes;
        bool pinned = false;
        std::uint64_t lastUse = 0;
    };

    /// With the lock held, as the two below.
    std::vector<Entry>::iterator find(const FileIdentity &file);
    std::optional<Hashes> known(const FileIdentity &file);
    void remember(const FileIdentity &file, const Hashes &hashes);
    std::optional<Hashes> hash(int descriptor) const;

    const PeerRequirement &m_requirement;
    const std::size_t m_capacity;
    std::mutex m_lock;
    std::condition_variable m_read;
    std::vector<Entry> m_entries;
    /// The files that a caller reads now.
    std::vector<FileIdentity> m_reading;
    std::uint64_t m_uses = 0;
};

} // namespace orlune::helper
