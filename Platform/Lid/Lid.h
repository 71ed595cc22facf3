#pragma once

#include <QObject>

#include <optional>

namespace orlune::platform {

/// The lid. Reading it costs nothing: the state is kept in memory and `changed` tells when it moves.
class Lid : public QObject {
    Q_OBJECT
public:
    /// Nothing when the state cannot be read.
    virtual std::optional<bool> isClosed() const = 0;

signals:
    void changed();
};

} // namespace orlune::platform
