#pragma once

#include "Shared/Foundation/Clock.h"

#include <QObject>

namespace orlune {

class CloseSoundPlayer;
class PowerEngine;

/// Marks that the chime has started for the current close of the lid.
struct CloseChimeLatch {
    bool sounded = false;

    void markStarted() { sounded = true; }
    void reset() { sounded = false; }
};

/// Plays the close sound once for each close of an armed lid, when the "lidCloseSound" component is on: as the hinge
/// passes 30 degrees, or when the lid switch reports the lid closed. A chime that fails is tried once more.
class CloseChime : public QObject {
    Q_OBJECT
public:
    CloseChime(PowerEngine &engine, CloseSoundPlayer &player, Clock &clock);

    /// Does nothing unless the chime is due and may play now.
    void requestCloseSound();
    /// The lid stands clearly open: the next close chimes again.
    void lidClearlyOpen();

    const CloseChimeLatch &latch() const { return m_latch; }
    int attempts() const { return m_attempts; }

private:
    void lidChanged(bool closed);
    void sessionEnded(bool wasArmed);
    bool componentEnabled() const;

    PowerEngine &m_engine;
    CloseSoundPlayer &m_player;
    Clock &m_clock;
    CloseChimeLatch m_latch;
    /// Counts the openings of the lid; a chime's callbacks from an earlier close are ignored.
    qint64 m_closeGeneration = 0;
    bool m_pending = false;
    bool m_eligible = false;
    int m_attempts = 0;
    std::optional<Uptime> m_retryAfter;
};

} // namespace orlune
