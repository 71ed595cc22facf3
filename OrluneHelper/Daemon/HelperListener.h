#pragma once

#include <QLocalServer>

namespace orlune::helper {

/// The helper's listening socket. It hands over each connection as its plain descriptor, which the helper reads
/// itself to learn who wrote what.
class HelperListener : public QLocalServer {
    Q_OBJECT
signals:
    void accepted(qintptr descriptor);

protected:
    void incomingConnection(quintptr descriptor) override { emit accepted(qintptr(descriptor)); }
};

} // namespace orlune::helper
