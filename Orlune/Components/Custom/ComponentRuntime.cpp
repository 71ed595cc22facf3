#include "Orlune/Components/Custom/ComponentRuntime.h"

#include "Orlune/Components/Custom/ComponentRuntimeHost.h"
#include "Orlune/Components/Custom/ComponentStore.h"
#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/Json.h"
#include "Shared/Foundation/Numbers.h"
#include "Shared/Foundation/Text.h"

#include <QDateTime>

#include <algorithm>

namespace orlune {

namespace {

constexpr Seconds letGoWindow = 600s;
constexpr std::size_t maxLetGos = 6;
constexpr Seconds notificationSpacing = 60s;
const QString releasedForReset = u"component disabled or reloaded"_s;

QByteArray definitionOf(const ComponentSpec &component)
{
    QJsonArray rules;
    for (const QJsonObject &rule : component.rules)
        rules.append(rule);
    return Json::compact(QJsonObject{{u"rules"_s, rules}, {u"values"_s, component.values}});
}

bool isEvent(const QJsonObject &rule, QStringView event)
{
    return rule.value(u"on").isString() && rule.value(u"on").toString() == event;
}

int minuteOfDay(Date date)
{
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch());
    const QTime time = QDateTime::fromMSecsSinceEpoch(milliseconds.count()).time();
    return time.hour() * 60 + time.minute();
}

std::optional<double> minutesOf(const QString &time)
{
    const QStringList pieces = time.split(u':', Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return std::nullopt;
    const std::optional<double> hours = Numbers::parseDouble(pieces[0]);
    const std::optional<double> minutes = Numbers::parseDouble(pieces[1]);
    if (!hours || !minutes)
        return std::nullopt;
    return *hours * 60 + *minutes;
}

} // namespace

bool RuleTime::insideWindow(int minuteOfDay, const QString &start, const QString &end)
{
    const std::optional<double> from = minutesOf(start);
    const std::optional<double> to = minutesOf(end);
    if (!from || !to)
        return false;
    const double minute = minuteOfDay;
    if (*from <= *to)
        return *from <= minute && minute < *to;
    return minute >= *from || minute < *to;
}

ComponentRuntime::ComponentRuntime(ComponentStore &store, ComponentRuntimeHost &host, Clock &clock)
    : m_store(store)
    , m_host(host)
    , m_clock(clock)
    , m_values([&store](const QString &id, const QString &name) { return store.storedValue(id, name); })
{
}

ComponentRuntime::~ComponentRuntime() = default;

void ComponentRuntime::start()
{
    stop();
    m_timer = m_clock.every(tickInterval, [this] { tick(); });
    m_wakeObserver = m_host.observeWake([this] { didWake(); });
    m_enablementObserver = connect(&m_store, &ComponentStore::enablementChanged, this, &ComponentRuntime::reset);
}

void ComponentRuntime::stop()
{
    m_timer.reset();
    m_wakeObserver.reset();
    disconnect(m_enablementObserver);
    for (const QString &id : m_states.keys())
        m_host.releaseAutomaticArm(owner(id), releasedForReset);
    m_states.clear();
    m_definitions.clear();
}

void ComponentRuntime::reset(const QString &id)
{
    m_host.releaseAutomaticArm(owner(id), releasedForReset);
    m_states.remove(id);
    m_definitions.remove(id);
}

bool ComponentRuntime::isStopped(const QString &id) const
{
    return m_states.value(id).stopped;
}

QList<ComponentSpec> ComponentRuntime::enabledComponents() const
{
    QList<ComponentSpec> enabled;
    for (const ComponentSpec &component : m_store.components()) {
        if (m_store.isEnabled(component.id))
            enabled.append(component);
    }
    return enabled;
}

void ComponentRuntime::tick()
{
    const QList<ComponentSpec> enabled = enabledComponents();
    for (const QString &id : m_states.keys()) {
        if (!std::ranges::any_of(enabled, [&](const ComponentSpec &c) { return c.id == id; }))
            reset(id);
    }
    if (!enabled.isEmpty())
        m_host.beginTick();
    for (const ComponentSpec &component : enabled)
        step(component);
}

void ComponentRuntime::didWake()
{
    tick();
    for (const ComponentSpec &component : enabledComponents()) {
        const auto found = m_states.find(component.id);
        if (found == m_states.end() || found->stopped)
            continue;
        State state = *found;
        dispatch(u"wake"_s, component, state);
        m_states.insert(component.id, state);
    }
}

void ComponentRuntime::step(const ComponentSpec &component)
{
    const QByteArray definition = definitionOf(component);
    if (m_definitions.value(component.id) != definition || !m_definitions.contains(component.id))
        reset(component.id);
    m_definitions.insert(component.id, definition);

    State state = m_states.value(component.id);
    if (state.stopped)
        return;
    hold(component, state);

    if (!state.primed) {
        const ComponentEnvironment env = m_host.sample();
        state.primed = true;
        state.lidClosed = env.lidClosed;
        state.onCharger = env.onCharger;
        state.sessionStartedAt = m_host.armedAt();
        state.closedStartedAt = m_host.closedSince();
    }
    sessionEdge(component, state, state.sessionStartedAt, state.firedSessionFor, &ComponentRuntimeHost::armedAt,
                u"sessionEnded"_s, u"sessionStarted"_s);
    sessionEdge(component, state, state.closedStartedAt, state.firedClosedFor, &ComponentRuntimeHost::closedSince,
                u"closedSessionEnded"_s, u"closedSessionStarted"_s);

    const ComponentEnvironment env = m_host.sample();
    if (env.lidClosed != state.lidClosed) {
        dispatch(env.lidClosed ? u"lidClosed"_s : u"lidOpened"_s, component, state);
        state.lidClosed = env.lidClosed;
    }
    if (env.onCharger != state.onCharger) {
        dispatch(env.onCharger ? u"pluggedIn"_s : u"unplugged"_s, component, state);
        state.onCharger = env.onCharger;
    }
    dispatchTimedEvents(component, state);
    dispatchBatteryCrossing(component, m_host.sample(), state);
    m_states.insert(component.id, state);
}

void ComponentRuntime::hold(const ComponentSpec &component, State &state)
{
    const ComponentEnvironment env = m_host.sample();
    const bool holds = std::ranges::any_of(component.rules, [&](const QJsonObject &rule) {
        return rule.contains(u"keepAwakeWhile") && evaluate(rule.value(u"keepAwakeWhile"), component, env);
    });
    if (holds) {
        const bool wasArmed = m_host.isArmed();
        m_host.requestAutomaticArm(owner(component.id), u"component "_s + component.name);
        if (!wasArmed && m_host.isArmed())
            m_host.notify(component.name, m_host.armedNotice());
        return;
    }
    const bool wasOwner = m_host.isAutomaticOwner(owner(component.id));
    m_host.releaseAutomaticArm(owner(component.id), component.name + u" let go"_s);
    if (!wasOwner)
        return;
    const Date now = m_host.now();
    state.letGoTimes.push_back(now);
    std::erase_if(state.letGoTimes, [&](Date time) { return now - time >= letGoWindow; });
    if (state.letGoTimes.size() > maxLetGos) {
        state.stopped = true;
        Diagnostics::log(u"component "_s + component.id + u": stopped after repeated let-go"_s);
    }
}

void ComponentRuntime::sessionEdge(const ComponentSpec &component, State &state, std::optional<Date> &seen,
                                   QSet<int> &fired, std::optional<Date> (ComponentRuntimeHost::*current)() const,
                                   const QString &ended, const QString &started)
{
    const std::optional<Date> now = (m_host.*current)();
    if (seen == now)
        return;
    const bool hadOne = seen.has_value();
    fired.clear();
    seen = now;
    if (hadOne)
        dispatch(ended, component, state);
    // Ending the new session from a rule of the old one means that it never really began.
    if (now && (m_host.*current)() == now)
        dispatch(started, component, state);
}

void ComponentRuntime::dispatch(const QString &event, const ComponentSpec &component, State &state)
{
    for (const QJsonObject &rule : component.rules) {
        const ComponentEnvironment env = m_host.sample();
        if (!isEvent(rule, event))
            continue;
        if (rule.contains(u"when") && !evaluate(rule.value(u"when"), component, env))
            continue;
        run(rule.value(u"do"), component, state);
    }
}

void ComponentRuntime::dispatchTimedEvents(const ComponentSpec &component, State &state)
{
    for (int index = 0; index < int(component.rules.size()); ++index) {
        const QJsonObject &rule = component.rules[index];
        const ComponentEnvironment env = m_host.sample();
        if (!rule.value(u"on").isString())
            continue;
        if (rule.contains(u"when") && !evaluate(rule.value(u"when"), component, env))
            continue;
        const double threshold = rule.contains(u"after") ? m_values.number(rule.value(u"after"), component) * 60 : 0;
        if (isEvent(rule, u"closedFor")) {
            if (state.firedClosedFor.contains(index) || !env.lidClosed || !env.sessionActive
                || env.closedSeconds < threshold)
                continue;
            state.firedClosedFor.insert(index);
            run(rule.value(u"do"), component, state);
        } else if (isEvent(rule, u"sessionFor")) {
            if (state.firedSessionFor.contains(index) || !env.sessionActive || env.sessionSeconds < threshold)
                continue;
            state.firedSessionFor.insert(index);
            run(rule.value(u"do"), component, state);
        }
    }
}

void ComponentRuntime::dispatchBatteryCrossing(const ComponentSpec &component, const ComponentEnvironment &env,
                                               State &state)
{
    if (!env.batteryPercent)
        return;
    const int battery = *env.batteryPercent;
    for (int index = 0; index < int(component.rules.size()); ++index) {
        const QJsonObject &rule = component.rules[index];
        const ComponentEnvironment fresh = m_host.sample();
        if (!isEvent(rule, u"batteryBelow"))
            continue;
        const double threshold = rule.contains(u"below") ? m_values.number(rule.value(u"below"), component) : 0;
        const QString key = QString::number(index);
        if (battery >= threshold) {
            state.batteryWasBelow.remove(key);
            continue;
        }
        if (state.batteryWasBelow.contains(key))
            continue;
        // The crossing is spent even when its condition keeps the actions from running.
        state.batteryWasBelow.insert(key);
        if (rule.contains(u"when") && !evaluate(rule.value(u"when"), component, fresh))
            continue;
        run(rule.value(u"do"), component, state);
    }
}

bool ComponentRuntime::evaluate(const QJsonValue &condition, const ComponentSpec &component,
                                const ComponentEnvironment &env) const
{
    if (condition.isString()) {
        const QString name = condition.toString();
        if (name == u"onCharger")
            return env.onCharger;
        if (name == u"onBattery")
            return !env.onCharger;
        if (name == u"externalDisplay")
            return env.externalDisplay;
        if (name == u"lidClosed")
            return env.lidClosed;
        if (name == u"sessionActive")
            return env.sessionActive;
        return false;
    }
    const QJsonObject object = condition.toObject();
    if (!condition.isObject() || object.isEmpty())
        return false;
    const QString key = object.begin().key();
    const QJsonValue operand = object.begin().value();
    const auto holds = [&](const QJsonValue &inner) { return evaluate(inner, component, env); };
    if (key == u"all")
        return operand.isArray() && std::ranges::all_of(operand.toArray(), holds);
    if (key == u"any")
        return operand.isArray() && std::ranges::any_of(operand.toArray(), holds);
    if (key == u"not")
        return !holds(operand);
    if (key == u"appRunning") {
        const QSet<QString> ids = m_values.bundleIDs(operand, component);
        return ids.intersects(env.runningBundleIDs);
    }
    if (key == u"batteryAbove")
        return env.batteryPercent && *env.batteryPercent > m_values.number(operand, component);
    if (key == u"batteryBelow")
        return env.batteryPercent && *env.batteryPercent < m_values.number(operand, component);
    if (key == u"timeBetween") {
        const std::optional<QStringList> bounds = Json::strings(operand);
        return bounds && bounds->size() == 2
            && RuleTime::insideWindow(minuteOfDay(env.now), bounds->at(0), bounds->at(1));
    }
    if (key == u"choiceIs") {
        const QJsonObject choice = operand.toObject();
        if (!operand.isObject() || choice.isEmpty())
            return false;
        const QJsonValue option = choice.begin().value();
        return option.isString() && m_values.choice(choice.begin().key(), component) == option.toString();
    }
    return false;
}

void ComponentRuntime::run(const QJsonValue &actions, const ComponentSpec &component, State &state)
{
    const QJsonArray list = actions.toArray();
    if (!actions.isArray() || !std::ranges::all_of(list, [](const QJsonValue &action) { return action.isObject(); }))
        return;
    for (const QJsonValue entry : list) {
        const QJsonObject action = entry.toObject();
        if (action.value(u"endSession").isString()) {
            if (!m_host.isArmed())
                continue;
            const QString reason = action.value(u"endSession").toString();
            m_host.disarm(reason);
            Diagnostics::log(u"component "_s + component.id + u" ended the session: "_s + reason);
        } else if (action.contains(u"notify")) {
            const Date now = m_host.now();
            if (state.lastNotificationAt && now - *state.lastNotificationAt < notificationSpacing)
                continue;
            state.lastNotificationAt = now;
            const QJsonValue notify = action.value(u"notify");
            if (notify.isString()) {
                m_host.notify(component.name, notify.toString());
            } else if (notify.isObject()) {
                const QJsonObject message = notify.toObject();
                m_host.notify(Json::string(message.value(u"title")).value_or(component.name),
                              Json::string(message.value(u"body")).value_or(component.tagline));
            }
        }
    }
}

} // namespace orlune
