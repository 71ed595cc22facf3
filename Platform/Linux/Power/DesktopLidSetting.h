#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace orlune::platform {

/// The settings by which one desktop's power manager decides what closing the lid does. Such a power manager takes
/// the lid from the login manager, so a lid that the login manager is told to keep awake is still suspended by it.
/// The values are text, by key; a key that is not set has no value, which is what putting it back restores.
class DesktopLidSetting {
public:
    using Values = std::map<QString, std::optional<QString>>;
    /// What the power manager does when the lid closes.
    enum class LidAction { nothing, suspend, hibernate, lock };

    virtual ~DesktopLidSetting() = default;

    /// As the log names it: "Xfce", "KDE".
    virtual QString desktop() const = 0;
    /// The session bus name of the power manager that acts on these settings.
    virtual QString powerManager() const = 0;
    /// What the settings are, as the log names them.
    virtual QString settingsNamed() const = 0;

    /// Nothing when they cannot be read.
    virtual std::optional<Values> read() = 0;
    /// The values under which the power manager leaves a closed lid alone; only those that differ from `current`, and
    /// none that cannot be changed.
    virtual Values withLidLeftAlone(const Values &current) const = 0;
    /// Why, as the last reading found, some of those values cannot be changed: the power manager may still act on
    /// the lid. Empty when all can.
    virtual QStringList unchangeable() const { return {}; }
    /// False when they are not all written.
    virtual bool write(const Values &values) = 0;
    /// Has the power manager take in what was written; false when it did not answer. One that watches its settings
    /// needs no telling.
    virtual bool tellPowerManager() { return true; }

    /// What is still to be done about a lid that closed while the power manager left it alone, now that it no
    /// longer does, on battery or on the charger: the power manager's own action on a close for one that acts only
    /// on a close, nothing for one that looks at the lid again by itself. Nothing known when it cannot be read.
    virtual std::optional<LidAction> actionForAClosedLid(bool onBattery)
    {
        (void)onBattery;
        return LidAction::nothing;
    }
};

} // namespace orlune::platform
