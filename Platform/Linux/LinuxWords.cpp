#include "Platform/Linux/LinuxWords.h"

#include <array>

namespace orlune::platform {

namespace {

// Whole sentences first where a Mac's wording says more than Linux has: Developer ID builds, the privacy
// permissions of applications that Linux does not keep. There a permission is the facility behind it working.
constexpr std::array<Words::Phrase, 29> phrases{{
    {u"Allow Orlune to read your current Wi-Fi network. macOS protects network names with Location Services. Use "
     u"Allow Location first; if access was denied, turn on Orlune in Privacy & Security → Location Services. This "
     u"list is managed by macOS—you cannot drag an app into it.",
     u"Orlune reads the current Wi-Fi network from NetworkManager, which is not answering. Start it, then choose Check "
     u"Again."},
    {u"macOS refused the input blocker. Check Accessibility access for this copy of Orlune and relaunch it if macOS "
     u"requests it.",
     u"The desktop refused to lock the keyboard and pointer: another program may hold them, or the session does not "
     u"allow it."},
    {u"macOS will ask for your administrator password (or, for a Developer ID build, show a Login Items approval)",
     u"the system will ask for your administrator password"},
    {u"macOS or this Mac does not support this operation.", u"This computer does not support this operation."},
    {u"login items, macOS permissions,", u"login items,"},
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
}};

} // namespace

const Words &linuxWords()
{
    static const Words words{phrases};
    return words;
}

} // namespace orlune::platform
