#pragma once

#include <QStringList>

namespace orlune {

/// How this run was started, as far as the tour cares.
struct GuideLaunchContext {
    /// An ordinary open by the user: neither at login nor in the background.
    bool foregroundOpen = false;
    /// Started as a login item ("--login") or with "--background".
    bool loginOrBackground = false;

    /// A launch is a foreground launch unless an argument is exactly "--login" or "--background".
    static GuideLaunchContext fromArguments(const QStringList &arguments);

    /// Orlune ran here before: its log exists, or the user defaults held a key of its own, besides the tour's
    /// record, before this run wrote any.
    static bool hasExistingInstallation(const QStringList &defaultsKeys, bool diagnosticsExisted);

    bool operator==(const GuideLaunchContext &) const = default;
};

} // namespace orlune
