// Stat and utility talents: which take part, their tables and converters,
// the item-stat checks, descriptions, and utility points read from the
// build's snapshot.
#include "abilities/AbilitySeams.h"
#include "abilities/UnitAbility.h"
#include "abilities/talents/AbilityTalentAction.h"
#include "abilities/talents/StatTalentKinds.h"
#include "abilities/talents/UtilityTalents.h"
#include "abilities/tests/DescriptionMarkup.h"
#include "app/gamedata/GameManagerData.h"
#include "combat/testing/CombatFixture.h"
#include "framework/Seam.h"
#include "items/ItemData.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "screens/hero/tests/TestUtilityTree.h"

#include <gtest/gtest.h>

namespace Valdrenn {
namespace {


// The value at n points is start + perPoint * (n - 1), so Grows(0.25f, 0.25f) reads 0.25 at one
// point and 0.5 at two. With a perPoint of 0, further points change nothing.
TalentValueData Grows(float start, float perPoint, BoostType type = BoostType::Flat)
{
    return TalentValueData{start, perPoint, 0, type, ""};
}

// The entries the tree screen would hold for the nodes made here.
std::vector<std::shared_ptr<const PointTreeEntry>>& ScreenEntries()
{
    // Static storage keeps each entry alive until the program ends, so a talent or clone made in a
    // test can't outlast the node it points to.
    static std::vector<std::shared_ptr<const PointTreeEntry>> entries;
    return entries;
}

// A tree node holding `talent`, set as the talent's entry.
void PutOnNode(const std::shared_ptr<TalentAction>& talent, const std::string& id, std::int32_t maxPoints = 5)
{
    auto node = std::make_shared<TalentNode>();
    node->TalentId = id;
    node->MaxPoints = maxPoints;
    node->TalentAction = talent;
    ScreenEntries().push_back(std::make_shared<PointTreeEntry>(node));
    talent->SetTalentEntry(ScreenEntries().back());
}


class TestAttack : public UnitAbility {
public:
    static constexpr const char* TypeName = "TestAttack";
    float DamageModifier = 0;
};

using StatTalentTest = testing::CombatFixture;

// Regeneration of 4 with a 50% bonus is 6, and at a rate of 0.5 that gives 3, which a percentage
// field holds as 300. The three kinds are told apart here only by the field they write.
TEST_F(StatTalentTest, EnergyConvertersTurnRegenerationIntoTheirBonus)
{
    struct Case {
        std::shared_ptr<EnergyConverterTalentAction> converter;
        float UnitStatsData::*field;
    };
    const Case cases[] = {
        {std::make_shared<EnergyDamageConverterTalentAction>(), &UnitStatsData::DamageBonusPercentage},
        {std::make_shared<EnergyMovementSpeedConverterTalentAction>(), &UnitStatsData::MovementSpeedBonusPercentage},
        {std::make_shared<EnergyShieldConverterTalentAction>(), &UnitStatsData::MaxShieldBonusPercentage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.converter->TypeName());
        c.converter->ConversionRate = Grows(0.5f, 0);
        c.converter->SetTalentSpent(1);
        UnitStatsData stats;
        stats.EnergyRegen = 4;
        stats.EnergyRegenBonusPercentage = 50;
        c.converter->LateUpdateUnitStats(nullptr, stats);
        EXPECT_FLOAT_EQ(stats.*c.field, 300);
        EXPECT_TRUE(c.converter->Check(nullptr));
        c.converter->SetTalentSpent(0);
        EXPECT_FALSE(c.converter->Check(nullptr)) << "a converter needs a point";
    }
}

// At 0 points these kinds pass Check, so UpdateUnitStats itself has to add nothing. The same stats
// object goes through both calls, so the final 5 also shows that the first call left Armor at 0.
TEST_F(StatTalentTest, AlwaysOnTablesTakePartButApplyOnlyFromOnePoint)
{
    const std::vector<std::shared_ptr<StatsUnitTalentAction>> kinds = {
        std::make_shared<FiercePassiveTalentAction>(), std::make_shared<ConstitutionPassiveTalentAction>(),
        std::make_shared<DeadlyProjectilePassiveTalentAction>(), std::make_shared<FitnessPassiveTalentAction>(),
        std::make_shared<SustainPassiveTalentAction>(), std::make_shared<GunSlingerPassiveTalentAction>()};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind->TypeName());
        kind->StatsBoostDict[StatsBoostTypes::Armor] = Grows(5, 0);
        kind->SetTalentSpent(0);
        EXPECT_TRUE(kind->Check(nullptr));
        UnitStatsData stats;
        kind->UpdateUnitStats(nullptr, stats);
        EXPECT_FLOAT_EQ(stats.Armor, 0);
        kind->SetTalentSpent(1);
        kind->UpdateUnitStats(nullptr, stats);
        EXPECT_FLOAT_EQ(stats.Armor, 5);
    }
    QuickPassiveTalentAction quick;
    EXPECT_FALSE(quick.Check(nullptr)) << "the named utility tables need points";
}

// Passing Check doesn't mean having points: with 0 in the build the table passes and still adds no
// Armor. With 2 points it adds 5, because the per-point step is 0.
TEST_F(StatTalentTest, AUtilityTableWithNoPointsOnItsNodeAddsNothing)
{
    auto turtle = std::make_shared<TurtlePassiveTalentAction>();
    turtle->StatsBoostDict[StatsBoostTypes::Armor] = Grows(5, 0);
    PutOnNode(turtle, "turtle");
    auto build = std::make_shared<CharacterData>();
    build->OverrideSpentUtilities = {{"turtle", 0}};
    const auto clone = std::dynamic_pointer_cast<TurtlePassiveTalentAction>(
        turtle->Clone(engine::Ref<Unit>(), build, std::nullopt));
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->Check(nullptr));
    UnitStatsData stats;
    clone->UpdateUnitStats(nullptr, stats);
    EXPECT_FLOAT_EQ(stats.Armor, 0);

    // A second clone is made after the change because a clone keeps the point count it has read
    // until ClearCache is called.
    build->OverrideSpentUtilities = {{"turtle", 2}};
    const auto owned = std::dynamic_pointer_cast<TurtlePassiveTalentAction>(
        turtle->Clone(engine::Ref<Unit>(), build, std::nullopt));
    EXPECT_EQ(owned->TalentSpent(), 2) << "points come from the clone's snapshot";
    owned->UpdateUnitStats(nullptr, stats);
    EXPECT_FLOAT_EQ(stats.Armor, 5);
}

// SumUnitStatValue takes the start value plus one step, 0.05 + 0.05 = 0.1, and doesn't look at the
// points. By the usual rule 4 points would read 0.05 + 3 * 0.05 = 0.2.
TEST_F(StatTalentTest, GoldFindSumIsTheValueAtOnePointWhateverThePoints)
{
    StatsUnitPassiveTalentAction passive;
    passive.StatsBoostDict[StatsBoostTypes::GoldFind] = Grows(0.05f, 0.05f);
    for (const std::int32_t points : {0, 1, 4}) {
        passive.SetTalentSpent(points);
        EXPECT_FLOAT_EQ(passive.SumUnitStatValue(StatsBoostTypes::GoldFind), 0.1f);
    }
    EXPECT_EQ(passive.SumUnitStatValue(StatsBoostTypes::MagicFind), 0);
    TalentValueData value;
    EXPECT_TRUE(passive.GetUnitStatValue(StatsBoostTypes::GoldFind, value));
    EXPECT_FLOAT_EQ(value.StartValue, 0.05f);
}

// Check looks the item up by id in the cached prefabs and accepts it only if it is a weapon of a
// kind in the mask. Item 503 has a prefab that is no weapon and 999 has none at all; both are
// refused without an error.
TEST_F(StatTalentTest, WeaponSpecialistAcceptsItsWeaponKindsOnly)
{
    auto sniper = std::make_shared<WeaponBodyItemPrefabData>();
    sniper->Id = 501;
    sniper->WeaponType = WeaponTypes::Sniper;
    auto shotgun = std::make_shared<WeaponBodyItemPrefabData>();
    shotgun->Id = 502;
    shotgun->WeaponType = WeaponTypes::Shotgun;
    auto helmet = std::make_shared<ItemPrefabData>();
    helmet->Id = 503;
    configuration->Item->CachedItemDict = {{501, sniper}, {502, shotgun}, {503, helmet}};

    WeaponSpecialistTalent specialist;
    // WeaponTypes is used as a bit mask, so the OR is done on ints and cast back to the enum.
    specialist.WeaponTypes = static_cast<WeaponTypes>(static_cast<int>(WeaponTypes::Pistol) |
                                                      static_cast<int>(WeaponTypes::Sniper));
    // Sets only the id, so the weapon kind has to come from the configuration's prefab.
    const auto item = [](std::int32_t id) {
        ItemData data;
        data.ItemId = id;
        return data;
    };
    EXPECT_TRUE(specialist.Check(item(501)));
    EXPECT_FALSE(specialist.Check(item(502)));
    EXPECT_FALSE(specialist.Check(item(503)));
    EXPECT_FALSE(specialist.Check(item(999)));
    EXPECT_TRUE(DefaultStatsBoostTalentAction().Check(item(999)));
}

// A fraction of 0.25 shows as 25. With one point the offset of 1 previews the second, 0.25 + 0.25,
// as 50. At 3 of 3 points the value is 0.25 + 2 * 0.25 = 0.75 and the preview is dropped, though
// the offset is still 1.
TEST_F(StatTalentTest, StatDescriptionsPreviewTheNextPointUntilMaxed)
{
    auto passive = std::make_shared<StatsUnitPassiveTalentAction>();
    passive->StatsBoostDict[StatsBoostTypes::Damage] = Grows(0.25f, 0.25f, BoostType::PercentageBase);
    PutOnNode(passive, "dmg", 3);
    // No entry in the runtime cache: one point, index 0.
    EXPECT_EQ(passive->GetRuntimeDescription("{Damage}", 1),
              "<color=#ffffffff>25</color>-><color=#2ae320ff>50</color>");
    passive->InternalRuntimeTalentSpent()["dmg"] = 3;
    // The index is cached apart from the point count. Left in place, the index 0 from the first
    // description would go on giving 25.
    passive->InternalRuntimeTalentIndex().clear();
    EXPECT_EQ(passive->GetRuntimeDescription("{Damage:F1}", 1), std::string(kGreen) + "75.0</color>")
        << "maxed: the current value only";
}

using UtilityTalentTest = testing::CombatFixture;

// gold and idle are one kind, but idle has 0 points and so is left out of the list. The metal
// detectors keep their default values and are both counted, as owning depends on points and not on
// what the talent is worth.
TEST_F(UtilityTalentTest, OwnedUtilitiesReadThePointsOfTheSnapshot)
{
    testing::TestUtilityTree tree;
    auto gold = std::make_shared<GoldFindTalentAction>();
    gold->GoldFind = Grows(0.1f, 0);
    auto idle = std::make_shared<GoldFindTalentAction>();
    auto metalA = std::make_shared<MetalDetectorTalentAction>();
    auto metalB = std::make_shared<MetalDetectorTalentAction>();
    auto autoSell = std::make_shared<AutoSellGreyTalentAction>();
    const std::pair<const char*, std::shared_ptr<TalentAction>> nodes[] = {
        {"gold", gold}, {"idle", idle}, {"metalA", metalA}, {"metalB", metalB}, {"sell", autoSell}};
    for (const auto& [id, talent] : nodes) tree.Add(id, talent, 5);

    TalentAction reader;
    auto build = std::make_shared<CharacterData>();
    build->OverrideSpentUtilities = {{"gold", 2}, {"idle", 0}, {"metalA", 1}, {"metalB", 3}, {"sell", 0}};
    reader.SetCharacterData(build);
    // Comparing the vectors compares pointers, so the result must hold the very talent placed on
    // the tree and not a copy.
    EXPECT_EQ(reader.GetAllUserUtility<GoldFindTalentAction>(), std::vector<std::shared_ptr<GoldFindTalentAction>>{gold});
    EXPECT_EQ(reader.GetAllUserUtility<MetalDetectorTalentAction>().size(), 2u) << "values of 0 still count";
    EXPECT_FALSE(reader.HasUserUtility<AutoSellGreyTalentAction>()) << "0 points is not owning it";

    const auto clone = gold->Clone(engine::Ref<Unit>(), build, std::nullopt);
    EXPECT_EQ(clone->TalentSpent(), 2);
    // The clone shares this CharacterData object, so the change does reach it, but only once the
    // cache is cleared.
    build->OverrideSpentUtilities = {{"gold", 4}};
    EXPECT_EQ(clone->TalentSpent(), 2) << "cached per node until the cache is cleared";
    clone->ClearCache();
    EXPECT_EQ(clone->TalentSpent(), 4);
}

// The bonus multiplies: 1.2 * (1 + 0.25) = 1.5. It lands on the unit's default ability, so the
// weapon has to be given before LateInit for there to be something to raise.
TEST_F(UtilityTalentTest, DefaultAttackDamageIncreaseRaisesTheWeaponAttackOnly)
{
    auto* unit = MakeUnit();
    const auto weapon = std::make_shared<WeaponAbilityTalentActionT<TestAttack>>();
    weapon->DamageModifier = Grows(1.2f, 0);
    DefaultAttackDamageIncreaseTalentAction increase;
    increase.ExtraDamage = Grows(0.25f, 0);
    increase.SetTalentSpent(1);
    increase.LateInit(*unit);  // no default attack yet: nothing happens
    weapon->GiveAbility(*unit, 1);
    increase.LateInit(*unit);
    auto* attack = dynamic_cast<TestAttack*>(unit->DefaultAbility.get());
    ASSERT_NE(attack, nullptr);
    EXPECT_FLOAT_EQ(attack->DamageModifier, 1.5f);
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "DefaultAttackDamageIncreaseTalentAction: 1.5"));

    // If LateInit still applied here, a second raise would make it 1.5 * 1.25 = 1.875.
    attack->SetIsDefaultWeaponAbility(false);
    increase.LateInit(*unit);
    EXPECT_FLOAT_EQ(attack->DamageModifier, 1.5f) << "not a default weapon ability";
}

// Each placeholder loses its braces and puts the whole text, not just its own word, in another
// wrap. Two placeholders give two nested wraps, and text with none comes back as it was.
TEST_F(UtilityTalentTest, TalentUpUnbracesEachPlaceholderInOneMoreGreenWrap)
{
    TalentUpTalentAction up;
    EXPECT_EQ(up.TalentSpentAmount, 1);
    EXPECT_EQ(up.GetRuntimeDescription("+{Points} to {Skill}", 0),
              std::string(kGreen) + kGreen + "+Points to Skill</color></color>");
    EXPECT_EQ(up.GetRuntimeDescription("No placeholder", 0), "No placeholder");
}

// With no points spent the start value is read. The percentage 0.2 shows as 20.0 with the %
// outside the colour, while the flat 3 gets no decimals.
TEST_F(UtilityTalentTest, UtilityDescriptionsFillTheirOnePlaceholder)
{
    PowerUpCostReductionTalentAction reduction;
    reduction.CostReduction = Grows(0.2f, 0, BoostType::PercentageBase);
    EXPECT_EQ(reduction.GetRuntimeDescription("-{CostReduction}", 0), std::string("-") + kGreen + "20.0</color>%");
    SquadBonusTalentAction squad;
    squad.SquadBonus = Grows(3, 0);
    EXPECT_EQ(squad.GetRuntimeDescription("{SquadBonus}", 0), std::string(kGreen) + "3</color>");
}

}  // namespace
}  // namespace Valdrenn
