#include "Orlune/App/Modes/Mode.h"
#include "Shared/Foundation/Text.h"

#include <gtest/gtest.h>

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
        {{u"Orlune"_s, u"--render-morph-frames"_s, u"/tmp/m"_s, u"--render-permission-preview"_s, u"/tmp/p"_s},
         u"--render-permission-preview"},
        {{u"Orlune"_s, u"--test-close-sound"_s, u"--render-morph-frames"_s, u"/tmp/m"_s}, u"--render-morph-frames"},
        {{u"Orlune"_s, u"--test-close-sound"_s, u"--render-ui-preview"_s}, u"--test-close-sound"},
        {{u"Orlune"_s, u"--render-ui-preview"_s}, nullptr},
        {{u"Orlune"_s, u"--self-test"_s, u"--render-ui-preview"_s, u"/tmp/ui.png"_s}, u"--self-test"},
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

} // namespace orlune::test
