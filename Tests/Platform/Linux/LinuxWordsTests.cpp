#include "Platform/Linux/Words/LinuxWords.h"
#include "Tests/Support/Testing.h"

namespace orlune::test {

namespace {

struct Said {
    const char16_t *mac;
    const char16_t *onLinux;
};

// Whole phrases change; a word that only begins like one, names and paths stay as they are.
constexpr Said cases[] = {
    {u"Off. Closing the lid sleeps your Mac.", u"Off. Closing the lid sleeps your computer."},
    {u"This Mac's support is checked. This Mac’s hardware too.",
     u"This computer's support is checked. This computer’s hardware too."},
    {u"Orlune: keeping Mac awake with the lid closed", u"Orlune: keeping the computer awake with the lid closed"},
    {u"Reveal in Finder", u"Show in File Manager"},
    {u"Show Orlune in Finder", u"Show Orlune in the file manager"},
    {u"Shares one installation. macOS asks for your password; no Apple ID is required.",
     u"Shares one installation. The system asks for your password; no online account is required."},
    {u"Choose Set Up; macOS asks for your password once.", u"Choose Set Up; the system asks for your password once."},
    {u"Removes the helper, login items, macOS permissions, settings and data.",
     u"Removes the helper, autostart entries, settings and data."},
    {u"See it from the menu bar. A menu bar row shows it; a login item restarts it.",
     u"See it from the tray. A row of Orlune's menu shows it; an autostart entry restarts it."},
    {u"An ordinary MacBook, open, on the charger.", u"An ordinary MacBook, open, on the charger."},
    {u"~/Library/Application Support/Orlune and ~/Library/Preferences/orlune.app.json",
     u"~/Library/Application Support/Orlune and ~/Library/Preferences/orlune.app.json"},
    {u"iMac, Macintosh, MacOS and Finders", u"iMac, Macintosh, MacOS and Finders"},
    {u"⌘Q", u"Ctrl+Q"},
    {u"Could not open System Settings. Open it manually and follow the instructions above.",
     u"The desktop keeps no setting for this. Follow the instructions above."},
    {u"relaunch agent: awaiting approval in System Settings > Login Items; running without relaunch protection "
     u"(launch). macOS asks you once to allow Orlune in Login Items.",
     u"relaunch agent: autostart entry switched off in the desktop's session and startup settings; running without "
     u"relaunch protection (launch). Orlune leaves it off until you switch it on there again."},
};

} // namespace

TEST(LinuxWords, SayWholePhrasesOfAMacInALinuxDesktopsWords)
{
    for (const Said &said : cases)
        EXPECT_EQ(platform::linuxWords().say(QString::fromUtf16(said.mac)), QString::fromUtf16(said.onLinux));
    EXPECT_EQ(platform::Words().say(u"Reveal in Finder on your Mac"_s), u"Reveal in Finder on your Mac"_s)
        << "a Mac's words leave every text as it stands";
}

} // namespace orlune::test
