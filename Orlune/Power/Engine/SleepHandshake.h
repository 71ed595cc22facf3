#pragma once

#include "Platform/Power/SleepNotices.h"
#include "Shared/Foundation/Clock.h"
#include "Shared/Foundation/TaskScope.h"

#include <map>
#include <memory>

namespace orlune {

class CloseSoundPlayer;
class PowerEngine;

/// Answers the system before it sleeps: the components prepare, a playing close sound ends, and then the sleep is
/// allowed, all within 2 s, and in any case after 2.5 s. Each sleep is allowed exactly once; the engine never
/// vetoes one. After a wake, the hinge sensor starts again and the lid is looked at.
class SleepHandshake : public QObject {
    Q_OBJECT
public:
    static constexpr Seconds preparationTimeout = 2s;
    static constexpr Seconds deadline = 2.5s;

    SleepHandshake(PowerEngine &engine, platform::SleepNotices &notices, CloseSoundPlayer &sound, Clock &clock);
    ~SleepHandshake() override;

    /// True when the operation finished within the time; otherwise it is cancelled.
    static QCoro::Task<bool> awaitPreparation(TaskScope &scope, Seconds timeout,
                                              std::function<QCoro::Task<>()> operation);

    std::size_t pendingCount() const { return m_pending.size(); }

signals:
    void woke();

private:
    struct Acknowledgement;

    void registerForNotices();
    void willSleep(platform::SleepNotices::Token token);
    void hasPoweredOn();
    QCoro::Task<> prepare(std::shared_ptr<Acknowledgement> acknowledgement);
    void acknowledge(std::shared_ptr<Acknowledgement> acknowledgement);
    void acknowledgeAll();

    PowerEngine &m_engine;
    platform::SleepNotices &m_notices;
    CloseSoundPlayer &m_sound;
    Clock &m_clock;
    std::map<platform::SleepNotices::Token, std::shared_ptr<Acknowledgement>> m_pending;
    TaskScope m_tasks;
};

} // namespace orlune
