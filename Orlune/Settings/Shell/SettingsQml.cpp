#include "Orlune/Settings/Shell/SettingsQml.h"

#include "Orlune/Settings/Shell/GeneralActions.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace orlune {

void registerSettingsQmlTypes(GeneralActions &general)
{
    // Registered once; engines made later get the actions of the last call.
    static GeneralActions *current = nullptr;
    current = &general;
    static bool registered = false;
    if (std::exchange(registered, true))
        return;
    constexpr const char *uri = "Orlune.Settings";
    qmlRegisterSingletonType<GeneralActions>(uri, 1, 0, "General", [](QQmlEngine *, QJSEngine *) {
        QJSEngine::setObjectOwnership(current, QJSEngine::CppOwnership);
        return current;
    });
    for (const char *view : {"SettingsView", "FloatingNav", "GeneralPane", "AboutPane", "SettingsSection", "ToggleRow",
                             "SettingsOverlay", "SettingsPane", "PaneHeader", "GuideDestinationView"})
        qmlRegisterType(QUrl(u"qrc:/Orlune/Settings/"_s + QString::fromLatin1(view) + u".qml"_s), uri, 1, 0, view);
}

QUrl settingsViewUrl()
{
    return QUrl(u"qrc:/Orlune/Settings/SettingsView.qml"_s);
}

QUrl guideDestinationViewUrl()
{
    return QUrl(u"qrc:/Orlune/Settings/GuideDestinationView.qml"_s);
}

} // namespace orlune
