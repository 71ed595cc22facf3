#include "Orlune/Components/Custom/ComponentValues.h"

#include "Tests/Support/Testing.h"

namespace orlune::test {

namespace {

using Setting = ComponentValues::Setting;

ComponentSpec component(const QString &id, const QByteArray &values)
{
    ComponentSpec spec;
    spec.id = id;
    spec.values = json(values);
    return spec;
}

} // namespace

TEST(ComponentValues, ResolvesTheOverrideOrTheDefaultByKind)
{
    QJsonObject overrides;
    const ComponentValues values([&](const QString &id, const QString &name) -> std::optional<QJsonValue> {
        const QJsonObject mine = overrides.value(id).toObject();
        return mine.contains(name) ? std::optional(mine.value(name)) : std::nullopt;
    });
    const ComponentSpec night = component(u"night"_s, R"({
        "wait": {"kind": "duration", "default": 30}, "short": {"kind": "minutes", "min": 5, "default": 10},
        "level": {"kind": "percent", "max": 50, "default": 20},
        "mode": {"kind": "choice", "options": ["on", "off"], "default": 1},
        "named": {"kind": "choice", "options": ["on", "off"], "default": "off"},
        "apps": {"kind": "apps"}, "odd": {"default": 3}})");
    struct Case {
        const char *name;
        QByteArray overrides;
        QString value;
        std::optional<Setting> expected;
    };
    const std::vector<Case> cases{
        {"the default", "{}", u"wait"_s, 30.0},
        {"below the floor", R"({"wait": 5})", u"wait"_s, 15.0},
        {"within a lower min", R"({"short": 5})", u"short"_s, 5.0},
        {"above the ceiling", R"({"wait": 1000})", u"wait"_s, 720.0},
        {"above the max", R"({"level": 80})", u"level"_s, 50.0},
        {"a fraction stays", R"({"level": 12.5})", u"level"_s, 12.5},
        {"a string is no number", R"({"level": "15"})", u"level"_s, std::nullopt},
        {"true is no number", R"({"level": true})", u"level"_s, std::nullopt},
        {"a choice by index", R"({"mode": 0})", u"mode"_s, u"on"_s},
        {"a choice by option", R"({"mode": "on"})", u"mode"_s, u"on"_s},
        {"a choice out of range takes the numeric default", R"({"mode": 7})", u"mode"_s, u"off"_s},
        {"without a numeric default, the first", R"({"named": 7})", u"named"_s, u"on"_s},
        {"apps without anything", "{}", u"apps"_s, QStringList()},
        {"apps without the empty ones", R"({"apps": ["com.a", ""]})", u"apps"_s, QStringList{u"com.a"_s}},
        {"no kind", "{}", u"odd"_s, std::nullopt},
        {"not declared", "{}", u"other"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        overrides = QJsonObject{{u"night"_s, json(c.overrides)}, {u"day"_s, json(R"({"wait": 700})")}};
        EXPECT_EQ(values.resolved(c.value, night), c.expected) << c.name;
    }

    overrides = QJsonObject{{u"night"_s, json(R"({"level": "15", "apps": ["com.a"]})")}};
    EXPECT_EQ(values.number(u"level"_s, night), 0);
    EXPECT_EQ(values.number(u"wait"_s, night), 30);
    EXPECT_EQ(values.number(42, night), 42);
    EXPECT_EQ(values.number(u"other"_s, night), 0);
    EXPECT_EQ(values.bundleIDs(u"apps"_s, night), QSet<QString>{u"com.a"_s});
    EXPECT_EQ(values.bundleIDs(QJsonArray{u"com.b"_s, QString()}, night), QSet<QString>{u"com.b"_s});
    EXPECT_EQ(values.bundleIDs(u"other"_s, night), QSet<QString>());
    EXPECT_EQ(values.choice(u"named"_s, night), u"off"_s);
    EXPECT_EQ(values.choice(u"wait"_s, night), QString());
}

} // namespace orlune::test
