#include "Shared/Foundation/FileDescriptor.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace orlune {

FileDescriptor &FileDescriptor::operator=(FileDescriptor &&other) noexcept
{
    const FileDescriptor previous(std::exchange(m_descriptor, other.release()));
    return *this;
}

FileDescriptor FileDescriptor::open(const QString &path, int flags, unsigned mode)
{
    return FileDescriptor(::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, mode));
}

bool FileDescriptor::writeAll(QByteArrayView bytes) const
{
    while (!bytes.isEmpty()) {
        const ssize_t written = ::write(m_descriptor, bytes.data(), size_t(bytes.size()));
        if (written > 0)
            bytes = bytes.sliced(written);
        else if (written == 0 || errno != EINTR)
            return false;
    }
    return true;
}

bool FileDescriptor::close()
{
    return !*this || ::close(release()) == 0;
}

} // namespace orlune
