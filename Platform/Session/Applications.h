#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orlune::platform {

/// The applications that the user has open or can open, by their ids.
class Applications {
public:
    struct Running {
        int pid = 0;
        /// Empty when the application has none.
        QString bundleId;
        bool operator==(const Running &) const = default;
    };
    /// An application that the user can start: the id that `running` gives it, and the name the desktop shows.
    struct Installed {
        QString bundleId;
        QString name;
        bool operator==(const Installed &) const = default;
    };

    virtual ~Applications() = default;

    /// Blocks while it looks, so it is not for the main thread.
    virtual QList<Running> running() const = 0;
    /// The one in front; one quick question.
    virtual std::optional<Running> frontmost() const = 0;
    /// Those that the desktop offers, in no particular order. Blocks while it reads, so it is not for the main thread.
    virtual QList<Installed> installed() const = 0;
};

} // namespace orlune::platform
