#include "Orlune/Components/Engine/Catalog/ComponentCapabilityPolicy.h"

#include "Shared/Foundation/Text.h"

#include <algorithm>
#include <array>

namespace orlune {

QString ComponentCapabilityStatuses::rawValue(ComponentCapabilityStatus status)
{
    switch (status) {
    case ComponentCapabilityStatus::implemented:
        return u"implemented"_s;
    case ComponentCapabilityStatus::partial:
        return u"partial"_s;
    case ComponentCapabilityStatus::protectedManualOnly:
        return u"protectedManualOnly"_s;
    case ComponentCapabilityStatus::unsupported:
        return u"unsupported"_s;
    }
    return {};
}

std::optional<ComponentCapabilityStatus> ComponentCapabilityStatuses::fromRawValue(const QString &text)
{
    const auto *found = std::ranges::find(allCases, text, &rawValue);
    if (found == allCases.end())
        return std::nullopt;
    return *found;
}

QString ComponentCapabilityStatuses::label(ComponentCapabilityStatus status)
{
    switch (status) {
    case ComponentCapabilityStatus::implemented:
        return u"IMPLEMENTED"_s;
    case ComponentCapabilityStatus::partial:
        return u"PARTIAL"_s;
    case ComponentCapabilityStatus::protectedManualOnly:
        return u"PROTECTED/MANUAL-ONLY"_s;
    case ComponentCapabilityStatus::unsupported:
        return u"UNSUPPORTED"_s;
    }
    return {};
}

ComponentCapabilityTable::ComponentCapabilityTable(std::vector<ComponentCapability> entries)
    : m_entries(std::move(entries))
{
    for (qsizetype row = 0; row < qsizetype(m_entries.size()); ++row) {
        if (!m_index.contains(m_entries[row].componentID))
            m_index.insert(m_entries[row].componentID, row);
    }
}

ComponentCapability ComponentCapabilityTable::capability(const QString &componentID) const
{
    const auto row = m_index.constFind(componentID);
    if (row == m_index.cend())
        return {componentID, ComponentCapabilityStatus::unsupported,
                u"no capability entry is registered for this component"_s};
    return m_entries[*row];
}

QSet<QString> ComponentCapabilityTable::registeredIDs() const
{
    QSet<QString> ids;
    for (const ComponentCapability &entry : m_entries)
        ids.insert(entry.componentID);
    return ids;
}

QStringList ComponentCapabilityTable::duplicateIDs() const
{
    QHash<QString, int> rows;
    for (const ComponentCapability &entry : m_entries)
        ++rows[entry.componentID];
    QStringList duplicates;
    for (auto count = rows.cbegin(); count != rows.cend(); ++count) {
        if (*count > 1)
            duplicates.append(count.key());
    }
    duplicates.sort();
    return duplicates;
}

namespace {

/// What a component comes to on a machine without a facility it relies on.
struct Reliance {
    QStringView componentID;
    platform::Facility facility;
    ComponentCapabilityStatus status;
    QStringView reason;
};

constexpr std::array reliances{
    Reliance{u"fanBoost", platform::Facility::fans, ComponentCapabilityStatus::unsupported,
             u"this computer offers no control of its fans, so there is no fan speed for the helper to raise"},
    Reliance{u"passwordAfterClose", platform::Facility::touchID, ComponentCapabilityStatus::unsupported,
             u"this computer has no fingerprint-unlock setting that the helper could turn off when the lid closes"},
    Reliance{u"sleepMeansSleep", platform::Facility::wakeSources, ComponentCapabilityStatus::unsupported,
             u"this computer offers the helper none of the wake sources to switch off while it sleeps"},
    Reliance{u"stayOffWhenOpened", platform::Facility::bootOnLidOpen, ComponentCapabilityStatus::unsupported,
             u"this computer's firmware offers the helper no setting that keeps it off when the lid opens"},
    Reliance{
        u"lidCloseSound", platform::Facility::hingeAngle, ComponentCapabilityStatus::implemented,
        u"one sound per close while armed, played as the lid switch reports the close, since this computer has no hinge sensor to start it earlier; asset decoding is unit-tested, actual audibility is not verified by this report"},
    Reliance{
        u"homeServer", platform::Facility::restartAfterPowerLoss, ComponentCapabilityStatus::partial,
        u"the plugged-in hold and a gated login-item relaunch exist, and automatic rearm is budgeted to 5 per hour; this computer offers the helper no restart after power loss, so coming back after an outage is up to its firmware's own setting, and a live restart is unverified"},
};

} // namespace

ComponentCapabilityTable ComponentCapabilityPolicy::onMachine(platform::Facilities facilities)
{
    std::vector<ComponentCapability> entries = shipped().entries();
    for (const Reliance &reliance : reliances) {
        if (facilities.has(reliance.facility))
            continue;
        for (ComponentCapability &entry : entries) {
            if (entry.componentID == reliance.componentID)
                entry = {entry.componentID, reliance.status, reliance.reason.toString()};
        }
    }
    return ComponentCapabilityTable(std::move(entries));
}

const ComponentCapabilityTable &ComponentCapabilityPolicy::shipped()
{
    static const ComponentCapabilityTable table(
        {
            {u"agentScreen"_s, ComponentCapabilityStatus::partial,
             u"holds a display-sleep assertion only for working agents whose last transcript tool call is screen or browser work, active or completed within a 120s grace; the registry schema, five tool kinds and default grace are unverified"_s},
            {u"agentStatus"_s, ComponentCapabilityStatus::partial,
             u"menu counts, per-session display names and provider/PID rows work; the Claude session-index adapter is defensive because the schema, path and sentinel semantics are unverified"_s},
            {u"finishWorkThenSleep"_s, ComponentCapabilityStatus::implemented,
             u"bounded hold on explicitly observed agent work (12h cap by default, 15min waiting cap, 180s release grace)"_s},
            {u"agentNotifications"_s, ComponentCapabilityStatus::implemented,
             u"per-agent busy->idle and waiting transitions from AgentMonitor, suppressed while that agent's app or terminal is frontmost; delivery uses Orlune-owned UserNotifications authorization; macOS notification settings and Focus modes can suppress it"_s},
            {u"agentLight"_s, ComponentCapabilityStatus::implemented,
             u"menu bar icon tint follows agent counts (green working, orange waiting); nothing is installed or configured"_s},
            {u"sleepUntilReset"_s, ComponentCapabilityStatus::partial,
             u"owned one-off wakes are scheduled 60s after a locally observed reset, reconciled on lid close, adopted from the helper after a relaunch and cancelled on lid open, disable and quit; enablement now requires a helper that reports its wake store, and no wake was hardware-verified"_s},
            {u"capsLock"_s, ComponentCapabilityStatus::implemented,
             u"watcher turns the Caps Lock key into arm/disarm; the key still types in caps and no typing filter or Accessibility is needed"_s},
            {u"cleaningLock"_s, ComponentCapabilityStatus::protectedManualOnly,
             u"turning the switch on explicitly starts a timed input lock after Accessibility is granted; Escape, timeout, session-arming safety or switching off ends it and resets the switch"_s},
            {u"lidCloseSound"_s, ComponentCapabilityStatus::implemented,
             u"one sound per close while armed, requested as the hinge crosses 30 degrees so the speaker is still powered (the registry transition is the fallback); asset decoding is unit-tested, actual audibility is not verified by this report"_s},
            {u"quietClose"_s, ComponentCapabilityStatus::implemented,
             u"mutes the exact output device after a real lid close and restores its previous mute state on open or session end"_s},
            {u"passwordAfterClose"_s, ComponentCapabilityStatus::partial,
             u"the privileged helper turns system Touch ID unlock off at lid close and restores it at the next observed unlock, or at lid open, wake, launch or quit when the screen is provably unlocked; locked or unknown states defer the restore so that unlock still needs a password or Apple Watch, and hardware is unverified"_s},
            {u"bagCheck"_s, ComponentCapabilityStatus::implemented,
             u"one notice per closed episode, 60s after the lid is closed with Orlune unarmed"_s},
            {u"alwaysOnPluggedIn"_s, ComponentCapabilityStatus::implemented,
             u"automatic hold while the Mac is on AC power"_s},
            {u"homeServer"_s, ComponentCapabilityStatus::partial,
             u"the plugged-in hold and a gated login-item relaunch exist, the privileged helper sets `pmset -c autorestart` where this Mac reports it, and automatic rearm is budgeted to 5 per hour; firmware auto-boot and a live restart are unverified"_s},
            {u"lowPowerWhileClosed"_s, ComponentCapabilityStatus::implemented,
             u"the privileged helper switches battery low power mode on for a closed armed session and restores the saved value on session end, lid open, disable and quit; it does nothing on AC power or when pmset does not report lowpowermode"_s},
            {u"batteryBudget"_s, ComponentCapabilityStatus::implemented,
             u"per-session battery accounting for a closed armed session; disarms at the configured budget"_s},
            {u"keepAwake"_s, ComponentCapabilityStatus::protectedManualOnly,
             u"starts only from an explicit menu choice and holds a separate lid-open assertion; it never arms a closed session"_s},
            {u"sleepMeansSleep"_s, ComponentCapabilityStatus::partial, u"the privileged helper suppresses supported battery powernap, proximitywake and womp settings while enabled and restores their saved values on disable; third-party scheduled wake events and unsupported wake sources are not cancelled"_s},
            {u"stayOffWhenOpened"_s, ComponentCapabilityStatus::partial,
             u"the privileged helper writes `BootPreference=%00` while enabled and deletes the key to restore it; a refused write is reported, and a firmware that ignores the key is not detectable from the helper"_s},
            {u"finishJobsThenSleep"_s, ComponentCapabilityStatus::implemented,
             u"bounded hold on known transfer/backup processes plus chosen bundle ids (8h cap, 120s release grace)"_s},
            {u"sleepWhenIdle"_s, ComponentCapabilityStatus::implemented,
             u"disarms a closed session after 15min by default with no agents, remote sessions, network activity or jobs, and can re-arm on new activity"_s},
            {u"sleepTimer"_s, ComponentCapabilityStatus::implemented,
             u"fades output over the last minute, disarms, then sleeps after a cancellable delay that a newer session invalidates"_s},
            {u"fanBoost"_s, ComponentCapabilityStatus::implemented,
             u"the privileged helper validates FNum/F0Md/F0Tg and writes a fan target through AppleSMC only on supported models; the exact post-write RPM is reported, and the physical RPM change is not verified by this report"_s},
            {u"ejectOnSleep"_s, ComponentCapabilityStatus::implemented,
             u"ejects external volumes at real system sleep; skips Time Machine, selected drives, external displays and armed sessions, and volume enumeration plus ejection run off the main thread"_s},
            {u"bluetoothOffWhileClosed"_s, ComponentCapabilityStatus::implemented,
             u"turns Bluetooth off only at real system sleep with the lid closed, unarmed and no external display; restores on wake, session start and quit"_s},
            {u"awakeWhileConnected"_s, ComponentCapabilityStatus::implemented,
             u"hold while lsof/who report remote SSH or screen-sharing sessions, with a 600s grace after the last one drops"_s},
            {u"lidShortcuts"_s, ComponentCapabilityStatus::implemented,
             u"runs the named Shortcut on a real lid open/close; a missing or renamed Shortcut is not detected by this report"_s},
            {u"armWhileAppRuns"_s, ComponentCapabilityStatus::implemented,
             u"hold while the chosen bundle id is running"_s},
            {u"armOnWiFi"_s, ComponentCapabilityStatus::implemented,
             u"hold while joined to the chosen SSID on AC power; reading the SSID needs Location permission, and without it the condition is never true"_s},
            {u"armOnSchedule"_s, ComponentCapabilityStatus::implemented,
             u"weekday and time window on AC power, including overnight windows that belong to their start day"_s},
            {u"armWhenDriveConnects"_s, ComponentCapabilityStatus::implemented,
             u"hold while a selected external volume is mounted; identity is by volume UUID with a path fallback"_s},
        });
    return table;
}

} // namespace orlune
