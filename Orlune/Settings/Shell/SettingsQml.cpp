#include "Orlune/Settings/Shell/SettingsQml.h"

#include "Orlune/Settings/Shell/AppIconItem.h"
#include "Orlune/Settings/Shell/GeneralActions.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace orlune {

void registerSettingsQmlTypes(GeneralActions &general)
{
    constexpr const char *uri = "Orlune.Settings";
    QJSEngine::setObjectOwnership(&general, QJSEngine::CppOwnership);
    qmlRegisterSingletonType<GeneralActions>(uri, 1, 0, "General",
                                             [&general](QQmlEngine *, QJSEngine *) { return &general; });
    qmlRegisterType<AppIconItem>(uri, 1, 0, "AppIcon");
    for (const char *view : {"SettingsView", "FloatingNav", "GeneralPane", "AboutPane", "SettingsSection", "ToggleRow",
                             "SettingsOverlay", "PaneHeader"})
        qmlRegisterType(QUrl(u"qrc:/Orlune/Settings/"_s + QString::fromLatin1(view) + u".qml"_s), uri, 1, 0, view);
}

QUrl settingsViewUrl()
{
    return QUrl(u"qrc:/Orlune/Settings/SettingsView.qml"_s);
}

} // namespace orlune
