#pragma once

#include "Platform/Shortcuts.h"

namespace orlune::platform {

/// The executables in the Shortcuts folder of the support directory, each run by its file name.
class LinuxShortcuts final : public Shortcuts {
public:
    Result<> run(const QString &name) override;

    static QString folder();
};

} // namespace orlune::platform
