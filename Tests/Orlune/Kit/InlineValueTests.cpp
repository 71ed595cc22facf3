#include "Orlune/Kit/Values/InlineValueFormat.h"
#include "Orlune/Kit/Values/InlineValueScrub.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orlune;
using namespace Qt::StringLiterals;

namespace {

InlineValueDomain domain(QList<std::int64_t> values)
{
    return *InlineValueDomain::make(std::move(values));
}

} // namespace

TEST(InlineValueDomain, AcceptsOnlyStrictlyAscendingLists)
{
    EXPECT_FALSE(InlineValueDomain::make({}));
    EXPECT_FALSE(InlineValueDomain::make({5, 5}));
    EXPECT_FALSE(InlineValueDomain::make({3, 1}));
    EXPECT_EQ(InlineValueDomain::make({7})->values(), QList<std::int64_t>{7});
    EXPECT_EQ(InlineValueDomain::explicitValues({30, 10, 30, 20}).values(), (QList<std::int64_t>{10, 20, 30}));
    EXPECT_EQ(InlineValueDomain::explicitValues({}).values(), QList<std::int64_t>{0});
    EXPECT_EQ(InlineValueDomain::linear(5, 5, 10).values(), QList<std::int64_t>{5});
    EXPECT_EQ(InlineValueDomain::linear(1, 10, 0).values(), QList<std::int64_t>{1});
    EXPECT_EQ(InlineValueDomain::linear(0, 10, 3).values(), (QList<std::int64_t>{0, 3, 6, 9}));
    constexpr auto top = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(InlineValueDomain::linear(top - 5, top, 4).values(), (QList<std::int64_t>{top - 5, top - 1}));
}

TEST(InlineValueDomain, SnapsAndStepsWithinItsEnds)
{
    const auto d = domain({10, 20, 30});
    const struct {
        std::int64_t value;
        qsizetype index;
    } nearest[] = {{15, 0}, {16, 1}, {-100, 0}, {1000, 2}, {20, 1}, {25, 1}};
    for (const auto &c : nearest)
        EXPECT_EQ(d.index(c.value), c.index) << c.value;
    EXPECT_EQ(d.stepped(15, 1), 20);
    EXPECT_EQ(d.stepped(30, 5), 30);
    EXPECT_EQ(d.stepped(10, -1), 10);
    EXPECT_EQ(d.valueAt(-3), 10);
    EXPECT_EQ(d.clamp(99), 30);

    constexpr auto low = std::numeric_limits<std::int64_t>::min(), high = std::numeric_limits<std::int64_t>::max();
    const auto ends = domain({low, high});
    EXPECT_EQ(ends.index(1), 1) << "a distance that does not fit counts as larger";
    EXPECT_EQ(ends.index(-1), 0);
    const auto wide = domain({low, 0, high});
    EXPECT_EQ(wide.stepped(0, high), high);
    EXPECT_EQ(wide.stepped(high, high), high);
    EXPECT_EQ(wide.stepped(low, low), low);

    const auto single = domain({7});
    EXPECT_EQ(single.stepped(7, 3), 7);
    InlineValueScrubSession session(single, 7);
    EXPECT_EQ(session.update(100), 7);
    EXPECT_EQ(session.accumulatedTranslation, 0);
}

TEST(InlineValueFormat, WritesUnitsInWords)
{
    const struct {
        InlineValueFormat format;
        std::int64_t value;
        QString text;
    } cases[] = {
        {InlineValueFormat::minutes, 0, u"0 minutes"_s},
        {InlineValueFormat::minutes, 1, u"1 minute"_s},
        {InlineValueFormat::minutes, 60, u"1 hour"_s},
        {InlineValueFormat::minutes, 61, u"1 hour, 1 minute"_s},
        {InlineValueFormat::minutes, 119, u"1 hour, 59 minutes"_s},
        {InlineValueFormat::minutes, 120, u"2 hours"_s},
        {InlineValueFormat::minutes, -90, u"-1 hour, 30 minutes"_s},
        {InlineValueFormat::seconds, 1, u"1 second"_s},
        {InlineValueFormat::hours, 8, u"8 hours"_s},
        {InlineValueFormat::percent, -5, u"-5%"_s},
        {InlineValueFormat::count, 3, u"3"_s},
        {InlineValueFormat::seconds, std::numeric_limits<std::int64_t>::min(), u"-9223372036854775808 seconds"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InlineValueFormats::label(c.format, c.value), c.text);
    EXPECT_EQ(ValueChip::accessibilityQuantity(ValueChip::Style::percent), u"Percentage"_s);
    for (auto style : {ValueChip::Style::minutes, ValueChip::Style::seconds, ValueChip::Style::hours})
        EXPECT_EQ(ValueChip::accessibilityQuantity(style), u"Duration"_s);
}

TEST(InlineValueScrub, MapsDragsToStepsAndKeepsNoOvershoot)
{
    const InlineScrubMapping mapping;
    const struct {
        double translation;
        std::int64_t steps;
    } cases[] = {{11.9, 0},
                 {-11.9, 0},
                 {12, 1},
                 {23.9, 1},
                 {-12, -1},
                 {-23.9, -1},
                 {std::nan(""), 0},
                 {INFINITY, std::numeric_limits<std::int64_t>::max()},
                 {-1e300, std::numeric_limits<std::int64_t>::min()}};
    for (const auto &c : cases)
        EXPECT_EQ(mapping.steps(c.translation), c.steps) << c.translation;
    for (double bad : {0.0, -3.0, double(INFINITY), std::nan("")})
        EXPECT_EQ(InlineScrubMapping(bad).pointsPerStep(), 12);

    InlineValueScrubSession session(domain({10, 20, 30}), 20);
    EXPECT_EQ(session.update(30), 30);
    EXPECT_EQ(session.update(30), 30);
    EXPECT_EQ(session.accumulatedTranslation, 12);
    EXPECT_EQ(session.update(-12), 20) << "turning back moves at once";
    EXPECT_EQ(session.update(INFINITY), 20);
    session.cancel();
    EXPECT_FALSE(session.didChange());
    EXPECT_EQ(InlineValueScrubSession(domain({10, 20, 30}), 26).anchorValue, 30);
}

TEST(InlineEditCommitPolicy, AcceptsOnlyPlainNumbersInRange)
{
    const auto d = domain({15, 30, 45});
    const struct {
        QString text;
        std::optional<std::int64_t> value;
    } cases[] = {{u""_s, {}},    {u"   "_s, {}}, {u" 45 "_s, 45}, {u"+45"_s, 45},   {u"-"_s, {}},
                 {u"--5"_s, {}}, {u"4 5"_s, {}}, {u"45a"_s, {}},  {u"46"_s, {}},    {u"22"_s, 15},
                 {u"23"_s, 30},  {u"0"_s, {}},   {u"4.5"_s, {}},  {u"\n30\t"_s, 30}};
    for (const auto &c : cases)
        EXPECT_EQ(InlineEditCommitPolicy::parse(c.text, d), c.value) << c.text.toStdString();
    const auto huge = domain({0, 9999999999});
    EXPECT_EQ(InlineEditCommitPolicy::resolveOnBlur(u"9999999999"_s, huge), std::nullopt) << "ten digits";
    EXPECT_EQ(InlineEditCommitPolicy::resolveOnBlur(u"-999999999"_s, domain({-999999999, 0})), -999999999);
}
