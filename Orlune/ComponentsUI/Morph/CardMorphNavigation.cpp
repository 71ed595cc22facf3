#include "Orlune/ComponentsUI/Morph/CardMorphNavigation.h"

#include "Orlune/ComponentsUI/CardMetrics.h"
#include "Orlune/ComponentsUI/Detail/ComponentDetailModel.h"
#include "Orlune/ComponentsUI/Permissions/PermissionsView.h"
#include "Orlune/Settings/Model/SettingsModel.h"

#include <QScopedValueRollback>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace orlune {

CardMorphNavigation::CardMorphNavigation(QObject *parent) : QObject(parent)
{
    using Model = CardMorphPresentationModel;
    for (const auto change : {&Model::phaseChanged, &Model::sessionChanged, &Model::animatingChanged}) {
        connect(&m_presentation, change, this, &CardMorphNavigation::stateChanged);
        // The presences follow the phase and the session too.
        connect(&m_presentation, change, this, &CardMorphNavigation::progressChanged);
    }
    connect(&m_presentation, &Model::progressChanged, this, &CardMorphNavigation::progressChanged);
    connect(&m_presentation, &Model::settledEventChanged, this, &CardMorphNavigation::settled);
}

CardMorphNavigation::~CardMorphNavigation()
{
    m_presentation.settle();
}

QRectF CardMorphNavigation::headerFrame(QSizeF canvas)
{
    using namespace ComponentCardMetrics;
    return {pageInset, headerTop, std::max(canvas.width() - 2 * pageInset, 320.0), headerHeight};
}

void CardMorphNavigation::setSettings(SettingsModel *settings)
{
    if (m_settings == settings)
        return;
    for (const auto &link : std::exchange(m_settingsLinks, {}))
        disconnect(link);
    m_settings = settings;
    if (settings) {
        m_settingsLinks = {
            connect(settings, &SettingsModel::detailBackRequestChanged, this,
                    [this] {
                        if (m_settings->detailComponent())
                            closeDetail();
                    }),
            connect(settings, &SettingsModel::detailComponentChanged, this, &CardMorphNavigation::detailChanged),
        };
    }
    emit dependenciesChanged();
}

void CardMorphNavigation::setCanvas(QQuickItem *canvas)
{
    if (m_canvas == canvas)
        return;
    for (const auto &link : std::exchange(m_canvasLinks, {}))
        disconnect(link);
    m_canvas = canvas;
    m_canvasSize = canvasSize();
    if (canvas)
        m_canvasLinks = {connect(canvas, &QQuickItem::widthChanged, this, &CardMorphNavigation::canvasResized),
                         connect(canvas, &QQuickItem::heightChanged, this, &CardMorphNavigation::canvasResized)};
    emit dependenciesChanged();
}

void CardMorphNavigation::setTourPresented(bool presented)
{
    if (std::exchange(m_tourPresented, presented) == presented)
        return;
    emit tourPresentedChanged();
    if (!presented || !m_presentation.isActive())
        return;
    // The tour takes the pane over: the morph ends where it was heading, and a close is not applied to the model.
    m_presentation.settle();
    if (m_presentation.awaitingCloseCommit())
        m_presentation.commitClosed();
}

void CardMorphNavigation::setReduceMotion(bool reduce)
{
    if (std::exchange(m_reduceMotion, reduce) == reduce)
        return;
    emit reduceMotionChanged();
    if (reduce)
        m_presentation.settle();
}

QRectF CardMorphNavigation::source() const
{
    const auto &session = m_presentation.session();
    return session ? session->source : QRectF();
}

QRectF CardMorphNavigation::destination() const
{
    const auto &session = m_presentation.session();
    return session ? session->destination : QRectF();
}

bool CardMorphNavigation::closing() const
{
    return m_presentation.phase() == CardMorphPresentationModel::Phase::closing;
}

double CardMorphNavigation::progress() const
{
    return m_presentation.isActive() ? m_presentation.progress() : 1;
}

std::optional<CardMorphGeometry> CardMorphNavigation::geometry() const
{
    const auto &session = m_presentation.session();
    if (!session)
        return std::nullopt;
    return CardMorphGeometry(session->source, session->destination,
                             closing() ? CardMorphDirection::closing : CardMorphDirection::opening);
}

double CardMorphNavigation::catalogDim() const
{
    const auto shape = geometry();
    return shape ? shape->catalogDim(progress()) : 0;
}

double CardMorphNavigation::presence(double (CardMorphGeometry::*part)(double) const) const
{
    // At rest the page stands whole; during a morph its parts follow the geometry.
    if (!m_presentation.isActive())
        return 1;
    const auto shape = geometry();
    return shape ? (*shape.*part)(progress()) : 0;
}

double CardMorphNavigation::contentPresence() const
{
    return presence(&CardMorphGeometry::contentPresence);
}

double CardMorphNavigation::navigationPresence() const
{
    return presence(&CardMorphGeometry::navigationPresence);
}

double CardMorphNavigation::backgroundPresence() const
{
    return presence(&CardMorphGeometry::backgroundPresence);
}

void CardMorphNavigation::registerCard(const QString &componentID, QQuickItem *card)
{
    m_cards.insert(componentID, card);
}

void CardMorphNavigation::forgetCard(const QString &componentID, QQuickItem *card)
{
    if (m_cards.value(componentID) == card)
        m_cards.remove(componentID);
}

std::optional<QRectF> CardMorphNavigation::cardFrame(const QString &componentID) const
{
    const QQuickItem *card = m_cards.value(componentID);
    if (!card || !m_canvas || !card->isVisible())
        return std::nullopt;
    // Measured when asked, so the frame is the one after any scrolling or relayout.
    const QRectF frame = card->mapRectToItem(m_canvas, QRectF(0, 0, card->width(), card->height()));
    if (!CardMorphPresentationModel::isUsable(frame))
        return std::nullopt;
    return frame;
}

QSizeF CardMorphNavigation::canvasSize() const
{
    return m_canvas ? m_canvas->size() : QSizeF();
}

void CardMorphNavigation::canvasResized()
{
    const QSizeF size = canvasSize();
    const QSizeF before = std::exchange(m_canvasSize, size);
    const bool changed =
        std::abs(size.width() - before.width()) > 0.5 || std::abs(size.height() - before.height()) > 0.5;
    if (!changed || !m_presentation.isActive())
        return;
    m_presentation.rebaseDestination(headerFrame(size));
    m_presentation.settle();
}

void CardMorphNavigation::openDetail(const QString &componentID)
{
    if (!m_settings || m_settings->detailComponent())
        return;
    const std::optional<QRectF> card = cardFrame(componentID);
    if (!card)
        return;
    if (!m_presentation.beginOpen(componentID, *card, headerFrame(canvasSize()), m_settings->query(),
                                  m_settings->showOnOnly()))
        return;
    const QScopedValueRollback applying(m_applying, true);
    m_settings->setSelectedComponent(componentID);
    m_settings->setDetailComponent(componentID);
    m_settings->setEnablementNotice(m_detail ? m_detail->enablementReason(componentID) : QString());
    // Under Reduce Motion the page stands at once; settling last lets the opened event find the detail set.
    if (m_reduceMotion)
        m_presentation.settle();
}

void CardMorphNavigation::closeDetail()
{
    if (m_tourPresented || !m_settings)
        return;
    const std::optional<QString> shown = m_settings->detailComponent();
    if (!shown)
        return;
    const std::optional<QRectF> measured = cardFrame(*shown);
    if (!m_presentation.session())
        m_presentation.showSettled(*shown, headerFrame(canvasSize()), m_settings->query(), m_settings->showOnOnly());
    if (!measured && m_presentation.session()->source.isNull()) {
        // Shown without a morph and its card is not in the catalogue: close at once, and the detail's change
        // takes the model back to the catalogue.
        m_settings->setDetailComponent(std::nullopt);
        m_settings->setSelectedComponent(std::nullopt);
        return;
    }
    m_presentation.beginClose(measured);
    if (m_reduceMotion)
        m_presentation.settle();
}

void CardMorphNavigation::advance(double seconds)
{
    m_presentation.advance(seconds);
}

void CardMorphNavigation::settled()
{
    const auto &event = m_presentation.settledEvent();
    if (!event || m_tourPresented || event->serial == m_handledSettleSerial)
        return;
    m_handledSettleSerial = event->serial;
    finishMorph(*event);
}

void CardMorphNavigation::finishMorph(const CardMorphPresentationModel::SettledEvent &event)
{
    if (!m_settings)
        return;
    const QScopedValueRollback applying(m_applying, true);
    if (event.endpoint == CardMorphEndpoint::opened) {
        if (ComponentCatalog::definition(event.componentID)) {
            m_settings->setSelectedComponent(event.componentID);
            m_settings->setDetailComponent(event.componentID);
        }
        if (m_settings->tab() == u"components"_s)
            checkPermissionsAfterOpening(event);
        return;
    }
    m_settings->setQuery(event.returnQuery);
    m_settings->setShowOnOnly(event.returnOnOnly);
    m_settings->setDetailComponent(std::nullopt);
    m_settings->setSelectedComponent(std::nullopt);
    m_presentation.commitClosed();
}

void CardMorphNavigation::checkPermissionsAfterOpening(const CardMorphPresentationModel::SettledEvent &event)
{
    // After the update that applied the event; by then the user may have moved on.
    QTimer::singleShot(0, this, [this, component = event.componentID, session = event.sessionID] {
        if (!routeIsCurrent(component, session) || m_tourPresented || !m_permissions)
            return;
        m_permissions->presentRequirementsIfNeeded(component, session.toString(QUuid::WithoutBraces),
                                                   [navigation = QPointer(this), component, session](const QString &) {
                                                       return navigation
                                                           && navigation->routeIsCurrent(component, session);
                                                   });
    });
}

bool CardMorphNavigation::routeIsCurrent(const QString &componentID, const QUuid &session) const
{
    const auto &current = m_presentation.session();
    return m_settings && m_presentation.phase() == CardMorphPresentationModel::Phase::detail && current
        && current->id == session && m_settings->tab() == u"components"_s
        && m_settings->detailComponent() == componentID;
}

void CardMorphNavigation::detailChanged()
{
    if (m_applying || !m_presentation.session())
        return;
    // Someone else cleared or replaced the page (a close without a morph, the tour, a URL): the morph's session
    // must not outlive it, or the catalogue would stay dimmed and no other card would open.
    if (m_settings->detailComponent() != m_presentation.componentID())
        m_presentation.returnToCatalog();
}

} // namespace orlune
