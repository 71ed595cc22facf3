#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>

namespace orlune {

/// Where the morphing card's surface and its four parts are drawn at a progress: each part slides in a straight
/// line from its place on the card (0) to its place on the detail header (1). Part positions are relative to the
/// surface's top-left corner.
struct CardMorphOverlayFrame {
    static CardMorphOverlayFrame at(QRectF source, QRectF destination, double progress, bool dimsCatalog);

    QRectF surface;
    double cornerRadius = 0;
    /// Opacity of the black laid over the whole canvas.
    double dim = 0;
    double textWidth = 0;
    double nameFontSize = 15;
    QPointF name;
    QPointF tagline;
    QPointF sprite;
    QPointF toggle;
};

/// The same for QML: set the inputs, bind to the outputs.
class CardMorphOverlayLayout : public QObject {
    Q_OBJECT
    Q_PROPERTY(QRectF source READ source WRITE setSource NOTIFY inputChanged)
    Q_PROPERTY(QRectF destination READ destination WRITE setDestination NOTIFY inputChanged)
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY inputChanged)
    Q_PROPERTY(bool dimsCatalog READ dimsCatalog WRITE setDimsCatalog NOTIFY inputChanged)
    Q_PROPERTY(QRectF surface READ surface NOTIFY changed)
    Q_PROPERTY(double cornerRadius READ cornerRadius NOTIFY changed)
    Q_PROPERTY(double dim READ dim NOTIFY changed)
    Q_PROPERTY(double textWidth READ textWidth NOTIFY changed)
    Q_PROPERTY(double nameFontSize READ nameFontSize NOTIFY changed)
    Q_PROPERTY(QPointF name READ name NOTIFY changed)
    Q_PROPERTY(QPointF tagline READ tagline NOTIFY changed)
    Q_PROPERTY(QPointF sprite READ sprite NOTIFY changed)
    Q_PROPERTY(QPointF toggle READ toggle NOTIFY changed)
public:
    using QObject::QObject;

    QRectF source() const { return m_source; }
    void setSource(QRectF source) { update(m_source, source); }
    QRectF destination() const { return m_destination; }
    void setDestination(QRectF destination) { update(m_destination, destination); }
    double progress() const { return m_progress; }
    void setProgress(double progress) { update(m_progress, progress); }
    bool dimsCatalog() const { return m_dimsCatalog; }
    void setDimsCatalog(bool dims) { update(m_dimsCatalog, dims); }

    QRectF surface() const { return m_frame.surface; }
    double cornerRadius() const { return m_frame.cornerRadius; }
    double dim() const { return m_frame.dim; }
    double textWidth() const { return m_frame.textWidth; }
    double nameFontSize() const { return m_frame.nameFontSize; }
    QPointF name() const { return m_frame.name; }
    QPointF tagline() const { return m_frame.tagline; }
    QPointF sprite() const { return m_frame.sprite; }
    QPointF toggle() const { return m_frame.toggle; }

signals:
    void inputChanged();
    void changed();

private:
    template<typename T>
    void update(T &field, T value)
    {
        if (field == value)
            return;
        field = value;
        m_frame = CardMorphOverlayFrame::at(m_source, m_destination, m_progress, m_dimsCatalog);
        emit inputChanged();
        emit changed();
    }

    QRectF m_source;
    QRectF m_destination;
    double m_progress = 0;
    bool m_dimsCatalog = true;
    CardMorphOverlayFrame m_frame = CardMorphOverlayFrame::at({}, {}, 0, true);
};

} // namespace orlune
