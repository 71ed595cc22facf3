#pragma once

#include <QColor>
#include <QObject>

namespace orlune {

/// One colour for the light appearance and one for the dark; nothing else (no high-contrast values).
struct AdaptiveColor {
    quint32 light = 0;
    quint32 dark = 0;
    double alpha = 1;

    QColor resolve(bool dark) const;
    bool operator==(const AdaptiveColor &) const = default;
};

/// The named colours every view draws with.
namespace Theme {

enum class Token {
    window,
    sidebar,
    card,
    cardHover,
    stroke,
    strokeHover,
    cardHoverBorder,
    controlHover,
    navHover,
    hoverOutline,
    controlPressed,
    gold,
    goldSoft,
    ink,
    textSecondary,
    textTertiary,
    section,
    secondary,
    control,
    chip,
    chipHover,
    accentInk,
    accentText,
    separator,
    switchTrack,
    switchTrackHover,
    switchKnob,
    switchKnobBorder,
    scrim,
};

const AdaptiveColor &color(Token token);
/// The accent of a component category by its raw value ("AGENTS", "POWER", …); gold for anything else.
AdaptiveColor accent(QStringView category);
/// The token's name as QML sees it ("window", "goldSoft", …).
QString name(Token token);
constexpr int tokenCount = int(Token::scrim) + 1;

} // namespace Theme

/// The tokens resolved for the appearance in force, for QML (`Theme.ink`). Views bind to them, so switching the
/// appearance re-colours everything at once.
class ThemeColors : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
public:
#define ORLUNE_TOKEN(name)                                                                                             \
    Q_PROPERTY(QColor name READ name NOTIFY changed)                                                                   \
    QColor name() const                                                                                                \
    {                                                                                                                  \
        return Theme::color(Theme::Token::name).resolve(m_dark);                                                       \
    }
    ORLUNE_TOKEN(window)
    ORLUNE_TOKEN(sidebar)
    ORLUNE_TOKEN(card)
    ORLUNE_TOKEN(cardHover)
    ORLUNE_TOKEN(stroke)
    ORLUNE_TOKEN(strokeHover)
    ORLUNE_TOKEN(cardHoverBorder)
    ORLUNE_TOKEN(controlHover)
    ORLUNE_TOKEN(navHover)
    ORLUNE_TOKEN(hoverOutline)
    ORLUNE_TOKEN(controlPressed)
    ORLUNE_TOKEN(gold)
    ORLUNE_TOKEN(goldSoft)
    ORLUNE_TOKEN(ink)
    ORLUNE_TOKEN(textSecondary)
    ORLUNE_TOKEN(textTertiary)
    ORLUNE_TOKEN(section)
    ORLUNE_TOKEN(secondary)
    ORLUNE_TOKEN(control)
    ORLUNE_TOKEN(chip)
    ORLUNE_TOKEN(chipHover)
    ORLUNE_TOKEN(accentInk)
    ORLUNE_TOKEN(accentText)
    ORLUNE_TOKEN(separator)
    ORLUNE_TOKEN(switchTrack)
    ORLUNE_TOKEN(switchTrackHover)
    ORLUNE_TOKEN(switchKnob)
    ORLUNE_TOKEN(switchKnobBorder)
    ORLUNE_TOKEN(scrim)
#undef ORLUNE_TOKEN
public:
    using QObject::QObject;

    bool dark() const
    {
        return m_dark;
    }
    void setDark(bool dark);

    Q_INVOKABLE QColor accent(const QString &category) const
    {
        return Theme::accent(category).resolve(m_dark);
    }

signals:
    void changed();

private:
    bool m_dark = false;
};

} // namespace orlune
