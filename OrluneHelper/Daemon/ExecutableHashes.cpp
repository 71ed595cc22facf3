#include "OrluneHelper/Daemon/ExecutableHashes.h"

#include "Shared/Foundation/FileDescriptor.h"

#include <QCryptographicHash>

#include <algorithm>
#include <fcntl.h>
#include <ranges>
#include <unistd.h>

namespace orlune::helper {

using namespace Qt::StringLiterals;

std::optional<FileIdentity> FileIdentity::of(const struct stat &status)
{
    if (!S_ISREG(status.st_mode))
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino, status.st_size, status.st_ctim.tv_sec, status.st_ctim.tv_nsec};
}

ExecutableHashes::ExecutableHashes(const PeerRequirement &requirement, std::size_t capacity)
    : m_requirement(requirement)
    , m_capacity(capacity)
{
}

std::optional<ExecutableHashes::Hashed> ExecutableHashes::of(int pid, Reading reading)
{
    const auto file = FileDescriptor::open(u"/proc/%1/exe"_s.arg(pid), O_RDONLY);
    struct stat status { };
    if (!file || ::fstat(file.get(), &status) != 0)
        return std::nullopt;
    const auto identity = FileIdentity::of(status);
    if (!identity)
        return std::nullopt;
    if (!m_requirement.mayBeOfSize(identity->size))
        return Hashed{*identity, {}};
    std::unique_lock lock(m_lock);
    // Many connections of one program come at once; the file is read for the first of them. Who may not read does
    // not wait for a reader either.
    if (reading == Reading::allowed)
        m_read.wait(lock, [&] { return std::ranges::find(m_reading, *identity) == m_reading.end(); });
    if (auto hashes = known(*identity))
        return Hashed{*identity, std::move(*hashes)};
    if (reading == Reading::keptOnly)
        return std::nullopt;
    m_reading.push_back(*identity);
    lock.unlock();
    auto hashes = hash(file.get());
    // Written to while it was read: what was hashed is not what the identity names.
    struct stat after { };
    if (!hashes || ::fstat(file.get(), &after) != 0 || FileIdentity::of(after) != identity)
        hashes.reset();
    lock.lock();
    std::erase(m_reading, *identity);
    if (hashes)
        remember(*identity, *hashes);
    m_read.notify_all();
    if (!hashes)
        return std::nullopt;
    return Hashed{*identity, std::move(*hashes)};
}

std::optional<bool> ExecutableHashes::isPinned(const FileIdentity &file)
{
    if (!m_requirement.mayBeOfSize(file.size))
        return false;
    const std::lock_guard lock(m_lock);
    const auto entry = find(file);
    if (entry == m_entries.end())
        return std::nullopt;
    return entry->pinned;
}

std::vector<ExecutableHashes::Entry>::iterator ExecutableHashes::find(const FileIdentity &file)
{
    return std::ranges::find(m_entries, file, &Entry::file);
}

std::optional<ExecutableHashes::Hashes> ExecutableHashes::known(const FileIdentity &file)
{
    const auto entry = find(file);
    if (entry == m_entries.end())
        return std::nullopt;
    entry->lastUse = ++m_uses;
    return entry->hashes;
}

void ExecutableHashes::remember(const FileIdentity &file, const Hashes &hashes)
{
    if (find(file) != m_entries.end())
        return;
    const bool pinned = m_requirement.admits(hashes.sha1, hashes.sha256);
    // However many other files come and go, the application and the watchdog are not read again.
    auto others = m_entries | std::views::filter([](const Entry &entry) { return !entry.pinned; });
    if (m_entries.size() >= m_capacity) {
        if (!others.empty())
            m_entries.erase(std::ranges::min_element(others, {}, &Entry::lastUse).base());
        else if (pinned)
            m_entries.erase(std::ranges::min_element(m_entries, {}, &Entry::lastUse));
        else
            return;
    }
    m_entries.push_back({file, hashes, pinned, ++m_uses});
}

std::optional<ExecutableHashes::Hashes> ExecutableHashes::hash(int descriptor) const
{
    QCryptographicHash sha1(QCryptographicHash::Sha1);
    QCryptographicHash sha256(QCryptographicHash::Sha256);
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer.data(), buffer.size());
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        if (m_requirement.needsSha1())
            sha1.addData(QByteArrayView(buffer.data(), count));
        sha256.addData(QByteArrayView(buffer.data(), count));
    }
    return Hashes{m_requirement.needsSha1() ? QString::fromLatin1(sha1.result().toHex()) : QString(),
                  QString::fromLatin1(sha256.result().toHex())};
}

} // namespace orlune::helper
