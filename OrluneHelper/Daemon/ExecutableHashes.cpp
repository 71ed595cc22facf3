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

std::optional<ExecutableHashes::Hashed> ExecutableHashes::of(int pid)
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
    if (auto hashes = known(*identity))
        return Hashed{*identity, std::move(*hashes)};
    auto hashes = hash(file.get());
    // Written to while it was read: what was hashed is not what the identity names.
    struct stat after { };
    if (!hashes || ::fstat(file.get(), &after) != 0 || FileIdentity::of(after) != identity)
        return std::nullopt;
    remember(*identity, *hashes);
    return Hashed{*identity, std::move(*hashes)};
}

std::optional<ExecutableHashes::Hashes> ExecutableHashes::known(const FileIdentity &file)
{
    const std::lock_guard lock(m_lock);
    const auto entry = std::ranges::find(m_entries, file, &Entry::file);
    if (entry == m_entries.end())
        return std::nullopt;
    entry->lastUse = ++m_uses;
    return entry->hashes;
}

void ExecutableHashes::remember(const FileIdentity &file, const Hashes &hashes)
{
    const std::lock_guard lock(m_lock);
    if (std::ranges::find(m_entries, file, &Entry::file) != m_entries.end())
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
