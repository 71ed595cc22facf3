#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orlune::platform {

/// The applications that the user has open, by their ids.
class Applications {
public:
    struct Running {
        int pid = 0;
        /// Empty when the application has none.
        QString bundleId;
        bool operator==(const Running &) const = default;
    };

    virtual ~Applications() = default;

    /// Blocks while it looks, so it is not for the main thread.
    virtual QList<Running> running() const = 0;
    /// The one in front; one quick question.
    virtual std::optional<Running> frontmost() const = 0;
};

} // namespace orlune::platform
