// Dimension stages and modifier sets: seeds, spawn modifiers, copies, the
// listing of sets and which units the modifiers reach.
#include "abilities/UnitAbility.h"
#include "abilities/talents/AbilityTalentAction.h"
#include "app/gamedata/UnitGroupRecords.h"
#include "dimensions/DimensionParameterKinds.h"
#include "dimensions/DimensionStage.h"
#include "dimensions/tests/DimensionTestFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace Valdrenn::testing {
namespace {

// Checks what a stage does with its modifier sets when it is played. Init works the spawn
// modifiers into the stage's spawn list, and ApplyParameterEffect gives a unit those modifiers
// whose target fits its team and type. The sets are built by hand with Set and Spawn, while the
// targeting fixture registers three guids with unit types so that a unit's asset reference leads
// to its type. Later tests then read the effect from the unit: its stats, talent boosts, skill
// values and refused status effects. SlowSkill serves as the skill type for the talent in the
// skill boost test.
class SlowSkill : public UnitAbility {
public:
    static constexpr const char* TypeName = "SlowSkill";
};

using DimensionStageTest = DimensionTest;

// Only the minimum is set, and it acts as the number of units to add.
std::shared_ptr<SpawnInfoDimensionParameter> Spawn(const std::string& guid, float amount)
{
    auto spawn = std::make_shared<SpawnInfoDimensionParameter>();
    spawn->UnitId = VelkoUnitId(guid);
    spawn->Amount.MinValue = amount;
    return spawn;
}

// Null entries in `rewards` are kept as given; the listing and copying tests rely on that to check
// that they are skipped.
std::shared_ptr<MapParameters> Set(std::shared_ptr<DimensionParameter> main,
                                   std::vector<std::shared_ptr<DimensionParameter>> rewards = {})
{
    auto set = std::make_shared<MapParameters>();
    set->MainParameter = std::move(main);
    set->Rewards = std::move(rewards);
    return set;
}

// The roll is scaled to the 32-bit range, so 0.5 gives 1073741824, half of 2^31. Converting NaN or
// an out-of-range float to an integer is undefined in C++, so those rolls need fixed results: 0
// for NaN and the nearest limit for the others.
TEST_F(DimensionStageTest, RandomSeedScalesTheRollAndSaturates)
{
    struct Case {
        float roll;
        std::int32_t seed;
    };
    const std::vector<Case> cases = {
        {0.5f, 1073741824},
        {0, 0},
        {1, std::numeric_limits<std::int32_t>::max()},
        {3, std::numeric_limits<std::int32_t>::max()},
        {-2, std::numeric_limits<std::int32_t>::min()},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<std::int32_t>::max()},
    };
    for (const Case& c : cases) {
        DimensionStage stage;
        stage.RollValue = c.roll;
        EXPECT_EQ(stage.RandomSeed(), c.seed) << c.roll;
    }
}

TEST_F(DimensionStageTest, SpawnModifiersGrowMatchingEntriesOrAddNewOnes)
{
    DimensionStage stage;
    SpawnInfo existing;
    // The entry names its unit by asset guid and the modifier by unit id; the two match when the
    // guids are equal.
    existing.UnitAssetReference.AssetGUID = "ghoul";
    existing.Amount = {2, 4};
    stage.SpawnInfos = {existing};
    // One spawn modifier is the main one and the other a reward, so both places are covered.
    stage.MapParameters = {Set(Spawn("ghoul", 2.5f), {Spawn("brute", 1.5f)})};
    stage.Init(false);
    ASSERT_EQ(stage.SpawnInfos.size(), 2u);
    // Halves round to the even number, and the result is added to both ends of the range: (2, 4) +
    // 2 = (4, 6).
    EXPECT_EQ(stage.SpawnInfos[0].Amount, glm::ivec2(4, 6));  // 2.5 rounds to 2
    EXPECT_EQ(stage.SpawnInfos[1].UnitId.UnitGuid, "brute");
    // A unit not yet in the list gets a new entry with the rounded amount as both minimum and
    // maximum.
    EXPECT_EQ(stage.SpawnInfos[1].Amount, glm::ivec2(2, 2));  // 1.5 rounds to 2
    EXPECT_TRUE(stage.DidProcessedSpawnInfoParameters);
    // DidProcessedSpawnInfoParameters holds back a second pass, which would otherwise raise the
    // range to (6, 8).
    stage.Init(false);  // once per stage object
    EXPECT_EQ(stage.SpawnInfos[0].Amount, glm::ivec2(4, 6));
}

TEST_F(DimensionStageTest, PlayingACopyLeavesTheDesignDataSpawnsAlone)
{
    auto design = std::make_shared<DimensionStage>();
    SpawnInfo existing;
    existing.UnitAssetReference.AssetGUID = "ghoul";
    existing.Amount = {2, 4};
    design->SpawnInfos = {existing};
    design->MapParameters = {Set(Spawn("ghoul", 3))};
    design->MapName = "Crater";
    design->RollValue = 0.25f;

    // Clone returns a more general type, hence the cast back to a stage.
    auto first = std::dynamic_pointer_cast<DimensionStage>(design->Clone());
    ASSERT_NE(first, nullptr);
    first->Init(false);
    // The second copy is taken after the first was initialised. Had that changed the design
    // spawns, this one would end at (8, 10) and not (5, 7).
    auto second = std::dynamic_pointer_cast<DimensionStage>(design->Clone());
    second->Init(false);
    EXPECT_EQ(design->SpawnInfos[0].Amount, glm::ivec2(2, 4));
    EXPECT_EQ(first->SpawnInfos[0].Amount, glm::ivec2(5, 7));
    EXPECT_EQ(second->SpawnInfos[0].Amount, glm::ivec2(5, 7));
    EXPECT_EQ(first->MapName, "Crater");
    EXPECT_EQ(first->RollValue, 0.25f);
    // A roll or other change written to a set through one stage would therefore be seen by the
    // other.
    EXPECT_EQ(first->MapParameters[0], design->MapParameters[0]);  // the sets are shared
    EXPECT_EQ(first->BossSpawnInfo, design->BossSpawnInfo);
}

// For play a group is replaced by its members, and for display it stays one entry. The reward
// inside the group is still listed separately for display.
TEST_F(DimensionStageTest, SetsListGroupsByMembersForPlayAndRewardsForDisplay)
{
    auto health = std::make_shared<StatsBoostDimensionParameter>();
    auto armor = std::make_shared<StatsBoostDimensionParameter>();
    armor->Type = StatsBoostTypes::Armor;
    auto reward = std::make_shared<RewardDimensionParameter>();
    auto group = std::make_shared<CustomGroupedDimensionParameter>();
    group->DimensionParameters = {health, armor, reward};
    auto immunity = std::make_shared<EffectImmunityDimensionParameter>();
    auto set = Set(group, {nullptr, immunity});

    const auto play = set->GetAllParameters(false);
    // The null entry is skipped. The set's own rewards come first, followed by the members of the
    // main group in their order.
    ASSERT_EQ(play.size(), 4u);
    EXPECT_EQ(play[0], immunity);
    EXPECT_EQ(play[1], health);
    EXPECT_EQ(play[2], armor);
    EXPECT_EQ(play[3], reward);
    // Members of a group are linked back to the set as well. The link is weak because the set
    // already owns them through the group, and a strong one would form a cycle.
    EXPECT_EQ(health->MapParameter.lock(), set);

    const auto display = set->GetAllParameters(true);
    ASSERT_EQ(display.size(), 3u);
    EXPECT_EQ(display[0], group);
    EXPECT_EQ(display[1], immunity);
    EXPECT_EQ(display[2], reward);

    auto empty = std::make_shared<CustomGroupedDimensionParameter>();
    // An empty group contributes nothing for play, not even itself.
    EXPECT_TRUE(Set(empty)->GetAllParameters(false).empty());
}

TEST_F(DimensionStageTest, SetCopiesCopyTheirModifiers)
{
    auto main = std::make_shared<StatsBoostDimensionParameter>();
    main->RollValue = 0.5f;
    auto set = Set(main, {nullptr, std::make_shared<OnlyAutoPlayDimensionParameter>()});
    set->Id = 4;
    set->DropWeight = 3;
    set->Rarities = Rarities::Epic;
    const auto copy = set->Clone();
    EXPECT_EQ(copy->Id, 4);
    EXPECT_EQ(copy->DropWeight, 3);
    EXPECT_EQ(static_cast<int>(copy->Rarities), 30);
    ASSERT_NE(copy->MainParameter, nullptr);
    // The copy has its own modifier object with the roll carried over, so a new roll on the copy
    // leaves the source alone.
    EXPECT_NE(copy->MainParameter, main);
    EXPECT_EQ(copy->MainParameter->RollValue, 0.5f);
    // The null reward is dropped while copying, so two entries become one.
    EXPECT_EQ(copy->Rewards.size(), 1u);
}

class DimensionTargetingTest : public DimensionTest {
protected:
    // Registers one guid for each enemy type before a test spawns units that refer to them.
    DimensionTargetingTest()
    {
        for (const auto& [guid, type] : std::vector<std::pair<std::string, UnitType>>{
                 {"g-enemy", UnitType::Enemy}, {"g-elite", UnitType::Elite}, {"g-boss", UnitType::Boss}}) {
            UnitData data;
            data.UnitType = type;
            configuration->Unit->UnitDataList.emplace_back(guid, VelkoCore::VelkoMTVariableWrapperT<UnitData>(data));
        }
    }

    // A null guid leaves the unit without an asset reference, as used for player units, and a null
    // team gives a unit that belongs to no side.
    Unit* Member(const std::shared_ptr<Team>& team, const char* guid)
    {
        TestUnit* unit = Spawned(team);
        if (guid != nullptr) unit->SetAssetReferenceGameObject(std::make_shared<engine::AssetReferenceGameObject>(guid));
        return unit;
    }
};

// Targets are bits that can be combined, with 1 for the player's side. An elite is reached through
// Enemy (2) as well as Elite (8), but a boss needs its own bit: 2 misses it, while 6 = 2 + 4
// reaches it. A unit without a team is not reached even by 15.
TEST_F(DimensionTargetingTest, ModifiersReachTheUnitsTheirTargetNames)
{
    struct Case {
        const char* unit;
        int target;
        bool reached;
    };
    // Enemy 2, Boss 4, Elite 8.
    const std::vector<Case> cases = {
        {"player", 1, true},   {"player", 2, false},  {"player", 15, true},
        {"enemy", 2, true},    {"enemy", 1, false},   {"enemy", 4, false},  {"enemy", 8, false}, {"enemy", 15, true},
        {"elite", 2, true},    {"elite", 8, true},    {"elite", 4, false},
        {"boss", 2, false},    {"boss", 6, true},     {"boss", 4, true},    {"boss", 15, true},
        {"no team", 15, false},
    };
    for (const Case& c : cases) {
        Unit* unit = nullptr;
        const std::string kind = c.unit;
        if (kind == "player") unit = Member(teams->PlayerTeam(), nullptr);
        else if (kind == "enemy") unit = Member(teams->EnemyTeam(), "g-enemy");
        else if (kind == "elite") unit = Member(teams->EnemyTeam(), "g-elite");
        else if (kind == "boss") unit = Member(teams->EnemyTeam(), "g-boss");
        else unit = Member(nullptr, "g-enemy");
        auto modifier = std::make_shared<OnlyAutoPlayDimensionParameter>();
        // The table holds raw bits, including combinations such as 15, so the number is cast to
        // the enum.
        modifier->Target = static_cast<UnitType>(c.target);
        DimensionStage stage;
        stage.MapParameters = {Set(modifier)};
        unit->DimensionParams.push_back(std::make_shared<OnlyAutoPlayDimensionParameter>());  // left from before
        stage.ApplyParameterEffect(*unit);
        // Applying clears what the unit carried before. A reached unit therefore ends with 1
        // modifier and not 2, and an unreached one loses the old entry.
        EXPECT_EQ(unit->DimensionParams.size(), c.reached ? 1u : 0u) << c.unit << " " << c.target;
    }
}

TEST_F(DimensionTargetingTest, TalentBoostsOfOneIdentifierKeepTheFirst)
{
    std::vector<std::shared_ptr<DimensionParameter>> boosts;
    for (float value : {0.5f, 0.9f}) {
        auto boost = std::make_shared<TalentBoostDimensionParameter>();
        boost->TalentBoostValue.BoostUniqueIdentifier = "Fire";
        boost->BoostValue.MinValue = value;
        boosts.push_back(boost);
    }
    DimensionStage stage;
    stage.MapParameters = {Set(boosts[0]), Set(boosts[1])};
    Unit* unit = Member(teams->PlayerTeam(), nullptr);
    stage.ApplyParameterEffect(*unit);
    ASSERT_EQ(unit->TalentValueBoosts.count("Fire"), 1u);
    // The later 0.9 neither replaces the first value nor adds to it, which would give 1.4.
    EXPECT_FLOAT_EQ(unit->TalentValueBoosts.at("Fire").StartValue, 0.5f);
}

TEST_F(DimensionTargetingTest, StatBoostsReachTheStatsOfTheirUnits)
{
    auto armor = std::make_shared<StatsBoostDimensionParameter>();
    armor->Type = StatsBoostTypes::Armor;
    armor->Target = UnitType::Enemy;
    armor->BoostValue.MinValue = 5;
    armor->BoostValue.MaxValue = 9;
    armor->BoostValue.ValueType = ValueType::MinMax;
    auto set = Set(armor);
    DimensionStage stage;
    // The set is cloned because the roll is written into its modifier on the next line; without
    // the clone it would land in `armor`.
    stage.MapParameters = {set->Clone()};
    // The roll has to be in place before the effect is applied. It picks the point between minimum
    // and maximum: 5 + 0.5 × (9 - 5) = 7.
    stage.MapParameters[0]->MainParameter->RollValue = 0.5f;  // a dimension's copy takes the roll
    Unit* enemy = Member(teams->EnemyTeam(), "g-enemy");
    Unit* hero = Member(teams->PlayerTeam(), nullptr);
    // Armor is compared with its value before the boost, so the test does not depend on the units'
    // base stats.
    const float enemyBefore = enemy->GetUnitStats(false, false, false).Armor;
    const float heroBefore = hero->GetUnitStats(false, false, false).Armor;
    stage.ApplyParameterEffect(*enemy);
    // The hero goes through the same call, but the target is Enemy, so its armor must not move.
    stage.ApplyParameterEffect(*hero);
    EXPECT_FLOAT_EQ(enemy->GetUnitStats(false, false, false).Armor, enemyBefore + 7);
    EXPECT_FLOAT_EQ(hero->GetUnitStats(false, false, false).Armor, heroBefore);
    EXPECT_EQ(armor->RollValue, std::nullopt);  // the design data keeps no roll
}

TEST_F(DimensionTargetingTest, SkillBoostsChangeTheSkillValuesOfTheirUnits)
{
    auto faster = std::make_shared<SkillBoostDimensionParameter>();
    faster->ModifierType = ModifierType::Decrease;
    faster->BoostType = SkillBoostTypes::Cooldown;
    faster->BoostValue.MinValue = 0.2f;
    faster->BoostValue.Type = BoostType::PercentageTotal;
    auto elsewhere = std::make_shared<SkillBoostDimensionParameter>(*faster);
    // The same boost tied to another skill. If it counted here as well, the cooldown would fall
    // below the expected 8.
    elsewhere->SkillType = "OtherSkill";
    DimensionStage stage;
    stage.MapParameters = {Set(faster, {elsewhere})};
    Unit* unit = Member(teams->PlayerTeam(), nullptr);
    stage.ApplyParameterEffect(*unit);
    const auto talent = std::make_shared<AbilityTalentAction<SlowSkill>>();
    // The talent reads its boosts from this unit, so it is bound to the one the stage was applied
    // to.
    talent->SetOverrideUnit(engine::Ref<Unit>(unit));
    talent->SetCharacterData(std::make_shared<CharacterData>());
    talent->SetInternalFromMonster(true);  // the modifiers only, no equipped items
    // A decrease of 0.2 of the total takes 2 off the 10.
    EXPECT_FLOAT_EQ(talent->GetSkillPerkValue(10, SkillBoostTypes::Cooldown), 8);
    // The boost names the cooldown, so the damage value passes through unchanged.
    EXPECT_FLOAT_EQ(talent->GetSkillPerkValue(10, SkillBoostTypes::Damage), 10);
}

TEST_F(DimensionTargetingTest, AnImmunityRefusesItsStatusEffect)
{
    auto immunity = std::make_shared<EffectImmunityDimensionParameter>();
    immunity->EffectType = "StunEffect";
    DimensionStage stage;
    stage.MapParameters = {Set(immunity)};
    Unit* unit = Member(teams->EnemyTeam(), "g-enemy");
    Unit* caster = Member(teams->PlayerTeam(), nullptr);
    stage.ApplyParameterEffect(*unit);
    EXPECT_EQ(unit->AddEffectByType("StunEffect", caster, 2), nullptr);
    // A different effect from the same caster is accepted, so the refusal above comes from the
    // immunity and not from the unit or the caster.
    EXPECT_NE(unit->AddEffectByType("MovementSlowEffect", caster, 2), nullptr);
}

}  // namespace
}  // namespace Valdrenn::testing
