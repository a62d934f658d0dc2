// Trial runs without a battle: a new run, the seeded choices (the same all
// day, new after the server's midnight), the group walk, the rewards of
// modifier sets, continuing, the objective lines, the day's entry texts,
// the lazy day reset and the enemy level draw.
#include "battle/HordeData.h"
#include "dimensions/DimensionParameterKinds.h"
#include "dimensions/DimensionStage.h"
#include "dimensions/TrialRules.h"
#include "dimensions/UserDimensionSaveData.h"
#include "dimensions/tests/DimensionTestFixture.h"
#include "framework/JsonExtensions.h"
#include "framework/MersenneTwisterRandom.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "items/DropData.h"
#include "items/RandomItemDrop.h"
#include "playerdata/PlayerSaveData.h"
#include "platform/system/DeviceClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>

namespace Valdrenn::testing {
namespace {

// Returns the given values in order, then 0 (doubles) or the lower bound.
class TrialScriptedRandom final : public VelkoCore::IRandomizer {
public:
    // Scripted values for NextDouble, taken from the front; a test can read how many are left to
    // see how far the code under test got.
    std::deque<double> doubles;
    std::deque<int> ints;
    // One entry per draw in call order: "d" for a double, "i min max" for an integer. Tests
    // compare it to prove both the number of draws and the bounds asked for.
    std::vector<std::string> calls;
    int Next(int min, int max) override
    {
        // Logged before the script is looked at, so a draw answered by the fallback value counts
        // as well.
        calls.push_back("i " + std::to_string(min) + " " + std::to_string(max));
        if (ints.empty()) return min;
        // The scripted value goes out as it is, without being held to min and max; a script has to
        // stay within the bounds itself.
        const int v = ints.front();
        ints.pop_front();
        return v;
    }
    double NextDouble() override
    {
        calls.push_back("d");
        if (doubles.empty()) return 0.0;
        const double v = doubles.front();
        doubles.pop_front();
        return v;
    }
};

// A set whose main parameter is a boost with the range 1 to 9. The walk tests pick sets with the
// default rarities for Epic, while a set given Legendary alone is passed over there.
std::shared_ptr<MapParameters> TrialSet(std::int32_t id, Rarities rarities = static_cast<Rarities>(30))
{
    auto set = std::make_shared<MapParameters>();
    set->Id = id;
    set->Rarities = rarities;
    auto boost = std::make_shared<StatsBoostDimensionParameter>();
    boost->BoostValue.MinValue = 1;
    boost->BoostValue.MaxValue = 9;
    set->MainParameter = boost;
    return set;
}

std::shared_ptr<RewardDimensionParameter> RewardOf(std::shared_ptr<IDropable> object)
{
    auto reward = std::make_shared<RewardDimensionParameter>();
    reward->RewardObject = std::move(object);
    return reward;
}

// The gold of a reward list (merged currencies are ranges: their low end).
int GoldIn(const std::vector<std::shared_ptr<IDropable>>& rewards)
{
    // Rewards of other kinds and null entries fail the cast and add nothing. A gold range of 7 to
    // 12 would count as 7, a plain gold as its value.
    int gold = 0;
    for (const auto& reward : rewards)
        if (auto* g = dynamic_cast<Gold*>(reward.get()))
            gold += g->Type == Currency::DropType::MinMax ? g->MinMaxValue.x : g->Value;
    return gold;
}

// Every test starts on a Monday at 10:00 with the device and server clocks in step and one trial
// for that weekday. The configuration is shared through the fixture, so a test changes just the
// fields it is about.
class TrialRulesTest : public DimensionTest {
protected:
    // Monday 2026-03-02 10:00 UTC.
    static engine::DateTime Start() { return engine::DateTime(2026, 3, 2, 10, 0, 0, engine::DateTimeKind::Utc); }

    TrialRulesTest()
    {
        clock = std::make_shared<engine::ManualDeviceClock>(Start());
        // The manual clock has to stand in for the device clock before the server time is set
        // below, so that both start from the same instant.
        clockScope = std::make_unique<engine::DeviceClock::Scope>(clock);
        ::VelkoTime::CalculateTimeDifference(Start());

        // Equal weights let the generated choices come out in different rarities.
        auto rarity = std::make_shared<VelkoCore::DropTable<Rarities>>();
        rarity->Add(Rarities::Rare, 1);
        rarity->Add(Rarities::Epic, 1);
        rarity->Add(Rarities::Legendary, 1);
        dimensions->TrialDimensionParameterRarity = rarity;
        // The number of sets a choice asks for by rarity; the choice test uses it as the upper
        // bound.
        dimensions->TrialDimensionRaritiesParamAmount = {{Rarities::Rare, 1}, {Rarities::Epic, 2}, {Rarities::Legendary, 3}};
        // The base roll of a choice has to lie within the range of its rarity, both ends included:
        // 0.3 to 0.7 for Epic. The ranges overlap, so a roll alone does not tell the rarity.
        dimensions->DimensionRollFactorByRarity = {{Rarities::Rare, {0.1f, 0.4f}}, {Rarities::Epic, {0.3f, 0.7f}},
                                                   {Rarities::Legendary, {0.6f, 1.0f}}};
        auto group = std::make_shared<MapParameterGroup>();
        std::vector<std::shared_ptr<MapParameters>> sets;
        // Twelve sets in one group are far more than the three a choice can ask for, so the group
        // does not run out and different days can give different sets.
        for (std::int32_t id = 1; id <= 12; ++id) sets.push_back(TrialSet(id));
        group->MapParameters = sets;
        for (Rarities r : {Rarities::Rare, Rarities::Epic, Rarities::Legendary}) {
            group->PickChanceByRarity[r] = 50;
            group->AmountRangeByRarity[r] = glm::ivec2(0, 3);
        }
        dimensions->MapParameterGroups = {group};
        dimensions->TrialMaxStage = 3;
        dimensions->TrialSurviveTimer = 45;

        trial = std::make_shared<TrialData>();
        // The defaults hold one real parameter and one null, to show that a new run copies the
        // first and drops the second.
        auto defaultBoost = std::make_shared<StatsBoostDimensionParameter>();
        defaultBoost->BoostValue.MinValue = 5;
        trial->TrialDefaultParameters = {defaultBoost, nullptr};
        // Extra rewards are keyed by level. Level 1 is left out on purpose: continuing from it
        // must add nothing.
        trial->TrialExtraRewards[0] = {std::make_shared<Gold>(10)};
        trial->TrialExtraRewards[2] = {std::make_shared<Scrap>(3)};
        // Monday is the sole weekday set here, so moving the clock one day on gives a day without
        // a trial.
        dimensions->TrialDataByDayOfWeek[engine::DayOfWeek::Monday] = trial;
    }

    // Choice i as comparable text: rarity, base roll, set ids and their rolls.
    static std::string Describe(const TrialChoice& c)
    {
        // The text takes in everything that is rolled, so two choices with equal text have the
        // same rarity, sets and rolls to the printed precision.
        std::string text = std::to_string(static_cast<int>(c.Rarity)) + "/" + std::to_string(c.BaseRoll);
        for (const auto& set : c.Sets) {
            text += " " + std::to_string(set->Id) + "@";
            // A parameter without a roll is written as -1, which keeps it apart from one that
            // rolled 0.
            for (const auto& p : set->GetAllParameters(false)) text += std::to_string(p->RollValue.value_or(-1));
        }
        return text;
    }

    // Moves the device and the server clock on.
    void Advance(engine::TimeSpan span)
    {
        // The device clock moves first because the server time is then set from its new reading;
        // the other order would leave the server at the old time.
        clock->Advance(span);
        ::VelkoTime::CalculateTimeDifference(clock->UtcNow());
    }

    std::shared_ptr<engine::ManualDeviceClock> clock;
    // Declared after the clock and so destroyed before it: the scope ends while the fixture still
    // holds its clock.
    std::unique_ptr<engine::DeviceClock::Scope> clockScope;
    std::shared_ptr<TrialData> trial;
};

TEST_F(TrialRulesTest, ANewRunHoldsCopiesOfTheDefaultsAndNothingElse)
{
    ASSERT_EQ(TrialRules::TodayTrialData(), trial) << "Monday's trial";
    UserTrialData run(TrialRules::TodayTrialData());
    EXPECT_EQ(run.CurrentLevel, 0);
    EXPECT_GE(run.TrialSeed, 0);
    ASSERT_EQ(run.Parameters.size(), 1u);
    // The defaults travel as the rewards of one set with id 0 and no main parameter, which keeps
    // them at the front of the run's parameters.
    const auto& defaults = *run.Parameters[0];
    EXPECT_EQ(defaults.Id, 0);
    EXPECT_EQ(defaults.MainParameter, nullptr);
    ASSERT_EQ(defaults.Rewards.size(), 1u) << "a none default is left out";
    EXPECT_NE(defaults.Rewards[0], trial->TrialDefaultParameters[0]) << "a copy, not the design object";
    EXPECT_TRUE(run.RewardSets.empty());
    EXPECT_TRUE(run.ExtraRewards.empty());
    EXPECT_FALSE(run.RewardRolls.has_value());
    // The run keeps the date without the time of day, so 10:00 is cut to midnight.
    EXPECT_EQ(run.TrialDate, Start().Date());
    run.CurrentLevel = 2;
    const auto json = VelkoCore::JsonExtensions::SerializeToJson(run);
    EXPECT_NE(json.find("\"cl\":2"), std::string::npos) << json;

    // A weekday without a trial: a run without definition, no defaults.
    Advance(engine::TimeSpan::FromDays(1));
    // Tuesday has no entry in the table, and the lookup answers null instead of failing.
    EXPECT_EQ(TrialRules::TodayTrialData(), nullptr);
    UserTrialData empty(TrialRules::TodayTrialData());
    // The set for the defaults exists even without a definition, just empty, so the first entry of
    // the parameters can be read in either case.
    ASSERT_EQ(empty.Parameters.size(), 1u);
    EXPECT_TRUE(empty.Parameters[0]->Rewards.empty());
    EXPECT_TRUE(TrialRules::ExtraRewardsOfLevel(empty).empty());
    // The survive line does not depend on the trial's definition; the boss line does and is
    // missing here.
    EXPECT_EQ(TrialRules::Objectives(empty).size(), 1u);
    empty.Initialize();  // no map loaded: nothing happens
}

TEST_F(TrialRulesTest, TheChoiceSeedIsTheSequenceHashOfSeedLevelIndexAndDay)
{
    UserTrialData run;
    run.TrialSeed = 123456;
    run.CurrentLevel = 2;
    // The hash starts at 487 and takes seed, level, index and day in that order, each as h * 31 +
    // v. Here it runs 138553, 4295145, 133149496 and 4127634299, which is -167332997 as a signed
    // number. Another order or start would change the choices of every run.
    std::uint32_t h = 487;
    // Unsigned arithmetic is needed: it wraps on overflow, where signed arithmetic would be
    // undefined. The day -77 shows that a negative value enters by its bit pattern.
    for (std::uint32_t v : {123456u, 2u, 1u, static_cast<std::uint32_t>(-77)}) h = h * 31u + v;
    EXPECT_EQ(TrialRules::ChoiceSeed(run, 1, -77), static_cast<std::int32_t>(h));
    // The ticks of a date do not fit in 32 bits; the day's seed is their low half, and it comes
    // from the date so that the hour has no effect.
    const std::int64_t ticks = Start().Date().Ticks();
    EXPECT_EQ(TrialRules::TodaySeed(), static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks)));
}

TEST_F(TrialRulesTest, ChoicesRepeatAllDayAndChangeAfterTheServersMidnight)
{
    UserTrialData run(trial);
    std::vector<std::string> first;
    for (int i = 0; i < 4; ++i) first.push_back(Describe(TrialRules::GenerateChoice(run, i)));
    Advance(engine::TimeSpan::FromHours(13));  // 23:00, the same server day
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Describe(TrialRules::GenerateChoice(run, i)), first[i]) << i;
    for (int i = 0; i < 4; ++i) {
        const TrialChoice c = TrialRules::GenerateChoice(run, i);
        // The rarity is asked for apart from the choice, so both ways must start from the same
        // seed and draw the rarity in the same place.
        EXPECT_EQ(TrialRules::ChoiceRarity(run, i), c.Rarity) << "the button colour is the rarity picking rolls";
        const auto amount = dimensions->TrialDimensionRaritiesParamAmount[c.Rarity];
        EXPECT_LE(static_cast<int>(c.Sets.size()), amount);
        // The rolls run parallel to the sets, one entry for each set, and are matched by position.
        EXPECT_EQ(c.RewardSetRolls.size(), c.Sets.size());
        const glm::vec2 range = dimensions->DimensionRollFactorByRarity[c.Rarity];
        EXPECT_GE(c.BaseRoll, range.x);
        EXPECT_LE(c.BaseRoll, range.y);
    }
    // 23:00 plus two hours is 01:00 on Tuesday. That day has no trial of its own, but the run
    // keeps the one it was made with.
    Advance(engine::TimeSpan::FromHours(2));  // past midnight
    std::vector<std::string> next;
    for (int i = 0; i < 4; ++i) next.push_back(Describe(TrialRules::GenerateChoice(run, i)));
    // The four choices are compared as a whole, since a single one could come out alike on two
    // days.
    EXPECT_NE(next, first) << "a new day offers new choices";
    run.CurrentLevel = 1;
    std::vector<std::string> level1;
    for (int i = 0; i < 4; ++i) level1.push_back(Describe(TrialRules::GenerateChoice(run, i)));
    EXPECT_NE(level1, next) << "each level has its own choices";
}

TEST_F(TrialRulesTest, TheGroupWalkPicksMinimaFreelyAndDrawsForTheRest)
{
    auto firstGroup = std::make_shared<MapParameterGroup>();
    firstGroup->MapParameters = std::vector<std::shared_ptr<MapParameters>>{TrialSet(11), TrialSet(12)};
    firstGroup->PickChanceByRarity[Rarities::Epic] = 50;
    // x is the number of picks granted without a chance draw, y the most the group can give.
    firstGroup->AmountRangeByRarity[Rarities::Epic] = glm::ivec2(1, 2);
    auto lastGroup = std::make_shared<MapParameterGroup>();
    // Set 20 is not open to Epic, so three sets are left for a group that may give up to four.
    lastGroup->MapParameters = std::vector<std::shared_ptr<MapParameters>>{
        TrialSet(20, Rarities::Legendary), TrialSet(21), TrialSet(22), TrialSet(23)};
    lastGroup->PickChanceByRarity[Rarities::Epic] = 50;
    lastGroup->AmountRangeByRarity[Rarities::Epic] = glm::ivec2(2, 4);
    auto skipped = std::make_shared<MapParameterGroup>();  // nothing for Epic
    skipped->MapParameters = std::vector<std::shared_ptr<MapParameters>>{TrialSet(31)};
    // The walk begins with the last group and ends with the first, which is why ids from 21 on
    // come before 11 and 12. The group without an Epic entry costs no draw.
    dimensions->MapParameterGroups = {firstGroup, skipped, lastGroup};

    struct Case {
        const char* name;
        // The number of sets wanted; 0 sets no limit.
        std::int32_t count;
        std::deque<double> doubles;
        std::vector<std::int32_t> ids;
        std::size_t draws;
    };
    // Chance draws come before the picks of their group. In the second case 0.7 twice is 70
    // against a chance of 50, so both are lost and the group stays at its minimum of two. The
    // script is then empty and each pick reads 0, the first set left: 21, 22, then 11 from the
    // first group. That makes two chance draws and three picks, five in all. In the last case the
    // count of 1 cuts even the minimum of two.
    const Case cases[] = {
        {"third pick by a won chance draw", 3, {0.2}, {21, 22, 23}, 4},
        {"two lost draws, then the first group without a draw", 3, {0.7, 0.7}, {21, 22, 11}, 5},
        {"no count: the walk goes as far as it can", 0, {0.7, 0.7}, {21, 22, 11, 12}, 6},
        {"count met inside the first group", 1, {}, {21}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrialScriptedRandom random;
        random.doubles = c.doubles;
        std::vector<std::int32_t> ids;
        for (const auto& set : TrialRules::RandomParameters(random, Rarities::Epic, c.count)) ids.push_back(set->Id);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(random.calls.size(), c.draws);
    }
}

// A group picked more often than it has sets spends one draw per pick, as the
// dimension generator does: the exhausted draws give nothing, and what the
// choice draws next is the same whatever the group holds.
TEST_F(TrialRulesTest, AnExhaustedGroupStillSpendsOneDrawPerPick)
{
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<MapParameters>> sets;
        std::vector<std::int32_t> ids;
        std::size_t draws;
    };
    const Case cases[] = {
        {"two sets, three picks", {TrialSet(11), TrialSet(12)}, {11, 12}, 3},
        {"one set, three picks", {TrialSet(11)}, {11}, 3},
        {"three sets, three picks", {TrialSet(11), TrialSet(12), TrialSet(13)}, {11, 12, 13}, 3},
        {"no set of the rarity: nothing to draw from", {TrialSet(20, Rarities::Legendary)}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto group = std::make_shared<MapParameterGroup>();
        group->MapParameters = c.sets;
        group->PickChanceByRarity[Rarities::Epic] = 50;
        group->AmountRangeByRarity[Rarities::Epic] = glm::ivec2(3, 3);  // the first group: no chance draws
        dimensions->MapParameterGroups = {group};
        TrialScriptedRandom random;
        // Three zeros feed the three picks, and 0.5 stands for whatever the choice would draw
        // next. With one set, the second and third zero are spent on nothing and 0.5 is still in
        // front.
        random.doubles = {0.0, 0.0, 0.0, 0.5};
        std::vector<std::int32_t> ids;
        // Without a count the group's own range decides, so three picks are tried whatever the
        // group holds.
        for (const auto& set : TrialRules::RandomParameters(random, Rarities::Epic, 0)) ids.push_back(set->Id);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(random.calls.size(), c.draws);
        EXPECT_EQ(random.doubles.size(), 4u - c.draws) << "the next roll keeps its place";
    }
}

TEST_F(TrialRulesTest, RewardsOfSetsTakeRewardsAndGuaranteedDropsOverTheRaisedItemRange)
{
    auto set = std::make_shared<MapParameters>();
    auto levels = std::make_shared<ItemLevelIncreaseDimensionParameter>();
    // The fractions show truncation: 2.7 and 5.9 count as 2 and 5, where rounding would give 3 and
    // 6.
    levels->Value.MinValue = 2.7f;
    levels->Value.MaxValue = 5.9f;
    auto epic = std::make_shared<GuaranteedItemQualityDimensionParameter>();
    epic->Rarity = Rarities::Epic;
    epic->Amount.MinValue = 1;
    epic->Amount.MaxValue = 1;
    auto rare = std::make_shared<GuaranteedItemQualityDimensionParameter>();
    rare->Rarity = Rarities::Rare;
    rare->Amount.MinValue = 2;
    rare->Amount.MaxValue = 2;
    // The list mixes a plain reward, modifiers that change the items and a reward without an
    // object, which must be passed over.
    set->Rewards = {RewardOf(std::make_shared<Gold>(7)), levels, epic, rare, RewardOf(nullptr)};
    auto other = std::make_shared<MapParameters>();
    auto more = std::make_shared<ItemLevelIncreaseDimensionParameter>();
    more->Value.MinValue = 1;
    more->Value.MaxValue = 1;
    other->Rewards = {more};

    // The base range depends on the player's progress, so it is read here and the test checks just
    // the amount added to it.
    const glm::ivec2 base = PlayerSaveData::Instance().GetItemLevelRangeFromProgression();
    // The level increase of the second set has to reach the guaranteed items of the first:
    // increases are summed over all sets before the ranges are built.
    const auto rewards = TrialRules::GetRewards({set, other}, {{VelkoRewardSetId(99)}}, false);
    const int gold = GoldIn(rewards);
    std::vector<glm::ivec2> ranges;
    for (const auto& reward : rewards) {
        if (auto* multi = dynamic_cast<MultiRandomItemDrop*>(reward.get())) {
            ASSERT_TRUE(multi->GuaranteedDrops);
            for (const auto& entry : *multi->GuaranteedDrops) {
                ASSERT_TRUE(entry && entry->ItemLevelRange);
                ranges.push_back(*entry->ItemLevelRange);
            }
            EXPECT_TRUE(!multi->RandomDrops || multi->RandomDrops->empty());
        }
    }
    EXPECT_EQ(gold, 7);
    // The amounts are 1 and 2, yet there are two entries, not three: an amount does not multiply
    // the entries.
    ASSERT_EQ(ranges.size(), 2u) << "one guaranteed entry per guaranteed-quality modifier";
    for (const glm::ivec2& r : ranges) EXPECT_EQ(r, base + glm::ivec2(3, 6)) << "2 + 1 and 5 + 1, truncated";
}

TEST_F(TrialRulesTest, ContinuingAddsTheChoiceAndTheLevelsExtraRewardsUpToTheLastLevel)
{
    UserTrialData run(trial);
    const TrialChoice choice = TrialRules::GenerateChoice(run, 0);
    TrialRules::Continue(run, choice);
    // The defaults stay in front, and each chosen set is added behind them.
    EXPECT_EQ(run.Parameters.size(), 1 + choice.Sets.size());
    EXPECT_EQ(run.RewardSets.size(), choice.Sets.size());
    ASSERT_EQ(run.ExtraRewards.size(), 1u) << "the extra rewards of level 0";
    // The level is set by hand here; it selects which extra rewards the next call adds.
    run.CurrentLevel = 1;
    TrialRules::Continue(run, TrialRules::GenerateChoice(run, 1));
    EXPECT_EQ(run.ExtraRewards.size(), 1u) << "level 1 has no extra rewards";
    EXPECT_EQ(GoldIn(TrialRules::GetRewardsDropable(run, false)), 10);

    struct Case {
        std::int32_t maxStage;
        std::int32_t level;
        bool canContinue;
    };
    // The maximum is exclusive: with 3, level 2 may go on and level 3 may not. A maximum of 0 or
    // less still lets level 0 through, but with -4 level 1 is already the end.
    const Case cases[] = {{3, 0, true}, {3, 2, true}, {3, 3, false}, {0, 0, true}, {-4, 0, true}, {-4, 1, false}};
    for (const Case& c : cases) {
        dimensions->TrialMaxStage = c.maxStage;
        run.CurrentLevel = c.level;
        EXPECT_EQ(TrialRules::CanContinue(run), c.canContinue) << c.maxStage << " " << c.level;
    }
}

TEST_F(TrialRulesTest, ObjectivesNameTheLevelsBossesWhenOneIsAnEliteOrBoss)
{
    // Adds a unit to the configuration and returns its id; the objective lines look up the name
    // and the type by that id.
    const auto kind = [this](const std::string& guid, const std::string& name, UnitType type) {
        UnitData data;
        data.FriendlyName = name;
        data.UnitType = type;
        configuration->Unit->UnitDataList.emplace_back(guid, VelkoCore::VelkoMTVariableWrapperT<UnitData>(data));
        return VelkoUnitId(guid);
    };
    const VelkoUnitId elite = kind("g-elite", "Brute", UnitType::Elite);
    const VelkoUnitId boss = kind("g-boss", "Queen", UnitType::Boss);
    const VelkoUnitId plain = kind("g-plain", "Runner", UnitType::Enemy);
    // Bosses are keyed by level. Level 2 has an entry, but its unit is a plain enemy.
    trial->TrailBossByWave = {{0, {elite}}, {1, {elite, boss}}, {2, {plain}}};
    UserTrialData run(trial);
    const std::string survive = "• Survive for 45s";
    EXPECT_EQ(TrialRules::Objectives(run),
              (std::vector<std::string>{survive, "• Defeat the <color=#fc3d03>Brute</color> trial boss"}));
    run.CurrentLevel = 1;
    EXPECT_EQ(TrialRules::Objectives(run),
              (std::vector<std::string>{
                  survive, "• Defeat the <color=#fc3d03>Brute</color> | <color=#fc3d03>Queen</color> trial bosses"}));
    run.CurrentLevel = 2;
    EXPECT_EQ(TrialRules::Objectives(run), std::vector<std::string>{survive}) << "no elite or boss: no boss line";
}

TEST_F(TrialRulesTest, EntryTextsFollowTheDaysCount)
{
    dimensions->TrialEntriesPerDay = 2;
    dimensions->TrialEntriesPerDayAds = 1;
    struct Case {
        std::int32_t count;
        const char* lines;
        const char* confirm;
        bool canEnter;
    };
    // Free entries are used up first. A count of 3 is two free entries and one with an ad, a count
    // of 9 is shown capped at both limits, and -3 is shown as 0. The ad line appears once the free
    // entries are gone.
    const Case cases[] = {
        {0, "0/2 entrance per day\n", "Enter", true},
        {1, "1/2 entrance per day\n", "Enter", true},
        {2, "2/2 entrance per day\n0/1 ads entrance per day\n", "Watch Ad", true},
        {3, "2/2 entrance per day\n1/1 ads entrance per day\n", "Enter", false},
        {9, "2/2 entrance per day\n1/1 ads entrance per day\n", "Enter", false},
        {-3, "0/2 entrance per day\n", "Enter", true},
    };
    for (const Case& c : cases) {
        UserDimensionSaveData record;
        record.TrialCountToday = c.count;
        // The placeholder for the remaining time stays in the text as it is; this method does not
        // fill it in.
        EXPECT_EQ(TrialRules::EntryDescription(record),
                  std::string("Are you sure you want to enter the trial?\n\n") + c.lines + "Resets in: {RESET}")
            << c.count;
        // With all entries spent the text is "Enter" again, so it does not tell whether entry is
        // open; that takes CanEnter.
        EXPECT_EQ(TrialRules::ConfirmText(record), c.confirm) << c.count;
        EXPECT_EQ(TrialRules::CanEnter(record), c.canEnter) << c.count;
    }
}

TEST_F(TrialRulesTest, TheDayCountStartsAgainOnANewServerDay)
{
    const std::int64_t today = Start().Date().Ticks();
    struct Case {
        std::int64_t ticks;
        std::int32_t count;
        std::int32_t expected;
    };
    // 864000000000 ticks of 100 ns are one day, so the second record is from yesterday and loses
    // its count. A negative count is raised to 0 even on the same day, and a fresh record with
    // zero ticks just gets today's date.
    const Case cases[] = {{today, 2, 2}, {today - 864000000000, 2, 0}, {-5, 3, 0}, {today, -4, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        UserDimensionSaveData record;
        record.TrialTodayTicks = c.ticks;
        record.TrialCountToday = c.count;
        TrialRules::ResetTrialDateIfDateDiffers(record);
        EXPECT_EQ(record.TrialCountToday, c.expected) << c.ticks << " " << c.count;
        EXPECT_EQ(record.TrialTodayTicks, today);
    }
}

TEST_F(TrialRulesTest, EnemyLevelsAreDrawnAroundTheStageLevel)
{
    struct Case {
        glm::ivec2 difference;
        std::int32_t stage;
        std::int32_t expected;  // with the lowest draw
        const char* call;       // the draw asked for; empty: none
    };
    // The bounds are the stage level plus the two differences: 10 with -2 and 3 asks for 8 to 13.
    // At stage 1 the lowest draw is -1 and is raised to 1. An empty or reversed range makes no
    // draw and gives the stage level, again at least 1.
    const Case cases[] = {
        {{-2, 3}, 10, 8, "i 8 13"},
        {{-2, 3}, 1, 1, "i -1 4"},
        {{3, 3}, 10, 10, ""},
        {{5, 2}, 10, 10, ""},
        {{5, 2}, -3, 1, ""},
    };
    for (const Case& c : cases) {
        dimensions->TrialLevelDifference = c.difference;
        TrialScriptedRandom random;
        EXPECT_EQ(TrialRules::DrawEnemyLevel(c.stage, random), c.expected);
        EXPECT_EQ(random.calls, c.call[0] ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    }
    dimensions->TrialLevelDifference = {-2, 3};
    // A fixed seed keeps the 200 draws the same on each run. The upper bound of 13 is exclusive,
    // so 12 is the highest level.
    VelkoCore::MersenneTwisterRandom random(5);
    for (int i = 0; i < 200; ++i) {
        const std::int32_t level = TrialRules::DrawEnemyLevel(10, random);
        EXPECT_GE(level, 8);
        EXPECT_LE(level, 12);
    }
}

TEST_F(TrialRulesTest, TheStageHookGrantsTheRunsRewardsOnVictoryOnly)
{
    DimensionStage stage;
    stage.Level = 10;
    dimensions->TrialLevelDifference = {-2, 3};
    const auto kept = std::make_shared<Scrap>(1);
    stage.CompleteRewardList = {kept};
    auto run = std::make_shared<UserTrialData>(trial);
    TrialRules::Continue(*run, TrialRules::GenerateChoice(*run, 0));
    std::shared_ptr<const UserTrialData> current;
    // The run is fetched through a function when the battle ends, not when the hook is set. The
    // variable is captured by reference, so the run assigned further down is the one the callback
    // sees.
    TrialRules::CustomStageProcessor(stage, [&current] { return current; });
    ASSERT_TRUE(stage.CustomLevelEvaluator);
    for (int i = 0; i < 50; ++i) {
        const std::int32_t level = stage.CustomLevelEvaluator();
        EXPECT_TRUE(level >= 8 && level <= 12) << level;
    }
    // The driver plays a copy: its evaluator must not read the stage it was
    // copied from, which the entry flow releases once the load began.
    auto original = std::make_shared<DimensionStage>();
    original->Level = 10;
    // The level evaluator works without a source for the run; that source matters to the game-over
    // callback.
    TrialRules::CustomStageProcessor(*original, nullptr);
    const std::shared_ptr<Stage> played = original->Clone();
    original.reset();
    ASSERT_TRUE(played->CustomLevelEvaluator);
    const std::int32_t copied = played->CustomLevelEvaluator();
    EXPECT_TRUE(copied >= 8 && copied <= 12) << copied;

    stage.InvokePreGameOverCallback(true, GameMode::Dimension);
    EXPECT_EQ(stage.CompleteRewardList.size(), 1u) << "no run: the list is kept";
    current = run;
    stage.InvokePreGameOverCallback(false, GameMode::Dimension);
    EXPECT_EQ(stage.CompleteRewardList.front(), kept) << "a defeat keeps the list";
    stage.InvokePreGameOverCallback(true, GameMode::Dimension);
    EXPECT_EQ(GoldIn(stage.CompleteRewardList), 10) << "the run's extra rewards";
}

TEST_F(TrialRulesTest, TheLevelsHordeLeadsWithTheStagesSpawnModifiers)
{
    const auto spawn = [](const char* guid, float amount) {
        auto parameter = std::make_shared<SpawnInfoDimensionParameter>();
        // Equal ends fix the amount whatever the parameter rolls.
        parameter->UnitId = VelkoUnitId(guid);
        parameter->Amount.MinValue = amount;
        parameter->Amount.MaxValue = amount;
        return parameter;
    };
    auto templateData = std::make_shared<HordeSpawnData>();
    AssetReference later;
    later.AssetGUID = "g-later";
    templateData->SpawnInfoByTime.emplace_back(5.0f, std::vector<HordeSpawnData::Group>{{{later, 2}}});
    dimensions->TrialHordeSpawnData = templateData;
    dimensions->TrialMaxUnits = {{VelkoUnitId("g-a"), 3}};
    DimensionStage stage;
    auto set = std::make_shared<MapParameters>();
    set->MainParameter = spawn("g-a", 2.5f);
    // The second entry for g-a has to merge with the main parameter, and the one with an empty id
    // has to vanish.
    set->Rewards = {spawn("g-a", 1.5f), spawn("g-b", 1.0f), spawn("", 4.0f)};
    stage.MapParameters = {set};

    const std::shared_ptr<HordeData> horde = TrialRules::GeneratedTrialHorde(&stage);
    ASSERT_TRUE(horde);
    EXPECT_EQ(horde->HordeDataType, HordeType::Timer);
    EXPECT_EQ(horde->TargetGoalTimer, 45.0f);
    EXPECT_EQ(horde->MaxSpawnUnits, dimensions->TrialMaxUnits);
    ASSERT_EQ(horde->SpawnDatas.size(), 1u);
    // A single entry covers every level from 1 up, so no stage level is left without spawns.
    EXPECT_EQ(horde->SpawnDatas[0].Key, glm::ivec2(1, std::numeric_limits<std::int32_t>::max()));
    const auto& entries = horde->SpawnDatas[0].Value->SpawnInfoByTime;
    // The stage's modifiers go in at time 0, ahead of the design's spawns at 5 seconds.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Key, 0.0f);
    ASSERT_EQ(entries[0].Value.size(), 1u);
    const auto& group = entries[0].Value[0];
    ASSERT_EQ(group.size(), 2u) << "one pair per unit; a unit without a template is left out";
    EXPECT_EQ(group[0].Key.AssetGUID, "g-a");
    // Each amount is rounded before the sum. Rounding halves away from zero would give 3 + 2, one
    // unit more.
    EXPECT_EQ(group[0].Value, 4) << "2.5 and 1.5 round half to even: 2 + 2";
    EXPECT_EQ(group[1].Key.AssetGUID, "g-b");
    EXPECT_EQ(entries[1].Key, 5.0f);
    EXPECT_EQ(templateData->SpawnInfoByTime.size(), 1u) << "the design spawns are not changed";

    Stage plain;
    const auto empty = TrialRules::GeneratedTrialHorde(&plain);
    // The group is there even when nothing fills it, so code that reads the first entry finds one.
    EXPECT_TRUE(empty->SpawnDatas[0].Value->SpawnInfoByTime[0].Value[0].empty()) << "no dimension stage: an empty first group";
}

TEST_F(TrialRulesTest, ThePreviewDimensionIsATrialOnTheTrialStageAndTheSameAllDay)
{
    dimensions->TrialDimensionStage.DimensionStageId = 9;
    dimensions->TrialStageMultiplier = 1.5f;
    const DimensionData first = TrialRules::PreviewDimension();
    // 15:00 on the same day: the preview may depend on the date, not on the hour.
    Advance(engine::TimeSpan::FromHours(5));
    const DimensionData again = TrialRules::PreviewDimension();
    EXPECT_EQ(VelkoCore::JsonExtensions::SerializeToJson(first), VelkoCore::JsonExtensions::SerializeToJson(again));
    EXPECT_TRUE(first.IsTrial);
    EXPECT_EQ(first.Durability, 1);
    EXPECT_EQ(first.DimensionStageId.DimensionStageId, 9);
    EXPECT_EQ(first.Rarity, Rarities::Common);
    EXPECT_TRUE(first.MapParameters.empty());
    // Both roll lists are set but empty, which is different from not being set at all.
    ASSERT_TRUE(first.RewardRolls && first.RewardSetRolls);
    EXPECT_TRUE(first.RewardRolls->empty() && first.RewardSetRolls->empty());
    const glm::ivec2 range = PlayerSaveData::Instance().GetItemLevelRangeFromProgression();
    // The level comes from the upper end of the player's item range and is rounded up: an end of
    // 11 gives 16.5 and so level 17.
    EXPECT_EQ(first.Level, static_cast<std::int32_t>(std::ceil(1.5 * range.y)));
}

}  // namespace
}  // namespace Valdrenn::testing
