#include "Orlune/Screens/ScreenQml.h"

#include "Orlune/Screens/ScreenPaneModel.h"

#include <QQmlEngine>

namespace orlune {

using namespace Qt::StringLiterals;

void registerScreenQmlTypes(ScreenPaneModel &pane)
{
    constexpr const char *uri = "Orlune.Screens";
    QJSEngine::setObjectOwnership(&pane, QJSEngine::CppOwnership);
    qmlRegisterSingletonType<ScreenPaneModel>(uri, 1, 0, "Screens",
                                              [&pane](QQmlEngine *, QJSEngine *) { return &pane; });
    for (const char *view :
         {"CustomScreenPane", "ScreenBlock", "ScreenPromptSheet", "AddScreenCard", "ScreenEditorSheet",
          "ScreenSectionEditor", "ScreenBlockEditor", "ScreenEditorButton", "ScreenEditorField", "ScreenIconButton"})
        qmlRegisterType(QUrl(u"qrc:/Orlune/Screens/"_s + QString::fromLatin1(view) + u".qml"_s), uri, 1, 0, view);
}

} // namespace orlune
