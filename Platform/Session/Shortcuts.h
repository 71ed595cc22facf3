#pragma once

#include "Shared/Foundation/Result.h"

#include <QStringList>

#include <optional>

namespace orlune::platform {

/// The user's automations, run by their plain names.
class Shortcuts {
public:
    virtual ~Shortcuts() = default;

    /// Starts it and does not wait for it to end.
    virtual Result<> run(const QString &name) = 0;
    /// The names that `run` takes, in the system's order; nothing when they cannot be listed. Blocks while it looks,
    /// so it is not for the main thread.
    virtual std::optional<QStringList> names() const = 0;
};

} // namespace orlune::platform
