#include "Orlune/App/Modes/Mode.h"
#include "Shared/Foundation/Bundle.h"
#include "Shared/Foundation/Text.h"
#include "Tests/Support/Program.h"
#include "Tests/Support/TestMac.h"
#include "Tests/Support/Testing.h"

#include <QFileInfo>

namespace orlune::test {

namespace {

struct Selection {
    QStringList arguments;
    const char16_t *expected; // null for a normal launch
};

} // namespace

TEST(ModeSelection, TheFirstFlagOfTheListWinsAndARendererNeedsItsPath)
{
    const Selection cases[] = {
        {{u"Orlune"_s}, nullptr},
        {{u"Orlune"_s, u"--self-test"_s, u"--install-agent"_s}, u"--install-agent"},
        {{u"Orlune"_s, u"--test-close-sound"_s, u"--render-ui-preview"_s, u"/tmp/ui.png"_s}, u"--render-ui-preview"},
        {{u"Orlune"_s, u"--test-close-sound"_s, u"--render-permission-preview"_s, u"/tmp/p"_s},
         u"--render-permission-preview"},
        {{u"Orlune"_s, u"--test-close-sound"_s, u"--render-panel-preview"_s, u"/tmp/panel.png"_s},
         u"--render-panel-preview"},
        {{u"Orlune"_s, u"--render-panel-preview"_s, u"/tmp/panel.png"_s, u"--render-ui-preview"_s, u"/tmp/ui.png"_s},
         u"--render-ui-preview"},
        {{u"Orlune"_s, u"--render-morph-frames"_s, u"/tmp/m"_s, u"--render-permission-preview"_s, u"/tmp/p"_s},
         u"--render-permission-preview"},
        {{u"Orlune"_s, u"--test-close-sound"_s, u"--render-morph-frames"_s, u"/tmp/m"_s}, u"--render-morph-frames"},
        {{u"Orlune"_s, u"--test-close-sound"_s, u"--render-ui-preview"_s}, u"--test-close-sound"},
        {{u"Orlune"_s, u"--render-ui-preview"_s}, nullptr},
        {{u"Orlune"_s, u"--self-test"_s, u"--render-ui-preview"_s, u"/tmp/ui.png"_s}, u"--self-test"},
        {{u"Orlune"_s, u"--Self-Test"_s, u"--self-test=1"_s, u"--self-testing"_s, u"--login"_s}, nullptr},
        {{u"Orlune"_s, u"--render-ui-preview"_s, u"--render-ui-preview"_s}, u"--render-ui-preview"},
    };
    for (const Selection &selection : cases) {
        const Mode *mode = Mode::selectedBy(selection.arguments);
        SCOPED_TRACE(selection.arguments.join(u' ').toStdString());
        if (!selection.expected) {
            EXPECT_EQ(mode, nullptr);
            continue;
        }
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(mode->flag, QStringView(selection.expected));
    }
}

TEST(ModeSelection, EveryModeFindsTheOldVocabularyMigrated)
{
    const TestMac mac;
    writeFile(homePath(u"Library/Preferences/orlune.app.json"_s), R"({"enabledModules": ["homeServer"]})");
    writeFile(supportPath(u"Modules/modules/old/module.json"_s), "{}");
    EXPECT_EQ(Program(Bundle::current().application(), {u"--agent-status"_s}).finish(), 0);
    EXPECT_TRUE(readFile(homePath(u"Library/Preferences/orlune.app.json"_s)).contains("enabledComponents"));
    EXPECT_TRUE(QFileInfo::exists(supportPath(u"Components/components/old/component.json"_s)));
}

} // namespace orlune::test
