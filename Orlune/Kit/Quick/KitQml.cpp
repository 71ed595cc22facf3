#include "Orlune/Kit/Quick/KitQml.h"

#include "Orlune/Kit/Controls/PixelShape.h"
#include "Orlune/Kit/Layout/InlineChipText.h"
#include "Orlune/Kit/Quick/AppIconItem.h"
#include "Orlune/Kit/Quick/ComponentGridItem.h"
#include "Orlune/Kit/Quick/FlowLayoutItem.h"
#include "Orlune/Kit/Quick/InlineValueModel.h"
#include "Orlune/Kit/Quick/PaintedItems.h"
#include "Orlune/Kit/Quick/QuickWords.h"
#include "Orlune/Kit/Quick/SpringMotion.h"
#include "Orlune/Kit/Theme/AppAppearance.h"
#include "Orlune/Kit/Theme/PixelType.h"
#include "Shared/Foundation/Text.h"

#include <QQmlEngine>

#include <algorithm>
#include <numeric>

namespace orlune {

bool KitFunctions::switchDesiredState(bool isOn, double translation, double travel) const
{
    return SwitchDragPolicy::desiredState(isOn, translation, travel);
}

double KitFunctions::knobOffset(bool isOn, double translation, double travel) const
{
    return SwitchDragPolicy::knobOffset(isOn, translation, travel);
}

QPointF KitFunctions::edgeState(double offset, double contentHeight, double viewportHeight) const
{
    const ScrollEdgeState edges(offset, contentHeight, viewportHeight);
    return {edges.top, edges.bottom};
}

QVariantList KitFunctions::chipPieces(const QString &text, const QStringList &chips) const
{
    static const char *kinds[] = {"word", "chip", "space"};
    QVariantList list;
    for (const auto &piece : InlineChipText::pieces(text, QSet<QString>(chips.begin(), chips.end())))
        list.append(QVariantMap{{u"kind"_s, QString::fromLatin1(kinds[int(piece.kind)])},
                                {u"text"_s, piece.text},
                                {u"id"_s, piece.id},
                                {u"punctuation"_s, piece.punctuation}});
    return list;
}

int KitFunctions::nextChoice(int current, int count) const
{
    return count <= 0 ? current : (current + 1) % count;
}

int KitFunctions::currentIndex(const QVariantList &options, const QVariant &selection) const
{
    for (int i = 0; i < options.size(); ++i)
        if (options[i].toMap().value(u"value"_s) == selection)
            return i;
    return 0;
}

QString KitFunctions::currentLabel(const QVariantList &options, const QVariant &selection) const
{
    if (options.isEmpty())
        return u"—"_s;
    return options[currentIndex(options, selection)].toMap().value(u"label"_s).toString();
}

QList<int> KitFunctions::alertButtonOrder(const QStringList &roles) const
{
    const auto rank = [&](int index) {
        return roles[index] == u"cancel"_s ? 0 : roles[index] == u"destructive"_s ? 2 : 1;
    };
    QList<int> order(roles.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, {}, rank);
    return order;
}

QColor KitFunctions::mix(const QColor &a, const QColor &b, double t) const
{
    const double u = std::clamp(t, 0.0, 1.0);
    const auto blend = [u](float x, float y) { return x + (y - x) * float(u); };
    return QColor::fromRgbF(blend(a.redF(), b.redF()), blend(a.greenF(), b.greenF()), blend(a.blueF(), b.blueF()),
                            blend(a.alphaF(), b.alphaF()));
}

void registerKitQmlTypes(AppAppearance &appearance, platform::Words words)
{
    // Types are registered once for the process; each engine made afterwards gets the appearance of the last call,
    // so a test can make the application afresh.
    static AppAppearance *current = nullptr;
    current = &appearance;
    static QuickWords spoken;
    spoken.words = std::move(words);
    static bool done = false;
    if (std::exchange(done, true))
        return;
    constexpr const char *uri = "Orlune.Kit";
    qmlRegisterType<AppIconItem>(uri, 1, 0, "AppIcon");
    qmlRegisterType<PixelShapeItem>(uri, 1, 0, "PixelShape");
    qmlRegisterType<PixelFadeItem>(uri, 1, 0, "PixelFade");
    qmlRegisterType<PixelTextItem>(uri, 1, 0, "PixelText");
    qmlRegisterType<SymbolItem>(uri, 1, 0, "Symbol");
    qmlRegisterType<ComponentSpriteItem>(uri, 1, 0, "ComponentSprite");
    qmlRegisterType<CustomComponentSpriteItem>(uri, 1, 0, "CustomComponentSprite");
    qmlRegisterType<ComponentGridItem>(uri, 1, 0, "ComponentGrid");
    qmlRegisterType<MorphingTextItem>(uri, 1, 0, "MorphingText");
    qmlRegisterType<FlowLayoutItem>(uri, 1, 0, "FlowLayout");
    qmlRegisterType<SpringMotion>(uri, 1, 0, "SpringMotion");
    qmlRegisterType<InlineValueModel>(uri, 1, 0, "InlineValueModel");
    // One object serves every engine of the process (the panel, the renderers), so it stays the process's own.
    const auto shared = [uri]<typename T>(const char *name, T *object) {
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        qmlRegisterSingletonType<T>(uri, 1, 0, name, [object](QQmlEngine *, QJSEngine *) { return object; });
    };
    const auto followed = [uri]<typename T>(const char *name, T *(*object)()) {
        qmlRegisterSingletonType<T>(uri, 1, 0, name, [object](QQmlEngine *, QJSEngine *) {
            QJSEngine::setObjectOwnership(object(), QJSEngine::CppOwnership);
            return object();
        });
    };
    followed(
        "Theme", +[] { return &current->theme(); });
    followed(
        "Appearance", +[] { return current; });
    static PixelTypeFonts fonts;
    shared("PixelType", &fonts);
    static KitFunctions functions;
    shared("Kit", &functions);
    shared("Words", &spoken);
    for (const char *view : {"PixelButton", "PixelSwitch", "PixelCheckToggle", "PixelMenu", "InlineCycleChip",
                             "InlineValueChip", "InlineChipText", "EdgeScrollView", "PixelPanel", "PixelSwitchToggle",
                             "PixelContextMenu", "PixelAlert", "PixelProgressIndicator"})
        qmlRegisterType(QUrl(u"qrc:/Orlune/Kit/"_s + QString::fromLatin1(view) + u".qml"_s), uri, 1, 0, view);
}

} // namespace orlune
