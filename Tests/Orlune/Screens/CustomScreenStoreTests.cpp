#include "Orlune/Screens/CustomScreenStore.h"

#include "Shared/Foundation/Files.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/Testing.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <sys/stat.h>
#include <unistd.h>

namespace orlune::test {

namespace {

using namespace std::chrono_literals;

CustomScreen nativeScreen(const QString &title)
{
    CustomScreen screen = CustomScreen::blank();
    screen.title = title;
    screen.sections[0].blocks.append(CustomScreenBlock::statusBlock());
    return screen;
}

CustomScreen compiledScreen(const QString &title, const QString &library = u"Screen.dylib"_s)
{
    CustomScreen screen = CustomScreen::blank();
    screen.title = title;
    screen.sections.clear();
    screen.swift = CustomScreenSwift{library, u"OrluneScreen_1"_s};
    return screen;
}

QStringList titles(const QList<CustomScreen> &screens)
{
    QStringList result;
    for (const CustomScreen &screen : screens)
        result.append(screen.title);
    return result;
}

class ScreenStoreTest : public ::testing::Test {
protected:
    QString root() const { return supportPath(u"Screens/screens"_s); }

    void writeScreen(const CustomScreen &screen, const QString &folder = {})
    {
        writeFile(root() + u'/' + (folder.isEmpty() ? lowerUuidText(screen.id) : folder) + u"/screen.json"_s,
                  screen.encoded());
    }

    CustomScreenStore &store()
    {
        if (!m_store) {
            m_store.emplace(supportPath({}), clock);
            m_store->start();
        }
        return *m_store;
    }

    ManualClock clock;

private:
    std::optional<CustomScreenStore> m_store;
};

} // namespace

TEST(ScreenRules, NormalizationTrimsCutsAndDrops)
{
    CustomScreen screen = nativeScreen(u"   "_s + QString(30, u'x') + u"  "_s);
    screen.icon = u"star"_s;
    screen.subtitle = u"\n sub \n"_s;
    screen.sections[0].blocks = QList<CustomScreenBlock>(10, CustomScreenBlock::noteBlock(u" n "_s));
    screen.sections[0].blocks[0].componentIDs = QStringList(9, u" a"_s);
    screen.sections += QList<CustomScreenSection>(6, screen.sections[0]);
    screen.swift = CustomScreenSwift{u"  Screen.dylib "_s, QString(90, u'c')};
    const CustomScreen normal = CustomScreenStore::normalized(screen);
    EXPECT_EQ(normal.title, QString(24, u'x'));
    EXPECT_EQ(normal.subtitle, u"sub"_s);
    EXPECT_EQ(normal.icon, u"sparkles"_s);
    EXPECT_EQ(normal.sections.size(), 6);
    EXPECT_EQ(normal.sections[0].blocks.size(), 8);
    EXPECT_EQ(normal.sections[0].blocks[1].note, u"n"_s);
    EXPECT_EQ(normal.sections[0].blocks[0].componentIDs, QStringList(8, u" a"_s));
    EXPECT_EQ(normal.swift->library, u"Screen.dylib"_s);
    EXPECT_EQ(normal.swift->className.size(), 80);
    EXPECT_EQ(CustomScreenStore::normalized(nativeScreen(u"🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷"_s))
                  .title.size(),
              24 * 4);
}

TEST(ScreenRules, ValidationGivesTheFirstBrokenRule)
{
    const QList<CustomScreen> weather{nativeScreen(u"Weather"_s)};
    CustomScreen emptyNote = nativeScreen(u"Notes"_s);
    emptyNote.sections[0].blocks = {CustomScreenBlock::noteBlock(u"   "_s)};
    CustomScreen badClass = compiledScreen(u"Class"_s);
    badClass.swift->className = u"My-Screen"_s;
    CustomScreen spacedClass = compiledScreen(u"Class"_s);
    spacedClass.swift->className = u"My Screen"_s;
    const struct {
        CustomScreen screen;
        QList<CustomScreen> others;
        std::optional<QString> problem;
    } cases[] = {
        {nativeScreen(u"  "_s), {}, u"Give the screen a name."_s},
        {nativeScreen(u"About"_s), {}, u"That name belongs to a built-in tab. Choose another."_s},
        {nativeScreen(u"GENERAL"_s), {}, u"That name belongs to a built-in tab. Choose another."_s},
        {nativeScreen(u"Components tab"_s), {}, std::nullopt},
        {nativeScreen(u"weather"_s), weather, u"Another screen already uses that name."_s},
        {weather[0], weather, std::nullopt},
        {emptyNote, {}, u"Add a note, status or some components before saving."_s},
        {compiledScreen(u"Bare"_s), {}, std::nullopt},
        {compiledScreen(u"Out"_s, u"../x.dylib"_s),
         {},
         u"The Swift screen must point at a local .dylib file in its folder."_s},
        {compiledScreen(u"Caps"_s, u"Screen.DYLIB"_s),
         {},
         u"The Swift screen must point at a local .dylib file in its folder."_s},
        {compiledScreen(u"Sub"_s, u"lib/Screen.dylib"_s),
         {},
         u"The Swift screen must point at a local .dylib file in its folder."_s},
        {compiledScreen(u"Ctl"_s, u"Scr\teen.dylib"_s),
         {},
         u"The Swift screen must point at a local .dylib file in its folder."_s},
        {badClass, {}, u"The Swift screen needs a valid controller class name."_s},
        {spacedClass, {}, u"The Swift screen needs a valid controller class name."_s},
    };
    for (const auto &[screen, others, problem] : cases)
        EXPECT_EQ(CustomScreenStore::validationProblem(CustomScreenStore::normalized(screen), others), problem)
            << screen.title;
}

TEST_F(ScreenStoreTest, LoadsFoldersSortedAndRecordsWhatItRefuses)
{
    const CustomScreen nine = nativeScreen(u"Screen 9"_s);
    writeScreen(nativeScreen(u"Screen 10"_s));
    writeScreen(nine);
    writeScreen(nativeScreen(u"about"_s), u"builtin"_s);
    writeFile(root() + u"/garbage/screen.json"_s, "{ not json");
    writeFile(root() + u"/writing/Screen.cpp"_s, "// still being written");
    writeFile(root() + u"/.hidden/screen.json"_s, nativeScreen(u"Hidden"_s).encoded());
    writeFile(root() + u"/loose.json"_s, nativeScreen(u"Loose"_s).encoded());
    const CustomScreen compiled = compiledScreen(u"Compiled"_s);
    writeScreen(compiled);
    ASSERT_TRUE(QFile::link(root() + u'/' + lowerUuidText(nine.id), root() + u"/linked"_s));

    EXPECT_EQ(titles(store().screens()), (QStringList{u"Screen 9"_s, u"Screen 10"_s}));
    EXPECT_EQ(store().errors().value(u"builtin"_s),
              QStringList{u"That name belongs to a built-in tab. Choose another."_s});
    EXPECT_EQ(store().errors().value(u"garbage"_s), QStringList{u"The screen JSON couldn’t be read."_s});
    EXPECT_EQ(store().errors().value(lowerUuidText(compiled.id)),
              QStringList{u"The compiled Swift screen is missing. Run its build command again."_s});
    EXPECT_EQ(store().errors().size(), 3);
    EXPECT_EQ(store().lastError(), u"One or more screen files couldn’t be read. Other screens still work."_s);
    EXPECT_EQ(store().screen(CustomScreenRoute::tab(nine.id)), store().screens()[0]);
    EXPECT_FALSE(store().screen(u"components"_s));

    writeFile(root() + u'/' + lowerUuidText(compiled.id) + u"/Screen.dylib"_s, "library");
    clock.advance(1.5s);
    EXPECT_EQ(titles(store().screens()), (QStringList{u"Compiled"_s, u"Screen 9"_s, u"Screen 10"_s}));
    EXPECT_EQ(store().libraryPath(store().screens()[0]),
              root() + u'/' + lowerUuidText(compiled.id) + u"/Screen.dylib"_s);
}

TEST_F(ScreenStoreTest, TheFolderNameDecidesTheIdAndTheFirstOfTwoTitlesWins)
{
    CustomScreen first = nativeScreen(u"Weather"_s);
    const QUuid folderID = QUuid::createUuid();
    writeScreen(first, lowerUuidText(folderID));
    writeScreen(nativeScreen(u"weather"_s), u"zz-later"_s);
    EXPECT_EQ(titles(store().screens()), QStringList{u"Weather"_s});
    EXPECT_EQ(store().screens()[0].id, folderID);
    EXPECT_EQ(store().errors().value(u"zz-later"_s), QStringList{u"Another screen already uses that name."_s});
}

// A screen in a folder that is not named after its id must be removed, saved and loaded from that folder.
TEST_F(ScreenStoreTest, AScreenKeepsItsOwnFolder)
{
    const CustomScreen copied = compiledScreen(u"Copied"_s);
    writeScreen(copied, u"my-copy"_s);
    writeFile(root() + u"/my-copy/Screen.dylib"_s, "library");
    ASSERT_EQ(titles(store().screens()), QStringList{u"Copied"_s});
    EXPECT_EQ(store().libraryPath(store().screens()[0]), root() + u"/my-copy/Screen.dylib"_s);

    CustomScreen renamed = store().screens()[0];
    renamed.title = u"Renamed"_s;
    ASSERT_TRUE(store().save(renamed));
    EXPECT_EQ(CustomScreen::decode(readFile(root() + u"/my-copy/screen.json"_s))->title, u"Renamed"_s);
    EXPECT_FALSE(QFileInfo::exists(root() + u'/' + lowerUuidText(copied.id)));

    store().remove(copied.id);
    EXPECT_FALSE(QFileInfo::exists(root() + u"/my-copy"_s));
    EXPECT_TRUE(store().screens().isEmpty());
    clock.advance(1.5s);
    EXPECT_TRUE(store().screens().isEmpty());
}

TEST_F(ScreenStoreTest, AnIdIsListedOnceAndItsOwnFolderWins)
{
    const CustomScreen original = nativeScreen(u"Original"_s);
    CustomScreen copy = original;
    copy.title = u"Copy"_s;
    writeScreen(copy, u"0-copy"_s);
    writeScreen(original);
    ASSERT_EQ(titles(store().screens()), QStringList{u"Original"_s});

    // Its own folder wins only by the same rules as any other.
    CustomScreen builtIn = original;
    builtIn.title = u"About"_s;
    writeScreen(builtIn);
    clock.advance(1.5s);
    EXPECT_EQ(titles(store().screens()), QStringList{u"Copy"_s});
    EXPECT_EQ(store().errors().value(lowerUuidText(original.id)),
              QStringList{u"That name belongs to a built-in tab. Choose another."_s});
    writeScreen(original);
    clock.advance(1.5s);
    ASSERT_EQ(titles(store().screens()), QStringList{u"Original"_s});

    store().remove(original.id);
    EXPECT_TRUE(QFileInfo::exists(root() + u"/0-copy/screen.json"_s));
    EXPECT_FALSE(QFileInfo::exists(root() + u'/' + lowerUuidText(original.id)));
}

TEST_F(ScreenStoreTest, SavesUpToEightAndRetakesTheFingerprint)
{
    for (int number = 1; number <= 8; ++number)
        ASSERT_TRUE(store().save(nativeScreen(u"Screen "_s + QString::number(number))));
    EXPECT_FALSE(store().canCreateAnother());
    const auto refused = store().save(nativeScreen(u"Ninth"_s));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, u"You can have up to eight screens."_s);
    EXPECT_EQ(store().lastError(), u"You can have up to eight screens."_s);
    CustomScreen again = store().screens()[3];
    again.title = u"Again"_s;
    ASSERT_TRUE(store().save(again));
    EXPECT_FALSE(store().lastError());
    EXPECT_EQ(store().screens().size(), 8);

    int reloads = 0;
    QObject::connect(&store(), &CustomScreenStore::changed, [&] { ++reloads; });
    clock.advance(3s);
    EXPECT_EQ(reloads, 0);
    const QString file = store().filePath(again.id);
    writeFile(file, readFile(file) + "\n");
    clock.advance(1.5s);
    EXPECT_EQ(reloads, 1);
}

TEST_F(ScreenStoreTest, FailedWritesAndRemovalsLeaveTheListAlone)
{
    const CustomScreen kept = nativeScreen(u"Kept"_s);
    ASSERT_TRUE(store().save(kept));
    const CustomScreen other = nativeScreen(u"Other"_s);
    writeFile(store().folderPath(other.id), "a file where the folder should be");
    const auto failed = store().save(other);
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().message.startsWith(u"Couldn’t save this screen: "_s));
    EXPECT_EQ(store().lastError(), failed.error().message);
    EXPECT_EQ(titles(store().screens()), QStringList{u"Kept"_s});

    if (geteuid() != 0) {
        ASSERT_EQ(chmod(QFile::encodeName(root()).constData(), 0500), 0);
        store().remove(kept.id);
        chmod(QFile::encodeName(root()).constData(), 0700);
        EXPECT_TRUE(store().lastError()->startsWith(u"Couldn’t remove this screen: "_s));
        EXPECT_EQ(titles(store().screens()), QStringList{u"Kept"_s});
    }

    QDir(store().folderPath(kept.id)).removeRecursively();
    store().remove(kept.id);
    EXPECT_TRUE(store().screens().isEmpty());
    EXPECT_FALSE(store().lastError());
}

TEST_F(ScreenStoreTest, CarriesTheLegacyFileOverOnce)
{
    QJsonArray legacy;
    for (int number = 1; number <= 10; ++number)
        legacy.append(nativeScreen(u"Old "_s + QString::number(number)).toJson());
    const QString legacyPath = supportPath(u"Screens/screens.json"_s);
    writeFile(legacyPath, QJsonDocument(legacy).toJson());
    // Ten screens, of which eight are carried over, so the file stays: nothing of it may be lost.
    EXPECT_EQ(store().screens().size(), 8);
    EXPECT_EQ(store().screens()[0].title, u"Old 1"_s);
    EXPECT_EQ(QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 8);
    EXPECT_TRUE(QFileInfo::exists(legacyPath));
}

TEST_F(ScreenStoreTest, TheLegacyFileGoesOnlyWhenEveryScreenWasWrittenAndChecked)
{
    const QString legacyPath = supportPath(u"Screens/screens.json"_s);
    const CustomScreen blocked = nativeScreen(u"Blocked"_s);
    const QJsonArray two{nativeScreen(u"Fine"_s).toJson(), blocked.toJson()};
    writeFile(legacyPath, QJsonDocument(two).toJson());
    writeFile(root() + u'/' + lowerUuidText(blocked.id), "a file where the folder should be");
    EXPECT_EQ(titles(store().screens()), QStringList{u"Fine"_s});
    EXPECT_TRUE(QFileInfo::exists(legacyPath));

    CustomScreen escaping = compiledScreen(u"Escaping"_s, u"../../x.dylib"_s);
    writeFile(legacyPath, QJsonDocument(QJsonArray{escaping.toJson()}).toJson());
    QDir(root()).removeRecursively();
    clock.advance(1.5s);
    EXPECT_TRUE(store().screens().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(legacyPath));

    writeFile(legacyPath, QJsonDocument(QJsonArray{nativeScreen(u"Last"_s).toJson()}).toJson());
    writeFile(root() + u"/nudge/other.txt"_s, "");
    clock.advance(1.5s);
    EXPECT_EQ(titles(store().screens()), QStringList{u"Last"_s});
    EXPECT_FALSE(QFileInfo::exists(legacyPath));
}

TEST_F(ScreenStoreTest, AFolderThatLoadsLeavesTheLegacyFileAlone)
{
    writeScreen(nativeScreen(u"Current"_s));
    const QString legacyPath = supportPath(u"Screens/screens.json"_s);
    writeFile(legacyPath, QJsonDocument(QJsonArray{nativeScreen(u"Old"_s).toJson()}).toJson());
    EXPECT_EQ(titles(store().screens()), QStringList{u"Current"_s});
    EXPECT_TRUE(QFileInfo::exists(legacyPath));
}

} // namespace orlune::test
