#include "Orlune/App/Modes/MorphFramesRenderer.h"

#include "Orlune/App/Application.h"
#include "Orlune/App/Modes/RendererSupport.h"
#include "Orlune/Components/Engine/Catalog/ComponentCatalog.h"
#include "Orlune/ComponentsUI/Morph/CardMorphGeometry.h"
#include "Orlune/Settings/Model/SettingsModel.h"
#include "Shared/Foundation/Console.h"

using namespace Qt::StringLiterals;

namespace orlune {

using namespace RendererSupport;

namespace {

constexpr QSize canvas{1040, 760};
/// A card of the catalogue's first row, and the detail header of a pane this wide.
constexpr QRectF source{28, 135, 322, 182};
constexpr QRectF destination{28, 74, 984, 112};

} // namespace

QCoro::Task<int> renderMorphFrames(Application &app, QStringList arguments)
{
    const QString prefix = outputAfter(arguments, u"--render-morph-frames");
    WarningWatch warnings;
    prepareDrawing(app);
    const QString id = option(arguments, u"component").value_or(u"agentScreen"_s);
    const ComponentDefinition *component = ComponentCatalog::definition(id);
    if (!component) {
        Console::printError(u"No such component: "_s + id);
        co_return 1;
    }
    SettingsModel &model = *app.settings;
    model.setTab(u"components"_s);
    model.setShowMakeYourOwn(false);
    model.setPanelPresented(true);
    model.setPanelSettled(true);
    const CardMorphGeometry geometry(source, destination, CardMorphDirection::opening);
    for (int frame = 0; frame <= 10; ++frame) {
        const double progress = frame / 10.0;
        const Seconds elapsed = progress * geometry.duration();
        const QString path = prefix + u'-' + QString::asprintf("%03d", frame * 10) + u".png"_s;
        const QVariantMap properties{{u"componentID"_s, id},
                                     {u"progress"_s, progress},
                                     {u"scrim"_s, 0.42 * geometry.opacity(CardMorphTrack::dim, elapsed)},
                                     {u"source"_s, source},
                                     {u"destination"_s, destination}};
        if (!co_await capture(app, QUrl(u"qrc:/Orlune/Settings/MorphFramePreview.qml"_s), canvas, Seconds(0.8), path,
                              properties)) {
            Console::printError(u"morph frame write failed: "_s + path);
            co_return 1;
        }
    }
    if (!warnings.clean())
        co_return 1;
    Console::print(u"Rendered 11 morph frames for "_s + component->name);
    co_return 0;
}

} // namespace orlune
