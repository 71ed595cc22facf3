#include "Orlune/ComponentsUI/ComponentsQml.h"

#include "Orlune/ComponentsUI/CardMetrics.h"
#include "Orlune/ComponentsUI/Custom/CustomCatalogue.h"
#include "Orlune/ComponentsUI/Custom/MakeYourOwnSheetModel.h"
#include "Orlune/ComponentsUI/Detail/ComponentDetailModel.h"
#include "Orlune/ComponentsUI/Detail/ComponentOptionsModel.h"
#include "Orlune/ComponentsUI/Detail/OptionPickers.h"
#include "Orlune/ComponentsUI/Morph/CardMorphClock.h"
#include "Orlune/ComponentsUI/Morph/CardMorphNavigation.h"
#include "Orlune/ComponentsUI/Morph/CardMorphOverlayLayout.h"
#include "Orlune/ComponentsUI/Permissions/PermissionsView.h"
#include "Orlune/Settings/Model/SettingsModel.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace orlune {

void registerComponentsQmlTypes(SettingsModel &model, PermissionsView &permissions, ComponentDetailModel &detail,
                                ComponentOptionsModel &options, OptionPickers &pickers, CustomCatalogue &custom,
                                MakeYourOwnSheetModel &makeYourOwn)
{
    // Types are registered once for the process; each engine made afterwards gets the objects of the last call, so
    // a test can make the application afresh.
    static struct {
        SettingsModel *model;
        PermissionsView *permissions;
        ComponentDetailModel *detail;
        ComponentOptionsModel *options;
        OptionPickers *pickers;
        CustomCatalogue *custom;
        MakeYourOwnSheetModel *makeYourOwn;
    } current;
    current = {&model, &permissions, &detail, &options, &pickers, &custom, &makeYourOwn};
    static bool registered = false;
    if (std::exchange(registered, true))
        return;
    constexpr const char *uri = "Orlune.Components";
    const auto shared = [uri]<typename T>(const char *name, T *const *object) {
        qmlRegisterSingletonType<T>(uri, 1, 0, name, [object](QQmlEngine *, QJSEngine *) {
            QJSEngine::setObjectOwnership(*object, QJSEngine::CppOwnership);
            return *object;
        });
    };
    shared("Settings", &current.model);
    shared("Permissions", &current.permissions);
    shared("Detail", &current.detail);
    shared("Options", &current.options);
    shared("Pickers", &current.pickers);
    shared("Custom", &current.custom);
    shared("MakeYourOwn", &current.makeYourOwn);
    static CardMetrics metrics;
    static CardMetrics *const metricsPointer = &metrics;
    shared("CardMetrics", &metricsPointer);
    qmlRegisterType<CardMorphNavigation>(uri, 1, 0, "CardMorphNavigation");
    qmlRegisterType<CardMorphClock>(uri, 1, 0, "CardMorphClock");
    qmlRegisterType<CardMorphOverlayLayout>(uri, 1, 0, "CardMorphOverlayLayout");
    qmlRegisterUncreatableType<CardMorphPresentationModel>(uri, 1, 0, "CardMorphPresentationModel",
                                                           u"made by its navigation"_s);
    for (const char *view :
         {"ComponentsPane", "CardMorphOverlay", "ComponentCard", "ComponentDetailPage", "CatalogueChips", "SearchField",
          "ComponentActivationStroke", "ComponentDetailContent", "ComponentSetupContent", "ComponentOptions",
          "CustomComponentCard", "InvalidComponentCard", "MakeYourOwnCard", "MakeYourOwnSheet"})
        qmlRegisterType(QUrl(u"qrc:/Orlune/ComponentsUI/"_s + QString::fromLatin1(view) + u".qml"_s), uri, 1, 0, view);
}

} // namespace orlune
