// The dimension record: emptiness, the evaluated level with the slot
// currency, the modifier sets with their rolls and the slot set, the
// playable stage, and the popup presenter.
#include "app/SubsystemSeams.h"
#include "battle/BossSpawnInfo.h"
#include "dimensions/DimensionData.h"
#include "dimensions/DimensionParameterKinds.h"
#include "dimensions/DimensionRecords.h"
#include "dimensions/DimensionScreens.h"
#include "dimensions/DimensionStage.h"
#include "dimensions/tests/DimensionTestFixture.h"
#include "framework/Seam.h"
#include "items/CurrencyKinds.h"
#include "items/GameHelper.h"
#include "items/RandomItemDrop.h"

#include <gtest/gtest.h>

#include <limits>

namespace Valdrenn::testing {
namespace {

// Checks how a dimension record turns its stored ids, rolls and slot currency into a level,
// modifier sets, rewards and a playable stage. The record holds ids, and the fixture's
// `dimensions` holds the design data behind them, so a test registers that data before it asks the
// record to resolve it. ToStage brings the other results together: evaluated level, modifier sets
// and rewards end up on one stage. Several tests also check that the design data is unchanged
// afterwards, since records share it.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

class DimensionRecordTest : public DimensionTest {
protected:
    // A group holding one set: a stats boost main modifier and `rewards`
    // stats boost entries.
    std::shared_ptr<MapParameters> AddSet(std::int32_t id, std::size_t rewards)
    {
        auto set = std::make_shared<MapParameters>();
        set->Id = id;
        set->MainParameter = std::make_shared<StatsBoostDimensionParameter>();
        // Each entry is a separate object, so a roll written to one cannot show up in another by
        // sharing.
        for (std::size_t i = 0; i < rewards; ++i) set->Rewards.push_back(std::make_shared<StatsBoostDimensionParameter>());
        auto group = std::make_shared<MapParameterGroup>();
        group->MapParameters = std::vector<std::shared_ptr<MapParameters>>{set};
        // Every set gets a group of its own, so the group index follows the order of the AddSet
        // calls.
        dimensions->MapParameterGroups.push_back(group);
        // The caller gets the same object the design data holds and can still change it after it
        // is registered.
        return set;
    }
};

// With false the level alone decides. With true a record without durability counts as empty too,
// so level 12 with durability 0 is empty for one question and not for the other.
TEST_F(DimensionRecordTest, EmptinessFollowsLevelAndOnRequestDurability)
{
    EXPECT_TRUE(DimensionData::Empty().IsEmpty(false));
    EXPECT_TRUE(DimensionData::Empty().IsEmpty(true));
    DimensionData worn;
    worn.Level = 12;
    EXPECT_FALSE(worn.IsEmpty(false));
    EXPECT_TRUE(worn.IsEmpty(true));
    worn.Durability = 1;
    EXPECT_FALSE(worn.IsEmpty(true));
}

// The result is level + ceil(value × increase), with the increase also scaled by the item
// multiplier when the argument is true. For level 10 and 3 Gold that is 4.5, rounded up to 5,
// giving 15; with the multiplier it is 2.25, rounded up to 3, giving 13.
TEST_F(DimensionRecordTest, EvaluatedLevelAddsTheSlotCurrencyRoundedUpAndSaturates)
{
    dimensions->DimensionSlotLevelIncrease["Gold"] = 1.5f;
    dimensions->DimensionLevelItemMultiplier = 0.5f;
    struct Case {
        const char* name;
        std::int32_t level;
        std::int32_t value;
        std::int32_t plain;
        std::int32_t withMultiplier;
    };
    // In single precision the largest value becomes 2147483648. Times 1.5 it leaves the integer
    // range and the level stops at the limit; times 0.75 it is exactly 1610612736 and still fits
    // after adding 10. The negative row mirrors this at the lower limit.
    const Case cases[] = {
        {"Gold", 10, 3, 15, 13},
        {"gOLD", 10, 3, 15, 13},  // the kind is matched without case
        {"", 10, 3, 10, 10},
        {"NoSuchCurrency", 10, 3, 10, 10},
        {"AncientBlueprint", 10, 3, 10, 10},  // a kind without a level entry
        {"Gold", kMax, 3, kMax, kMax},
        // 1.5 × value overflows; halved it fits (single precision product).
        {"Gold", 10, kMax, kMax, 10 + 1610612736},
        {"Gold", -10, -kMax, std::numeric_limits<std::int32_t>::min(), -10 - 1610612736},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.level) + " " + std::to_string(c.value));
        DimensionData d;
        d.Level = c.level;
        d.DimensionSlotCurrencyName = c.name;
        d.DimensionSlotCurrencyValue = c.value;
        EXPECT_EQ(d.GetEvaluatedDimensionLevel(false), c.plain);
        EXPECT_EQ(d.GetEvaluatedDimensionLevel(true), c.withMultiplier);
    }
}

TEST_F(DimensionRecordTest, ModifierSetsTakeTheirRollsWithFallbacks)
{
    // The entry counts of 3, 2 and 1 differ so that each set meets its own roll case below.
    AddSet(1, 3);
    AddSet(2, 2);
    AddSet(3, 1);
    DimensionData d;
    // This roll goes to the main modifiers; the reward entries take theirs from RewardRolls.
    d.RollValue = 0.7f;
    d.MapParameters = {VelkoMapParametersId{1}, VelkoMapParametersId{99}, VelkoMapParametersId{2},
                       VelkoMapParametersId{3}};
    d.RewardRolls = std::vector<std::vector<float>>{{0.9f}, {}};

    const auto sets = d.GetMapParameters();
    // The indexing below relies on this count, so a mismatch ends the test here.
    ASSERT_EQ(sets.size(), 3u) << "an unknown id is dropped";
    EXPECT_EQ(sets[0]->Id, 1);
    for (const auto& set : sets) EXPECT_EQ(set->MainParameter->RollValue, 0.7f);
    // The set has three entries but one roll, and that roll serves all three.
    for (const auto& reward : sets[0]->Rewards) EXPECT_EQ(reward->RollValue, 0.9f) << "one roll for every entry";
    for (const auto& reward : sets[1]->Rewards) EXPECT_EQ(reward->RollValue, 0.5f) << "an empty roll list";
    EXPECT_EQ(sets[2]->Rewards[0]->RollValue, 0.5f) << "no roll list for the set";

    // Without any roll lists the entries fall back to 0.5 as well, the same as with an empty or
    // absent list.
    d.RewardRolls.reset();
    EXPECT_EQ(d.GetMapParameters()[0]->Rewards[2]->RollValue, 0.5f);
    // The design data keeps its own values.
    EXPECT_FALSE(dimensions->MapParameterGroups[0]->MapParameters->at(0)->Rewards[0]->RollValue.has_value());
}

TEST_F(DimensionRecordTest, TheSlotCurrencyAddsItsSetLast)
{
    AddSet(1, 0);
    auto boost = std::make_shared<StatsBoostDimensionParameter>();
    boost->BoostValue.MinValue = 2;
    boost->BoostValue.MaxValue = 5;
    auto second = std::make_shared<StatsBoostDimensionParameter>();
    second->BoostValue.MinValue = 1;
    // The first modifier becomes the main one of the slot set and the later ones its rewards. The
    // null between them is skipped, which leaves one reward.
    dimensions->DimensionSlotDimensionParameters["Gold"] = {boost, nullptr, second};
    DimensionData d;
    d.MapParameters = {VelkoMapParametersId{1}};
    d.DimensionSlotCurrencyName = "gold";
    d.DimensionSlotCurrencyValue = 3;

    const auto sets = d.GetMapParameters();
    ASSERT_EQ(sets.size(), 2u);
    const auto& slot = sets[1];
    // The slot set is built from the currency and not looked up by id, and it carries id 0.
    EXPECT_EQ(slot->Id, 0);
    auto* main = dynamic_cast<StatsBoostDimensionParameter*>(slot->MainParameter.get());
    ASSERT_NE(main, nullptr);
    // Each unit of currency adds the design minimum once more: 2 + 2 × 3 = 8 here, and 1 + 1 × 3 =
    // 4 for the reward below.
    EXPECT_EQ(main->BoostValue.MinValue, 2 + 2 * 3);
    EXPECT_EQ(main->BoostValue.MaxValue, 5) << "the maximum is left as it is";
    ASSERT_EQ(slot->Rewards.size(), 1u);
    EXPECT_EQ(dynamic_cast<StatsBoostDimensionParameter*>(slot->Rewards[0].get())->BoostValue.MinValue, 4);
    EXPECT_EQ(boost->BoostValue.MinValue, 2) << "the design modifier is cloned";

    d.DimensionSlotCurrencyName = "NoSuchCurrency";
    // The set behind id 1 remains; an unknown currency costs the record nothing but the slot set.
    EXPECT_EQ(d.GetMapParameters().size(), 1u) << "an unknown kind counts as none";
}

TEST_F(DimensionRecordTest, ToStageOfAnUnknownStageIsNone)
{
    DimensionData d;
    d.Level = 5;
    d.DimensionStageId.DimensionStageId = 404;
    // An unresolved stage id gives a null pointer and not an empty stage, so callers have to check
    // the result.
    EXPECT_EQ(d.ToStage(), nullptr);
}

TEST_F(DimensionRecordTest, ToStagePlaysACopyWithTheRecordsValues)
{
    AddSet(1, 0);
    auto design = std::make_shared<DimensionStage>();
    design->Id = 4;
    dimensions->DimensionStages.push_back(design);
    auto boss = std::make_shared<DimensionBoss>();
    boss->Id = 9;
    // A real object, so that the comparison further down does not just match one null pointer with
    // another.
    boss->SpawnInfo = std::make_shared<BossSpawnInfo>();
    dimensions->DimensionBosses.push_back(boss);
    // Two Gold at 1.0 each raise the level from 20 to the 22 expected on the stage.
    dimensions->DimensionSlotLevelIncrease["Gold"] = 1.0f;
    DimensionData d;
    d.DimensionStageId.DimensionStageId = 4;
    d.DimensionBossId.DimensionBossId = 9;
    d.MapParameters = {VelkoMapParametersId{1}};
    d.Level = 20;
    d.RollValue = 0.25f;
    d.AttributeType = UnitAttributeType::Green;
    d.DimensionSlotCurrencyName = "Gold";
    d.DimensionSlotCurrencyValue = 2;

    const std::shared_ptr<DimensionStage> stage = d.ToStage();
    ASSERT_NE(stage, nullptr);
    EXPECT_NE(stage, design);
    EXPECT_EQ(stage->Level, 22);
    EXPECT_EQ(stage->RollValue, 0.25f);
    EXPECT_EQ(stage->AttributeType, std::optional<UnitAttributeType>(UnitAttributeType::Green));
    // The boss's spawn info is handed over as the same object, unlike the stage itself, which is a
    // copy.
    EXPECT_EQ(stage->BossSpawnInfo, boss->SpawnInfo);
    ASSERT_EQ(stage->MapParameters.size(), 1u);
    EXPECT_TRUE(design->MapParameters.empty()) << "the design stage is not changed";
    EXPECT_EQ(stage->GameOverCallbacks.size(), 1u);
}

// Keeps the level by value, so nothing depends on the record living past the call.
class RecordingScreens final : public IDimensionScreens {
public:
    void ShowDimensionPopupMenu(const DimensionData& dimension) override { shown.push_back(dimension.Level); }
    std::vector<std::int32_t> shown;
};

TEST_F(DimensionRecordTest, ShowDimensionHandsTheRecordToThePopup)
{
    DimensionData d;
    d.Level = 31;
    d.ShowDimension();  // the default shows nothing
    RecordingScreens screens;
    // From here to the end of the scope the record reaches `screens`; it is declared first so that
    // it outlives the seam.
    VelkoCore::ScopedSeam<IDimensionScreens> seam{screens};
    d.ShowDimension();
    EXPECT_EQ(screens.shown, std::vector<std::int32_t>{31});
}


TEST_F(DimensionRecordTest, RewardsComeFromTheDefaultsTheRewardSetsAndTheModifierSets)
{
    // Wraps a drop in a reward modifier. A null drop is accepted, which the test uses for a reward
    // that yields nothing.
    const auto reward = [](std::shared_ptr<IDropable> drop) {
        auto parameter = std::make_shared<RewardDimensionParameter>();
        parameter->RewardObject = std::move(drop);
        return parameter;
    };
    auto rewardSet = std::make_shared<DimensionRewardSet>();
    rewardSet->Id = 6;
    rewardSet->Rewards = {reward(std::make_shared<Gold>(5))};
    // Reward sets are filed by rarity, so id 6 is found because the record below is Epic as well.
    dimensions->DimensionDifficultyRewardSets[Rarities::Epic] = {rewardSet};
    auto increase = std::make_shared<ItemLevelIncreaseDimensionParameter>();
    increase->Value.MinValue = 2.9f;  // truncated
    increase->Value.MaxValue = 4.0f;
    auto quality = std::make_shared<GuaranteedItemQualityDimensionParameter>();
    quality->Rarity = Rarities::Legendary;
    quality->Amount.MinValue = quality->Amount.MaxValue = 1;
    // Default parameters apply through the record's rarity alone; the record names no id for them.
    dimensions->DimensionDifficultyDefaultParameters[Rarities::Epic] = {increase};
    std::shared_ptr<MapParameters> set = AddSet(1, 0);
    set->Rewards = {reward(std::make_shared<Scrap>(3)), quality, reward(nullptr)};

    DimensionData d;
    d.Level = 30;
    d.Rarity = Rarities::Epic;
    d.MapParameters = {VelkoMapParametersId{1}};
    // Id 404 matches no reward set and adds nothing, while id 6 beside it still counts.
    d.RewardSetRolls = std::vector<std::vector<VelkoRewardSetId>>{{VelkoRewardSetId(6), VelkoRewardSetId(404)}};
    const auto rewards = d.GetRewards(false);
    // The level increase and the guaranteed quality give no rewards of their own. Both go into the
    // single item generator, which comes after the plain drops.
    ASSERT_EQ(rewards.size(), 3u) << "gold, scrap and one item generator; a reward without an object is left out";
    EXPECT_NE(dynamic_cast<Gold*>(rewards[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<Scrap*>(rewards[1].get()), nullptr);
    auto* items = dynamic_cast<MultiRandomItemDrop*>(rewards[2].get());
    ASSERT_NE(items, nullptr);
    ASSERT_TRUE(items->GuaranteedDrops && items->GuaranteedDrops->size() == 1u);
    // The base range comes from the same helper with the record's level, so the test pins the
    // added offset and not the range formula. The offset is (2, 4), as 2.9 loses its fraction.
    const glm::ivec2 base = GameHelper::GetItemLevelRange(30, dimensions->ItemLevelDropsWithUtility,
                                                          dimensions->ItemLevelMinRangeProgressionFactor);
    EXPECT_EQ(items->GuaranteedDrops->front()->ItemLevelRange, std::optional<glm::ivec2>(base + glm::ivec2(2, 4)));
    EXPECT_EQ(items->GuaranteedDrops->front()->Rarity, std::optional<Rarities>(Rarities::Legendary));

    const std::shared_ptr<DimensionStage> design = std::make_shared<DimensionStage>();
    design->Id = 4;
    dimensions->DimensionStages.push_back(design);
    d.DimensionStageId.DimensionStageId = 4;
    // ToStage collects the rewards itself, so the stage ends up with the same three.
    EXPECT_EQ(d.ToStage()->CompleteRewardList.size(), 3u) << "the stage grants them";
}

}  // namespace
}  // namespace Valdrenn::testing
