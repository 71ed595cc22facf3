#include "Orlune/Components/Engine/Catalog/ComponentCatalog.h"

#include "Shared/Foundation/Text.h"

#include <algorithm>
#include <vector>

namespace orlune {

QString ComponentCategories::rawValue(ComponentCategory category)
{
    switch (category) {
    case ComponentCategory::agents:
        return u"AGENTS"_s;
    case ComponentCategory::keyboard:
        return u"KEYBOARD"_s;
    case ComponentCategory::security:
        return u"SECURITY"_s;
    case ComponentCategory::power:
        return u"POWER"_s;
    case ComponentCategory::connections:
        return u"CONNECTIONS"_s;
    }
    return {};
}

std::optional<ComponentCategory> ComponentCategories::fromRawValue(const QString &text)
{
    const auto *found = std::ranges::find(allCases, text, &rawValue);
    if (found == allCases.end())
        return std::nullopt;
    return *found;
}

namespace {

const std::vector<ComponentDefinition> &catalogue()
{
    static const std::vector<ComponentDefinition> entries{
        {u"agentScreen"_s, u"Agent Screen"_s, u"Agents can use the screen with the lid closed."_s,
         u"Keeps the built-in display awake while an agent is working, so computer-use agents and screenshots still have a screen with the lid shut. Turns the display off {value} after they stop."_s,
         ComponentCategory::agents, u"agentScreen"_s, false},
        {u"agentStatus"_s, u"Agent Status"_s, u"See what your agents are doing from the menu bar."_s,
         u"A menu bar row shows how many Claude Code and Codex agents are working or waiting on you. Open it to see each one by name, and click one to bring its app forward. Nothing in your agents is set up or changed."_s,
         ComponentCategory::agents, u"agentStatus"_s, false},
        {u"finishWorkThenSleep"_s, u"Finish Work, Then Sleep"_s, u"Let your agents finish, then let your Mac sleep."_s,
         u"Keeps the Mac awake with the lid closed while any agent works. When the last one finishes, Orlune waits {value} and then disarms, so the Mac sleeps normally, but never stays awake longer than {hours} at a stretch."_s,
         ComponentCategory::agents, u"finishWorkThenSleep"_s, false},
        {u"agentNotifications"_s, u"Agent Notifications"_s, u"Know when an agent needs you or is done."_s,
         u"A notification {sound} when one of your agents stops for your approval or a question, or finishes longer work. Nothing pops up while that app is already in front."_s,
         ComponentCategory::agents, u"agentNotifications"_s, false},
        {u"agentLight"_s, u"Agent Light"_s, u"Your agents' state on a light you can see across the room."_s,
         u"With the lid open or closed, the Orlune mark in the menu bar lights up while agents work and keeps showing done for {value} after they finish, so one glance tells you the room."_s,
         ComponentCategory::agents, u"agentLight"_s, false},
        {u"sleepUntilReset"_s, u"Sleep Until Reset"_s, u"Sleep through a usage limit and wake when it resets."_s,
         u"A little after each of your accounts resets, your Mac wakes and stays awake while any agent works. If nothing works for {value}, or an agent sits waiting on you for 15 minutes, it sleeps until the next reset."_s,
         ComponentCategory::agents, u"sleepUntilReset"_s, true},
        {u"capsLock"_s, u"Caps Lock"_s, u"The Caps Lock light shows your Mac is staying awake."_s,
         u"Turn Caps Lock on and Orlune arms itself; turn it off and Orlune disarms. The light on the key is the indicator, and the key still types in caps like it always did."_s,
         ComponentCategory::keyboard, u"capsLock"_s, false},
        {u"cleaningLock"_s, u"Cleaning Lock"_s, u"Lock the keyboard for a minute while you wipe it."_s,
         u"Lock for Cleaning covers every screen for {value} with a countdown and blocks keyboard and pointer input. Hold Escape for three seconds to exit, and the cover ends early if Orlune arms."_s,
         ComponentCategory::keyboard, u"cleaningLock"_s, false},
        {u"lidCloseSound"_s, u"Lid-Close Sound"_s, u"A soft sound confirms your Mac is staying awake."_s,
         u"Plays one of the eight soft sounds when you close the lid with Orlune armed, so you know the session started without opening the screen."_s,
         ComponentCategory::keyboard, u"lidCloseSound"_s, false},
        {u"quietClose"_s, u"Quiet Close"_s, u"Closing the lid mutes your Mac."_s,
         u"Closing the lid mutes your Mac; opening it brings the sound back, at the level it was. Nothing plays while the lid is shut."_s,
         ComponentCategory::keyboard, u"quietClose"_s, false},
        {u"passwordAfterClose"_s, u"Password After Close"_s,
         u"Close the lid and the next unlock needs your password."_s,
         u"Closing the lid {display} locks the screen {timing} and turns Touch ID for unlocking off. The next unlock needs your password or your Apple Watch; Touch ID comes back right after it, or when Orlune quits."_s,
         ComponentCategory::security, u"passwordAfterClose"_s, true},
        {u"bagCheck"_s, u"Bag Check"_s, u"Warns you if your Mac didn't sleep in your bag."_s,
         u"If your Mac stays awake with the lid closed while Orlune is off, it shows up here: a notification after a minute in the bag, before the battery has to pay for it."_s,
         ComponentCategory::security, u"bagCheck"_s, false},
        {u"alwaysOnPluggedIn"_s, u"Always On While Plugged In"_s, u"Stays armed whenever your Mac is plugged in."_s,
         u"While your Mac is plugged in, Orlune arms by itself, so you can close the lid. Keep the screen {screen} while it is plugged in. Unplugging releases this component's hold; any separate manual or component hold is preserved."_s,
         ComponentCategory::power, u"alwaysOnPluggedIn"_s, false},
        {u"homeServer"_s, u"Home Server"_s, u"Always armed, lid closed, for a Mac that serves."_s,
         u"Always armed while on the charger with the lid closed, for a Mac that serves. A login item brings Orlune back after a restart or login and re-arms it, at most five times an hour; automatic rearm never wakes a sleeping Mac."_s,
         ComponentCategory::power, u"homeServer"_s, false},
        {u"lowPowerWhileClosed"_s, u"Low Power While Closed"_s, u"Run longer on battery with the lid closed."_s,
         u"Switches the Mac to low power mode for the closed session and back afterwards, so a closed Mac on battery runs longer."_s,
         ComponentCategory::power, u"lowPowerWhileClosed"_s, true},
        {u"batteryBudget"_s, u"Battery Budget"_s, u"Uses up to a set share of battery, then sleeps."_s,
         u"A closed session uses only {value} of battery, then sleeps, so a long night off the charger cannot drain the Mac."_s,
         ComponentCategory::power, u"batteryBudget"_s, false},
        {u"keepAwake"_s, u"Keep Awake"_s, u"Your Mac stays awake with the lid open."_s,
         u"Use the menu bar to keep your Mac awake with the lid open indefinitely, or for 1, 2 or 4 hours. Keep the screen {screen} while it is awake. Closing the lid ends Keep Awake without arming a closed session. A separate Arm Orlune request is preserved."_s,
         ComponentCategory::power, u"keepAwake"_s, false},
        {u"sleepMeansSleep"_s, u"Sleep Means Sleep"_s, u"No surprise wakes while asleep on battery."_s,
         u"While enabled, the helper switches off battery Power Nap, proximity wake and Wake-on-LAN so a closed Mac in a bag is less likely to wake itself. Turning it off restores the saved values. Other apps' scheduled wake events are left alone."_s,
         ComponentCategory::power, u"sleepMeansSleep"_s, true},
        {u"stayOffWhenOpened"_s, u"Stay Off When Opened"_s, u"A shut-down Mac stays off when you open the lid."_s,
         u"A shut-down Mac stays off when you open the lid or plug it in. It does not come back on until you press the power button."_s,
         ComponentCategory::power, u"stayOffWhenOpened"_s, true},
        {u"finishJobsThenSleep"_s, u"Finish Jobs, Then Sleep"_s,
         u"Downloads and backups finish, then your Mac sleeps."_s,
         u"Keeps the Mac awake with the lid closed while a download, export or backup runs, then lets it sleep once the network has been quiet for {value}, and gives up after {hours} at most."_s,
         ComponentCategory::power, u"finishJobsThenSleep"_s, false},
        {u"sleepWhenIdle"_s, u"Sleep When Idle"_s, u"A closed Mac sleeps once nothing is working."_s,
         u"A closed Mac sleeps once nothing has been working for {value}: no agents, no downloads, no connected sessions. If any of those start again, Orlune arms again."_s,
         ComponentCategory::power, u"sleepWhenIdle"_s, false},
        {u"sleepTimer"_s, u"Sleep Timer"_s, u"Sleep in 30 minutes, fading the music out."_s,
         u"Sleep in 30 minutes, fading the music out over the last minute so it does not cut off mid-song."_s,
         ComponentCategory::power, u"sleepTimer"_s, false},
        {u"fanBoost"_s, u"Fan Boost"_s, u"Fans spin up when a closed Mac works hard."_s,
         u"While a closed Mac works hard, the fans run at {value} and return to automatic when it rests. Uses the optional helper."_s,
         ComponentCategory::power, u"fanBoost"_s, true},
        {u"ejectOnSleep"_s, u"Eject on Sleep"_s, u"Drives eject when your closed Mac sleeps."_s,
         u"Drives eject when your closed Mac sleeps, so the next unplug does not surprise a mounted volume. When it wakes the drives you left connected {drive}; if one cannot be ejected, Orlune tells you which."_s,
         ComponentCategory::power, u"ejectOnSleep"_s, false},
        {u"bluetoothOffWhileClosed"_s, u"Bluetooth Off While Closed"_s,
         u"Bluetooth turns off while your closed Mac sleeps."_s,
         u"Bluetooth turns off while your closed Mac sleeps, and comes back when you open the lid. Asleep means asleep, and the battery agrees."_s,
         ComponentCategory::connections, u"bluetoothOffWhileClosed"_s, false},
        {u"awakeWhileConnected"_s, u"Awake While Connected"_s, u"Stays awake while you're connected to it."_s,
         u"Stays awake while you're connected to it: an SSH session or another remote login keeps the closed Mac awake until the last connection drops, then for {value} more."_s,
         ComponentCategory::connections, u"awakeWhileConnected"_s, false},
        {u"lidShortcuts"_s, u"Lid Shortcuts"_s, u"Run your own Shortcut when you close or open the lid."_s,
         u"Runs the Shortcut you choose every time you close or open the lid. Write its name once and it runs in the background."_s,
         ComponentCategory::connections, u"lidShortcuts"_s, false},
        {u"armWhileAppRuns"_s, u"Arm While an App Runs"_s, u"Stays awake while the app you choose runs."_s,
         u"Orlune arms while this app runs, and lets your Mac sleep normally when it quits."_s,
         ComponentCategory::connections, u"armWhileAppRuns"_s, false},
        {u"armOnWiFi"_s, u"Arm on a Wi-Fi Network"_s, u"Arms itself when plugged in on your Wi-Fi."_s,
         u"While your Mac is on this Wi-Fi network and plugged in, Orlune arms by itself and posts one notification. It arms only with the lid open, and stays armed until your Mac joins another network or you unplug it."_s,
         ComponentCategory::connections, u"armOnWiFi"_s, false},
        {u"armOnSchedule"_s, u"Arm on a Schedule"_s, u"Arms itself during the hours you choose."_s,
         u"Orlune arms between these times while your Mac is plugged in. It arms at the start time, or when you open the lid during those hours, and never wakes a sleeping Mac."_s,
         ComponentCategory::connections, u"armOnSchedule"_s, false},
        {u"armWhenDriveConnects"_s, u"Arm When a Drive Connects"_s,
         u"Stays awake while your backup drive is connected."_s,
         u"Orlune arms while this drive is connected, and lets the Mac sleep once you eject it."_s,
         ComponentCategory::connections, u"armWhenDriveConnects"_s, false},
    };
    return entries;
}

} // namespace

std::span<const ComponentDefinition> ComponentCatalog::all()
{
    return catalogue();
}

const ComponentDefinition *ComponentCatalog::definition(const QString &id)
{
    const auto found = std::ranges::find(catalogue(), id, &ComponentDefinition::id);
    return found == catalogue().end() ? nullptr : &*found;
}

QString ComponentCatalog::name(const QString &id)
{
    const ComponentDefinition *known = definition(id);
    return known ? known->name : id;
}

} // namespace orlune
