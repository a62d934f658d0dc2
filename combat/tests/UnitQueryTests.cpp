/*
 * Checks what a unit does outside of attacks and loot: its late initialisation, the queries on
 * level, range and gear, its set-up by the pool, the order of its skill slots, regeneration,
 * armour mitigation and the HUD flash. The tests take units from the shared UnitTest fixture,
 * write design numbers into its configuration and then call the unit or step the engine. Player
 * data and local settings are global objects reached through static calls, so what a test writes
 * there is not tied to one unit.
 */
#include "app/gamedata/GameManagerData.h"
#include "combat/testing/UnitFixture.h"
#include "combat/units/CombatUnits.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "ui/settings/GameLocalSettings.h"

namespace Valdrenn::testing {
namespace {

// The order vector is shared by both talents, so it records the sequence across the two lists and
// not just within one.
TEST_F(UnitTest, LateInitRunsTheRuleObjectsThenRefreshesTheStats)
{
    TestUnit* unit = Spawned();
    std::vector<std::string> order;
    for (const char* name : {"talent", "utility"}) {
        auto talent = std::make_shared<CountingTalent>();
        talent->order = &order;
        talent->name = name;
        (std::string(name) == "talent" ? unit->TalentActions : unit->UtilityActions).push_back(talent);
    }
    // An empty entry in the list must be stepped over without ending the run.
    unit->TalentActions.push_back(nullptr);
    auto* ability = unit->gameObject()->AddComponent<FakeAbility>();
    unit->Abilities.emplace_back(ability);
    // The same ability is both in the list and the default one. LateInit goes through the two
    // places without looking for duplicates, which is why its counter reaches 2.
    unit->DefaultAbility = engine::Ref<UnitAbility>(ability);
    // Spawning may already have moved these counters, so the checks compare against the values
    // from just before LateInit.
    const int refreshes = unit->statRefreshes;
    const int refills = unit->refills;
    unit->LateInit();
    EXPECT_EQ(order, (std::vector<std::string>{"talent", "utility"}));
    EXPECT_EQ(ability->lateInits, 2);
    EXPECT_EQ(unit->statRefreshes, refreshes + 1);
    EXPECT_EQ(unit->refills, refills) << "without refilling the attributes";
}

TEST_F(UnitTest, QueriesReadTheBuildAndTheDesignData)
{
    TestUnit* unit = Spawned();
    EXPECT_TRUE(unit->IsZombie());
    EXPECT_FLOAT_EQ(unit->AttackRange(), 4);
    // The bonus is a share of the base range: 4 x (1 + 0.5) = 6.
    unit->UnitWeapon().RangeBonus = 0.5f;
    EXPECT_FLOAT_EQ(unit->AttackRange(), 6);
    unit->CharacterData->CharacterName = "Mira";
    EXPECT_EQ(unit->FriendlyName(), "Mira");
    EXPECT_EQ(unit->TotalLevel(), 1);

    unit->Level = 12;
    EXPECT_EQ(unit->AverageGearLevel(), 12) << "no items: the level";
    TestUnit* geared = Spawned();
    // An item's gear level is its own level plus its power-up level, so the body item below counts
    // as 10 + 1 = 11.
    auto item = [](int level, int powerUp) {
        auto i = std::make_shared<ItemData>();
        i->ItemLevel = level;
        i->PowerUpItemLevel = powerUp;
        return i;
    };
    geared->CharacterData->OverrideEquippedItems[ItemTypes::Body] = item(10, 1);
    geared->CharacterData->OverrideEquippedItems[ItemTypes::Helmet] = item(4, 0);
    // A slot that holds null is left out of the divisor as well as the sum. Counted as a third
    // item, it would bring the average down to 5.
    geared->CharacterData->OverrideEquippedItems[ItemTypes::Barrel] = nullptr;
    EXPECT_EQ(geared->AverageGearLevel(), 7) << "(11 + 4) / 2 truncated";
    // The average is kept after the first read, so a later change of equipment does not show in
    // it. Equipment has to be in place before anything asks.
    geared->CharacterData->OverrideEquippedItems.clear();
    EXPECT_EQ(geared->AverageGearLevel(), 7) << "computed once";

    TestUnit* other = Spawned();
    other->transform()->SetPosition(glm::vec3(0, 0, 0));
    // LookAt aims at the target's LastTransformPosition, not at its transform, and ignores the
    // height. From the origin, (-5, 3, 0) gives the forward direction (-1, 0, 0), so the unit
    // stays upright.
    unit->LastTransformPosition = glm::vec3(-5, 3, 0);
    other->LookAt(unit);
    const glm::vec3 forward = other->transform()->rotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, -1, 1e-5);
    EXPECT_NEAR(forward.y, 0, 1e-5);
    // A null target must be accepted; the call only has to return.
    other->LookAt(nullptr);
}

}  // namespace
}  // namespace Valdrenn::testing

namespace Valdrenn::testing {
namespace {

// An ability reduced to the two answers the slot order depends on: its spell id and whether it is
// hidden from the slots.
class FakeSlotAbility : public UnitAbility {
public:
    std::int32_t id = 0;
    bool hidden = false;
    std::int32_t SpellId() const override { return id; }
    bool HideFromSkillSlot() const override { return hidden; }
};

// The pool callback alone must name the object and fill its health; the unit is never spawned
// here. A null object has to be tolerated too.
TEST_F(UnitTest, ANewPooledUnitIsNamedAndGetsFullAttributes)
{
    TestUnit* unit = MakeUnit();
    unit->SetAssetReferenceGameObject(std::make_shared<engine::AssetReferenceGameObject>(kZombieGuid));
    CombatUnits units;
    units.OnPoolObjectCreated(unit);
    EXPECT_EQ(unit->gameObject()->name(), "Pool: Zombie");
    EXPECT_EQ(unit->Health()->Value(), 100);
    units.OnPoolObjectCreated(nullptr);
}

// The slots take the player's order, not the order in which the abilities were added. The
// selection 12, 99, 13, 11 becomes 12, 11: an entry that cannot be shown is dropped and the next
// one moves up, leaving no empty slot.
TEST_F(UnitTest, TheSkillSlotsFollowTheSelectedSkillsWithoutGaps)
{
    TestUnit* unit = Spawned();
    auto add = [&](std::int32_t id, bool hidden) {
        auto* ability = unit->gameObject()->AddComponent<FakeSlotAbility>();
        ability->id = id;
        ability->hidden = hidden;
        unit->Abilities.emplace_back(ability);
        return ability;
    };
    FakeSlotAbility* fire = add(11, false);
    FakeSlotAbility* ice = add(12, false);
    add(13, true);
    // The instance is global, so it is destroyed first to be sure that no record is loaded when
    // the list is sorted for the first time.
    PlayerSaveData::DestroyInstance();
    unit->SortAbilityList();
    EXPECT_TRUE(unit->VisualSelectedAbilities.empty()) << "no player record loaded";

    auto table = std::make_shared<UserDataDB>();
    auto user = std::make_shared<UserDataSaveData>();
    user->SelectedActiveSkills = std::vector<std::int32_t>{12, 99, 13, 11};
    table->SaveData(user);
    PlayerSaveData::Instance().UserData().SetCurrentData(table);
    unit->SortAbilityList();
    EXPECT_EQ(unit->VisualSelectedAbilities,
              (std::vector<engine::Ref<UnitAbility>>{engine::Ref<UnitAbility>(ice), engine::Ref<UnitAbility>(fire)}))
        << "99 is not the unit's, 13 is hidden from the slots";
    // Destroyed again so that the selection made here does not reach the tests that run later.
    PlayerSaveData::DestroyInstance();
}

}  // namespace
}  // namespace Valdrenn::testing

namespace Valdrenn::testing {
namespace {

// Regeneration is 10 health and 5 energy per second. The multipliers need two things together:
// enough time since the last combat, and auto-cast switched off.
TEST_F(UnitTest, OutOfCombatRegenerationUsesTheDesignMultiplierWhenAutoCastIsOff)
{
    configuration->Game->HealthRegenOutOfCombatMultiplier = 3;
    configuration->Game->EnergyRegenOutOfCombatMultiplier = 2;
    configuration->Game->OutOfCombatTime = 1;
    TestUnit* unit = Spawned();
    // Starting at 10 leaves room below the maximum of 100, so no step is cut short by a full
    // attribute.
    unit->Health()->SetValue(10);
    unit->Energy()->SetValue(10);
    unit->Health()->SetCanUpdate(true);
    unit->Energy()->SetCanUpdate(true);
    // Firing counts as combat, so the first half second runs at the plain rate: 10 + 0.5 x 10 =
    // 15.
    unit->OnPostFire();
    unit->EncounteredCombatInThisWave = false;

    engine.Step(0.5);
    EXPECT_FLOAT_EQ(unit->Health()->Value(), 15) << "in combat: 10 per second";
    // With this step 1.1 seconds have passed since the shot, more than the limit of 1. The new
    // baselines are read after it, so the amount regenerated while crossing the limit does not
    // matter.
    engine.Step(0.6);
    unit->SetAutoCast(false);
    const float health = unit->Health()->Value();
    const float energy = unit->Energy()->Value();
    engine.Step(0.5);
    EXPECT_FLOAT_EQ(unit->Health()->Value(), health + 15) << "out of combat, auto-cast off: 3 x 10 per second";
    EXPECT_FLOAT_EQ(unit->Energy()->Value(), energy + 5) << "2 x 5 per second";
    unit->SetAutoCast(true);
    engine.Step(0.5);
    EXPECT_FLOAT_EQ(unit->Health()->Value(), health + 20) << "auto-cast on: no multiplier";
}

}  // namespace
}  // namespace Valdrenn::testing

namespace Valdrenn::testing {
namespace {

// Mitigation is armour / (armour + k x level), where k = 10 + 2 x (1 + level / 5). At level 10
// that is 40 / (40 + 160) = 0.2; at level 20 it is 40 / (40 + 400), about 0.09.
TEST_F(UnitTest, ArmourMitigatesLessAgainstHigherLevelAttackers)
{
    configuration->Game->ArmorPerStageLevel = 10;
    configuration->Game->ArmorIncreaseByStageLevelStep = 2;
    configuration->Game->ArmorStageLevelStep = 5;
    TestUnit* attacker = Spawned();
    UnitStatsData stats;
    stats.Armor = 40;
    attacker->Level = 10;
    EXPECT_FLOAT_EQ(stats.GetArmorMitigation(attacker, 0, 0), 0.2f) << "40 / (40 + (10 + 2 x 3) x 10)";
    attacker->Level = 20;
    EXPECT_LT(stats.GetArmorMitigation(attacker, 0, 0), 0.2f);
    // The percentage penetration is taken from the full armour, not from what the flat part
    // leaves. 50 % of the remaining 20 would have left 10 armour.
    EXPECT_FLOAT_EQ(stats.GetArmorMitigation(attacker, 20, 50), 0.0f) << "40 - 20 - 20 leaves none";

    // At level 0 the level term would vanish and any armour would mitigate everything. Counted as
    // level 1, k is 10 + 2 x (1 + 0.2) = 12.4, which also shows that level / 5 is not rounded.
    attacker->Level = 0;
    EXPECT_FLOAT_EQ(stats.GetArmorMitigation(attacker, 0, 0), 40.0f / (40 + 12.4f)) << "level 0 counts as 1";
    stats.MaxHealth = 80;
    EXPECT_TRUE(std::isfinite(stats.EffectiveHealth()));

    // The step divides the level, so 0 has to be caught before the formula is used.
    configuration->Game->ArmorStageLevelStep = 0;
    EXPECT_EQ(stats.GetArmorMitigation(attacker, 0, 0), 0) << "unusable constants give no mitigation, not NaN";
}

}  // namespace
}  // namespace Valdrenn::testing

namespace Valdrenn::testing {
namespace {

// The flash needs both a player-controlled unit and the setting switched on. The first half calls
// UpdateHudFlash by hand; the second half changes only the setting.
TEST_F(UnitTest, TheHudFlashShowsForThePlayersUnitWhileTheSettingIsOn)
{
    TestUnit* unit = Spawned();
    auto* flash = engine::GameObject::Create("Flash");
    unit->FullScreenFlashTransform = engine::Ref<engine::GameObject>(flash);
    unit->UpdateHudFlash();
    EXPECT_FALSE(flash->activeSelf()) << "not player-controlled";
    unit->PlayerControlled = true;
    unit->UpdateHudFlash();
    EXPECT_TRUE(flash->activeSelf());

    // UpdateHudFlash is never called on this unit by the test, so the setting's event has to reach
    // it without help.
    TestUnit* hero = MakeUnit("Hero");
    hero->PlayerControlled = true;
    auto* heroFlash = engine::GameObject::Create("HeroFlash");
    hero->FullScreenFlashTransform = engine::Ref<engine::GameObject>(heroFlash);
    GameLocalSettings::Settings().EnableHudEffectSettings.SetValue(false, false);
    EXPECT_FALSE(heroFlash->activeSelf()) << "the unit follows the setting's change event";
    EXPECT_FALSE(flash->activeSelf()) << "every unit listens";
}

}  // namespace
}  // namespace Valdrenn::testing
