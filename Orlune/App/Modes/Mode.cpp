#include "Orlune/App/Modes/Mode.h"

#include "Orlune/App/Modes/GuideRenderer.h"
#include "Orlune/App/Modes/HelperModes.h"
#include "Orlune/App/Modes/LidTestModes.h"
#include "Orlune/App/Modes/MorphFramesRenderer.h"
#include "Orlune/App/Modes/PanelRenderer.h"
#include "Orlune/App/Modes/SelfTestMode.h"
#include "Orlune/App/Modes/SettingsRenderers.h"

namespace orlune {

namespace {

// In the order in which they are tested.
const std::initializer_list<Mode> modes{
    {u"--install-agent", Mode::Kind::console, installAgent},
    {u"--agent-status", Mode::Kind::console, agentStatus},
    {u"--print-helper-identity", Mode::Kind::console, printHelperIdentity},
    {u"--install-helper-admin", Mode::Kind::console, installHelperAdmin},
    {u"--test-wake-source-suppression", Mode::Kind::console, testWakeSourceSuppression},
    {u"--helper-status", Mode::Kind::console, helperStatus},
    {u"--reinstall-helper", Mode::Kind::console, reinstallHelper},
    {u"--test-input-tap", Mode::Kind::console, testInputTap},
    {u"--self-test", Mode::Kind::console, runSelfTest},
    {u"--render-ui-preview", Mode::Kind::renderer, renderSettingsPreview},
    {u"--render-permission-preview", Mode::Kind::renderer, renderPermissionPreviews},
    {u"--render-morph-frames", Mode::Kind::renderer, renderMorphFrames},
    {u"--render-guide-preview", Mode::Kind::renderer, renderGuidePreview},
    {u"--render-panel-preview", Mode::Kind::screenRenderer, renderPanelPreview},
    {u"--test-close-sound", Mode::Kind::console, testCloseSound},
};

} // namespace

const Mode *Mode::selectedBy(const QStringList &arguments)
{
    for (const Mode &mode : modes) {
        const qsizetype position = arguments.indexOf(mode.flag);
        const bool lacksItsPath = mode.kind != Kind::console && position == arguments.size() - 1;
        if (position >= 0 && !lacksItsPath)
            return &mode;
    }
    return nullptr;
}

} // namespace orlune
