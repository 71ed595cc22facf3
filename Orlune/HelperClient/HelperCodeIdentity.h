#pragma once

#include <QString>

#include <optional>

namespace orlune {

/// How the helper knows its clients: no build here is signed, so a program is known by the SHA-256 of its executable.
namespace HelperCodeIdentity {

/// Lower-case hex, or nothing when the file cannot be read.
std::optional<QString> cdhash(const QString &path);
/// Whether this build carries a team signature; never here.
inline bool hasTeamIdentifier()
{
    return false;
}

} // namespace HelperCodeIdentity

} // namespace orlune
