#pragma once

#include <QObject>

namespace orlune {

/// Where a card's and a detail header's parts sit, to the point: card, header and the morph between them agree on it.
namespace ComponentCardMetrics {
inline constexpr double radius = 14;
inline constexpr double pageInset = 28;
inline constexpr double headerTop = 74;
inline constexpr double headerHeight = 112;
inline constexpr double cardPadding = 20;
inline constexpr double cardIconTop = 18;
inline constexpr double iconSize = 56;
inline constexpr double cardMinHeight = 160;
inline constexpr double cardTitleTop = 88;
inline constexpr double headerIconX = 20;
inline constexpr double headerIconTop = 28;
inline constexpr double headerTextX = 92;
inline constexpr double headerTitleTop = 30;
inline constexpr double headerTaglineTop = 56;
inline constexpr double headerSwitchTop = 46;
inline constexpr double cardSwitchTop = 36;
inline constexpr double switchWidth = 40;
} // namespace ComponentCardMetrics

/// The same constants for QML (`CardMetrics.pageInset`).
class CardMetrics : public QObject {
    Q_OBJECT
#define ORLUNE_METRIC(name)                                                                                            \
    Q_PROPERTY(double name READ name CONSTANT)                                                                         \
public:                                                                                                                \
    double name() const                                                                                                \
    {                                                                                                                  \
        return ComponentCardMetrics::name;                                                                             \
    }
    ORLUNE_METRIC(radius)
    ORLUNE_METRIC(pageInset)
    ORLUNE_METRIC(headerTop)
    ORLUNE_METRIC(headerHeight)
    ORLUNE_METRIC(cardPadding)
    ORLUNE_METRIC(cardIconTop)
    ORLUNE_METRIC(iconSize)
    ORLUNE_METRIC(cardMinHeight)
    ORLUNE_METRIC(cardTitleTop)
    ORLUNE_METRIC(headerIconX)
    ORLUNE_METRIC(headerIconTop)
    ORLUNE_METRIC(headerTextX)
    ORLUNE_METRIC(headerTitleTop)
    ORLUNE_METRIC(headerTaglineTop)
    ORLUNE_METRIC(headerSwitchTop)
    ORLUNE_METRIC(cardSwitchTop)
    ORLUNE_METRIC(switchWidth)
#undef ORLUNE_METRIC
public:
    using QObject::QObject;
};

} // namespace orlune
