#include "Orlune/Components/Custom/ComponentStore.h"

#include "Orlune/Components/Custom/ComponentPrompts.h"
#include "Orlune/Support/SupportPaths.h"
#include "Orlune/Support/UserDefaults.h"
#include "Platform/Linux/Words/LinuxWords.h"
#include "Shared/Foundation/Files.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/Namespaces.h"
#include "Tests/Support/Testing.h"

#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace orlune::test {

namespace {

QByteArray manifest(const QString &id, const QString &name = u"Night Watch"_s)
{
    return (uR"({"format": 1, "id": ")"_s + id + uR"(", "name": ")"_s + name
            + uR"(", "tagline": "Keeps the Mac up at night",
                 "description": "Holds the Mac awake on the charger.", "rules": [{"keepAwakeWhile": "onCharger"}]})"_s)
        .toUtf8();
}

const QString prefix = u"This component's component.json \u2014 "_s;

class ComponentStoreTest : public ::testing::Test {
protected:
    QString folder(const QString &name) const { return supportPath(u"Components/components/"_s + name); }

    void write(const QString &name, const QByteArray &contents, const QString &file = u"component.json"_s)
    {
        writeFile(folder(name) + u'/' + file, contents);
    }

    QStringList ids() const
    {
        QStringList result;
        for (const ComponentSpec &component : store.components())
            result.append(component.id);
        return result;
    }

    QJsonObject status(const QString &name) const { return json(readFile(folder(name) + u"/.status.json"_s)); }

    ManualClock clock;
    UserDefaults defaults;
    ComponentStore store{SupportPaths::baseDirectory(), defaults, clock};
};

} // namespace

TEST_F(ComponentStoreTest, AStatusThatCannotBeWrittenIsLoggedAndTheEarlierOneStays)
{
    if (!isInsideNamespaces())
        return runInNewNamespaces({u"-m"_s});
    write(u"night"_s, manifest(u"night"_s));
    store.reload();
    const QByteArray earlier = readFile(folder(u"night/.status.json"_s));
    ASSERT_EQ(status(u"night"_s)[u"state"_s], u"loaded"_s);

    // A status that would say something new: one that says the same is not written at all.
    write(u"night"_s, manifest(u"night"_s, u"Night Guard"_s));
    const Handle readOnly = Disk::makeReadOnly(folder(u"night"_s));
    store.reload();
    EXPECT_EQ(ids(), QStringList{u"night"_s});
    EXPECT_EQ(readFile(folder(u"night/.status.json"_s)), earlier);
    EXPECT_TRUE(
        logged(u"components: could not write "_s + folder(u"night/.status.json"_s) + u": Read-only file system"_s));
}

TEST_F(ComponentStoreTest, LoadsValidFoldersAndSaysWhyTheOthersDidNot)
{
    write(u"alpha"_s, manifest(u"alpha"_s, u"alpha"_s));
    write(u"beta"_s, manifest(u"beta"_s, u"Beta"_s));
    write(u".hidden"_s, manifest(u"hidden"_s));
    write(u"listed"_s, "[1, 2]");
    write(u"scalar"_s, "5");
    write(u"broken"_s, "{\"format\": ");
    write(u"huge"_s, QByteArray(2 * 1024 * 1024, ' '));
    write(u"Capital"_s, manifest(u"Capital"_s));
    write(u"deep"_s, QByteArray(100000, '[') + QByteArray(100000, ']'));
    QByteArray nested = "\"onCharger\"";
    for (int level = 0; level < 500; ++level)
        nested = "{\"not\": " + nested + "}";
    write(u"nested"_s, manifest(u"nested"_s).replace("\"onCharger\"", nested));
    write(u"alpha"_s, QByteArray(3 * 1024 * 1024, 'w'), u"icon.txt"_s);
    writeFile(folder(u"no-manifest/icon.txt"_s), "..\n");
    writeFile(folder(u"a-file"_s), "not a folder");
    store.reload();

    EXPECT_EQ(ids(), (QStringList{u"beta"_s, u"alpha"_s})) << "by name, capitals first";
    const QStringList emptyObject{prefix + u"format: must be 1"_s,
                                  prefix + u"id: is required"_s,
                                  prefix + u"name: must be one line, 3 to 30 characters"_s,
                                  prefix + u"tagline: must be one line, 10 to 90 characters"_s,
                                  prefix + u"description.text: must be one line, 20 to 480 characters"_s,
                                  prefix + u"rules: 1 to 12 rule objects are required"_s};
    EXPECT_EQ(store.errors().value(u"listed"_s), emptyObject);
    EXPECT_EQ(store.errors().value(u"scalar"_s), emptyObject);
    EXPECT_EQ(store.errors().value(u".hidden"_s), QStringList{prefix + u"id: must match the folder name"_s});
    EXPECT_TRUE(
        store.errors()
            .value(u"broken"_s)
            .value(0)
            .startsWith(u"This component's component.json is not valid JSON. Check commas, quotes and braces: "_s));
    EXPECT_EQ(
        store.errors().value(u"huge"_s),
        QStringList{
            u"This component's component.json is not valid JSON. Check commas, quotes and braces: File too large"_s});
    EXPECT_EQ(store.errors().value(u"Capital"_s).size(), 1);
    EXPECT_EQ(store.errors().value(u"deep"_s).size(), 1);
    EXPECT_EQ(store.errors().value(u"nested"_s),
              QStringList{prefix + u"rules[0].not.not.not.not: conditions may nest at most 4 levels"_s});
    EXPECT_EQ(store.errors().size(), 8);
    EXPECT_EQ(store.components().back().iconLines, QStringList()) << "an icon too large to be one";

    EXPECT_EQ(status(u"alpha"_s), json(R"({"state": "loaded", "name": "alpha"})"));
    EXPECT_EQ(status(u"listed"_s).value(u"state"), u"invalid"_s);
    EXPECT_EQ(status(u"listed"_s).value(u"errors").toArray().size(), 6);
    EXPECT_FALSE(QFileInfo::exists(folder(u"no-manifest/.status.json"_s)));
}

TEST_F(ComponentStoreTest, SaysWhyAComponentDidNotLoadInThePlatformsWords)
{
    write(u"apps"_s, manifest(u"apps"_s).replace("\"onCharger\"", R"({"appRunning": []})"));
    const struct {
        platform::Words words;
        QString ids;
    } platforms[]{{{}, u"bundle identifiers"_s}, {platform::linuxWords(), u"desktop entry ids"_s}};
    for (const auto &[words, ids] : platforms) {
        ComponentStore worded{SupportPaths::baseDirectory(), defaults, clock, words};
        worded.reload();
        EXPECT_EQ(worded.errors().value(u"apps"_s),
                  QStringList{prefix + u"rules[0]: appRunning needs an apps value or 1 to 8 "_s + ids});
        EXPECT_EQ(status(u"apps"_s).value(u"errors").toArray().first(), worded.errors().value(u"apps"_s).first());
    }
}

TEST_F(ComponentStoreTest, ReadsTheIconAsTheCheckerDoes)
{
    write(u"night"_s, manifest(u"night"_s));
    write(u"night"_s, "01|..n\r\n02|.un\r\n\r\n.bb\r", u"icon.txt"_s);
    store.reload();
    ASSERT_EQ(store.components().size(), 1);
    const ComponentSpec &spec = store.components().front();
    EXPECT_EQ(spec.iconLines, (QStringList{u"..n"_s, u".un"_s, u".bb"_s}));
    EXPECT_EQ(spec.directory, folder(u"night"_s));
    EXPECT_EQ(spec.rules, QList<QJsonObject>{json(R"({"keepAwakeWhile": "onCharger"})")});
    EXPECT_EQ(spec.descriptionText, u"Holds the Mac awake on the charger."_s);
}

TEST_F(ComponentStoreTest, KeepsTheLastGoodVersionOfAComponentThatBroke)
{
    write(u"night"_s, manifest(u"night"_s));
    store.reload();
    write(u"night"_s, manifest(u"night"_s, u"X"_s));
    store.reload();
    EXPECT_EQ(ids(), QStringList{u"night"_s});
    EXPECT_EQ(store.components().front().name, u"Night Watch"_s);
    EXPECT_EQ(store.errors().value(u"night"_s), QStringList{prefix + u"name: must be one line, 3 to 30 characters"_s});
    EXPECT_EQ(status(u"night"_s).value(u"state"), u"invalid"_s);

    write(u"night"_s, manifest(u"night"_s, u"Night Owl"_s));
    store.reload();
    EXPECT_EQ(store.components().front().name, u"Night Owl"_s);
    EXPECT_TRUE(store.errors().isEmpty());

    write(u"night"_s, "{");
    store.reload();
    QDir(folder(u"night"_s)).removeRecursively();
    store.reload();
    EXPECT_TRUE(store.components().isEmpty());
    EXPECT_TRUE(store.errors().isEmpty());
}

TEST_F(ComponentStoreTest, NeverWritesAStatusThroughALink)
{
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(u"victim"_s);
    writeFile(victim, "precious");
    write(u"night"_s, manifest(u"night"_s));
    write(u"odd"_s, "[]");
    ASSERT_TRUE(QFile::link(victim, folder(u"night/.status.json"_s)));
    ASSERT_TRUE(QFile::link(victim, folder(u"odd/.status.json"_s)));
    store.reload();
    EXPECT_EQ(readFile(victim), "precious");
    EXPECT_FALSE(QFileInfo(folder(u"night/.status.json"_s)).isSymLink());
    EXPECT_EQ(status(u"odd"_s).value(u"state"), u"invalid"_s);
}

TEST_F(ComponentStoreTest, RewritesAStatusOnlyWhenItSaysSomethingNew)
{
    write(u"night"_s, manifest(u"night"_s));
    write(u"odd"_s, "[]");
    store.reload();
    const QString night = folder(u"night/.status.json"_s);
    const QString odd = folder(u"odd/.status.json"_s);
    const auto nightBefore = Files::status(night);
    const auto oddBefore = Files::status(odd);
    ASSERT_TRUE(nightBefore && oddBefore);

    // As every launch does: the same folders, the same statuses, and no file is replaced.
    store.reload();
    EXPECT_EQ(Files::status(night), nightBefore);
    EXPECT_EQ(Files::status(odd), oddBefore);

    write(u"odd"_s, manifest(u"odd"_s, u"Odd One"_s));
    store.reload();
    EXPECT_EQ(Files::status(night), nightBefore);
    EXPECT_EQ(status(u"odd"_s).value(u"state"), u"loaded"_s);
}

TEST_F(ComponentStoreTest, ReloadsWhenAManifestOrIconChangesAndOnlyThen)
{
    write(u"night"_s, manifest(u"night"_s));
    store.reload();
    store.startWatching();
    int changes = 0;
    QObject::connect(&store, &ComponentStore::changed, [&] { ++changes; });

    write(u"night"_s, "{}", u".status.json"_s);
    write(u"night"_s, "notes", u"notes.txt"_s);
    clock.advance(3s);
    EXPECT_EQ(changes, 0);

    write(u"night"_s, "..n\n", u"icon.txt"_s);
    clock.advance(1s);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(store.components().front().iconLines, QStringList{u"..n"_s});

    // Same size, a moment later: only the finer modification time tells.
    write(u"night"_s, "..u\n", u"icon.txt"_s);
    clock.advance(1s);
    EXPECT_EQ(changes, 2);

    // Named apart, so that the order is the store's and not the order in which the file system lists them.
    write(u"other"_s, manifest(u"other"_s, u"Other Watch"_s));
    clock.advance(1s);
    EXPECT_EQ(ids(), (QStringList{u"night"_s, u"other"_s}));
}

TEST_F(ComponentStoreTest, SwitchesComponentsAndAnnouncesEverySwitch)
{
    QStringList switched;
    QObject::connect(&store, &ComponentStore::enablementChanged, [&](const QString &id) { switched.append(id); });
    store.setEnabled(u"night"_s, true);
    store.setEnabled(u"night"_s, true);
    EXPECT_TRUE(store.isEnabled(u"night"_s));
    EXPECT_EQ(defaults.strings(u"enabledComponents"_s), QStringList{u"night"_s});
    store.setEnabled(u"night"_s, false);
    EXPECT_FALSE(store.isEnabled(u"night"_s));
    EXPECT_EQ(switched, QStringList(3, u"night"_s));

    defaults.set(u"componentValues"_s, json(R"({"night": {"wait": 30, "none": null}, "day": 4})"));
    EXPECT_EQ(store.storedValue(u"night"_s, u"wait"_s), QJsonValue(30));
    EXPECT_EQ(store.storedValue(u"night"_s, u"none"_s), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(store.storedValue(u"night"_s, u"other"_s), std::nullopt);
    EXPECT_EQ(store.storedValue(u"day"_s, u"wait"_s), std::nullopt);
}

TEST_F(ComponentStoreTest, ImportsOnlyAValidComponentUnderAFreeName)
{
    QTemporaryDir outside;
    const QString source = outside.filePath(u"night"_s);
    writeFile(source + u"/component.json"_s, manifest(u"night"_s));
    writeFile(source + u"/icon.txt"_s, "..n\n");
    QFile::link(u"icon.txt"_s, source + u"/link.txt"_s);

    EXPECT_TRUE(store.importComponent(source));
    EXPECT_TRUE(logged(u"imported component night"_s));
    EXPECT_EQ(ids(), QStringList{u"night"_s});
    EXPECT_TRUE(QFileInfo(folder(u"night/link.txt"_s)).isSymLink());
    EXPECT_FALSE(store.isEnabled(u"night"_s));

    EXPECT_FALSE(store.importComponent(source));
    EXPECT_TRUE(logged(u"import refused: component already exists; edit it in place"_s));
    EXPECT_TRUE(store.importComponent(folder(u"night"_s))) << "already in place";

    const QString renamed = outside.filePath(u"day"_s);
    writeFile(renamed + u"/component.json"_s, manifest(u"night"_s));
    EXPECT_FALSE(store.importComponent(renamed));
    EXPECT_TRUE(logged(u"import refused: invalid component manifest"_s));
    EXPECT_FALSE(store.importComponent(outside.filePath(u"missing"_s)));
    EXPECT_EQ(logMessages().filter(u"import failed: "_s).size(), 1);

    // A copy that fails half-way leaves nothing that would block the next attempt.
    const QString odd = outside.filePath(u"odd"_s);
    writeFile(odd + u"/component.json"_s, manifest(u"odd"_s));
    ASSERT_EQ(::mkfifo(QFile::encodeName(odd + u"/pipe"_s).constData(), 0600), 0);
    EXPECT_FALSE(store.importComponent(odd));
    EXPECT_FALSE(QFileInfo::exists(folder(u"odd"_s)));
    EXPECT_EQ(logMessages().filter(u"import failed: "_s).size(), 2);
}

TEST_F(ComponentStoreTest, RemovesOnlyWhatLiesInTheComponentsFolder)
{
    write(u"night"_s, manifest(u"night"_s));
    store.setEnabled(u"night"_s, true);
    store.setEnabled(u"day"_s, true);
    QTemporaryDir outside;
    writeFile(outside.filePath(u"keep/component.json"_s), manifest(u"keep"_s));
    ASSERT_TRUE(QFile::link(outside.filePath(u"keep"_s), folder(u"away"_s)));
    ASSERT_TRUE(QFile::link(folder(u"night"_s), folder(u"alias"_s)));
    store.reload();

    for (const QString &id : {QString(), u"."_s, u".."_s, u"../x"_s, u"a/b"_s, u"a\0b"_s})
        store.remove(id);
    EXPECT_EQ(logMessages().filter(u"remove refused: invalid component folder"_s).size(), 6);
    store.remove(u"away"_s);
    EXPECT_TRUE(logged(u"remove refused: component is outside the components folder"_s));
    EXPECT_TRUE(QFileInfo::exists(outside.filePath(u"keep/component.json"_s)));

    store.remove(u"alias"_s);
    EXPECT_FALSE(Files::status(folder(u"alias"_s), Files::Links::refuse));
    EXPECT_TRUE(QFileInfo::exists(folder(u"night/component.json"_s))) << "a link goes, not what it points to";

    store.remove(u"night"_s);
    EXPECT_FALSE(QFileInfo::exists(folder(u"night"_s)));
    EXPECT_TRUE(logged(u"removed component night"_s));
    EXPECT_EQ(defaults.strings(u"enabledComponents"_s), QStringList{u"day"_s});
    EXPECT_TRUE(store.components().isEmpty());
}

TEST(ComponentPrompts, SendTheAgentToTheKit)
{
    const QString kit = u"AGENTS.md, sdk/reference.md and sdk/component.schema.json in ~/Library/Application "
                        "Support/Orlune/Components (the Components folder)"_s;
    EXPECT_EQ(ComponentPrompts::newComponent(),
              u"Build me a Orlune component. First read "_s + kit + u", then ask me what I want it to do."_s);
    EXPECT_EQ(ComponentPrompts::edit(u"night"_s),
              u"Change my Orlune component \"night\". First read "_s + kit + u", then ask me what to change."_s);
    EXPECT_EQ(ComponentPrompts::fix(u"night"_s),
              u"Fix my Orlune component \"night\". Read "_s + kit
                  + u", run the check AGENTS.md describes on component \"night\", "
                    "and fix every error."_s);
}

TEST_F(ComponentStoreTest, CopiesAPromptToThePasteboard)
{
    QString pasted;
    store.setPasteboard([&](const QString &text) { pasted = text; });
    store.copyPrompt(ComponentPrompts::edit(u"night"_s));
    EXPECT_EQ(pasted, ComponentPrompts::edit(u"night"_s));
    EXPECT_TRUE(logged(u"copied component prompt"_s));
}

} // namespace orlune::test
