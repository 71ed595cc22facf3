#pragma once

#include "Shared/Foundation/Result.h"

namespace orlune::platform {

/// The user's automations, run by their plain names.
class Shortcuts {
public:
    virtual ~Shortcuts() = default;

    /// Starts it and does not wait for it to end.
    virtual Result<> run(const QString &name) = 0;
};

} // namespace orlune::platform
