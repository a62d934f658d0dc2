// Currency rolls, equality and hash of every kind, the stored form, texts and
// the int32 guards.

#include "items/CurrencyKinds.h"
#include "items/tests/ItemsTestSupport.h"

#include "framework/JsonExtensions.h"
#include "platform/engine/Debug.h"
#include "platform/serializer/Describe.h"
#include "platform/serializer/Json.h"

#include <gtest/gtest.h>

#include <limits>

namespace Valdrenn::testing {
namespace {

namespace ser = engine::serializer;
using DropType = Currency::DropType;

// Builds a currency from its stored class name, the same way saved data does, so tests can loop
// over kinds without naming their C++ types. A name that is not a currency kind gives null.
std::shared_ptr<Currency> Make(const std::string& kind)
{
    SerializedCurrencyData data;
    data.CoinType = kind;
    return data.ToCurrency();
}

// A null table means the currency has none, which is not the same as an empty table: the two
// compare as different.
std::shared_ptr<Gold> GoldOf(DropType type, std::int32_t value, glm::ivec2 range = {0, 0},
                             std::shared_ptr<Currency::RollTable> table = nullptr)
{
    auto g = std::make_shared<Gold>(value);
    g->Type = type;
    g->MinMaxValue = range;
    g->RollDropTable = std::move(table);
    return g;
}

// A roll table with entries takes precedence for Fixed and MinMax, an empty one is ignored, and
// the ranged stage-level type draws from its range even with a table set. An unknown type returns
// the stored Value.
TEST(CurrencyRoll, RulesByTypeWithAScriptedSource)
{
    const auto table = std::make_shared<Currency::RollTable>(Currency::RollTable{{50, 1.0f}});
    // The weights add up to 4, so the first entry owns the draws up to 1/4. A draw of 0.25 still
    // gives 10, and 0.26 gives 40.
    const auto two = std::make_shared<Currency::RollTable>(Currency::RollTable{{10, 1.0f}, {40, 3.0f}});
    struct Case {
        const char* what;
        std::shared_ptr<Gold> currency;
        std::deque<int> ints;
        std::deque<double> doubles;
        std::int32_t expected;
        std::vector<std::pair<int, int>> ranges;
    };
    // The last column holds the bounds asked of the random source, whose upper end is exclusive. A
    // range of 3-7 is therefore requested as 3 and 8, or 7 could never come up.
    const std::vector<Case> cases = {
        {"fixed", GoldOf(DropType::Fixed, 10), {}, {}, 10, {}},
        {"fixed with a table", GoldOf(DropType::Fixed, 10, {}, table), {}, {0.3}, 50, {}},
        {"fixed with an empty table", GoldOf(DropType::Fixed, 10, {}, std::make_shared<Currency::RollTable>()), {}, {}, 10, {}},
        {"table low end", GoldOf(DropType::MinMax, 0, {1, 2}, two), {}, {0.25}, 10, {}},
        {"table high end", GoldOf(DropType::MinMax, 0, {1, 2}, two), {}, {0.26}, 40, {}},
        {"min-max single value", GoldOf(DropType::MinMax, 0, {5, 5}), {5}, {}, 5, {{5, 6}}},
        {"min-max upper end included", GoldOf(DropType::MinMax, 0, {3, 7}), {7}, {}, 7, {{3, 8}}},
        {"min-max lower end", GoldOf(DropType::MinMax, 0, {3, 7}), {3}, {}, 3, {{3, 8}}},
        // No game manager: the stage-level factor is 100.
        {"fixed stage level", GoldOf(DropType::FixedCurrentStageLevel, 2), {}, {}, 200, {}},
        {"min-max stage level", GoldOf(DropType::MinMaxCurrentStageLevel, 0, {1, 3}, table), {2}, {}, 200, {{1, 4}}},
        {"unknown type", GoldOf(static_cast<DropType>(9), 4, {1, 3}), {}, {}, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedRandom random;
        random.ints = c.ints;
        random.doubles = c.doubles;
        EXPECT_EQ(c.currency->GetValue(&random, false), c.expected);
        EXPECT_EQ(random.ranges, c.ranges);
        // Leftover scripted numbers mean the roll drew less often than the row expects.
        EXPECT_TRUE(random.ints.empty() && random.doubles.empty());
    }
}

// The first roll is kept and returned again until a re-roll is asked for. A reward shown to the
// player and then granted would otherwise change between the two reads.
TEST(CurrencyRoll, AClonedRangeRollsOnceUnlessAskedToReRoll)
{
    const auto tmpl = GoldOf(DropType::MinMax, 0, {3, 7});
    const auto clone = std::static_pointer_cast<Gold>(tmpl->Clone());
    ScriptedRandom random;
    // Two numbers serve three calls: the first and third draw, the second repeats the 4.
    random.ints = {4, 6};
    EXPECT_EQ(clone->GetValue(&random), 4);
    EXPECT_EQ(clone->GetValue(&random), 4);
    EXPECT_EQ(clone->GetValue(&random, true), 6);
    // The roll lands in the clone, so the template can be cloned again for a fresh one.
    EXPECT_FALSE(tmpl->Rolled());
    EXPECT_EQ(tmpl->Value, 0);
    // A copy of a rolled currency has not rolled.
    EXPECT_FALSE(clone->Clone()->Rolled());
}

// Without a game manager the stage level counts as 100, so 2 gives 200 and a roll of 3 gives 300.
TEST(CurrencyRoll, StageLevelTypesScaleAndKeepTheirRange)
{
    const auto fixed = GoldOf(DropType::FixedCurrentStageLevel, 2);
    EXPECT_EQ(fixed->GetValue(), 200);
    // If the 200 were written back, the next read would scale it again and give 20000.
    EXPECT_EQ(fixed->Value, 2) << "the product is never stored";
    const auto ranged = GoldOf(DropType::MinMaxCurrentStageLevel, 0, {1, 3});
    ScriptedRandom random;
    // One scripted number covers both reads below, so the second has to come from the kept roll.
    random.ints = {3};
    EXPECT_EQ(ranged->GetValue(&random), 300);
    EXPECT_EQ(ranged->GetValue(&random), 300);
    EXPECT_EQ(ranged->GetRuntimeTooltipLeft().substr(0, 1), "~");
    // The tooltip shows the range as set, without the stage-level factor, even after a roll.
    EXPECT_NE(ranged->GetRuntimeTooltipLeft().find("between 1-3"), std::string::npos);
}

// Sums and products past either int32 limit stop at that limit. Plain signed arithmetic would
// overflow there, which is undefined in C++.
TEST(CurrencyFaults, AmountsSaturateAtTheInt32Limits)
{
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
    // Merging adds both ends of the range as well as the value. max - 5 plus 10 and max - 1 plus
    // 10 both pass the limit, so the range becomes max-max.
    auto a = GoldOf(DropType::MinMax, max - 1, {max - 5, max - 1});
    a->MergeWith(*GoldOf(DropType::MinMax, 10, {10, 10}));
    EXPECT_EQ(a->Value, max);
    EXPECT_EQ(a->MinMaxValue, glm::ivec2(max, max));
    auto b = GoldOf(DropType::Fixed, min + 1);
    b->MergeWith(*GoldOf(DropType::Fixed, -10));
    EXPECT_EQ(b->Value, min);
    // Scaled by the stage level (100 here) past the maximum.
    EXPECT_EQ(GoldOf(DropType::FixedCurrentStageLevel, max / 10)->GetValue(), max);
    // A range ending at the maximum draws without an overflowing bound.
    auto top = GoldOf(DropType::MinMax, 0, {max, max});
    // The exclusive bound for this range would be max + 1, which does not fit. With both ends
    // equal the value is returned directly, so the source needs no numbers and records no request.
    ScriptedRandom none;
    EXPECT_EQ(top->GetValue(&none), max);
    EXPECT_TRUE(none.ranges.empty());
}

// A range whose start lies above its end gives 0, not the stored Value of 7, and logs an error
// naming the kind and the range.
TEST(CurrencyFaults, AnInvertedRangeGrantsNothingWithoutDrawing)
{
    engine::LogCapture log;
    auto inverted = GoldOf(DropType::MinMax, 7, {5, 2});
    ScriptedRandom random;
    EXPECT_EQ(inverted->GetValue(&random), 0);
    EXPECT_TRUE(random.ranges.empty());
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Gold: range 5-2 is inverted"));
    // Handed straight to InternalGetValue, an empty table gives 0 and not the Value of 3. GetValue
    // behaves differently: it skips an empty table and returns the Value.
    EXPECT_EQ(GoldOf(DropType::Fixed, 3, {}, std::make_shared<Currency::RollTable>())->InternalGetValue(
                  std::make_shared<Currency::RollTable>(), &random, true),
              0);
}

// Runs each registered kind through the same steps: creation by name, cloning, comparison and the
// way through JSON. The sample values are set before the clone is taken, so every later difference
// between the two is one made on purpose.
TEST(CurrencyKinds, EveryKindRegistersClonesComparesAndRoundTrips)
{
    // The fixed count makes adding or removing a kind show up here.
    ASSERT_EQ(AllCurrencyKinds().size(), 38u);
    for (const CurrencyKindInfo& info : AllCurrencyKinds()) {
        SCOPED_TRACE(info.ClassName);
        const std::shared_ptr<Currency> a = Make(info.ClassName);
        ASSERT_NE(a, nullptr);
        EXPECT_STREQ(a->KindName(), info.ClassName);
        // Kinds must also be known to the wider registry of dropables under the same name, since
        // that is where a dropable is looked up by class name.
        EXPECT_NE(ser::RegistryOf<IDropable>().FindByName(info.ClassName), nullptr);
        EXPECT_EQ(a->SortOrder(), 1);

        a->Value = 5;
        a->Type = DropType::MinMax;
        a->MinMaxValue = {2, 9};
        a->CustomTag = "tag";
        const std::shared_ptr<Currency> b = a->Clone();
        // Amount and range are changed on the clone to show that neither takes part in equality.
        // The hash has to agree for the same reason: equal objects need equal hashes.
        b->Value = 500;
        b->MinMaxValue = {1, 1};
        EXPECT_TRUE(a->Equals(*b)) << "amounts are not compared";
        EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
        b->CustomTag.reset();
        EXPECT_FALSE(a->Equals(*b));
        b->CustomTag = "tag";
        b->RollDropTable = std::make_shared<Currency::RollTable>(Currency::RollTable{{1, 1.0f}});
        EXPECT_FALSE(a->Equals(*b)) << "an absent table and a present one differ";
        // This is a second table object with the same entries, so equality must go by content and
        // not by pointer.
        a->RollDropTable = std::make_shared<Currency::RollTable>(Currency::RollTable{{1, 1.0f}});
        EXPECT_TRUE(a->Equals(*b)) << "tables with the same entries are equal";

        // By now the currency carries a tag and a table, so both go through the stored form as
        // well.
        const SerializedCurrencyData stored = a->ToCurrencyData();
        EXPECT_EQ(stored.CoinType, info.ClassName);
        const ser::Json json = ser::ToJson(stored);
        const std::shared_ptr<Currency> back = ser::FromJson<SerializedCurrencyData>(json).ToCurrency();
        ASSERT_NE(back, nullptr);
        // Comparing the exact type catches a reader that returns some other kind. Value and range
        // need their own checks below because Equals ignores them.
        EXPECT_EQ(typeid(*back), typeid(*a));
        EXPECT_TRUE(back->Equals(*a));
        EXPECT_EQ(back->Value, 5);
        EXPECT_EQ(back->MinMaxValue, glm::ivec2(2, 9));
        EXPECT_FALSE(back->Rolled());
    }
    // The temporaries live until the whole expression ends, so the raw pointers stay valid during
    // the call.
    EXPECT_FALSE(CurrencyEquals(Make("Gold").get(), Make("Scrap").get()));
    EXPECT_TRUE(CurrencyEquals(nullptr, nullptr));
    EXPECT_FALSE(CurrencyEquals(Make("Gold").get(), nullptr));
}

// The text is compared as a whole, so key names, key order and number format are all fixed. The
// range becomes a "3,40" string, table amounts become string keys in ascending order, and the
// float 0.1 is written as 0.1 without widened digits. A missing table or tag is written as null.
TEST(CurrencyStoredForm, WritesTheShortKeysByteForByte)
{
    auto gold = GoldOf(DropType::MinMax, 12, {3, 40}, std::make_shared<Currency::RollTable>(Currency::RollTable{{5, 0.1f}, {10, 2.0f}}));
    gold->CustomTag = "event";
    EXPECT_EQ(ser::ToJson(gold->ToCurrencyData()).dump(),
              R"({"val":12,"mmv":"3,40","type":1,"coin":"Gold","rt":{"5":0.1,"10":2.0},"ct":"event"})");
    EXPECT_EQ(ser::ToJson(Scrap(7).ToCurrencyData()).dump(),
              R"({"val":7,"mmv":"0,0","type":0,"coin":"Scrap","rt":null,"ct":null})");

    // Keys absent from the input leave their members at the defaults, so a short record still
    // loads as a fixed amount of 3.
    const auto read = ser::FromJson<SerializedCurrencyData>(ser::Json::parse(R"({"val":3,"coin":"AdvertisementTicket"})"));
    const auto ticket = read.ToCurrency();
    ASSERT_NE(ticket, nullptr);
    EXPECT_STREQ(ticket->KindName(), "AdvertisementTicket");
    EXPECT_EQ(ticket->GetValue(), 3);

    // The second name is accepted only for reading. Writing the currency again uses the current
    // class name.
    const auto alias = ser::FromJson<SerializedCurrencyData>(ser::Json::parse(R"({"val":2,"coin":"AdsTicket"})")).ToCurrency();
    ASSERT_NE(alias, nullptr);
    EXPECT_STREQ(alias->KindName(), "AdvertisementTicket");
    EXPECT_EQ(alias->ToCurrencyData().CoinType, "AdvertisementTicket");

    SerializedCurrencyData unknown;
    unknown.CoinType = "ItemData";  // a dropable, but not a currency kind
    EXPECT_EQ(unknown.ToCurrency(), nullptr);
    unknown.CoinType = "NoSuchCoin";
    EXPECT_EQ(unknown.ToCurrency(), nullptr);
}

// An amount of 0 leaves out the count, a range with equal ends reads as a single amount, and a
// table is shown from its lowest to its highest entry. The custom tag follows after a dash.
TEST(CurrencyTexts, NamesTooltipsAndDescriptions)
{
    struct Case {
        std::shared_ptr<Currency> currency;
        const char* tooltip;
    };
    const auto range = GoldOf(DropType::MinMax, 0, {5, 5});
    const auto tagged = GoldOf(DropType::MinMax, 0, {2, 8});
    tagged->CustomTag = "Bonus";
    const std::vector<Case> cases = {
        {GoldOf(DropType::Fixed, 0), "~<color=#FFFFFFFF>Gold</color>\n`Used to purchase things."},
        {GoldOf(DropType::Fixed, 25), "~<color=#FFFFFFFF>Gold</color> x25\n`Used to purchase things."},
        {range, "~<color=#FFFFFFFF>Gold</color> x5\n`Used to purchase things."},
        {tagged, "~<color=#FFFFFFFF>Gold</color> between 2-8 - Bonus\n`Used to purchase things."},
        {GoldOf(DropType::Fixed, 0, {}, std::make_shared<Currency::RollTable>(Currency::RollTable{{10, 1}, {50, 1}})),
         "~<color=#FFFFFFFF>Gold</color> between 10-50\n`Used to purchase things."},
        {std::make_shared<RealMoney>(3), "~<color=#FFFFFFFF>Real Money</color> x3\n`"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.currency->GetRuntimeTooltipLeft(), c.tooltip);
        EXPECT_EQ(c.currency->GetRuntimeTooltipRight(), "");
    }
    // The singular covers 0 as well as 1; the plural starts at 2.
    EXPECT_EQ(EventPoint(0).Name(), "Event Point");
    EXPECT_EQ(EventPoint(1).Name(), "Event Point");
    EXPECT_EQ(EventPoint(2).Name(), "Event Points");
    EXPECT_EQ(AdvertisementTicket().Name(), "Ads");
    EXPECT_EQ(HeroXp(1).Name(), "+1 Hero Token");
    EXPECT_EQ(HeroXp(15).Name(), "+15 Hero Tokens");
    // No description is `nullopt`, not an empty string. In the Real Money tooltip above, only the
    // bare backtick remains in its place.
    EXPECT_EQ(RealMoney().Description(), std::nullopt);
    // Without design data the rarity colour is white.
    EXPECT_EQ(MasterworkKey().Description(),
              "This opens a Masterwork chest. Guaranteed to get a <color=#FFFFFFFF>Mythic</color> object.");
}

class CurrencyWithDesignData : public LiveItemData {};

// The colour is changed between two reads within one process, so a description that was built once
// and cached would fail the second check. 0.5 prints as 80 in the colour code.
TEST_F(CurrencyWithDesignData, RarityDescriptionsFollowTheCurrentColours)
{
    Game().RarityColors[Rarities::Mythic] = Color{1, 0, 0, 1};
    EXPECT_EQ(MasterworkKey().Description(),
              "This opens a Masterwork chest. Guaranteed to get a <color=#FF0000FF>Mythic</color> object.");
    Game().RarityColors[Rarities::Mythic] = Color{0, 0.5f, 1, 1};
    EXPECT_EQ(MasterworkKey().Description(),
              "This opens a Masterwork chest. Guaranteed to get a <color=#0080FFFF>Mythic</color> object.");
}

}  // namespace
}  // namespace Valdrenn::testing
