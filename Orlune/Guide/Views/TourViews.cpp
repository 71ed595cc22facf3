#include "Orlune/Guide/Views/TourViews.h"

#include "Orlune/Guide/Views/TourGeometry.h"
#include "Orlune/Guide/Views/TourMask.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace orlune {

TourViews::TourViews(GuideCoordinator &guide, HighlightTourNavigation &navigation) : presenter(guide, navigation) { }

void TourViews::registerQmlTypes()
{
    // Registered once; engines made later get the objects of the last call.
    static TourViews *current = nullptr;
    current = this;
    static bool registered = false;
    if (std::exchange(registered, true))
        return;
    constexpr const char *uri = "Orlune.Guide";
    qmlRegisterSingletonType<TourPresenter>(uri, 1, 0, "Tour", [](QQmlEngine *, QJSEngine *) {
        QJSEngine::setObjectOwnership(&current->presenter, QJSEngine::CppOwnership);
        return &current->presenter;
    });
    qmlRegisterSingletonType<HighlightTourLayoutProbe>(uri, 1, 0, "TourProbe", [](QQmlEngine *, QJSEngine *) {
        QJSEngine::setObjectOwnership(&current->probe, QJSEngine::CppOwnership);
        return &current->probe;
    });
    qmlRegisterType<TourGeometry>(uri, 1, 0, "TourGeometry");
    qmlRegisterType<TourMask>(uri, 1, 0, "TourMask");
    for (const char *view : {"HighlightTourOverlay", "HighlightTourCoach", "TourPracticeValue"})
        qmlRegisterType(QUrl(u"qrc:/Orlune/Guide/"_s + QString::fromLatin1(view) + u".qml"_s), uri, 1, 0, view);
}

} // namespace orlune
