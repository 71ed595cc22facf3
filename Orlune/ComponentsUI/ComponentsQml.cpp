#include "Orlune/ComponentsUI/ComponentsQml.h"

#include "Orlune/ComponentsUI/CardMetrics.h"
#include "Orlune/ComponentsUI/Detail/ComponentDetailModel.h"
#include "Orlune/ComponentsUI/Detail/ComponentOptionsModel.h"
#include "Orlune/ComponentsUI/Permissions/PermissionsView.h"
#include "Orlune/Settings/Model/SettingsModel.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace orlune {

void registerComponentsQmlTypes(SettingsModel &model, PermissionsView &permissions, ComponentDetailModel &detail,
                                ComponentOptionsModel &options)
{
    constexpr const char *uri = "Orlune.Components";
    // The one model and gate of the process serve every engine (the panel, the renderers).
    const auto shared = [uri]<typename T>(const char *name, T *object) {
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        qmlRegisterSingletonType<T>(uri, 1, 0, name, [object](QQmlEngine *, QJSEngine *) { return object; });
    };
    shared("Settings", &model);
    shared("Permissions", &permissions);
    shared("Detail", &detail);
    shared("Options", &options);
    static CardMetrics metrics;
    shared("CardMetrics", &metrics);
    for (const char *view :
         {"ComponentsPane", "ComponentCard", "ComponentDetailPage", "CatalogueChips", "SearchField",
          "ComponentActivationStroke", "ComponentDetailContent", "ComponentSetupContent", "ComponentOptions"})
        qmlRegisterType(QUrl(u"qrc:/Orlune/ComponentsUI/"_s + QString::fromLatin1(view) + u".qml"_s), uri, 1, 0, view);
}

} // namespace orlune
