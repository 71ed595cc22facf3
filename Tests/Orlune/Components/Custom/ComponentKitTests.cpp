#include "Orlune/Components/Custom/ComponentKit.h"

#include "Orlune/Components/Custom/FolderTree.h"
#include "Platform/Linux/Words/LinuxWords.h"
#include "Tests/Support/Program.h"
#include "Tests/Support/Testing.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace orlune::test {

namespace {

/// A bundle of our own, with the real kit and starters, and a checker that says what it was given.
class ComponentKitTest : public ::testing::Test {
protected:
    ComponentKitTest()
    {
        const QString real = Bundle::current().resources();
        QDir().mkpath(resources());
        EXPECT_TRUE(FolderTree::copy(real + u"/ComponentsKit"_s, resources() + u"/ComponentsKit"_s));
        EXPECT_TRUE(FolderTree::copy(real + u"/SeedComponents"_s, resources() + u"/SeedComponents"_s));
        writeFile(bundle.componentTool(), "#!/bin/sh\necho \"checked $*\"\nexit 3\n", 0755);
    }

    QString resources() const { return bundle.resources(); }
    QString kitPath(const QString &name) const { return kitFolder + u'/' + name; }
    QStringList starters() const
    {
        return QDir(kitPath(u"components"_s)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir bundleFolder;
    Bundle bundle{bundleFolder.filePath(u"Orlune.app"_s)};
    QString kitFolder = supportPath(u"Components"_s);
    ComponentKit kit{kitFolder, bundle};
};

} // namespace

TEST_F(ComponentKitTest, InstallsTheWholeKitIntoAFreshSupportFolder)
{
    kit.installIfNeeded();
    EXPECT_EQ(readFile(kitPath(u".kit-version"_s)), "4");
    for (const QStringView document : ComponentKit::documents)
        EXPECT_EQ(readFile(kitPath(document.toString())),
                  readFile(resources() + u"/ComponentsKit/"_s + document.toString()));
    for (const QStringView document : ComponentKit::sdkDocuments)
        EXPECT_EQ(readFile(kitPath(u"sdk/"_s + document.toString())),
                  readFile(resources() + u"/ComponentsKit/sdk/"_s + document.toString()));
    EXPECT_EQ(QFileInfo(kitPath(u"bin/orlune-component"_s)).permissions() & 0x7777,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
                  | QFileDevice::WriteUser | QFileDevice::ExeUser | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                  | QFileDevice::ReadOther | QFileDevice::ExeOther);
    EXPECT_EQ(starters(), (QStringList{u"closed-lid-limit"_s, u"low-battery-stop"_s, u"night-shift"_s}));
    EXPECT_TRUE(logged(u"component kit installed (version 4)"_s));
    EXPECT_TRUE(logged(u"component tool launcher installed"_s));
    EXPECT_TRUE(logged(u"seeded component night-shift"_s));
    EXPECT_TRUE(QDir(kitFolder).entryList({u".sdk-*"_s}, QDir::Dirs | QDir::Hidden).isEmpty());

    // The launcher hands everything over, and answers with the checker's status.
    Program launcher(kitPath(u"bin/orlune-component"_s), {u"check"_s, u"a b"_s});
    EXPECT_EQ(launcher.finish(), 3);
    EXPECT_EQ(launcher.output(), u"checked check a b\n"_s);
}

TEST_F(ComponentKitTest, WritesTheDocumentsAndTheSdkInThePlatformsWords)
{
    ComponentKit linuxKit{kitFolder, bundle, platform::linuxWords()};
    linuxKit.installIfNeeded();
    QStringList texts;
    for (const QStringView document : ComponentKit::documents)
        texts.append(u"/"_s + document.toString());
    for (const QStringView document : ComponentKit::sdkDocuments)
        texts.append(u"/sdk/"_s + document.toString());
    const QRegularExpression macWords(u"\\bMac\\b|\\bmacOS\\b|\\bbundle id|com\\.apple"_s);
    for (const QString &text : texts) {
        const QString shipped = QString::fromUtf8(readFile(resources() + u"/ComponentsKit"_s + text));
        const QString installed = QString::fromUtf8(readFile(kitFolder + text));
        EXPECT_EQ(installed, platform::linuxWords().say(shipped)) << text.toStdString();
        EXPECT_FALSE(macWords.match(installed).hasMatch())
            << text.toStdString() << macWords.match(installed).captured().toStdString();
    }
    EXPECT_TRUE(QString::fromUtf8(readFile(kitPath(u"sdk/reference.md"_s))).contains(u"desktop entry ids"_s));

    // Worded documents count as current, so a refresh from the same bundle writes nothing and backs nothing up.
    EXPECT_TRUE(linuxKit.refreshDocuments(resources() + u"/ComponentsKit"_s, u"4"_s));
    EXPECT_FALSE(QFileInfo::exists(kitPath(u".docs-before-4"_s)));
}

TEST_F(ComponentKitTest, WritesAKitAgainThatWasWrittenInOtherWords)
{
    // Installed by a release that spoke a Mac's words everywhere; the starters it seeded are the user's since.
    kit.installIfNeeded();
    const QByteArray starter = readFile(kitPath(u"components/night-shift/component.json"_s));
    writeFile(kitPath(u"AGENTS.md"_s), "my own notes");
    ComponentKit linuxKit{kitFolder, bundle, platform::linuxWords()};
    linuxKit.installIfNeeded();
    const QString worded = linuxKit.installedVersionText();
    EXPECT_TRUE(worded.startsWith(u"4 words "_s)) << worded;
    EXPECT_EQ(readFile(kitPath(u".kit-version"_s)), worded.toUtf8());
    EXPECT_TRUE(logged(u"component kit refreshed (version "_s + worded + u')'));
    for (const QString &text : {u"README.txt"_s, u"sdk/reference.md"_s})
        EXPECT_EQ(QString::fromUtf8(readFile(kitPath(text))),
                  platform::linuxWords().say(QString::fromUtf8(readFile(resources() + u"/ComponentsKit/"_s + text))))
            << text;
    EXPECT_EQ(readFile(kitPath(u".docs-before-4/AGENTS.md"_s)), "my own notes");
    EXPECT_EQ(readFile(kitPath(u"components/night-shift/component.json"_s)), starter);

    // Written in these words, it is current: the user's edits stay, on Linux and on the simulated Mac alike.
    writeFile(kitPath(u"AGENTS.md"_s), "edited again");
    linuxKit.installIfNeeded();
    EXPECT_EQ(readFile(kitPath(u"AGENTS.md"_s)), "edited again");
    EXPECT_EQ(kit.installedVersionText(), u"4"_s);
}

TEST_F(ComponentKitTest, LeavesACurrentKitAloneButMendsALauncherWhoseCheckerIsGone)
{
    kit.installIfNeeded();
    writeFile(kitPath(u".kit-version"_s), "4\n");
    writeFile(kitPath(u"AGENTS.md"_s), "my own notes");
    const QByteArray launcher = readFile(kitPath(u"bin/orlune-component"_s));
    kit.installIfNeeded();
    EXPECT_EQ(readFile(kitPath(u"AGENTS.md"_s)), "my own notes");
    EXPECT_EQ(logMessages().filter(u"component tool launcher installed"_s).size(), 1);

    // The application moved: the launcher names a checker that is no longer there.
    QTemporaryDir moved;
    const Bundle elsewhere(moved.filePath(u"Orlune.app"_s));
    writeFile(elsewhere.componentTool(), "#!/bin/sh\nexit 0\n", 0755);
    ASSERT_TRUE(QFile::remove(bundle.componentTool()));
    ComponentKit(kitFolder, elsewhere).installIfNeeded();
    EXPECT_NE(readFile(kitPath(u"bin/orlune-component"_s)), launcher);
    EXPECT_EQ(Program(kitPath(u"bin/orlune-component"_s)).finish(), 0);
    EXPECT_EQ(readFile(kitPath(u"AGENTS.md"_s)), "my own notes");
}

TEST_F(ComponentKitTest, RefreshesAnOldKitAndKeepsTheFirstBackupOfEachEditedDocument)
{
    kit.installIfNeeded();
    writeFile(kitPath(u".kit-version"_s), "3");
    writeFile(kitPath(u"AGENTS.md"_s), "edited once");
    writeFile(kitPath(u"sdk/stale.md"_s), "old");
    kit.installIfNeeded();
    EXPECT_EQ(readFile(kitPath(u".docs-before-3/AGENTS.md"_s)), "edited once");
    EXPECT_FALSE(QFileInfo::exists(kitPath(u".docs-before-3/README.txt"_s))) << "it had not changed";
    EXPECT_FALSE(QFileInfo::exists(kitPath(u"sdk/stale.md"_s)));
    EXPECT_EQ(readFile(kitPath(u"AGENTS.md"_s)), readFile(resources() + u"/ComponentsKit/AGENTS.md"_s));
    EXPECT_TRUE(logged(u"component kit refreshed (version 4)"_s));

    writeFile(kitPath(u".kit-version"_s), "3");
    writeFile(kitPath(u"AGENTS.md"_s), "edited twice");
    kit.installIfNeeded();
    EXPECT_EQ(readFile(kitPath(u".docs-before-3/AGENTS.md"_s)), "edited once");
}

TEST_F(ComponentKitTest, KeepsTheOldSdkWhenTheNewOneCannotBeCopied)
{
    kit.installIfNeeded();
    writeFile(kitPath(u".kit-version"_s), "3");
    ASSERT_EQ(::mkfifo(QFile::encodeName(resources() + u"/ComponentsKit/sdk/pipe"_s).constData(), 0600), 0);
    kit.installIfNeeded();
    EXPECT_TRUE(QFileInfo::exists(kitPath(u"sdk/template/component.json"_s)));
    EXPECT_EQ(logMessages().filter(u"component kit sdk refresh failed: "_s).size(), 1);
    EXPECT_EQ(readFile(kitPath(u".kit-version"_s)), "3");
    EXPECT_EQ(QDir(kitFolder).entryList({u".sdk-*"_s}, QDir::Dirs | QDir::Hidden), QStringList());
}

TEST_F(ComponentKitTest, SeedsStartersBackUnlessTheUserSaidNo)
{
    QDir(resources() + u"/ComponentsKit"_s).removeRecursively();
    kit.installIfNeeded();
    EXPECT_TRUE(logged(u"component kit not refreshed: ComponentsKit is missing from the app bundle"_s));
    EXPECT_FALSE(QFileInfo::exists(kitPath(u".kit-version"_s)));
    EXPECT_EQ(starters().size(), 3);

    writeFile(kitPath(u"components/night-shift/component.json"_s), "changed");
    QDir(kitPath(u"components/low-battery-stop"_s)).removeRecursively();
    kit.seedStarterComponents();
    EXPECT_EQ(readFile(kitPath(u"components/night-shift/component.json"_s)), "changed");
    EXPECT_TRUE(QFileInfo::exists(kitPath(u"components/low-battery-stop/icon.txt"_s)));

    // A starter that cannot be copied whole leaves nothing behind, and is not logged as seeded.
    QDir(kitPath(u"components/low-battery-stop"_s)).removeRecursively();
    ASSERT_EQ(::mkfifo(QFile::encodeName(resources() + u"/SeedComponents/low-battery-stop/pipe"_s).constData(), 0600),
              0);
    kit.seedStarterComponents();
    EXPECT_FALSE(QFileInfo::exists(kitPath(u"components/low-battery-stop"_s)));
    EXPECT_EQ(logMessages().filter(u"seeded component low-battery-stop"_s).size(), 2);
    EXPECT_EQ(logMessages().filter(u"seeding component low-battery-stop failed: "_s).size(), 1);

    QFile::remove(resources() + u"/SeedComponents/low-battery-stop/pipe"_s);
    writeFile(kitPath(u".starter-components-disabled"_s), "");
    kit.seedStarterComponents();
    EXPECT_FALSE(QFileInfo::exists(kitPath(u"components/low-battery-stop"_s)));
}

TEST(ComponentKit, WritesALauncherOnlyForAPathItCanQuote)
{
    const std::optional<QString> script = ComponentKit::launcherScript(u"/Apps/It's here/orlune-component"_s);
    ASSERT_TRUE(script);
    EXPECT_TRUE(
        script->startsWith(u"#!/bin/sh\n# Runs the Orlune component checker; written by the app, safe to "
                           "overwrite.\nHELPER='/Apps/It'\\''s here/orlune-component'\nif [ ! -x \"$HELPER\" ]"_s));
    EXPECT_TRUE(script->endsWith(u"fi\nexec \"$HELPER\" \"$@\""_s));
    for (const QString &path : {u"Apps/orlune-component"_s, u"/Apps\n/orlune-component"_s, u"/Apps/checker"_s,
                                u"/Apps/\0/orlune-component"_s})
        EXPECT_EQ(ComponentKit::launcherScript(path), std::nullopt) << path;

    QTemporaryDir folder;
    const QString missing = folder.filePath(u"It's gone/orlune-component"_s);
    writeFile(folder.filePath(u"launcher"_s), ComponentKit::launcherScript(missing)->toUtf8(), 0755);
    Program launcher(folder.filePath(u"launcher"_s), {u"check"_s});
    EXPECT_EQ(launcher.finish(), 2);
    EXPECT_EQ(launcher.errors(),
              u"orlune-component: the checker was not found at "_s + missing
                  + u".\nReinstall or reopen Orlune.app so it can refresh this kit.\n"_s);
}

TEST(ComponentKit, LabelsBackupsAfterTheVersionTheyReplace)
{
    const std::vector<std::pair<std::optional<QString>, QString>> cases{
        {std::nullopt, u"unversioned"_s},
        {u""_s, u"unversioned"_s},
        {u"3"_s, u"3"_s},
        {u"3 beta"_s, u"3-beta"_s},
        {u"2.1_rc-1"_s, u"2.1_rc-1"_s},
        {u"../x"_s, u"..-x"_s},
        {u"é2"_s, u"é2"_s},
        {QString(40, u'v'), QString(32, u'v')},
    };
    for (const auto &[version, label] : cases)
        EXPECT_EQ(ComponentKit::docsBackupLabel(version), label) << version.value_or(u"none"_s);
}

} // namespace orlune::test
