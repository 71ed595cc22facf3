#include "Shared/ComponentValidator/ComponentValidator.h"

#include "Tests/Support/Testing.h"

namespace orlune::test {

namespace {

const QByteArray validManifest = R"({
    "format": 1, "id": "night-watch", "name": "Night Watch", "tagline": "Keeps the Mac up at night",
    "keywords": ["night"],
    "description": {"text": "Ends the session {wait} minutes after the lid closes.",
                    "values": {"wait": {"kind": "minutes", "default": 30}}},
    "rules": [{"on": "closedFor", "after": "wait", "do": [{"endSession": "time is up"}]}]
})";

/// The valid manifest with the top-level keys of `patch` put in, and the keys named in `removed` taken out.
QStringList errorsWith(const QByteArray &patch, const QStringList &removed = {})
{
    QJsonObject manifest = json(validManifest);
    const QJsonObject changes = json(patch);
    for (auto entry = changes.begin(); entry != changes.end(); ++entry)
        manifest.insert(entry.key(), entry.value());
    for (const QString &key : removed)
        manifest.remove(key);
    return ComponentValidator::validate(manifest, u"night-watch"_s);
}

/// A manifest whose description declares the values and whose only rule is `rule`.
QStringList errorsOfRule(const QByteArray &rule, const QByteArray &values = "{}", const QByteArray &text = {})
{
    QByteArray description = text;
    if (description.isEmpty()) {
        description = "A component with enough words here.";
        for (const QString &name : json(values).keys())
            description += " {" + name.toUtf8() + "}";
    }
    return errorsWith(R"({"description": {"text": ")" + description + R"(", "values": )" + values + R"(},
                           "rules": [)"
                      + rule + "]}");
}

struct Case {
    const char *name;
    QByteArray patch;
    QStringList expected;
};

QString repeated(QChar c, int count)
{
    return QString(count, c);
}

} // namespace

TEST(ComponentValidator, AcceptsTheValidManifest)
{
    EXPECT_EQ(errorsWith("{}"), QStringList());
}

TEST(ComponentValidator, ReportsAnEmptyManifestInOrder)
{
    EXPECT_EQ(
        ComponentValidator::validate(QJsonObject(), u"x"_s),
        (QStringList{u"format: must be 1"_s, u"id: is required"_s, u"name: must be one line, 3 to 30 characters"_s,
                     u"tagline: must be one line, 10 to 90 characters"_s,
                     u"description.text: must be one line, 20 to 480 characters"_s,
                     u"rules: 1 to 12 rule objects are required"_s}));
}

TEST(ComponentValidator, TopLevelKeys)
{
    const QString forty = u"a"_s + repeated(u'b', 39);
    const std::vector<Case> cases{
        {"format 1.0", R"({"format": 1.0})", {}},
        {"format as text", R"({"format": "1"})", {u"format: must be 1"_s}},
        {"format true", R"({"format": true})", {u"format: must be 1"_s}},
        {"format 2", R"({"format": 2})", {u"format: must be 1"_s}},
        {"unknown keys, sorted, first",
         R"({"zeta": 1, "values": {}, "format": 2})",
         {u"component: unknown field \"values\""_s, u"component: unknown field \"zeta\""_s, u"format: must be 1"_s}},
        {"id of another folder", R"({"id": "day-watch"})", {u"id: must match the folder name"_s}},
        {"id null", R"({"id": null})", {u"id: is required"_s}},
        {"forty-one characters",
         "{\"id\": \"" + (forty + u'c').toUtf8() + "\"}",
         {u"id: must match the folder name"_s,
          u"id: must be 2 to 40 lowercase letters/digits separated by single hyphens"_s}},
        {"name of two characters", R"({"name": "Ab"})", {u"name: must be one line, 3 to 30 characters"_s}},
        {"name counted as people see it",
         R"({"name": "e\u0301\u0301e"})",
         {u"name: must be one line, 3 to 30 characters"_s}},
        {"name of three accented letters", R"({"name": "e\u0301e\u0301e\u0301"})", {}},
        {"tagline with a line separator",
         R"({"tagline": "Keeps the\u2028Mac up"})",
         {u"tagline: must be one line, 10 to 90 characters"_s}},
        {"keywords empty", R"({"keywords": []})", {}},
        {"keyword a number", R"({"keywords": ["a", 2]})", {u"keywords: must be at most 12 words"_s}},
        {"thirteen keywords",
         R"({"keywords": ["a","b","c","d","e","f","g","h","i","j","k","l","m"]})",
         {u"keywords: must be at most 12 words"_s}},
        {"empty keyword", R"({"keywords": ["a", ""]})", {u"keywords: must be one line, 1 to 30 characters"_s}},
        {"keywords null", R"({"keywords": null})", {u"keywords: must be at most 12 words"_s}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorsWith(c.patch), c.expected) << c.name;

    for (const QString &id : {u"ab"_s, u"a1"_s, u"ab-c1"_s, forty})
        EXPECT_TRUE(ComponentValidator::isValidID(id)) << id;
    for (const QString &id : {u"a"_s, u"1ab"_s, u"Ab"_s, u"a-"_s, u"a--b"_s, u"a_b"_s, forty + u'c', u"ab\n"_s})
        EXPECT_FALSE(ComponentValidator::isValidID(id)) << id;
    EXPECT_EQ(ComponentValidator::validate(json(R"({"id": "Bad"})"), u"bad"_s).mid(1, 2),
              (QStringList{u"id: must match the folder name"_s,
                           u"id: must be 2 to 40 lowercase letters/digits separated by single hyphens"_s}));
}

TEST(ComponentValidator, Descriptions)
{
    const auto described = [](const QString &text) {
        return errorsWith(R"({"description": ")" + text.toUtf8()
                          + R"(", "rules": [{"on": "wake", "do": [{"notify": "hi"}]}]})");
    };
    EXPECT_EQ(described(repeated(u'x', 20)), QStringList());
    EXPECT_EQ(described(repeated(u'x', 480)), QStringList());
    EXPECT_EQ(described(repeated(u'x', 19)),
              QStringList{u"description.text: must be one line, 20 to 480 characters"_s});
    EXPECT_EQ(described(repeated(u'x', 481)),
              QStringList{u"description.text: must be one line, 20 to 480 characters"_s});
    EXPECT_EQ(described(repeated(u'x', 30) + u"\\r\\n"_s),
              QStringList{u"description.text: must be one line, 20 to 480 characters"_s});
    EXPECT_EQ(described(u"A string cannot declare {wait} at all"_s),
              QStringList{u"description: undeclared value wait"_s});

    EXPECT_EQ(errorsOfRule(R"({"on": "closedFor", "after": "wait", "do": [{"notify": "hi"}]})",
                           R"({"wait": {"kind": "minutes", "default": 5}})", "Uses {wait} and {wait} twice over"),
              QStringList{u"values.wait: must appear exactly once in description"_s});
    EXPECT_EQ(errorsOfRule(R"({"on": "wake", "do": [{"notify": "hi"}]})", R"({"wait": {"default": 5}})"),
              (QStringList{u"values.wait: kind is required"_s, u"values.wait: must be used by a rule"_s}));
    EXPECT_EQ(errorsWith(R"({"description": {"text": "Twenty characters or more", "values": [], "extra": 1}})"),
              (QStringList{u"description: unknown field \"extra\""_s,
                           u"description.values: must contain at most 6 value objects"_s,
                           u"rules[0].after: must reference a duration/minutes value"_s}));
    EXPECT_EQ(errorsWith(R"({"description": 5})", {u"rules"_s}),
              (QStringList{u"description.text: must be one line, 20 to 480 characters"_s,
                           u"rules: 1 to 12 rule objects are required"_s}));
}

TEST(ComponentValidator, Values)
{
    const QByteArray durationRule = R"({"on": "closedFor", "after": "v", "do": [{"notify": "hi"}]})";
    const QByteArray choiceRule = R"({"keepAwakeWhile": {"choiceIs": {"v": "on"}}})";
    const QByteArray appsRule = R"({"keepAwakeWhile": {"appRunning": "v"}})";
    struct ValueCase {
        const char *name;
        QByteArray rule;
        QByteArray value;
        QStringList expected;
    };
    const std::vector<ValueCase> cases{
        {"choice index 0", choiceRule, R"({"kind": "choice", "options": ["on", "off"], "default": 0})", {}},
        {"choice index 1.0", choiceRule, R"({"kind": "choice", "options": ["on", "off"], "default": 1.0})", {}},
        {"choice by option", choiceRule, R"({"kind": "choice", "options": ["on", "off"], "default": "off"})", {}},
        {"choice index 2",
         choiceRule,
         R"({"kind": "choice", "options": ["on", "off"], "default": 2})",
         {u"values.v: choice default must be an option or index 0/1"_s}},
        {"choice index -1",
         choiceRule,
         R"({"kind": "choice", "options": ["on", "off"], "default": -1})",
         {u"values.v: choice default must be an option or index 0/1"_s}},
        {"choice without default",
         choiceRule,
         R"({"kind": "choice", "options": ["on", "off"]})",
         {u"values.v: choice default must be an option or index 0/1"_s}},
        {"choice other string",
         choiceRule,
         R"({"kind": "choice", "options": ["on", "off"], "default": "up"})",
         {u"values.v: choice default must be an option or index 0/1"_s}},
        {"choice same twice",
         choiceRule,
         R"({"kind": "choice", "options": ["on", "on"], "default": 0})",
         {u"values.v: choice needs two distinct options"_s}},
        {"choice with an empty option",
         choiceRule,
         R"({"kind": "choice", "options": ["on", ""], "default": 0})",
         {u"values.v: choice needs two distinct options"_s}},
        {"choice of three",
         choiceRule,
         R"({"kind": "choice", "options": ["on", "off", "up"], "default": 0})",
         {u"values.v: choice needs two distinct options"_s}},
        {"duration min below floor",
         durationRule,
         R"({"kind": "duration", "min": 10, "default": 20})",
         {u"values.v: invalid min/max range"_s}},
        {"min above max",
         durationRule,
         R"({"kind": "duration", "min": 30, "max": 20, "default": 25})",
         {u"values.v: invalid min/max range"_s, u"values.v: default must be an integer within min/max"_s}},
        {"default below min",
         durationRule,
         R"({"kind": "duration", "min": 30, "default": 20})",
         {u"values.v: default must be an integer within min/max"_s}},
        {"step 0",
         durationRule,
         R"({"kind": "minutes", "step": 0, "default": 20})",
         {u"values.v: step must be positive"_s}},
        {"fractional min",
         durationRule,
         R"({"kind": "minutes", "min": 1.5, "default": 20})",
         {u"values.v: min must be an integer"_s}},
        {"default true",
         durationRule,
         R"({"kind": "minutes", "default": true})",
         {u"values.v: default must be an integer within min/max"_s}},
        {"number, complete",
         durationRule,
         R"({"kind": "number", "min": 1, "max": 9, "default": 3, "unit": "cups"})",
         {u"rules[0].after: must reference a duration/minutes value"_s, u"values.v: must be used by a rule"_s}},
        {"number without max or unit",
         durationRule,
         R"({"kind": "number", "default": 3})",
         {u"values.v: number requires max"_s, u"values.v.unit: must be one line, 1 to 40 characters"_s,
          u"rules[0].after: must reference a duration/minutes value"_s, u"values.v: must be used by a rule"_s}},
        {"apps with other keys", appsRule, R"({"kind": "apps", "min": "x", "default": ["com.a"]})", {}},
        {"apps default not a list",
         appsRule,
         R"({"kind": "apps", "default": "com.a"})",
         {u"values.v: apps default must be bundle identifiers"_s}},
        {"unknown kind and field",
         appsRule,
         R"({"kind": "colour", "shade": 1})",
         {u"values.v: unknown field \"shade\""_s, u"values.v: unknown value kind"_s,
          u"rules[0]: appRunning needs an apps value or 1 to 8 bundle identifiers"_s,
          u"values.v: must be used by a rule"_s}},
    };
    for (const ValueCase &c : cases)
        EXPECT_EQ(errorsOfRule(c.rule, R"({"v": )" + c.value + "}"), c.expected) << c.name;

    // Values are examined by name, and unused ones come last, also by name.
    EXPECT_EQ(errorsOfRule(durationRule, R"({"z": {"kind": "percent", "default": 500}, "v": {"kind": "minutes",
                          "default": 5}, "b": {"kind": "percent", "default": 5}})"),
              (QStringList{u"values.z: default must be an integer within min/max"_s,
                           u"values.b: must be used by a rule"_s, u"values.z: must be used by a rule"_s}));
    EXPECT_EQ(errorsWith(R"({"description": {"text": "Waits {w} minutes, then stops.", "values": {"w": {"kind":
                         "minutes", "default": 5}}}})",
                         {u"rules"_s}),
              (QStringList{u"rules: 1 to 12 rule objects are required"_s, u"values.w: must be used by a rule"_s}));
}

TEST(ComponentValidator, Rules)
{
    const QByteArray percent = R"({"p": {"kind": "percent", "default": 20}})";
    const QByteArray duration = R"({"d": {"kind": "duration", "default": 20}})";
    const std::vector<Case> cases{
        {"not lidClosed holds",
         R"({"keepAwakeWhile": {"not": "lidClosed"}})",
         {u"rules[0].not: session/lid conditions cannot keep awake"_s}},
        {"not lidClosed when", R"({"on": "wake", "when": {"not": "lidClosed"}, "do": [{"notify": "hi"}]})", {}},
        {"three nots", R"({"keepAwakeWhile": {"not": {"not": {"not": "onCharger"}}}})", {}},
        {"four nots",
         R"({"keepAwakeWhile": {"not": {"not": {"not": {"not": "onCharger"}}}}})",
         {u"rules[0].not.not.not.not: conditions may nest at most 4 levels"_s}},
        {"five levels stop there",
         R"({"keepAwakeWhile": {"all": [{"any": [{"not": {"all": [{"any": ["bad"]}]}}]}]}})",
         {u"rules[0].all.any.not.all: conditions may nest at most 4 levels"_s}},
        {"unknown condition deep",
         R"({"keepAwakeWhile": {"any": ["onCharger", {"not": "nope"}]}})",
         {u"rules[0].any.not: unknown condition"_s}},
        {"hold with on", R"({"keepAwakeWhile": "onCharger", "on": "wake"})", {u"rules[0]: unknown field \"on\""_s}},
        {"condition of two keys",
         R"({"keepAwakeWhile": {"onCharger": 1, "onBattery": 1}})",
         {u"rules[0]: condition must have exactly one operator"_s}},
        {"condition null", R"({"keepAwakeWhile": null})", {u"rules[0]: condition must have exactly one operator"_s}},
        {"unknown operator",
         R"({"keepAwakeWhile": {"onCharger": true}})",
         {u"rules[0]: unknown condition operator onCharger"_s}},
        {"empty any", R"({"keepAwakeWhile": {"any": []}})", {u"rules[0]: needs 1 to 8 conditions"_s}},
        {"notify body empty", R"({"on": "wake", "do": [{"notify": {"body": ""}}]})", {}},
        {"notify of one character",
         R"({"on": "wake", "do": [{"notify": "x"}]})",
         {u"rules[0].notify: must be one line, 2 to 140 characters"_s}},
        {"notify title only",
         R"({"on": "wake", "do": [{"notify": {"title": "Hi", "icon": 1}}]})",
         {u"rules[0].notify: unknown field \"icon\""_s,
          u"rules[0].notify.body: must be one line, 0 to 140 characters"_s}},
        {"action of two keys",
         R"({"on": "wake", "do": [{"notify": "hi", "endSession": "hi"}, {"sleep": 1}]})",
         {u"rules[0]: action must have exactly one operator"_s, u"rules[0]: unknown action sleep"_s}},
        {"five actions",
         R"({"on": "wake", "do": [{"notify": "hi"}, {"notify": "hi"}, {"notify": "hi"},
                             {"notify": "hi"}, {"notify": "hi"}]})",
         {u"rules[0]: do needs 1 to 4 actions"_s}},
        {"unknown event",
         R"({"on": "sunrise", "do": [{"endSession": "ok"}]})",
         {u"rules[0]: unknown or missing event"_s}},
        {"time 9:00",
         R"({"keepAwakeWhile": {"timeBetween": ["9:00", "17:00"]}})",
         {u"rules[0]: timeBetween needs two HH:mm times"_s}},
        {"time 24:00",
         R"({"keepAwakeWhile": {"timeBetween": ["22:00", "24:00"]}})",
         {u"rules[0]: timeBetween needs two HH:mm times"_s}},
        {"time with a final line feed",
         R"({"keepAwakeWhile": {"timeBetween": ["22:00", "06:00\n"]}})",
         {u"rules[0]: timeBetween needs two HH:mm times"_s}},
        {"overnight window", R"({"keepAwakeWhile": {"timeBetween": ["22:00", "06:00"]}})", {}},
        {"closedFor without after",
         R"({"on": "closedFor", "do": [{"endSession": "ok"}]})",
         {u"rules[0].after: invalid numeric operand"_s}},
        {"after 0",
         R"({"on": "closedFor", "after": 0, "do": [{"endSession": "ok"}]})",
         {u"rules[0].after: invalid numeric operand"_s}},
        {"after 721",
         R"({"on": "sessionFor", "after": 721, "do": [{"endSession": "ok"}]})",
         {u"rules[0].after: invalid numeric operand"_s}},
        {"after ignored elsewhere", R"({"on": "wake", "after": "nothing", "do": [{"endSession": "ok"}]})", {}},
        {"apps list with an empty id",
         R"({"keepAwakeWhile": {"appRunning": ["com.a", ""]}})",
         {u"rules[0]: appRunning needs an apps value or 1 to 8 bundle identifiers"_s}},
        {"batteryAbove 0", R"({"keepAwakeWhile": {"batteryAbove": 0}})", {u"rules[0]: invalid numeric operand"_s}},
        {"choice of an undeclared value",
         R"({"keepAwakeWhile": {"choiceIs": {"mode": "on"}}})",
         {u"rules[0]: choiceIs must reference a declared choice option"_s}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorsOfRule(c.patch), c.expected) << c.name;

    EXPECT_EQ(errorsOfRule(R"({"on": "closedFor", "after": "p", "do": [{"endSession": "ok"}]})", percent),
              (QStringList{u"rules[0].after: must reference a duration/minutes value"_s,
                           u"values.p: must be used by a rule"_s}));
    EXPECT_EQ(errorsOfRule(R"({"keepAwakeWhile": {"batteryAbove": "d"}})", duration),
              (QStringList{u"rules[0]: must reference a percent value"_s, u"values.d: must be used by a rule"_s}));
    EXPECT_EQ(errorsOfRule(R"({"on": "batteryBelow", "below": "p", "do": [{"endSession": "ok"}]})", percent),
              QStringList());
    EXPECT_EQ(errorsWith(R"({"rules": [{"on": "wake", "do": [{"notify": "hi"}]}, 3]})"),
              (QStringList{u"rules: 1 to 12 rule objects are required"_s, u"values.wait: must be used by a rule"_s}));
}

} // namespace orlune::test
