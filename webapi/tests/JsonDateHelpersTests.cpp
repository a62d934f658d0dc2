// The web-API JSON and date helpers: compaction and comparison, the framing
// test, the three JSON differences, Base64 forms, ISO weeks, weekday
// windows, rounding and quarters.
#include "platform/system/DeviceClock.h"
#include "webapi/Dto/Squad.h"
#include "webapi/Dto/VersionDto.h"
#include "webapi/Helpers/DateTimeExtensions.h"
#include "webapi/Helpers/JsonExtensions.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::DayOfWeek;
using engine::TimeSpan;
using HalvaneWebAPI::Helpers::DateTimeExtensions;
using HalvaneWebAPI::Helpers::Json;
using HalvaneWebAPI::Helpers::JsonExtensions;
using HalvaneWebAPIShared::Dto::VersionDto;

// Midnight unless a time is given; the kind is part of the value, and some checks below test that
// it survives.
DateTime Utc(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return DateTime(y, m, d, h, min, s, DateTimeKind::Utc);
}

TEST(WebApiJson, CompactionComparisonAndFraming)
{
    // The number 2.50 must keep its last zero, which parsing it to a floating-point value and
    // writing it again would lose.
    EXPECT_EQ(JsonExtensions::JsonPrettify(" { \"a\" : [ 1 , 2.50 ] ,\n \"b\" : \"x y\" } "), R"({"a":[1,2.50],"b":"x y"})")
        << "tokens kept as written, white space inside texts kept";
    // The escaped quote does not end the text, so the brace after it is content, not structure.
    EXPECT_EQ(JsonExtensions::JsonPrettify(R"({"q":"a \" } b"})"), R"({"q":"a \" } b"})");
    // Compaction also checks the structure: an object cut off after its colon throws.
    EXPECT_ANY_THROW(JsonExtensions::JsonPrettify("{\"a\":"));

    struct SameCase {
        std::optional<std::string_view> expected, target;
        // The flag strict forces compaction even when both texts have the same length. Two absent
        // texts are the same, but an absent text differs from "{}".
        bool strict, same;
    } same[] = {
        {std::nullopt, std::nullopt, false, true},
        {std::nullopt, "{}", false, false},
        {"{\"a\":1}", "{\"a\":1}", false, true},
        // Equal lengths that differ only in spacing: compared as they stand
        // unless strict.
        {"{\"a\": 1}", "{ \"a\":1}", false, false},
        {"{\"a\": 1}", "{ \"a\":1}", true, true},
        // Different lengths are always compacted first.
        {"{\"a\":1}", "{ \"a\" : 1 }", false, true},
        {"{\"a\":1}", "{\"a\":2}", true, false},
    };
    for (const SameCase& c : same) {
        EXPECT_EQ(JsonExtensions::IsSameJson(c.expected, c.target, c.strict), c.same)
            << c.expected.value_or("<none>") << " / " << c.target.value_or("<none>");
    }
    using Member = HalvaneWebAPIShared::Dto::Squad::SquadMember;
    // The typed form compares the parsed records, so a member missing on one side, as in the next
    // check, still makes them differ.
    EXPECT_TRUE(JsonExtensions::IsSameJson<Member>(R"({"user_id":4,"lvl":2})", R"({"lvl":2, "user_id":4})"))
        << "typed: member order and spacing do not matter";
    EXPECT_FALSE(JsonExtensions::IsSameJson<Member>(R"({"user_id":4,"lvl":2})", R"({"user_id":4})"));

    // Only an object or an array passes, with white space around it allowed. The number 42 and a
    // quoted text are valid JSON by themselves but are refused here, and absent or blank input
    // gives false, not an error.
    struct ValidCase {
        std::optional<std::string_view> text;
        bool valid;
    } valid[] = {
        {std::nullopt, false}, {"", false}, {"   ", false}, {"42", false}, {"\"text\"", false},
        {"  { \"a\": 1 }  ", true}, {"[1,2]", true}, {"{\"a\":}", false}, {"[1,2", false}, {"{", false},
    };
    for (const ValidCase& c : valid) {
        EXPECT_EQ(JsonExtensions::IsValidJson(c.text), c.valid) << c.text.value_or("<none>");
    }
}

TEST(WebApiJson, DifferencesInTheirThreeForms)
{
    // V2: what b adds to or changes in a; removed properties do not appear.
    struct V2Case {
        const char *a, *b, *diff;
    } v2[] = {
        {R"({"x":1})", R"({"x":1})", "{}"},
        {R"({"x":1})", R"({"x":1,"y":2})", R"({"y":2})"},
        {R"({"x":1,"y":2})", R"({"x":1})", "{}"},
        {R"({"x":1,"n":{"p":1,"q":2}})", R"({"n":{"p":1,"q":3},"z":0,"x":1})", R"({"z":0,"n":{"q":3}})"},
        {R"({"l":[1,2]})", R"({"l":[1,3]})", R"({"l":[1,3]})"},
        {R"({"o":5})", R"({"o":{"k":1}})", R"({"o":{}})"},
        {R"([1])", R"([2])", R"([2])"},
    };
    // In the nested row x is equal and drops out although its position moved, n is entered and
    // yields only q, and z is new. New names come before changed ones, hence z ahead of n. Arrays
    // are not entered: one changed element brings the whole new array. The results are compared as
    // text, so this order matters.
    for (const V2Case& c : v2) {
        EXPECT_EQ(JsonExtensions::DifferenceObjectJsonV2(std::string(c.a), std::string(c.b)), c.diff) << c.a << " -> " << c.b;
    }
    // Values are written without nulls first; the typed form parses the difference.
    VersionDto before;
    // Both records share the type and the date, so the version is the one member left in the
    // difference.
    before.Type = "stage";
    before.Version = 1;
    VersionDto after = before;
    after.Version = 4;
    EXPECT_EQ(JsonExtensions::DifferenceObjectJsonV2(before, after), R"({"version":4})");
    // Members missing from the difference take their defaults in the parsed record, so it is a
    // partial record and does not replace the later one.
    EXPECT_EQ(JsonExtensions::DifferenceObject<VersionDto>(before, after).Version, 4);

    // Plus/minus form.
    struct PlusMinusCase {
        // Under "+" stands what current has and model lacks, under "-" the reverse. For [1,2,3]
        // against [3,4] the shared 3 drops out, leaving 1 and 2 under "+" and 4 under "-". Array
        // elements are matched by value, not by position, and a side with nothing to report is
        // left out.
        const char *current, *model, *diff;
    } plusMinus[] = {
        {R"({"a":1})", R"({"a":1})", "{}"},
        {R"([1,2,3])", R"([3,4])", R"({"+":[1,2],"-":[4]})"},
        {R"([1])", R"([1,2])", R"({"-":[2]})"},
        {R"({"n":1,"c":{"k":[1]}})", R"({"o":2,"c":{"k":[2]}})", R"({"n":{"+":1},"o":{"-":2},"c":{"k":{"+":[1],"-":[2]}}})"},
        {"5", "6", R"({"+":5,"-":6})"},
    };
    for (const PlusMinusCase& c : plusMinus) {
        EXPECT_EQ(JsonExtensions::FindDiff(Json::parse(c.current), Json::parse(c.model)).dump(), c.diff) << c.current;
    }

    // Flat form: b's changed and new top-level names, sorted, nested values whole.
    struct FlatCase {
        // Unlike V2, a changed object comes back whole: k is repeated although only j changed. A
        // removed name such as gone does not appear, nor does a new name whose value is null, and
        // x sorts ahead of z although b lists z first.
        const char *a, *b, *diff;
    } flat[] = {
        {R"({"x":1,"l":[1],"o":{"k":1}})", R"({"x":1,"l":[1],"o":{"k":1}})", "{}"},
        {R"({"x":1,"gone":2})", R"({"z":3,"x":2,"b":null})", R"({"x":2,"z":3})"},
        {R"({"o":{"k":1,"j":2}})", R"({"o":{"k":1,"j":3}})", R"({"o":{"k":1,"j":3}})"},
        {R"({"l":[1]})", R"({"l":{"0":1}})", R"({"l":{"0":1}})"},
    };
    for (const FlatCase& c : flat) {
        EXPECT_EQ(JsonExtensions::DifferenceObjectJson(std::string(c.a), std::string(c.b)), c.diff) << c.a << " -> " << c.b;
    }
}

TEST(WebApiJson, Base64FormsAndItsOwnSettings)
{
    // The date has to survive the round trip along with the number, which is why it is compared as
    // well.
    VersionDto record;
    record.Type = "patch";
    record.Version = 3;
    record.UpdatedAt = Utc(2026, 1, 2, 3, 4, 5);
    const std::string base64 = JsonExtensions::SerializeToJsonBase64(record);
    EXPECT_EQ(JsonExtensions::DeserializeJsonBase64<VersionDto>(base64).Version, 3);
    EXPECT_EQ(JsonExtensions::DeserializeJsonBase64<VersionDto>(base64).UpdatedAt, record.UpdatedAt);
    // Three characters without padding are not a full Base64 group of four, so decoding fails
    // before any JSON is read.
    EXPECT_THROW(JsonExtensions::DeserializeJsonBase64<VersionDto>("abc"), std::invalid_argument);

    // Default values (none included) are skipped unless overridden; then
    // nulls are written as the call asks, unless that is overridden too.
    using HalvaneWebAPI::Helpers::DefaultValueHandling;
    using HalvaneWebAPI::Helpers::NullValueHandling;
    VersionDto empty;
    EXPECT_EQ(JsonExtensions::SerializeToJson(empty), "{}");
    // The overrides are static and outlive this test, so both are reset below; left set, they
    // would change what later calls in the same process write.
    JsonExtensions::OverrideDefaultValueHandling = DefaultValueHandling::Include;
    // With default values included, the last argument decides about nulls: true writes "type":null
    // and false leaves it out.
    EXPECT_NE(JsonExtensions::SerializeToJson(empty, false, true).find("\"type\":null"), std::string::npos);
    EXPECT_EQ(JsonExtensions::SerializeToJson(empty, false, false).find("\"type\""), std::string::npos);
    // The override beats the argument, so the same call with true no longer writes the null.
    JsonExtensions::OverrideNullValueHandling = NullValueHandling::Ignore;
    EXPECT_EQ(JsonExtensions::SerializeToJson(empty, false, true).find("\"type\""), std::string::npos);
    JsonExtensions::OverrideNullValueHandling.reset();
    JsonExtensions::OverrideDefaultValueHandling.reset();
    // Its converter list is its own: one date-time converter.
    EXPECT_EQ(JsonExtensions::Converters().Count(), 1u);
    // The addresses are compared, which proves two separate lists: adding a converter to one does
    // not add it to the other.
    EXPECT_NE(&JsonExtensions::Converters(), &engine::serializer::ConverterList::Global());
}

TEST(WebApiDates, WeeksWindowsRoundingAndQuarters)
{
    // 3 January 2021 is a Sunday and still belongs to the last ISO week of 2020; week 1 starts on
    // the Monday after it.
    EXPECT_EQ(DateTimeExtensions::WeekOfYearISO8601(Utc(2021, 1, 3)), 53);
    EXPECT_EQ(DateTimeExtensions::WeekOfYearISO8601(Utc(2021, 1, 4)), 1);
    EXPECT_EQ(DateTimeExtensions::WeekOfYearISO8601(Utc(2024, 12, 30)), 1) << "late December in week 1";
    // Weeks start on Monday, so this Sunday afternoon goes back six days to 28 December, and the
    // time of day is dropped.
    EXPECT_EQ(DateTimeExtensions::FirstDayOfTheWeek(Utc(2021, 1, 3, 15)), Utc(2020, 12, 28));
    // The end is the Monday after, seven days past the first day. Treat it as exclusive, or that
    // Monday counts in two weeks.
    EXPECT_EQ(DateTimeExtensions::LastDayOfTheWeek(Utc(2021, 1, 3, 15)), Utc(2021, 1, 4));
    EXPECT_EQ(DateTimeExtensions::StartDateOfTheWeek(Utc(2021, 1, 10, 9)), Utc(2021, 1, 7)) << "day 10: minus 3 days";

    // The expected dates below are worked out from noon on this day. The scope has to stay alive
    // until the last call that reads the clock, or the results would depend on the day the test
    // runs.
    auto clock = std::make_shared<engine::ManualDeviceClock>(Utc(2026, 1, 14, 12));  // a Wednesday
    engine::DeviceClock::Scope scope(clock);
    struct NextCase {
        DateTime from;
        bool startOfDay;
        DateTime expected;
    } next[] = {
        {Utc(2026, 1, 14, 18), false, Utc(2026, 1, 14, 18)},  // on the weekday, later than now
        {Utc(2026, 1, 14, 6), false, Utc(2026, 1, 21, 6)},    // on the weekday, already past: a week on
        {Utc(2026, 1, 14, 6), true, Utc(2026, 1, 14, 6)},     // past, but not before today's start
        {Utc(2026, 1, 12, 6), false, Utc(2026, 1, 14, 6)},    // Monday: on to Wednesday
        {Utc(2026, 1, 16, 6), false, Utc(2026, 1, 21, 6)},    // Friday: on to next Wednesday
    };
    // The time of day comes from the given date in each case; only the day moves, to the wanted
    // weekday. With startOfDay the limit is midnight today instead of noon, so 06:00 today is
    // still accepted.
    for (const NextCase& c : next) {
        EXPECT_EQ(DateTimeExtensions::NowOrNext(c.from, c.startOfDay, DayOfWeek::Wednesday), c.expected)
            << c.from.ToIsoString();
    }
    // The window runs from 06:00 for eight hours, to 14:00. Noon lies inside, so the start is
    // returned although it has passed.
    EXPECT_EQ(DateTimeExtensions::BetweenNowOrNext(Utc(2026, 1, 14, 6), TimeSpan(8, 0, 0), DayOfWeek::Wednesday),
        Utc(2026, 1, 14, 6)) << "now is inside the window";
    // This overload takes an end instant instead of a length. The window ended at 11:00, an hour
    // before now, so the start moves on by a week.
    EXPECT_EQ(DateTimeExtensions::BetweenNowOrNext(Utc(2026, 1, 14, 6), Utc(2026, 1, 14, 11), DayOfWeek::Wednesday),
        Utc(2026, 1, 21, 6)) << "the window has closed";
    EXPECT_TRUE(DateTimeExtensions::InBetween(Utc(2026, 1, 15), Utc(2026, 1, 14, 12)))
        << "the earlier end is inclusive, in either order";
    // Here now equals the later end, which is exclusive. Together with the check above, two
    // windows that share an end never both hold that instant.
    EXPECT_FALSE(DateTimeExtensions::InBetween(Utc(2026, 1, 13), Utc(2026, 1, 14, 12)));

    const TimeSpan hour(1, 0, 0);
    EXPECT_EQ(DateTimeExtensions::Round(Utc(2026, 1, 1, 12, 30), hour), Utc(2026, 1, 1, 13)) << "halves up";
    // One second short of the half hour still rounds down.
    EXPECT_EQ(DateTimeExtensions::Round(Utc(2026, 1, 1, 12, 29, 59), hour), Utc(2026, 1, 1, 12));
    EXPECT_EQ(DateTimeExtensions::Floor(Utc(2026, 1, 1, 12, 59), hour), Utc(2026, 1, 1, 12));
    EXPECT_EQ(DateTimeExtensions::Ceiling(Utc(2026, 1, 1, 12, 1), hour), Utc(2026, 1, 1, 13));
    // A time already on a multiple stays put; adding an hour without checking for that would give
    // 13:00.
    EXPECT_EQ(DateTimeExtensions::Ceiling(Utc(2026, 1, 1, 12), hour), Utc(2026, 1, 1, 12));
    // The result keeps the kind of its input, which a date rebuilt from bare ticks could lose.
    EXPECT_EQ(DateTimeExtensions::Floor(Utc(2026, 1, 1, 12, 59), hour).Kind(), DateTimeKind::Utc);
    // One day and one hour is 25 hours, which leaves 1 hour after the wrap. Spans are treated as
    // times of day here, so don't use these helpers on longer durations.
    EXPECT_EQ(DateTimeExtensions::Floor(TimeSpan(1, 1, 0, 0), hour), hour) << "a span wraps at 24 hours";
    EXPECT_EQ(DateTimeExtensions::Round(TimeSpan(0, 23, 45, 0), hour), TimeSpan()) << "24:00 wraps to 0";
    // No multiples exist for a zero interval, so it is refused up front.
    EXPECT_THROW(DateTimeExtensions::Floor(Utc(2026, 1, 1), TimeSpan()), std::invalid_argument);
    // The next multiple would lie past the largest date, which is reported instead of wrapping
    // around.
    EXPECT_THROW(DateTimeExtensions::Ceiling(DateTime::MaxValue(), TimeSpan::MaxValue()), std::out_of_range);

    // The quarter is that of the date itself, while first and last bound the quarter after it, so
    // November 2026 gives 4 but dates in 2027. The last day is given at midnight, its start, so a
    // plain "up to last" comparison would miss the hours of that day.
    struct QuarterCase {
        DateTime date;
        int quarter;
        DateTime first, last;
    } quarters[] = {
        {Utc(2026, 1, 31), 1, DateTime(2026, 4, 1), DateTime(2026, 6, 30)},
        {Utc(2026, 11, 30), 4, DateTime(2027, 1, 1), DateTime(2027, 3, 31)},
    };
    for (const QuarterCase& c : quarters) {
        EXPECT_EQ(DateTimeExtensions::GetQuarter(c.date), c.quarter);
        DateTime first, last;
        DateTimeExtensions::GetNextQuarterDate(c.date, first, last);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

}  // namespace
