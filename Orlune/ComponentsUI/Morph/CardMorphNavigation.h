#pragma once

#include "Orlune/ComponentsUI/Morph/CardMorphGeometry.h"
#include "Orlune/ComponentsUI/Morph/CardMorphPresentationModel.h"

#include <QHash>
#include <QPointer>
#include <QQuickItem>

namespace orlune {

class ComponentDetailModel;
class PermissionsView;
class SettingsModel;

/// How the Components pane goes from a card to its detail page and back: it decides when a morph starts and
/// ends, measures the cards in the pane's canvas, and keeps the settings model's detail in step with the morph.
/// The pane makes one and gives it the shared models and its canvas.
class CardMorphNavigation : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("Orlune/ComponentsUI/Detail/ComponentDetailModel.h")
    Q_MOC_INCLUDE("Orlune/ComponentsUI/Permissions/PermissionsView.h")
    Q_MOC_INCLUDE("Orlune/Settings/Model/SettingsModel.h")
    Q_PROPERTY(orlune::SettingsModel *settings READ settings WRITE setSettings NOTIFY dependenciesChanged)
    Q_PROPERTY(orlune::PermissionsView *permissions MEMBER m_permissions NOTIFY dependenciesChanged)
    Q_PROPERTY(orlune::ComponentDetailModel *detail MEMBER m_detail NOTIFY dependenciesChanged)
    /// Card frames and the header frame are in its coordinates; a change of its size ends a running morph there.
    Q_PROPERTY(QQuickItem *canvas READ canvas WRITE setCanvas NOTIFY dependenciesChanged)
    Q_PROPERTY(bool tourPresented READ tourPresented WRITE setTourPresented NOTIFY tourPresentedChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(orlune::CardMorphPresentationModel *presentation READ presentation CONSTANT)

    Q_PROPERTY(bool morphActive READ morphActive NOTIFY stateChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY stateChanged)
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY stateChanged)
    Q_PROPERTY(QString morphComponent READ morphComponent NOTIFY stateChanged)
    Q_PROPERTY(QRectF source READ source NOTIFY stateChanged)
    Q_PROPERTY(QRectF destination READ destination NOTIFY stateChanged)
    Q_PROPERTY(bool closing READ closing NOTIFY stateChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(double catalogDim READ catalogDim NOTIFY progressChanged)
    Q_PROPERTY(double contentPresence READ contentPresence NOTIFY progressChanged)
    Q_PROPERTY(double navigationPresence READ navigationPresence NOTIFY progressChanged)
    Q_PROPERTY(double backgroundPresence READ backgroundPresence NOTIFY progressChanged)
public:
    explicit CardMorphNavigation(QObject *parent = nullptr);
    /// A pane that goes away while a morph runs settles it first.
    ~CardMorphNavigation() override;

    /// The detail header's frame in a canvas of that size.
    static QRectF headerFrame(QSizeF canvas);

    SettingsModel *settings() const { return m_settings; }
    void setSettings(SettingsModel *settings);
    QQuickItem *canvas() const { return m_canvas; }
    void setCanvas(QQuickItem *canvas);
    bool tourPresented() const { return m_tourPresented; }
    void setTourPresented(bool presented);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduce);
    CardMorphPresentationModel *presentation() { return &m_presentation; }

    bool morphActive() const { return m_presentation.isActive(); }
    bool animating() const { return m_presentation.isAnimating(); }
    bool hasSession() const { return m_presentation.session().has_value(); }
    QString morphComponent() const { return m_presentation.componentID().value_or(QString()); }
    QRectF source() const;
    QRectF destination() const;
    bool closing() const;
    /// The spring's progress during a morph, else 1.
    double progress() const;
    double catalogDim() const;
    double contentPresence() const;
    double navigationPresence() const;
    double backgroundPresence() const;

    /// A card reports itself under its component id; the one reported last for an id is measured.
    Q_INVOKABLE void registerCard(const QString &componentID, QQuickItem *card);
    Q_INVOKABLE void forgetCard(const QString &componentID, QQuickItem *card);
    /// The card's frame in the canvas, as laid out and scrolled now; nothing for a card not shown or not usable.
    std::optional<QRectF> cardFrame(const QString &componentID) const;

    Q_INVOKABLE void openDetail(const QString &componentID);
    Q_INVOKABLE void closeDetail();
    /// One frame of the morph clock.
    Q_INVOKABLE void advance(double seconds);

signals:
    void dependenciesChanged();
    void tourPresentedChanged();
    void reduceMotionChanged();
    /// The phase, the session and whether the spring moves: at the start and end of a morph.
    void stateChanged();
    /// On every frame of a morph.
    void progressChanged();

private:
    std::optional<CardMorphGeometry> geometry() const;
    double presence(double (CardMorphGeometry::*part)(double) const) const;
    QSizeF canvasSize() const;
    void canvasResized();
    void settled();
    void finishMorph(const CardMorphPresentationModel::SettledEvent &event);
    void checkPermissionsAfterOpening(const CardMorphPresentationModel::SettledEvent &event);
    bool routeIsCurrent(const QString &componentID, const QUuid &session) const;
    void detailChanged();

    QPointer<SettingsModel> m_settings;
    QPointer<PermissionsView> m_permissions;
    QPointer<ComponentDetailModel> m_detail;
    QPointer<QQuickItem> m_canvas;
    QSizeF m_canvasSize;
    bool m_tourPresented = false;
    bool m_reduceMotion = false;
    CardMorphPresentationModel m_presentation;
    QHash<QString, QPointer<QQuickItem>> m_cards;
    int m_handledSettleSerial = 0;
    /// The model's detail is being changed by the morph itself, not by someone else.
    bool m_applying = false;
    QList<QMetaObject::Connection> m_settingsLinks;
    QList<QMetaObject::Connection> m_canvasLinks;
};

} // namespace orlune
