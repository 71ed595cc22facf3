#pragma once

#include "Orlune/ComponentsUI/Morph/CardMorphPresentation.h"

#include <QObject>
#include <QRectF>
#include <QUuid>

#include <optional>

namespace orlune {

/// The one card morph a catalogue can run at a time: where it stands, which card it concerns and where that card
/// was, the spring that drives it, and an event each time the spring comes to rest.
class CardMorphPresentationModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool active READ isActive NOTIFY phaseChanged)
    Q_PROPERTY(bool animating READ isAnimating NOTIFY animatingChanged)
public:
    enum class Phase { catalog, opening, detail, closing };
    Q_ENUM(Phase)

    struct Session {
        QUuid id;
        QString componentID;
        QRectF source;
        QRectF destination;
        /// The catalogue's search and On filter when the card was opened, given back when it closes.
        QString returnQuery;
        bool returnOnOnly = false;
        bool operator==(const Session &) const = default;
    };

    struct SettledEvent {
        /// Grows with every event, so that two equal rests in a row are still two events.
        int serial = 0;
        CardMorphEndpoint endpoint = CardMorphEndpoint::opened;
        QString componentID;
        QUuid sessionID;
        QString returnQuery;
        bool returnOnOnly = false;
        bool operator==(const SettledEvent &) const = default;
    };

    /// Wider than 8 and taller than 1: a card that has been laid out.
    static bool isUsable(const QRectF &frame);

    using QObject::QObject;

    Phase phase() const { return m_phase; }
    double progress() const { return m_progress; }
    const std::optional<Session> &session() const { return m_session; }
    const std::optional<SettledEvent> &settledEvent() const { return m_settledEvent; }
    bool awaitingCloseCommit() const { return m_awaitingCloseCommit; }
    const CardMorphPresentation &motion() const { return m_motion; }

    bool isActive() const { return m_phase == Phase::opening || m_phase == Phase::closing; }
    bool isAnimating() const { return isActive() && m_motion.isAnimating(); }
    std::optional<QString> componentID() const;

    /// Starts opening the card, or turns a closing morph of the same card round. Refused for frames that are not
    /// usable and while another card has a session.
    bool beginOpen(const QString &componentID, QRectF source, QRectF destination, const QString &query, bool onOnly);
    /// Starts closing, towards the card's frame as measured now if there is a usable one.
    bool beginClose(std::optional<QRectF> measuredSource);
    void rebaseDestination(QRectF destination);
    /// The detail phase at rest, for a page that was shown without an opening morph.
    void showSettled(const QString &componentID, QRectF destination, const QString &query, bool onOnly);
    void advance(double dt);
    /// Ends the running morph at once, at the end its spring is heading for.
    void settle();
    void commitClosed();
    /// Back to the catalogue with no session, whatever the morph was doing: the detail it concerned has gone.
    void returnToCatalog();

signals:
    void phaseChanged();
    void progressChanged();
    void sessionChanged();
    void animatingChanged();
    void settledEventChanged();

private:
    /// Retargeting a spring that is already at rest there moves nothing, and no clock runs for it: settle at once,
    /// so that the morph still ends.
    void settleIfResting();
    void reportRest(CardMorphEndpoint endpoint);
    void setPhase(Phase phase);
    void setProgress(double progress);
    void noteAnimating();
    void setSession(std::optional<Session> session);

    Phase m_phase = Phase::catalog;
    double m_progress = 0;
    std::optional<Session> m_session;
    std::optional<SettledEvent> m_settledEvent;
    bool m_awaitingCloseCommit = false;
    CardMorphPresentation m_motion;
    int m_eventSerial = 0;
    bool m_wasAnimating = false;
};

} // namespace orlune
