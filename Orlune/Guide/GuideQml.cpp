#include "Orlune/Guide/GuideQml.h"

#include "Orlune/Guide/GuideCoordinator.h"
#include "Orlune/Guide/HighlightTourNavigation.h"
#include "Orlune/Guide/TourTargets.h"

#include <QQmlEngine>
#include <QQuickItem>

namespace orlune {

namespace {

struct Current {
    GuideCoordinator *guide = nullptr;
    HighlightTourNavigation *navigation = nullptr;
    TourTargets *targets = nullptr;
};

Current &current()
{
    static Current objects;
    return objects;
}

} // namespace

/// The name under which QML reaches the attached registration: `TourTarget.name: "general"`.
class TourTarget : public QObject {
    Q_OBJECT
    QML_ATTACHED(TourTargetAttached)
public:
    static TourTargetAttached *qmlAttachedProperties(QObject *object)
    {
        return new TourTargetAttached(qobject_cast<QQuickItem *>(object), current().targets);
    }
};

void registerGuideQmlTypes(GuideCoordinator &guide, HighlightTourNavigation &navigation, TourTargets &targets)
{
    // Types are registered once for the process; each engine made afterwards gets the objects of the last call, so
    // a test can make the application afresh.
    current() = {&guide, &navigation, &targets};
    static bool registered = false;
    if (std::exchange(registered, true))
        return;
    constexpr const char *uri = "Orlune.Guide";
    const auto shared = [uri]<typename T>(const char *name, T *Current::*member) {
        qmlRegisterSingletonType<T>(uri, 1, 0, name, [member](QQmlEngine *, QJSEngine *) {
            T *object = current().*member;
            QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
            return object;
        });
    };
    shared("Guide", &Current::guide);
    shared("TourNavigation", &Current::navigation);
    shared("TourTargets", &Current::targets);
    qmlRegisterUncreatableType<TourTarget>(uri, 1, 0, "TourTarget", QStringLiteral("an attached property only"));
}

} // namespace orlune

#include "GuideQml.moc"
