#include "Orlune/Power/Policies/ArmPolicy.h"

namespace orlune {

bool ArmPolicy::wantsArm() const
{
    return manualHold || anyAutomaticOwner().has_value();
}

bool ArmPolicy::isAutomaticOwner(const QString &owner) const
{
    return automaticOwners.contains(owner) && !suppressedOwners.contains(owner);
}

std::optional<QString> ArmPolicy::anyAutomaticOwner() const
{
    for (const QString &owner : automaticOwners) {
        if (!suppressedOwners.contains(owner))
            return owner;
    }
    return std::nullopt;
}

void ArmPolicy::releaseAutomatic(const QString &owner)
{
    automaticOwners.remove(owner);
    suppressedOwners.remove(owner);
}

void ArmPolicy::recordActivation(ArmSessionLifetime lifetime, bool succeeded)
{
    if (succeeded && !sessionLifetime)
        sessionLifetime = lifetime;
}

void ArmPolicy::endSession()
{
    sessionLifetime.reset();
    manualHold = false;
    suppressedOwners.unite(automaticOwners);
}

} // namespace orlune
