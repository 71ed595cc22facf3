#include "Platform/Linux/Words/LinuxWords.h"

namespace orlune::platform {

namespace {

// Whole sentences first where a Mac's wording says more than Linux has: Developer ID builds, the privacy
// permissions of applications that Linux does not keep, the Shortcuts app. There a permission is the facility behind it
// working, and a Shortcut is a program in the Shortcuts folder.
constexpr Words::Phrase phrases[]{
    {u"In Privacy & Security → Accessibility, turn on Orlune. If it is missing, drag the app below into the list, or "
     u"use + and choose it in Finder. You may need to unlock Settings first.",
     u"Orlune reads Caps Lock, locks the keyboard and pointer and sees the window in front through X11. These work in "
     u"an X11 session and may be unavailable under Wayland or without a display. Log in to an X11 session (often "
     u"listed as Xorg at the login screen), then choose Check Again."},
    {u"Allow Orlune to read your current Wi-Fi network. macOS protects network names with Location Services. Use "
     u"Allow Location first; if access was denied, turn on Orlune in Privacy & Security → Location Services. This "
     u"list is managed by macOS—you cannot drag an app into it.",
     u"Orlune reads the current Wi-Fi network from NetworkManager, which is not answering. Start it, then choose Check "
     u"Again."},
    {u"macOS refused the input blocker. Check Accessibility access for this copy of Orlune and relaunch it if macOS "
     u"requests it.",
     u"The desktop refused to lock the keyboard and pointer: another program may hold them, or the session does not "
     u"allow it."},
    // A desktop switches an autostart entry off in its session settings, where nothing awaits an approval.
    {u"awaiting approval in System Settings > Login Items",
     u"autostart entry switched off in the desktop's session and startup settings"},
    {u". macOS asks you once to allow Orlune in Login Items.",
     u". Orlune leaves it off until you switch it on there again."},
    {u"macOS will ask for your administrator password (or, for a Developer ID build, show a Login Items approval)",
     u"the system will ask for your administrator password"},
    {u"macOS or this Mac does not support this operation.", u"This computer does not support this operation."},
    {u"Runs the Shortcut you choose every time you close or open the lid. Write its name once and it runs in the "
     u"background.",
     u"Runs the program you choose every time you close or open the lid: an executable in the Shortcuts folder of "
     u"Orlune's support folder. Write its file name once and it runs in the background."},
    {u"Run your own Shortcut when you close or open the lid.",
     u"Run a program of your own when you close or open the lid."},
    {u"Pick one of your Shortcuts; “—” runs nothing.",
     u"Pick one of the programs in the Shortcuts folder; “—” runs nothing."},
    {u"Type the exact name of the Shortcut to run on each event.",
     u"Type the file name of the program in the Shortcuts folder to run on each event."},
    {u"Shortcut on close", u"Program on close"},
    {u"Shortcut on open", u"Program on open"},
    {u"runs the named Shortcut on a real lid open/close; a missing or renamed Shortcut is not detected by this report",
     u"runs the executable of that name in the Shortcuts folder on a real lid open/close; a missing or renamed one is "
     u"not detected by this report"},
    // What the self-test says of how a Mac does it.
    {u"delivery uses Orlune-owned UserNotifications authorization; macOS notification settings and Focus modes can "
     u"suppress it",
     u"delivery goes through the desktop's notification service, whose settings and do-not-disturb mode can suppress "
     u"it"},
    {u"when pmset does not report lowpowermode", u"when this computer offers no low-power platform profile"},
    {u"lsof/who report remote SSH or screen-sharing sessions", u"logind lists a remote login, such as over SSH"},
    {u"skips Time Machine, selected drives", u"skips selected drives"},
    {u"needs Location permission", u"needs NetworkManager"},
    // Linux knows an application by its desktop entry's id.
    {u"bundle identifiers", u"desktop entry ids"},
    {u"bundle ids", u"desktop entry ids"},
    {u"bundle id", u"desktop entry id"},
    {u"com.apple.dt.Xcode", u"org.gnome.Builder"},
    // The tray is where a Linux desktop shows Orlune's mark.
    {u"A menu bar row", u"A row of Orlune's menu"},
    {u"Use the menu bar", u"Use Orlune's menu in the tray"},
    {u"under its menu-bar mark", u"under its mark in the tray"},
    {u"menu bar", u"tray"},
    {u"login items, macOS permissions,", u"autostart entries,"},
    {u"A login item", u"An autostart entry"},
    {u"a login item", u"an autostart entry"},
    {u"login items", u"autostart entries"},
    {u"login-item", u"autostart"},
    {u"power assertions", u"logind inhibitor locks"},
    {u"Location Services", u"NetworkManager"},
    {u"Allow Location", u"Ask NetworkManager"},
    {u"Could not open System Settings. Open it manually and follow the instructions above.",
     u"The desktop keeps no setting for this. Follow the instructions above."},
    {u"Open System Settings", u"Open the desktop's settings"},
    {u"macOS permissions", u"the desktop's privacy settings"},
    {u"macOS notification settings", u"the desktop's notification settings"},
    {u"refused by macOS", u"refused by the desktop"},
    {u"macOS asks you once", u"The desktop asks you once"},
    {u". macOS asks for", u". The system asks for"},
    {u"macOS asks for", u"the system asks for"},
    {u"macOS may ask", u"The system may ask"},
    {u"No Apple ID is required", u"No online account is required"},
    {u"no Apple ID is required", u"no online account is required"},
    {u"Reveal in Finder", u"Show in File Manager"},
    {u"in Finder", u"in the file manager"},
    {u"keeping Mac awake", u"keeping the computer awake"},
    {u"Your Mac", u"Your computer"},
    {u"your Mac", u"your computer"},
    {u"This Mac", u"This computer"},
    {u"this Mac", u"this computer"},
    {u"The Mac", u"The computer"},
    {u"the Mac", u"the computer"},
    {u"A Mac", u"A computer"},
    {u"a Mac", u"a computer"},
    {u"closed Mac", u"closed computer"},
    {u"shut-down Mac", u"shut-down computer"},
    {u"sleeping Mac", u"sleeping computer"},
    // The menu's shortcuts: a Mac's Command key is Ctrl elsewhere.
    {u"⌘", u"Ctrl+"},
};

} // namespace

const Words &linuxWords()
{
    static const Words words{phrases};
    return words;
}

} // namespace orlune::platform
