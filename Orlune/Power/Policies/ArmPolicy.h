#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace orlune {

/// How long an armed session is meant to last.
enum class ArmSessionLifetime {
    oneClose, ///< ends when the lid next opens
    persistent, ///< survives the lid opening; lasts until disarmed or released
};

/// Caps Lock arms for one close of the lid, or until it is switched off again.
constexpr ArmSessionLifetime capsLockLifetime(bool oneClose)
{
    return oneClose ? ArmSessionLifetime::oneClose : ArmSessionLifetime::persistent;
}

/// Who wants the Mac kept awake, who has been overruled, and for how long the session is meant to last.
///
/// A disarm overrules every automatic owner until that owner has let go once, so a component whose condition stays
/// true does not arm again behind the user's back.
struct ArmPolicy {
    std::optional<ArmSessionLifetime> sessionLifetime;
    bool manualHold = false;
    QSet<QString> automaticOwners;
    QSet<QString> suppressedOwners;

    bool wantsArm() const;
    bool isAutomaticOwner(const QString &owner) const;
    bool shouldEndOnLidOpen() const { return sessionLifetime == ArmSessionLifetime::oneClose; }
    /// Any one owner that counts; the owners have no order.
    std::optional<QString> anyAutomaticOwner() const;

    void requestManual() { manualHold = true; }
    /// A suppressed owner that asks again stays overruled.
    void requestAutomatic(const QString &owner) { automaticOwners.insert(owner); }
    void releaseAutomatic(const QString &owner);
    /// The first successful activation of a session decides its lifetime.
    void recordActivation(ArmSessionLifetime lifetime, bool succeeded);
    void endActiveSession() { sessionLifetime.reset(); }
    /// The session ends for everyone: the hold goes and every current owner is overruled.
    void endSession();
};

} // namespace orlune
