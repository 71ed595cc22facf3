#pragma once

#include <QString>

#include <utility>

namespace orlune {

/// Owns a descriptor and closes it.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : m_descriptor(descriptor) { }
    FileDescriptor(FileDescriptor &&other) noexcept : m_descriptor(other.release()) { }
    FileDescriptor &operator=(FileDescriptor &&other) noexcept;
    ~FileDescriptor() { close(); }

    /// open(2), always closing on exec. After a failure the result is invalid and errno says why.
    static FileDescriptor open(const QString &path, int flags, unsigned mode = 0666);

    explicit operator bool() const { return m_descriptor >= 0; }
    int get() const { return m_descriptor; }
    int release() { return std::exchange(m_descriptor, -1); }

    /// Carries on after partial writes.
    bool writeAll(QByteArrayView bytes) const;

    /// False when closing reports that written data was lost.
    bool close();

private:
    int m_descriptor = -1;
};

} // namespace orlune
