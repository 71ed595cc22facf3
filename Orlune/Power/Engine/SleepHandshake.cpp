#include "Orlune/Power/Engine/SleepHandshake.h"

#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Power/Engine/PowerSessionListener.h"
#include "Orlune/Power/Lid/CloseSoundPlayer.h"
#include "Orlune/Support/Diagnostics.h"

namespace orlune {

/// One sleep that waits for us. Allowed once, by whichever comes first: the preparation, the deadline, the same
/// sleep announced again, or the quit.
struct SleepHandshake::Acknowledgement {
    platform::SleepNotices::Token token = 0;
    bool allowed = false;
    std::unique_ptr<TaskScope> work;
    Timer deadline;
};

SleepHandshake::SleepHandshake(PowerEngine &engine, platform::SleepNotices &notices, CloseSoundPlayer &sound,
                               Clock &clock)
    : m_engine(engine)
    , m_notices(notices)
    , m_sound(sound)
    , m_clock(clock)
    , m_tasks(clock)
{
    connect(&engine, &PowerEngine::monitoringStarted, this, &SleepHandshake::registerForNotices);
    connect(&engine, &PowerEngine::shutDownBegan, this, [this] {
        acknowledgeAll();
        m_notices.unregister();
    });
    connect(&notices, &platform::SleepNotices::willSleep, this, &SleepHandshake::willSleep);
    connect(&notices, &platform::SleepNotices::hasPoweredOn, this, &SleepHandshake::hasPoweredOn);
}

SleepHandshake::~SleepHandshake()
{
    acknowledgeAll();
}

void SleepHandshake::registerForNotices()
{
    if (m_notices.registerForNotices())
        Diagnostics::log(u"system sleep handshake registered"_s);
    else
        Diagnostics::log(u"system sleep handshake unavailable"_s);
}

namespace {

QCoro::Task<> runThenAnswer(TaskScope &scope, std::function<QCoro::Task<>()> operation,
                            std::function<void(bool)> answer)
{
    // Each task is made outside its co_await: GCC 12 destroys what a co_await expression holds twice.
    QCoro::Task<> running = scope.guarded(operation());
    co_await running;
    answer(true);
}

QCoro::Task<> nothingToPrepare()
{
    co_return;
}

} // namespace

QCoro::Task<bool> SleepHandshake::awaitPreparation(TaskScope &scope, Seconds timeout,
                                                   std::function<QCoro::Task<>()> operation)
{
    // The operation runs in a scope of its own, so that giving up on it unwinds it.
    auto running = std::make_shared<std::unique_ptr<TaskScope>>(std::make_unique<TaskScope>(scope.clock()));
    Timer timer;
    QCoro::Task<bool> answered = scope.fromCallback<bool>([&](std::function<void(bool)> answer) {
        TaskScope *own = running->get();
        own->start([own, operation, answer]() mutable {
            return runThenAnswer(*own, std::move(operation), std::move(answer));
        });
        timer = scope.clock().after(std::max(timeout, Seconds(0)), [answer] { answer(false); });
    });
    const bool finished = co_await answered;
    timer.reset();
    // Never from inside the operation itself: it may be the one that has just answered.
    scope.post([running] { running->reset(); });
    co_return finished;
}

void SleepHandshake::willSleep(platform::SleepNotices::Token token)
{
    m_engine.pollLid();
    if (const auto repeated = m_pending.find(token); repeated != m_pending.end()) {
        acknowledge(repeated->second);
        return;
    }
    auto acknowledgement = std::make_shared<Acknowledgement>();
    acknowledgement->token = token;
    m_pending.emplace(token, acknowledgement);
    acknowledgement->deadline = m_clock.after(deadline, [this, weak = std::weak_ptr(acknowledgement)] {
        if (const auto pending = weak.lock()) {
            Diagnostics::log(u"sleep preparation deadline reached; acknowledging sleep"_s);
            acknowledge(pending);
        }
    });
    acknowledgement->work = std::make_unique<TaskScope>(m_clock);
    acknowledgement->work->start([this, acknowledgement]() mutable { return prepare(std::move(acknowledgement)); });
}

QCoro::Task<> SleepHandshake::prepare(std::shared_ptr<Acknowledgement> acknowledgement)
{
    TaskScope &scope = *acknowledgement->work;
    const Uptime start = m_clock.uptime();
    PowerSessionListener *listener = m_engine.sessionListener();
    QCoro::Task<bool> preparation = awaitPreparation(scope, preparationTimeout, [listener] {
        return listener ? listener->prepareForSystemSleep() : nothingToPrepare();
    });
    const bool prepared = co_await preparation;
    if (acknowledgement->allowed)
        co_return;
    if (!prepared)
        Diagnostics::log(u"system sleep preparation timed out; acknowledging sleep"_s);
    const Seconds remaining = std::max(preparationTimeout - (m_clock.uptime() - start), Seconds(0));
    if (remaining > 0s && m_sound.playbackRemaining() > 0s) {
        QCoro::Task<bool> sound = scope.guarded(m_sound.waitForPlaybackCompletion(remaining));
        co_await sound;
    }
    if (!acknowledgement->allowed)
        acknowledge(acknowledgement);
}

void SleepHandshake::acknowledge(std::shared_ptr<Acknowledgement> acknowledgement)
{
    if (std::exchange(acknowledgement->allowed, true))
        return;
    m_notices.allowSleep(acknowledgement->token);
    acknowledgement->deadline.reset();
    m_pending.erase(acknowledgement->token);
    // The work may be what is acknowledging, so its scope goes after it has returned.
    m_tasks.post([work = std::shared_ptr<TaskScope>(std::move(acknowledgement->work))] {});
}

void SleepHandshake::acknowledgeAll()
{
    while (!m_pending.empty())
        acknowledge(m_pending.begin()->second);
}

void SleepHandshake::hasPoweredOn()
{
    emit woke();
    m_sound.prepare();
    m_engine.pollLid();
}

} // namespace orlune
