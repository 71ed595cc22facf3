#pragma once

#include "Shared/Foundation/FileDescriptor.h"

#include <QLocalServer>
#include <QStringList>

#include <memory>

namespace orlune {

/// One Orlune runs for each support directory; a second launch hands over its URLs and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role { first, handedOver, unanswered };

    explicit SingleInstance(const QString &supportDirectory);

    /// Becomes the running instance, or gives the URLs to the one that is. Blocks for some seconds at most.
    Role claim(const QStringList &urls);

    /// For the first instance.
    bool listen();
    void stopListening();

signals:
    /// With no URLs when the user has simply opened Orlune again.
    void launchedAgain(const QStringList &urls);

private:
    QString socketPath() const;
    bool handOver(const QStringList &urls) const;
    void receive(QLocalSocket &peer);

    FileDescriptor m_directory;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace orlune
