#include "Orlune/App/Modes/SettingsRenderers.h"

#include "Orlune/App/Modes/RendererSupport.h"

#include "Orlune/App/Application.h"
#include "Orlune/App/Modes/RendererSupport.h"
#include "Orlune/Components/Engine/BuiltInComponents.h"
#include "Orlune/Components/Engine/Catalog/ComponentCatalog.h"
#include "Orlune/Components/Engine/Permissions/ComponentPermissions.h"
#include "Orlune/Screens/CustomScreen.h"
#include "Orlune/Settings/Model/SettingsModel.h"
#include "Orlune/Settings/Shell/SettingsQml.h"
#include "Shared/Foundation/Console.h"

using namespace Qt::StringLiterals;

namespace orlune {

using namespace RendererSupport;

QCoro::Task<int> renderSettingsPreview(Application &app, QStringList arguments)
{
    const QString path = outputAfter(arguments, u"--render-ui-preview");
    WarningWatch warnings;
    prepareDrawing(app);
    SettingsModel &model = *app.settings;
    const bool compact = arguments.contains(u"--compact"_s);
    const int width = compact ? 860 : 1040;
    model.setShowOnOnly(arguments.contains(u"--on-only"_s));
    const bool exercisesNavigation = arguments.contains(u"--exercise-navigation"_s);
    model.setTab(exercisesNavigation ? u"general"_s : option(arguments, u"tab").value_or(u"components"_s));
    if (const auto id = option(arguments, u"component"); id && ComponentCatalog::definition(*id)) {
        model.setSelectedComponent(*id);
        model.setDetailComponent(*id);
    }
    if (arguments.contains(u"--screen-prompt"_s))
        model.beginScreenPrompt(uuidFromText(option(arguments, u"prompt-screen").value_or(QString())));
    // The only way to the screen editor: no control of the running interface opens it.
    if (arguments.contains(u"--screen-editor"_s))
        model.beginScreenEditor(uuidFromText(option(arguments, u"edit-screen").value_or(QString())));
    model.setPanelPresented(true);
    model.setPanelSettled(true);
    // From General to the catalogue, then the filter back and forth: reaching the end is the pass.
    const Exercise navigation = [&model](TaskScope &scope) -> QCoro::Task<> {
        model.setTab(u"components"_s);
        co_await scope.sleep(0.4s);
        for (const bool onOnly : {true, false, true, false}) {
            model.setShowOnOnly(onOnly);
            co_await scope.sleep(0.3s);
        }
        Console::print(u"PASS: General → Components and repeated All/On filter transitions"_s);
    };
    if (!co_await capture(app, settingsViewUrl(), {width, 760}, settleTime(arguments, 0.25, 0.1), path, {},
                          exercisesNavigation ? navigation : Exercise())) {
        Console::printError(u"Preview write failed: "_s + path);
        co_return 1;
    }
    if (!warnings.clean())
        co_return 1;
    Console::print(u"Rendered component UI "_s + QString::number(width) + u"×760 without opening a window"_s);
    co_return 0;
}

QCoro::Task<int> renderPermissionPreviews(Application &app, QStringList arguments)
{
    const QString prefix = outputAfter(arguments, u"--render-permission-preview");
    WarningWatch warnings;
    prepareDrawing(app);
    const std::optional<QString> asked = option(arguments, u"component");
    static const std::array<std::pair<ComponentPermission, const char16_t *>, 4> samples{{
        {ComponentPermission::accessibility, u"cleaningLock"},
        {ComponentPermission::location, u"armOnWiFi"},
        {ComponentPermission::notifications, u"agentNotifications"},
        {ComponentPermission::helper, u"passwordAfterClose"},
    }};
    for (const auto &[permission, sample] : samples) {
        app.components->permissions->previewInPanel(asked.value_or(QString::fromUtf16(sample)), permission);
        const QString path = prefix + u'-' + ComponentPermissionTexts::rawValue(permission) + u".png"_s;
        if (!co_await capture(app, QUrl(u"qrc:/Orlune/ComponentsUI/PermissionPreview.qml"_s), {480, 470}, Seconds(0.05),
                              path)) {
            Console::printError(u"permission preview write failed: "_s + path);
            co_return 1;
        }
    }
    if (!warnings.clean())
        co_return 1;
    Console::print(u"Rendered permission onboarding previews"_s);
    co_return 0;
}

} // namespace orlune
