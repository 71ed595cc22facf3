#include "Shared/ComponentValidator/ComponentValidator.h"

#include "Shared/Foundation/Json.h"
#include "Shared/Foundation/Text.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <limits>

namespace orlune::ComponentValidator {

namespace {

constexpr int maxConditionDepth = 4;

const QStringList events{
    u"lidClosed"_s,          u"lidOpened"_s, u"sessionStarted"_s, u"sessionEnded"_s, u"closedSessionStarted"_s,
    u"closedSessionEnded"_s, u"wake"_s,      u"pluggedIn"_s,      u"unplugged"_s,    u"batteryBelow"_s,
    u"closedFor"_s,          u"sessionFor"_s};

const QStringList stateConditions{u"onCharger"_s, u"onBattery"_s, u"externalDisplay"_s, u"lidClosed"_s,
                                  u"sessionActive"_s};
const QStringList sessionConditions{u"lidClosed"_s, u"sessionActive"_s};

constexpr std::array numericKinds{
    NumericKind{u"duration", 15, 720},
    NumericKind{u"minutes", 1, 720},
    NumericKind{u"percent", 1, 100},
    NumericKind{u"number", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()},
};

struct Range {
    qint64 low;
    qint64 high;
};

const QRegularExpression &idPattern()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(u"[a-z](?:[a-z0-9]|-(?=[a-z0-9])){1,39}"_s));
    return pattern;
}

const QRegularExpression &timePattern()
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(u"([01][0-9]|2[0-3]):[0-5][0-9]"_s));
    return pattern;
}

const QRegularExpression &placeholderPattern()
{
    static const QRegularExpression pattern(uR"(\{([^{}]+)\})"_s);
    return pattern;
}

QStringList sortedKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    std::ranges::sort(keys);
    return keys;
}

/// One pass over a manifest, gathering every problem in the order the user reads them.
class Checker {
public:
    explicit Checker(QString appIDs) : m_appIDs(std::move(appIDs)) { }

    QStringList check(const QJsonObject &manifest, const QString &folderID)
    {
        fields(manifest, {u"format"_s, u"id"_s, u"name"_s, u"tagline"_s, u"keywords"_s, u"description"_s, u"rules"_s},
               u"component"_s);
        checkFormat(manifest);
        checkID(manifest.value(u"id"), folderID);
        text(manifest.value(u"name"), 3, 30, u"name"_s);
        text(manifest.value(u"tagline"), 10, 90, u"tagline"_s);
        checkKeywords(manifest);
        checkDescription(manifest.value(u"description"));
        for (const QString &name : sortedKeys(m_values))
            checkValue(name, m_values.value(name).toObject());
        checkPlaceholders();
        checkRules(manifest);
        for (const QString &name : sortedKeys(m_values)) {
            if (!m_used.contains(name))
                error(u"values."_s + name, u"must be used by a rule"_s);
        }
        return m_errors;
    }

private:
    void error(const QString &path, const QString &message) { m_errors.append(path + u": "_s + message); }

    void fields(const QJsonObject &object, const QStringList &allowed, const QString &path)
    {
        for (const QString &key : sortedKeys(object)) {
            if (!allowed.contains(key))
                error(path, u"unknown field \""_s + key + u'"');
        }
    }

    void text(const QJsonValue &value, int min, int max, const QString &path)
    {
        const std::optional<QString> string = Json::string(value);
        const qsizetype length = string ? Text::characterCount(*string) : -1;
        if (!string || length < min || length > max || containsLineBreak(*string))
            error(path, u"must be one line, %1 to %2 characters"_s.arg(min).arg(max));
    }

    void checkFormat(const QJsonObject &manifest)
    {
        if (Json::integer(manifest.value(u"format")) != 1)
            error(u"format"_s, u"must be 1"_s);
    }

    void checkID(const QJsonValue &value, const QString &folderID)
    {
        const std::optional<QString> id = Json::string(value);
        if (!id) {
            error(u"id"_s, u"is required"_s);
            return;
        }
        if (*id != folderID)
            error(u"id"_s, u"must match the folder name"_s);
        if (!isValidID(*id))
            error(u"id"_s, u"must be 2 to 40 lowercase letters/digits separated by single hyphens"_s);
    }

    void checkKeywords(const QJsonObject &manifest)
    {
        if (!manifest.contains(u"keywords"))
            return;
        const std::optional<QStringList> keywords = Json::strings(manifest.value(u"keywords"));
        if (!keywords || keywords->size() > 12) {
            error(u"keywords"_s, u"must be at most 12 words"_s);
            return;
        }
        for (const QString &keyword : *keywords)
            text(keyword, 1, 30, u"keywords"_s);
    }

    void checkDescription(const QJsonValue &description)
    {
        if (description.isString()) {
            m_description = description.toString();
        } else if (description.isObject()) {
            const QJsonObject object = description.toObject();
            fields(object, {u"text"_s, u"values"_s}, u"description"_s);
            m_description = Json::string(object.value(u"text")).value_or(QString());
            if (object.contains(u"values"))
                takeValues(object.value(u"values"));
        }
        text(m_description, 20, 480, u"description.text"_s);
    }

    void takeValues(const QJsonValue &values)
    {
        const std::optional<QJsonObject> object = Json::object(values);
        const bool wellFormed = object && object->size() <= 6
            && std::ranges::all_of(*object, [](const QJsonValue &entry) { return entry.isObject(); });
        if (wellFormed)
            m_values = *object;
        else
            error(u"description.values"_s, u"must contain at most 6 value objects"_s);
    }

    void checkValue(const QString &name, const QJsonObject &value)
    {
        const QString path = u"values."_s + name;
        fields(value,
               {u"kind"_s, u"default"_s, u"min"_s, u"max"_s, u"step"_s, u"unit"_s, u"unitPlural"_s, u"options"_s},
               path);
        const std::optional<QString> kind = Json::string(value.value(u"kind"));
        if (!kind) {
            error(path, u"kind is required"_s);
            return;
        }
        if (*kind == u"apps") {
            if (value.contains(u"default") && !Json::strings(value.value(u"default")))
                error(path, u"apps default must be "_s + m_appIDs);
        } else if (*kind == u"choice") {
            if (!checkChoice(value, path))
                return;
        } else if (const NumericKind *numeric = numericKind(*kind)) {
            checkNumeric(value, *numeric, path);
        } else {
            error(path, u"unknown value kind"_s);
        }
        if (m_description.split(u'{' + name + u'}').size() != 2)
            error(path, u"must appear exactly once in description"_s);
    }

    /// False when the options are unusable, and nothing more can be said of the value.
    bool checkChoice(const QJsonObject &value, const QString &path)
    {
        const std::optional<QStringList> options = Json::strings(value.value(u"options"));
        if (!options || options->size() != 2 || options->at(0) == options->at(1) || options->contains(QString())) {
            error(path, u"choice needs two distinct options"_s);
            return false;
        }
        const QJsonValue fallback = value.value(u"default");
        const std::optional<qint64> index = Json::integer(fallback);
        const bool accepted =
            (index && (*index == 0 || *index == 1)) || (fallback.isString() && options->contains(fallback.toString()));
        if (!accepted)
            error(path, u"choice default must be an option or index 0/1"_s);
        return true;
    }

    void checkNumeric(const QJsonObject &value, const NumericKind &kind, const QString &path)
    {
        const qint64 min = Json::integer(value.value(u"min")).value_or(kind.floor);
        const qint64 max = Json::integer(value.value(u"max")).value_or(kind.ceiling);
        const auto outside = [&](qint64 bound) { return bound < kind.floor || bound > kind.ceiling; };
        if (outside(max) || outside(min) || max < min)
            error(path, u"invalid min/max range"_s);
        for (const QString &key : {u"min"_s, u"max"_s, u"step"_s}) {
            if (value.contains(key) && !Json::integer(value.value(key)))
                error(path, key + u" must be an integer"_s);
        }
        if (const std::optional<qint64> step = Json::integer(value.value(u"step")); step && *step <= 0)
            error(path, u"step must be positive"_s);
        const std::optional<qint64> fallback = Json::integer(value.value(u"default"));
        if (!fallback || *fallback < min || *fallback > max)
            error(path, u"default must be an integer within min/max"_s);
        if (kind.name == u"number") {
            if (!Json::integer(value.value(u"max")))
                error(path, u"number requires max"_s);
            text(value.value(u"unit"), 1, 40, path + u".unit"_s);
        }
    }

    void checkPlaceholders()
    {
        for (const QRegularExpressionMatch &match : placeholderPattern().globalMatch(m_description)) {
            if (!m_values.contains(match.captured(1)))
                error(u"description"_s, u"undeclared value "_s + match.captured(1));
        }
    }

    void checkRules(const QJsonObject &manifest)
    {
        const std::optional<QJsonArray> rules = Json::array(manifest.value(u"rules"));
        const bool wellFormed = rules && !rules->isEmpty() && rules->size() <= 12
            && std::ranges::all_of(*rules, [](const QJsonValue &rule) { return rule.isObject(); });
        if (!wellFormed) {
            error(u"rules"_s, u"1 to 12 rule objects are required"_s);
            return;
        }
        for (qsizetype index = 0; index < rules->size(); ++index)
            checkRule(rules->at(index).toObject(), u"rules[%1]"_s.arg(index));
    }

    void checkRule(const QJsonObject &rule, const QString &path)
    {
        if (rule.contains(u"keepAwakeWhile")) {
            fields(rule, {u"keepAwakeWhile"_s}, path);
            condition(rule.value(u"keepAwakeWhile"), true, 1, path);
            return;
        }
        fields(rule, {u"on"_s, u"when"_s, u"after"_s, u"below"_s, u"do"_s}, path);
        const QString event = Json::string(rule.value(u"on")).value_or(QString());
        if (!events.contains(event))
            error(path, u"unknown or missing event"_s);
        if (rule.contains(u"when"))
            condition(rule.value(u"when"), false, 1, path + u".when"_s);
        if (event == u"closedFor" || event == u"sessionFor")
            reference(rule.value(u"after"), path + u".after"_s, {u"duration"_s, u"minutes"_s}, {1, 720});
        if (event == u"batteryBelow")
            reference(rule.value(u"below"), path + u".below"_s, {u"percent"_s}, {1, 100});
        checkActions(rule.value(u"do"), path);
    }

    void checkActions(const QJsonValue &value, const QString &path)
    {
        const std::optional<QJsonArray> actions = Json::array(value);
        const bool wellFormed = actions && !actions->isEmpty() && actions->size() <= 4
            && std::ranges::all_of(*actions, [](const QJsonValue &action) { return action.isObject(); });
        if (!wellFormed) {
            error(path, u"do needs 1 to 4 actions"_s);
            return;
        }
        for (const QJsonValue entry : *actions) {
            const QJsonObject action = entry.toObject();
            if (action.size() != 1) {
                error(path, u"action must have exactly one operator"_s);
                continue;
            }
            const QString key = action.begin().key();
            const QJsonValue operand = action.begin().value();
            if (key == u"endSession") {
                text(operand, 2, 60, path + u".endSession"_s);
            } else if (key == u"notify") {
                checkNotify(operand, path + u".notify"_s);
            } else {
                error(path, u"unknown action "_s + key);
            }
        }
    }

    void checkNotify(const QJsonValue &operand, const QString &path)
    {
        if (!operand.isObject()) {
            text(operand, 2, 140, path);
            return;
        }
        const QJsonObject notify = operand.toObject();
        fields(notify, {u"title"_s, u"body"_s}, path);
        text(notify.value(u"body"), 0, 140, path + u".body"_s);
        if (notify.contains(u"title"))
            text(notify.value(u"title"), 0, 40, path + u".title"_s);
    }

    /// Whether the name is a declared value of one of the kinds; if so, it counts as used.
    bool use(const QString &name, const QStringList &kinds)
    {
        const QJsonObject value = m_values.value(name).toObject();
        if (!m_values.contains(name) || !kinds.contains(Json::string(value.value(u"kind")).value_or(QString())))
            return false;
        m_used.insert(name);
        return true;
    }

    void reference(const QJsonValue &operand, const QString &path, QStringList kinds, Range range)
    {
        if (operand.isString()) {
            if (!use(operand.toString(), kinds)) {
                std::ranges::sort(kinds);
                error(path, u"must reference a "_s + kinds.join(u'/') + u" value"_s);
            }
            return;
        }
        const std::optional<qint64> number = Json::integer(operand);
        if (!number || *number < range.low || *number > range.high)
            error(path, u"invalid numeric operand"_s);
    }

    void condition(const QJsonValue &operand, bool hold, int depth, const QString &path)
    {
        if (depth > maxConditionDepth) {
            error(path, u"conditions may nest at most 4 levels"_s);
            return;
        }
        if (operand.isString()) {
            const QString name = operand.toString();
            if (!stateConditions.contains(name))
                error(path, u"unknown condition"_s);
            else if (hold && sessionConditions.contains(name))
                error(path, u"session/lid conditions cannot keep awake"_s);
            return;
        }
        if (!operand.isObject() || operand.toObject().size() != 1) {
            error(path, u"condition must have exactly one operator"_s);
            return;
        }
        const QJsonObject object = operand.toObject();
        const QString key = object.begin().key();
        const QJsonValue inner = object.begin().value();
        if (key == u"all" || key == u"any") {
            const std::optional<QJsonArray> conditions = Json::array(inner);
            if (!conditions || conditions->isEmpty() || conditions->size() > 8) {
                error(path, u"needs 1 to 8 conditions"_s);
                return;
            }
            for (const QJsonValue entry : *conditions)
                condition(entry, hold, depth + 1, path + u'.' + key);
        } else if (key == u"not") {
            condition(inner, hold, depth + 1, path + u".not"_s);
        } else if (key == u"batteryAbove" || key == u"batteryBelow") {
            reference(inner, path, {u"percent"_s}, {1, 100});
        } else if (key == u"appRunning") {
            if (!isBundleList(inner) && !(inner.isString() && use(inner.toString(), {u"apps"_s})))
                error(path, u"appRunning needs an apps value or 1 to 8 "_s + m_appIDs);
        } else if (key == u"timeBetween") {
            if (!isTimeWindow(inner))
                error(path, u"timeBetween needs two HH:mm times"_s);
        } else if (key == u"choiceIs") {
            if (!useChoice(inner))
                error(path, u"choiceIs must reference a declared choice option"_s);
        } else {
            error(path, u"unknown condition operator "_s + key);
        }
    }

    static bool isBundleList(const QJsonValue &operand)
    {
        const std::optional<QStringList> ids = Json::strings(operand);
        return ids && !ids->isEmpty() && ids->size() <= 8 && !ids->contains(QString());
    }

    static bool isTimeWindow(const QJsonValue &operand)
    {
        const std::optional<QStringList> times = Json::strings(operand);
        return times && times->size() == 2
            && std::ranges::all_of(*times, [](const QString &time) { return timePattern().match(time).hasMatch(); });
    }

    bool useChoice(const QJsonValue &operand)
    {
        const std::optional<QJsonObject> entry = Json::object(operand);
        if (!entry || entry->size() != 1 || !entry->begin().value().isString())
            return false;
        const QString name = entry->begin().key();
        const QJsonObject value = m_values.value(name).toObject();
        const QStringList options = Json::strings(value.value(u"options")).value_or(QStringList());
        if (!options.contains(entry->begin().value().toString()))
            return false;
        return use(name, {u"choice"_s});
    }

    QString m_appIDs;
    QStringList m_errors;
    QString m_description;
    QJsonObject m_values;
    QSet<QString> m_used;
};

} // namespace

QStringList validate(const QJsonObject &manifest, const QString &folderID, const QString &appIDs)
{
    return Checker(appIDs).check(manifest, folderID);
}

const NumericKind *numericKind(QStringView kind)
{
    const auto *found = std::ranges::find(numericKinds, kind, &NumericKind::name);
    return found == numericKinds.end() ? nullptr : found;
}

bool isValidID(const QString &id)
{
    return idPattern().match(id).hasMatch();
}

bool containsLineBreak(const QString &text)
{
    return std::ranges::any_of(text, [](QChar c) {
        const char16_t code = c.unicode();
        return (code >= 0x0A && code <= 0x0D) || code == 0x85 || code == 0x2028 || code == 0x2029;
    });
}

} // namespace orlune::ComponentValidator
