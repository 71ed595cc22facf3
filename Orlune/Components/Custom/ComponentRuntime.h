#pragma once

#include "Orlune/Components/Custom/ComponentSpec.h"
#include "Orlune/Components/Custom/ComponentValues.h"
#include "Shared/Foundation/Clock.h"

#include <QHash>
#include <QObject>

#include <optional>
#include <vector>

namespace orlune {

class ComponentRuntimeHost;
class ComponentStore;
struct ComponentEnvironment;

/// Runs the enabled custom components every two seconds, in the store's order: holds the Mac awake while a hold
/// rule's condition holds, under the owner "custom:" and the id, and fires event rules on the edges it sees. A
/// component that lets go too often is stopped until it is reset. For the main thread.
class ComponentRuntime : public QObject {
    Q_OBJECT
public:
    static constexpr Seconds tickInterval = 2s;

    ComponentRuntime(ComponentStore &store, ComponentRuntimeHost &host, Clock &clock);
    ~ComponentRuntime() override;

    /// Starting again leaves one timer.
    void start();
    /// Releases every custom owner and forgets every state.
    void stop();

    void tick();
    /// Runs a tick, then the "wake" rules.
    void didWake();
    /// A component was switched, or changed: its arm goes and it starts afresh. Harmless for any other id.
    void reset(const QString &id);

    /// Whether the component was stopped after letting go too often.
    bool isStopped(const QString &id) const;

    static QString owner(const QString &id) { return QStringLiteral("custom:") + id; }

private:
    struct State {
        bool lidClosed = false;
        bool onCharger = false;
        QSet<QString> batteryWasBelow;
        QSet<int> firedClosedFor;
        QSet<int> firedSessionFor;
        std::optional<Date> sessionStartedAt;
        std::optional<Date> closedStartedAt;
        std::vector<Date> letGoTimes;
        bool stopped = false;
        std::optional<Date> lastNotificationAt;
        bool primed = false;
    };

    void step(const ComponentSpec &component);
    void hold(const ComponentSpec &component, State &state);
    void sessionEdge(const ComponentSpec &component, State &state, std::optional<Date> &seen, QSet<int> &fired,
                     std::optional<Date> (ComponentRuntimeHost::*current)() const, const QString &ended,
                     const QString &started);

    // The rule interpreter.
    void dispatch(const QString &event, const ComponentSpec &component, State &state);
    void dispatchTimedEvents(const ComponentSpec &component, State &state);
    void dispatchBatteryCrossing(const ComponentSpec &component, const ComponentEnvironment &env, State &state);
    bool evaluate(const QJsonValue &condition, const ComponentSpec &component, const ComponentEnvironment &env) const;
    void run(const QJsonValue &actions, const ComponentSpec &component, State &state);

    QList<ComponentSpec> enabledComponents() const;

    ComponentStore &m_store;
    ComponentRuntimeHost &m_host;
    Clock &m_clock;
    ComponentValues m_values;
    QHash<QString, State> m_states;
    QHash<QString, QByteArray> m_definitions;
    Timer m_timer;
    Handle m_wakeObserver;
    QMetaObject::Connection m_enablementObserver;
};

namespace RuleTime {

/// Whether the minute of the day lies in the window from `start` up to `end`, which may cross midnight.
bool insideWindow(int minuteOfDay, const QString &start, const QString &end);

} // namespace RuleTime

} // namespace orlune
