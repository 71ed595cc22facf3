#pragma once

#include "Orlune/Kit/Controls/PixelFade.h"
#include "Orlune/Kit/Morph/TextMorphAnimator.h"

#include <QElapsedTimer>
#include <QQuickPaintedItem>
#include <QTimer>

namespace orlune {

/// A cut-corner rectangle, filled and bordered inside its outline.
class PixelShapeItem : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QColor fill MEMBER m_fill NOTIFY changed)
    Q_PROPERTY(QColor border MEMBER m_border NOTIFY changed)
    Q_PROPERTY(double cut MEMBER m_cut NOTIFY changed)
    Q_PROPERTY(double borderWidth MEMBER m_borderWidth NOTIFY changed)
    /// Above 0, the border is dashed: that many points drawn, then as many left out.
    Q_PROPERTY(double dash MEMBER m_dash NOTIFY changed)
public:
    explicit PixelShapeItem(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;
signals:
    void changed();

private:
    QColor m_fill = Qt::transparent;
    QColor m_border = Qt::transparent;
    double m_cut = 3;
    double m_borderWidth = 1;
    double m_dash = 0;
};

/// The dither at a scroll edge, painted in the background colour over the content it fades.
class PixelFadeItem : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(bool bottomEdge MEMBER m_bottom NOTIFY changed)
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)
public:
    explicit PixelFadeItem(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;
signals:
    void changed();

private:
    bool m_bottom = false;
    QColor m_color = Qt::black;
};

/// The kit's 5 by 7 bitmap letters.
class PixelTextItem : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER m_text NOTIFY changed)
    Q_PROPERTY(double pixel MEMBER m_pixel NOTIFY changed)
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)
public:
    explicit PixelTextItem(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;
signals:
    void changed();

private:
    QString m_text;
    double m_pixel = 2;
    QColor m_color = Qt::black;
};

/// A small glyph in place of a system symbol, tinted; an unknown name draws the fallback glyph.
class SymbolItem : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)
public:
    explicit SymbolItem(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;
    static QImage glyph(const QString &name);
signals:
    void changed();

private:
    QString m_name;
    QColor m_color = Qt::black;
};

/// A custom component's icon.txt as a 64 by 64 point picture, two points a cell, in the gold ramp.
class CustomComponentSpriteItem : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QStringList lines READ lines WRITE setLines NOTIFY changed)
    Q_PROPERTY(bool isOn MEMBER m_on NOTIFY changed)
    Q_PROPERTY(bool isHovered MEMBER m_hovered NOTIFY changed)
    Q_PROPERTY(bool dark MEMBER m_dark NOTIFY changed)
public:
    explicit CustomComponentSpriteItem(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;
    QStringList lines() const { return m_lines; }
    void setLines(const QStringList &lines);
signals:
    void changed();

private:
    QStringList m_lines;
    QList<QStringList> m_grid;
    bool m_on = false;
    bool m_hovered = false;
    bool m_dark = false;
};

/// A built-in component's sprite: the off picture below, the on picture above it revealed cell by cell.
class ComponentSpriteItem : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QString componentId MEMBER m_componentId NOTIFY changed)
    Q_PROPERTY(bool isOn READ isOn WRITE setOn NOTIFY changed)
    Q_PROPERTY(bool isHovered MEMBER m_hovered NOTIFY changed)
    Q_PROPERTY(bool paneActive MEMBER m_paneActive NOTIFY changed)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY changed)
    Q_PROPERTY(bool dark MEMBER m_dark NOTIFY changed)
    Q_PROPERTY(bool ticking READ ticking NOTIFY tickingChanged)
public:
    explicit ComponentSpriteItem(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

    bool isOn() const { return m_on; }
    void setOn(bool on);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduce);
    bool ticking() const { return m_looping || m_dissolve.isActive(); }

signals:
    void changed();
    void tickingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void watchWindow(QQuickWindow *window);
    /// Some of it lies on screen: in a shown window, inside the window and inside every item above it that clips.
    bool isSeen() const;
    void updateTimers();

    QString m_componentId;
    bool m_on = false;
    bool m_hovered = false;
    bool m_paneActive = true;
    bool m_reduceMotion = false;
    bool m_dark = false;
    bool m_appeared = false;
    double m_reveal = 0;
    double m_revealFrom = 0;
    /// The idle loop runs; its timer waits for the next frame.
    bool m_looping = false;
    QTimer m_idle;
    QTimer m_dissolve;
    QElapsedTimer m_dissolveClock;
    QList<QMetaObject::Connection> m_windowWatch;
};

/// One line of text whose glyphs glide to their new places when it changes.
class MorphingTextItem : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY colorChanged)
    Q_PROPERTY(double duration MEMBER m_duration NOTIFY fontChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
public:
    explicit MorphingTextItem(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduce);
    bool animating() const { return m_animator && m_animator->animating(); }
    /// The frame timer runs; it must stop whenever the morph does.
    bool repainting() const { return m_frames.isActive(); }

signals:
    void textChanged();
    void fontChanged();
    void colorChanged();
    void reduceMotionChanged();
    void animatingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void rebuild();
    void settle();
    void resize();

    QString m_text;
    QFont m_font;
    QColor m_color = Qt::black;
    double m_duration = 0.4;
    bool m_reduceMotion = false;
    std::optional<TextMorphAnimator> m_animator;
    QTimer m_frames;
    QTimer m_completion;
};

} // namespace orlune
