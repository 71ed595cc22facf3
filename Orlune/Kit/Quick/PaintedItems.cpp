#include "Orlune/Kit/Quick/PaintedItems.h"

#include "Orlune/Kit/Controls/PixelShape.h"
#include "Orlune/Kit/Controls/PixelText.h"
#include "Orlune/Kit/Motion/AppMotion.h"
#include "Orlune/Kit/Sprites/ComponentSprites.h"
#include "Orlune/Kit/Sprites/GoldenSpritePalette.h"
#include "Orlune/Support/AppResources.h"
#include "Shared/Foundation/Text.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

namespace orlune {

namespace {

/// Frame times of views: only differences matter, so a steady clock serves.
Date displayNow()
{
    static const QElapsedTimer start = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return dateSince1970(double(start.nsecsElapsed()) / 1e9);
}

Date wallNow()
{
    return Date(std::chrono::duration_cast<Seconds>(std::chrono::system_clock::now().time_since_epoch()));
}

} // namespace

PixelShapeItem::PixelShapeItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    connect(this, &PixelShapeItem::changed, this, [this] { update(); });
}

void PixelShapeItem::paint(QPainter *painter)
{
    const QRectF bounds(0, 0, width(), height());
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_fill);
    painter->drawPolygon(PixelShape{m_cut}.outline(bounds));
    if (m_border.alpha() == 0 || m_borderWidth <= 0)
        return;
    if (m_dash > 0) {
        // A pen's dashes are counted in line widths; the line runs half a width inside the outline.
        QPen pen(m_border, m_borderWidth, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setDashPattern({m_dash / m_borderWidth, m_dash / m_borderWidth});
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPolygon(PixelShape{m_cut, m_borderWidth / 2}.outline(bounds));
        return;
    }
    // Stroked inside the outline: the path between the shape and the shape inset by the line's width.
    QPainterPath ring;
    ring.addPolygon(PixelShape{m_cut}.outline(bounds));
    QPainterPath inner;
    inner.addPolygon(PixelShape{m_cut, m_borderWidth}.outline(bounds));
    painter->setBrush(m_border);
    painter->drawPath(ring.subtracted(inner));
}

PixelFadeItem::PixelFadeItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    connect(this, &PixelFadeItem::changed, this, [this] { update(); });
}

void PixelFadeItem::paint(QPainter *painter)
{
    const double scale = window() ? window()->effectiveDevicePixelRatio() : 1;
    const int rows = PixelFade::rows(height(), scale);
    QImage tinted = PixelFade::mask(m_bottom ? PixelFade::Edge::bottom : PixelFade::Edge::top, rows);
    {
        QPainter tint(&tinted);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(tinted.rect(), m_color);
    }
    tinted.setDevicePixelRatio(std::max(scale, 1.0));
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawTiledPixmap(QRectF(0, 0, width(), height()), QPixmap::fromImage(tinted));
}

PixelTextItem::PixelTextItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    connect(this, &PixelTextItem::changed, this, [this] {
        const QSizeF size = PixelText::size(m_text, m_pixel);
        setImplicitSize(size.width(), size.height());
        update();
    });
}

void PixelTextItem::paint(QPainter *painter)
{
    for (const QRectF &cell : PixelText::cells(m_text, m_pixel))
        painter->fillRect(cell, m_color);
}

SymbolItem::SymbolItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setImplicitSize(9, 9);
    connect(this, &SymbolItem::changed, this, [this] { update(); });
}

QImage SymbolItem::glyph(const QString &name)
{
    static QHash<QString, QImage> cache;
    if (const auto found = cache.constFind(name); found != cache.cend())
        return *found;
    QImage image;
    for (const QString &file : {name, u"questionmark.square"_s})
        if (const auto path = AppResources::url(file, u"png"_s, u"Icons/Symbols"_s); path && image.load(*path))
            break;
    return *cache.insert(name, image);
}

void SymbolItem::paint(QPainter *painter)
{
    QImage tinted = glyph(m_name).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (tinted.isNull())
        return;
    {
        QPainter tint(&tinted);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(tinted.rect(), m_color);
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    const double side = std::min(width(), height());
    painter->drawImage(QRectF((width() - side) / 2, (height() - side) / 2, side, side), tinted);
}

CustomComponentSpriteItem::CustomComponentSpriteItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setImplicitSize(64, 64);
    connect(this, &CustomComponentSpriteItem::changed, this, [this] { update(); });
}

void CustomComponentSpriteItem::setLines(const QStringList &lines)
{
    m_lines = lines;
    m_grid = CustomComponentSprite::grid(lines);
    emit changed();
}

void CustomComponentSpriteItem::paint(QPainter *painter)
{
    // Cells are always two points, centred, whatever space the item is given.
    const QHash<QChar, QColor> colours = GoldenSpritePalette::colors(m_on, m_dark);
    const QPointF origin((width() - 64) / 2, (height() - 64) / 2);
    for (int r = 0; r < m_grid.size(); ++r)
        for (int c = 0; c < m_grid[r].size(); ++c)
            if (const QString &cell = m_grid[r][c]; cell.size() == 1 && colours.contains(cell[0]))
                painter->fillRect(QRectF(origin + QPointF(2 * c, 2 * r), QSizeF(2, 2)), colours[cell[0]]);
}

ComponentSpriteItem::ComponentSpriteItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setImplicitSize(28, 28);
    // Each idle frame is drawn when it begins, so that sprites seen together step in the same frame of the window.
    m_idle.setSingleShot(true);
    m_idle.setTimerType(Qt::PreciseTimer);
    m_dissolve.setInterval(16);
    // Each step looks again whether the sprite can be seen, also where no frame of the window tells it, as in a
    // window that is no longer drawn.
    connect(&m_idle, &QTimer::timeout, this, [this] {
        update();
        updateTimers();
    });
    connect(&m_dissolve, &QTimer::timeout, this, [this] {
        const double t = m_dissolveClock.elapsed() / 1000.0 / AppMotion::pixelRevealDuration.count();
        const double target = m_on ? 1 : 0;
        m_reveal = t >= 1 ? target : m_revealFrom + (target - m_revealFrom) * t;
        if (t >= 1)
            updateTimers();
        update();
    });
    connect(this, &ComponentSpriteItem::changed, this, [this] {
        updateTimers();
        update();
    });
}

void ComponentSpriteItem::setOn(bool on)
{
    if (!m_appeared) {
        m_appeared = true;
        m_on = on;
        m_reveal = on ? 1 : 0;
        emit changed();
        return;
    }
    if (std::exchange(m_on, on) == on)
        return;
    if (m_reduceMotion) {
        m_reveal = on ? 1 : 0;
    } else if (!on || m_reveal < 1) {
        m_revealFrom = m_reveal;
        m_dissolveClock.start();
        m_dissolve.start();
    }
    emit changed();
}

void ComponentSpriteItem::setReduceMotion(bool reduce)
{
    if (std::exchange(m_reduceMotion, reduce) == reduce)
        return;
    if (reduce) {
        m_dissolve.stop();
        m_reveal = m_on ? 1 : 0;
    }
    emit changed();
}

void ComponentSpriteItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange)
        watchWindow(value.window);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        updateTimers();
}

void ComponentSpriteItem::watchWindow(QQuickWindow *window)
{
    for (const QMetaObject::Connection &connection : std::exchange(m_windowWatch, {}))
        disconnect(connection);
    if (!window)
        return;
    // A scroll or a move brings no change to the sprite itself, but every one is drawn: each frame of the window
    // looks again whether the sprite can be seen. A window that is not drawn at all draws no frame either, and the
    // idle loop looks for itself.
    m_windowWatch = {connect(window, &QWindow::visibleChanged, this, &ComponentSpriteItem::updateTimers),
                     connect(window, &QQuickWindow::afterAnimating, this, &ComponentSpriteItem::updateTimers)};
}

bool ComponentSpriteItem::isSeen() const
{
    // Outside any window it is taken as seen, as wherever it is put it will be.
    const QQuickWindow *shownIn = window();
    if (!shownIn)
        return isVisible();
    if (!isVisible() || !shownIn->isVisible() || !shownIn->isExposed())
        return false;
    QRectF seen = mapRectToScene(boundingRect()) & QRectF(QPointF(), shownIn->size());
    for (const QQuickItem *above = parentItem(); above && !seen.isEmpty(); above = above->parentItem())
        if (above->clip())
            seen &= above->mapRectToScene(above->clipRect());
    return !seen.isEmpty();
}

void ComponentSpriteItem::updateTimers()
{
    const bool wasTicking = ticking();
    const bool dissolving = m_dissolve.isActive() && m_reveal != (m_on ? 1 : 0);
    if (!dissolving)
        m_dissolve.stop();
    m_looping = ComponentSprites::runsIdleLoop(m_componentId, m_on, m_paneActive, m_reduceMotion) && isSeen();
    if (m_looping && !m_idle.isActive())
        m_idle.start(std::chrono::ceil<std::chrono::milliseconds>(ComponentSprites::untilNextFrame(wallNow())));
    else if (!m_looping)
        m_idle.stop();
    if (wasTicking != ticking())
        emit tickingChanged();
}

void ComponentSpriteItem::paint(QPainter *painter)
{
    if (m_componentId.isEmpty())
        return;
    const int frame = ComponentSprites::frame(m_componentId, m_looping, wallNow());
    const double side = std::min(width(), height());
    const QRectF square((width() - side) / 2, (height() - side) / 2, side, side);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(
        square, ComponentSpriteImages::image(m_componentId, ComponentSprites::offState(frame, m_hovered), m_dark));
    if (m_reveal <= 0)
        return;
    const QImage on = ComponentSpriteImages::image(
        m_componentId, ComponentSprites::onState(frame, m_on, m_hovered, m_reduceMotion), m_dark);
    if (m_reveal >= 1) {
        painter->drawImage(square, on);
        return;
    }
    // Cell by cell from the picture: a clip region of hundreds of cells costs far more to build than to draw.
    const double toPicture = side > 0 ? on.width() / side : 0;
    for (const QRectF &cell : ComponentSprites::revealCells(m_reveal, square.size()))
        painter->drawImage(cell.translated(square.topLeft()), on,
                           QRectF(cell.topLeft() * toPicture, cell.size() * toPicture));
}

MorphingTextItem::MorphingTextItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    m_frames.setInterval(8);
    m_frames.setTimerType(Qt::PreciseTimer);
    m_completion.setSingleShot(true);
    connect(&m_frames, &QTimer::timeout, this, [this] { update(); });
    connect(&m_completion, &QTimer::timeout, this, &MorphingTextItem::settle);
    connect(this, &MorphingTextItem::colorChanged, this, [this] { update(); });
}

void MorphingTextItem::setText(const QString &text)
{
    if (m_animator && text == m_text)
        return;
    m_text = text;
    emit textChanged();
    // What QML sets while it builds the item is where the text starts, not a change.
    if (!m_animator || !isComponentComplete()) {
        rebuild();
        return;
    }
    m_completion.stop();
    const bool was = m_animator->animating();
    m_animator->update(text, displayNow(), m_reduceMotion);
    if (m_animator->animating()) {
        m_frames.start();
        m_completion.start(int(std::max(m_animator->duration().count(), 0.0) * 1000));
    } else {
        // A text that cannot morph swaps at once, also in the middle of a morph.
        m_frames.stop();
    }
    if (was != m_animator->animating() || m_animator->animating())
        emit animatingChanged();
    resize();
    update();
}

void MorphingTextItem::setFont(const QFont &font)
{
    if (m_animator && font == m_font)
        return;
    m_font = font;
    emit fontChanged();
    rebuild();
}

void MorphingTextItem::setReduceMotion(bool reduce)
{
    if (std::exchange(m_reduceMotion, reduce) == reduce)
        return;
    emit reduceMotionChanged();
    if (reduce)
        settle();
}

void MorphingTextItem::rebuild()
{
    m_animator.emplace(m_text, TextMorphFont::from(m_font), Seconds(m_duration));
    resize();
    update();
}

void MorphingTextItem::settle()
{
    m_completion.stop();
    m_frames.stop();
    if (!m_animator)
        return;
    const bool was = m_animator->animating();
    m_animator->settle();
    resize();
    update();
    if (was)
        emit animatingChanged();
}

void MorphingTextItem::resize()
{
    setImplicitSize(m_animator->width(), m_animator->font().lineHeight);
}

void MorphingTextItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemVisibleHasChanged && !value.boolValue)
        settle();
    QQuickPaintedItem::itemChange(change, value);
}

void MorphingTextItem::paint(QPainter *painter)
{
    if (!m_animator)
        return;
    painter->setFont(m_font);
    const double ascent = QFontMetricsF(m_font).ascent();
    for (const TextMorphGlyphFrame &glyph : m_animator->frame(displayNow())) {
        painter->save();
        painter->translate(glyph.point);
        painter->scale(glyph.scale, glyph.scale);
        painter->setOpacity(glyph.opacity);
        painter->setPen(m_color);
        painter->drawText(QPointF(0, ascent), glyph.text);
        painter->restore();
    }
}

} // namespace orlune
