#pragma once

#include "Platform/Session/Shortcuts.h"

namespace orlune::platform {

/// The executables in the Shortcuts folder of the support directory, each run by its file name.
class LinuxShortcuts final : public Shortcuts {
public:
    Result<> run(const QString &name) override;
    /// The executables of the folder by name; nothing while there is no folder.
    std::optional<QStringList> names() const override;

    static QString folder();
};

} // namespace orlune::platform
