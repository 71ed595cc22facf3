#include "orlune-component/ComponentTool.h"

#include "Shared/Foundation/Bundle.h"
#include "Tests/Support/Program.h"
#include "Tests/Support/Testing.h"

#include <QDir>
#include <QTemporaryDir>

namespace orlune::test {

namespace {

struct ToolRun {
    int status;
    QString output;
    QString errors;
};

ToolRun tool(const QStringList &arguments, const QMap<QString, QString> &environment = {},
             const QString &program = Bundle::current().componentTool())
{
    Program run(program, arguments, environment);
    const int status = run.finish();
    return {status, run.output(), run.errors()};
}

const QString usage = ComponentTool::usage() + u'\n';

class ComponentToolTest : public ::testing::Test {
protected:
    QString root() const { return m_root.path(); }
    QString folder(const QString &id) const { return m_root.filePath(id); }

    ToolRun inRoot(QStringList arguments) const { return tool(arguments << u"--root"_s << root()); }

    QTemporaryDir m_root;
};

} // namespace

TEST_F(ComponentToolTest, ReadsItsCommandLine)
{
    const QString prefix = u"orlune-component: "_s;
    struct Case {
        QStringList arguments;
        int status;
        QString output;
        QString errors;
    };
    const std::vector<Case> cases{
        {{}, 2, usage, {}},
        {{u"--help"_s}, 0, usage, {}},
        {{u"-h"_s, u"check"_s}, 0, usage, {}},
        {{u"check"_s, u"--help"_s, u"ab"_s}, 2, {}, prefix + u"unknown option --help\n\n"_s + usage},
        {{u"check"_s, u"ab"_s, u"cd"_s}, 2, {}, prefix + u"unexpected argument cd\n\n"_s + usage},
        {{u"check"_s}, 2, {}, prefix + u"a component id is required\n\n"_s + usage},
        {{u"check"_s, u"ab"_s, u"--root"_s}, 2, {}, prefix + u"--root needs a folder\n"_s},
        {{u"make"_s, u"ab"_s}, 2, {}, prefix + u"unknown command \"make\"\n\n"_s + usage},
    };
    for (const Case &c : cases) {
        const ToolRun run = tool(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments.join(u' ');
        EXPECT_EQ(run.output, c.output) << c.arguments.join(u' ');
        EXPECT_EQ(run.errors, c.errors) << c.arguments.join(u' ');
    }
}

TEST_F(ComponentToolTest, FindsTheRootFromTheOptionTheEnvironmentOrTheSupportFolder)
{
    const QString missing = u"orlune-component: no component named \"ab\" in "_s;
    EXPECT_EQ(tool({u"check"_s, u"ab"_s, u"--root="_s + root()}).errors, missing + root() + u'\n');
    EXPECT_EQ(tool({u"check"_s, u"--root"_s, u"/elsewhere"_s, u"--root"_s, root() + u"/./x/.."_s, u"ab"_s}).errors,
              missing + root() + u'\n');
    EXPECT_EQ(tool({u"check"_s, u"ab"_s, u"--root="_s}, {{u"ORLUNE_COMPONENTS_DIR"_s, root()}}).errors,
              missing + root() + u'\n');
    EXPECT_EQ(tool({u"check"_s, u"ab"_s, u"--root=~/c"_s}).errors, missing + homePath(u"c"_s) + u'\n');
    EXPECT_EQ(tool({u"check"_s, u"ab"_s}).errors, missing + supportPath(u"Components/components"_s) + u'\n');
}

TEST_F(ComponentToolTest, RefusesIdsThatAreNotFolderNames)
{
    for (const QString &id : {u"a"_s, u"A1"_s, u"1ab"_s, u"ab-"_s, u"a--b"_s, u"../x"_s, u"."_s, QString(41, u'a')}) {
        const ToolRun run = inRoot({u"new"_s, id});
        EXPECT_EQ(run.status, 1) << id;
        EXPECT_EQ(run.errors,
                  u"orlune-component: \""_s + id
                      + u"\" is not a valid component id; use 2 to 40 lowercase letters, digits and single "
                        "hyphens, starting with a letter\n"_s)
            << id;
    }
    EXPECT_EQ(QDir(root()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    EXPECT_EQ(inRoot({u"new"_s, u"a-b"_s}).status, 0);
    EXPECT_EQ(inRoot({u"new"_s, QString(40, u'a')}).status, 0);
}

TEST_F(ComponentToolTest, MakesChecksAndPreviewsAComponentFromTheTemplate)
{
    const ToolRun created = inRoot({u"new"_s, u"my-thing"_s});
    ASSERT_EQ(created.status, 0) << created.errors;
    EXPECT_EQ(created.output, u"created "_s + folder(u"my-thing"_s) + u'\n');
    EXPECT_EQ(json(readFile(folder(u"my-thing/component.json"_s))).value(u"id"), u"my-thing"_s);

    const ToolRun checked = inRoot({u"check"_s, u"my-thing"_s});
    EXPECT_EQ(checked.status, 0) << checked.output;
    EXPECT_TRUE(checked.output.startsWith(u"icon.txt: fill "_s)) << checked.output;
    EXPECT_TRUE(checked.output.endsWith(u"\nok\n"_s)) << checked.output;

    const ToolRun previewed = inRoot({u"preview"_s, u"my-thing"_s});
    ASSERT_EQ(previewed.status, 0) << previewed.errors;
    const QString previews = folder(u"my-thing/.preview/"_s);
    EXPECT_EQ(previewed.output,
              previews + u"icon.ppm\n"_s + previews + u"icon-8x.ppm\n"_s + previews + u"card.ppm\n"_s);
    const QByteArray large = readFile(previews + u"icon-8x.ppm"_s);
    EXPECT_TRUE(large.startsWith("P6\n256 256\n255\n"));
    EXPECT_EQ(large.size(), 15 + 196608);
    EXPECT_EQ(readFile(previews + u"card.ppm"_s).size(), 13 + 3 * 56 * 56);

    const ToolRun again = inRoot({u"new"_s, u"my-thing"_s});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.errors,
              u"orlune-component: "_s + folder(u"my-thing"_s)
                  + u" already exists; choose another id or remove the folder first\n"_s);
}

TEST_F(ComponentToolTest, WritesAndChecksComponentsInThePlatformsWords)
{
    ASSERT_EQ(inRoot({u"new"_s, u"here"_s}).status, 0);
    const QJsonObject here = json(readFile(folder(u"here/component.json"_s)));
    EXPECT_EQ(here.value(u"tagline"), u"Keeps the computer awake while it charges"_s);
    EXPECT_FALSE(readFile(folder(u"here/component.json"_s)).contains("Mac"));

    // The simulated Mac keeps the template's texts as they stand.
    QTemporaryDir mac;
    const ToolRun onMac = tool({u"new"_s, u"on-mac"_s, u"--root"_s, root()}, {{u"ORLUNE_SIMULATED_MAC"_s, mac.path()}});
    ASSERT_EQ(onMac.status, 0) << onMac.errors;
    EXPECT_EQ(json(readFile(folder(u"on-mac/component.json"_s))).value(u"tagline"),
              u"Keeps the Mac awake while it charges"_s);
    EXPECT_EQ(inRoot({u"check"_s, u"here"_s}).status, 0);

    // Where the check asks for the ids of applications, it names them as the platform does.
    writeFile(folder(u"here/component.json"_s),
              readFile(folder(u"here/component.json"_s))
                  .replace(R"({ "keepAwakeWhile": "onCharger" })", R"({ "keepAwakeWhile": { "appRunning": [] } })"));
    const QString line = u"component.json: rules[0]: appRunning needs an apps value or 1 to 8 "_s;
    EXPECT_TRUE(inRoot({u"check"_s, u"here"_s}).output.startsWith(line + u"desktop entry ids"_s));
    const ToolRun checkedOnMac =
        tool({u"check"_s, u"here"_s, u"--root"_s, root()}, {{u"ORLUNE_SIMULATED_MAC"_s, mac.path()}});
    EXPECT_TRUE(checkedOnMac.output.startsWith(line + u"bundle identifiers"_s)) << checkedOnMac.output;
}

TEST_F(ComponentToolTest, ChecksEveryProblemWithAFix)
{
    writeFile(folder(u"ab/component.json"_s), R"({"format": 2, "id": "ab", "colour": 1})");
    const ToolRun run = inRoot({u"check"_s, u"ab"_s});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              u"component.json: unknown field \"colour\" (fix: remove it, or fix its spelling; format 1 "
              "rejects unknown fields)\n"
              "component.json: format: must be 1 (fix: set \"format\": 1)\n"
              "component.json: name: must be one line, 3 to 30 characters (fix: keep the text on one line "
              "within the documented length)\n"
              "component.json: tagline: must be one line, 10 to 90 characters (fix: keep the text on one "
              "line within the documented length)\n"
              "component.json: description.text: must be one line, 20 to 480 characters (fix: keep the "
              "text on one line within the documented length)\n"
              "component.json: rules: 1 to 12 rule objects are required (fix: see sdk/reference.md for the "
              "expected shape)\n"
              "icon.txt: missing (fix: draw a 32 by 32 icon in "_s
                  + folder(u"ab"_s) + u")\n"_s);

    struct Case {
        QByteArray manifest;
        QString line;
    };
    const std::vector<Case> cases{
        {"5", u"component.json: not valid JSON: "_s},
        {"{\"a\": ", u"component.json: not valid JSON: "_s},
        {"[{}]", u"component.json: the manifest must be a JSON object (fix: start and end with braces)\n"_s},
        {QByteArray(2 * 1024 * 1024, ' '), u"component.json: not valid JSON: File too large"_s},
    };
    writeFile(folder(u"cd/icon.txt"_s), "too short\n");
    for (const Case &c : cases) {
        writeFile(folder(u"cd/component.json"_s), c.manifest);
        const ToolRun checked = inRoot({u"check"_s, u"cd"_s});
        EXPECT_EQ(checked.status, 1);
        EXPECT_TRUE(checked.output.startsWith(c.line)) << checked.output << c.manifest.left(20).toStdString();
        EXPECT_TRUE(checked.output.contains(u"\nicon.txt: expected 32 lines; found 1"_s)) << checked.output;
    }
    writeFile(folder(u"cd/icon.txt"_s), QByteArray(2 * 1024 * 1024, 'n'));
    EXPECT_TRUE(inRoot({u"check"_s, u"cd"_s})
                    .output.endsWith(u"icon.txt: could not read "_s + folder(u"cd/icon.txt"_s)
                                     + u": File too large (fix: make the file readable)\n"_s));
    QFile::remove(folder(u"cd/component.json"_s));
    const QString missing = inRoot({u"check"_s, u"cd"_s}).output;
    EXPECT_TRUE(missing.startsWith(u"component.json: missing (fix: create component.json in "_s + folder(u"cd"_s)))
        << missing;
}

TEST_F(ComponentToolTest, PreviewsOnlyAnIconWithoutErrorsAndNeverThroughALink)
{
    ASSERT_EQ(inRoot({u"new"_s, u"ab"_s}).status, 0);
    QByteArray icon = readFile(folder(u"ab/icon.txt"_s));
    writeFile(folder(u"ab/icon.txt"_s), "n" + icon.mid(1));
    const ToolRun warned = inRoot({u"preview"_s, u"ab"_s});
    EXPECT_EQ(warned.status, 0);
    EXPECT_EQ(warned.errors,
              u"orlune-component: warning: icon.txt: the top row is not empty (fix: leave row 1 empty)\n"_s);

    writeFile(folder(u"ab/icon.txt"_s), "x" + icon.mid(1));
    QDir(folder(u"ab/.preview"_s)).removeRecursively();
    const ToolRun refused = inRoot({u"preview"_s, u"ab"_s});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.output, u"icon.txt: line 1: illegal character \"x\" (fix: use only .nudbsliw)\n"_s);
    EXPECT_FALSE(QFileInfo::exists(folder(u"ab/.preview"_s)));

    // A link inside the preview folder is replaced; a preview folder that is a link is refused.
    writeFile(folder(u"ab/icon.txt"_s), icon);
    const QString outside = m_root.filePath(u"outside.ppm"_s);
    writeFile(outside, "mine");
    QDir().mkpath(folder(u"ab/.preview"_s));
    ASSERT_TRUE(QFile::link(outside, folder(u"ab/.preview/icon.ppm"_s)));
    EXPECT_EQ(inRoot({u"preview"_s, u"ab"_s}).status, 0);
    EXPECT_EQ(readFile(outside), "mine");
    EXPECT_FALSE(QFileInfo(folder(u"ab/.preview/icon.ppm"_s)).isSymLink());

    QDir(folder(u"ab/.preview"_s)).removeRecursively();
    QDir().mkpath(m_root.filePath(u"elsewhere"_s));
    ASSERT_TRUE(QFile::link(m_root.filePath(u"elsewhere"_s), folder(u"ab/.preview"_s)));
    const ToolRun linked = inRoot({u"preview"_s, u"ab"_s});
    EXPECT_EQ(linked.status, 1);
    EXPECT_EQ(linked.errors,
              u"orlune-component: could not write the preview: "_s + folder(u"ab/.preview"_s)
                  + u" is a symbolic link\n"_s);
    EXPECT_EQ(QDir(m_root.filePath(u"elsewhere"_s)).entryList(QDir::Files), QStringList());
}

TEST_F(ComponentToolTest, AnInstalledCopyTakesTheTemplateFromItsOwnKit)
{
    QTemporaryDir installed;
    const QString contents = installed.filePath(u"Orlune.app/Contents"_s);
    QDir().mkpath(contents + u"/Helpers"_s);
    ASSERT_TRUE(QFile::copy(Bundle::current().componentTool(), contents + u"/Helpers/orlune-component"_s));
    QFile::setPermissions(contents + u"/Helpers/orlune-component"_s, QFile::ExeOwner | QFile::ReadOwner);
    const QString kit = Bundle::current().resources() + u"/ComponentsKit/sdk/template/"_s;
    for (const QString &name : {u"component.json"_s, u"icon.txt"_s})
        writeFile(contents + u"/Resources/ComponentsKit/sdk/template/"_s + name, readFile(kit + name));

    const QMap<QString, QString> noTree{{u"ORLUNE_COMPONENT_TOOL_ROOT"_s, installed.path()}};
    const QString program = contents + u"/Helpers/orlune-component"_s;
    const ToolRun created = tool({u"new"_s, u"ab"_s, u"--root"_s, root()}, noTree, program);
    EXPECT_EQ(created.status, 0) << created.errors;
    EXPECT_EQ(tool({u"check"_s, u"ab"_s, u"--root"_s, root()}, noTree, program).status, 0);

    QDir(contents + u"/Resources"_s).removeRecursively();
    EXPECT_EQ(tool({u"new"_s, u"cd"_s, u"--root"_s, root()}, noTree, program).errors,
              u"orlune-component: the SDK template was not found at "_s + installed.path()
                  + u"/Resources/ComponentsKit/sdk/template\n"_s);
}

} // namespace orlune::test

namespace orlune::test {

/// What the kit shows authors must itself check out: the template, the starters and every example in the reference.
TEST_F(ComponentToolTest, TheKitsOwnComponentsCheckOut)
{
    const QString resources = Bundle::current().resources();
    const QString seeds = resources + u"/SeedComponents"_s;
    const QStringList starters = QDir(seeds).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_GE(starters.size(), 2);
    for (const QString &id : starters) {
        const ToolRun run = tool({u"check"_s, id, u"--root"_s, seeds});
        EXPECT_EQ(run.status, 0) << id << run.output;
        EXPECT_FALSE(run.output.contains(u"warning:"_s)) << id << run.output;
    }

    const QString templateFolder = resources + u"/ComponentsKit/sdk/template/"_s;
    const QByteArray icon = readFile(templateFolder + u"icon.txt"_s);
    writeFile(folder(u"my-component/component.json"_s), readFile(templateFolder + u"component.json"_s));
    writeFile(folder(u"my-component/icon.txt"_s), icon);
    const ToolRun checked = inRoot({u"check"_s, u"my-component"_s});
    EXPECT_EQ(checked.output.section(u'\n', 1), u"ok\n"_s) << checked.output;

    const QString reference = QString::fromUtf8(readFile(resources + u"/ComponentsKit/sdk/reference.md"_s));
    const QStringList blocks = reference.split(u"```"_s);
    int examples = 0;
    for (qsizetype index = 1; index < blocks.size(); index += 2) {
        if (!blocks[index].startsWith(u"json\n"))
            continue;
        const QByteArray manifest = blocks[index].mid(5).toUtf8();
        const QString id = json(manifest).value(u"id").toString();
        writeFile(folder(id + u"/component.json"_s), manifest);
        writeFile(folder(id + u"/icon.txt"_s), icon);
        const ToolRun example = inRoot({u"check"_s, id});
        EXPECT_EQ(example.status, 0) << id << example.output;
        ++examples;
    }
    EXPECT_GE(examples, 3);
}

} // namespace orlune::test
