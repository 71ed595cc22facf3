#pragma once

#include "Shared/Foundation/FileDescriptor.h"

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

#include <optional>
#include <vector>

#include <sys/types.h>

namespace orlune::helper {

/// One accepted connection, read with the kernel's record of which process wrote each part: with credentials passed,
/// it never joins the bytes of two writers in one read, and it names the writer even after that has let go.
class PeerSocket : public QObject {
    Q_OBJECT
public:
    struct Part {
        QByteArray bytes;
        /// Nothing when the kernel did not say.
        std::optional<pid_t> writer;
    };

    explicit PeerSocket(FileDescriptor descriptor);

    /// Asks the kernel to name the writers on this socket, and on those that a listening socket accepts.
    static bool passCredentials(int descriptor);

    int descriptor() const { return m_descriptor.get(); }

    /// What has come since the last call, part by part, up to `most` bytes; the rest waits in the kernel. Once the
    /// peer has closed its end, `closed` follows.
    std::vector<Part> read(qsizetype most);
    /// Whether `readyRead` is said; while it is not, what the peer sends waits in the kernel, which then stops it.
    void setReading(bool reading);
    /// Sends the bytes as the peer takes them; `sent` follows once all have gone.
    void write(const QByteArray &bytes);
    /// Ends the connection now, unsent bytes and all.
    void abort();

signals:
    void readyRead();
    void sent();
    /// Cut short by an error, rather than closed by the peer; `closed` follows.
    void interrupted();
    void closed();

private:
    void flush();

    FileDescriptor m_descriptor;
    QSocketNotifier m_readable;
    QSocketNotifier m_writable;
    QByteArray m_unsent;
    bool m_ended = false;
};

} // namespace orlune::helper
