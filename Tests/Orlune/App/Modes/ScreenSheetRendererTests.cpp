#include "Orlune/Screens/CustomScreen.h"
#include "Shared/Foundation/Bundle.h"
#include "Tests/Support/Program.h"
#include "Tests/Support/TestMac.h"
#include "Tests/Support/Testing.h"

#include <QDir>
#include <QImage>

namespace orlune::test {

// The settings renderer is the one way to the screen editor; it and the prompt sheet open over a screen's page, for
// the screen whose id is given in either case.
TEST(ScreenSheetRenderer, OpensTheEditorAndThePromptForTheScreenNamed)
{
    const TestMac mac;
    CustomScreen screen = CustomScreen::blank();
    screen.title = u"Desk"_s;
    screen.sections[0].blocks.append(CustomScreenBlock::statusBlock());
    writeFile(supportPath(u"Screens/screens/"_s + lowerUuidText(screen.id) + u"/screen.json"_s), screen.encoded());
    const QString tab = u"--tab="_s + CustomScreenRoute::tab(screen.id);
    const QString upper = lowerUuidText(screen.id).toUpper();
    const auto render = [&](const QStringList &options) {
        const QString path = QDir::homePath() + u"/settings.png"_s;
        QFile::remove(path);
        Program orlune(Bundle::current().application(), QStringList{u"--render-ui-preview"_s, path, tab} + options);
        EXPECT_EQ(orlune.finish(), 0) << orlune.errors().toStdString();
        return QImage(path);
    };
    const QImage page = render({});
    ASSERT_FALSE(page.isNull());
    const QImage editor = render({u"--screen-editor"_s, u"--edit-screen="_s + upper});
    const QImage blankEditor = render({u"--screen-editor"_s, u"--edit-screen=not-an-id"_s});
    const QImage prompt = render({u"--screen-prompt"_s, u"--prompt-screen="_s + upper});
    for (const QImage &withSheet : {editor, blankEditor, prompt}) {
        ASSERT_FALSE(withSheet.isNull());
        EXPECT_NE(withSheet, page) << "a sheet over the page";
    }
    EXPECT_NE(editor, blankEditor) << "the screen named, not a new one";
}

} // namespace orlune::test
