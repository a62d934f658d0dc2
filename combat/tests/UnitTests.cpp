#include "combat/units/Unit.h"

#include "abilities/TalentAction.h"
#include "abilities/UnitAbility.h"
#include "app/SubsystemSeams.h"
#include "combat/CombatSeams.h"
#include "combat/behaviour/Team.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/weapons/UnitWeapon.h"
#include "combat/tests/CombatFixture.h"
#include "combat/units/CombatUnits.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "framework/Seam.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Transform.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace Valdrenn::testing {
namespace {

class FakeBehavior : public UnitBehavior {
public:
    int updates = 0;
    int respawns = 0;
    int instantiated = 0;
    glm::vec3 velocity{0.0f};
    void UpdateBehaviour() override { ++updates; }
    void Respawn() override { ++respawns; }
    void OnInstantiated() override { ++instantiated; }
    glm::vec3 AgentVelocity() const override { return velocity; }
};

class FakeAbility : public UnitAbility {
public:
    int lateInits = 0;
    int startCooldowns = 0;
    int fired = 0;
    int ended = 0;
    void EventFireProjectile() override { ++fired; }
    void EventEndTime() override { ++ended; }
    void LateInit(Unit&) override { ++lateInits; }
    void SetStartCooldown() override { ++startCooldowns; }
};

class CountingTalent : public TalentAction {
public:
    std::vector<std::string>* order = nullptr;
    std::string name;
    void LateInit(Unit&) override { order->push_back(name); }
};

class FakeBattle : public IUnitBattleContext {
public:
    std::optional<std::int32_t> level;
    bool dimension = false;
    bool squadDimension = false;
    int barSetUps = 0;
    std::optional<std::int32_t> StageLevel() override { return level; }
    bool IsDimensionStage() override { return dimension; }
    bool IsSquadDimensionMode() override { return squadDimension; }
    void SetUpAttributeBar(Unit&) override { ++barSetUps; }
};

constexpr const char* kZombieGuid = "guid-zombie";

class UnitTest : public CombatFixture {
protected:
    UnitTest()
    {
        UnitData zombie;
        zombie.FriendlyName = "Zombie";
        zombie.AttackDistance = 4;
        zombie.IsZombie = true;
        configuration->Unit->UnitDataList.emplace_back(kZombieGuid, VelkoCore::VelkoMTVariableWrapperT<UnitData>(zombie));
        engine::AssetCatalog::RegisterTemplate(kZombieGuid, "Enemies/Zombie", engine::Prefab("Zombie", [](engine::GameObject& root) {
            root.AddComponent<TestUnit>();
            root.AddComponent<FakeBehavior>();
        }));
        engine.StepFrames(3);  // the local catalog gets ready
    }

    TestUnit* Spawned(const std::shared_ptr<Team>& team = nullptr)
    {
        TestUnit* unit = MakeUnit();
        unit->SetAssetReferenceGameObject(std::make_shared<engine::AssetReferenceGameObject>(kZombieGuid));
        if (team) unit->SetTeam(team);
        unit->Respawn(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        return unit;
    }

    // Claims a unit from the zombie pool, stepping until it arrives.
    TestUnit* Claim()
    {
        TestUnit* got = nullptr;
        pools->StartCoroutine(pools->GetAssetReferenceCoroutine<Unit>(AddressableGroupType::Game,
            std::make_shared<engine::AssetReferenceGameObject>(kZombieGuid),
            [&](Unit* unit) { got = dynamic_cast<TestUnit*>(unit); }));
        for (int i = 0; i < 5 && got == nullptr; ++i) engine.Step();
        return got;
    }

    FakeBattle battle;
    VelkoCore::ScopedSeam<IUnitBattleContext> installed{battle};
};

TEST_F(UnitTest, StartUpCreatesTheAttributesAndSubscribesTheOwnHandlersFirst)
{
    TestUnit* unit = MakeUnit();
    ASSERT_NE(unit->Health(), nullptr);
    ASSERT_NE(unit->Shield(), nullptr);
    ASSERT_NE(unit->Energy(), nullptr);
    EXPECT_FALSE(unit->IsAlive());
    EXPECT_EQ(unit->PreReceiveDamageEvent.listenerCount(), 1u);
    EXPECT_EQ(unit->DeathEvent.listenerCount(), 1u);
    EXPECT_TRUE(unit->AutoCast());
    EXPECT_TRUE(unit->ShowHealthBarInfo);
    EXPECT_FALSE(unit->CanDropLoot);
    EXPECT_EQ(unit->HeadTransform.get(), unit->transform());
    EXPECT_FALSE(unit->OutOfCombat()) << "a new unit is never out of combat before its first fight";

    unit->DeathEvent.Invoke(nullptr);
    ASSERT_EQ(unit->deaths.size(), 1u) << "the death handling listens to the death event";
}

TEST_F(UnitTest, ReleasingALivingUnitFilesItAsDeadWithoutATeamDeath)
{
    int died = 0;
    auto counting = teams->EnemyTeam()->UnitDiedEvent.Subscribe([&](Unit*) { ++died; });
    TestUnit* unit = Spawned(teams->EnemyTeam());
    ASSERT_TRUE(unit->IsAlive());

    unit->Release();
    EXPECT_EQ(died, 0) << "a unit put away has not died";
    EXPECT_FALSE(unit->IsAlive());
    EXPECT_FALSE(unit->IsClaimed());
    EXPECT_FALSE(unit->gameObject()->activeSelf());
    EXPECT_EQ(unit->transform()->parent(), pools->transform());
    EXPECT_TRUE(teams->EnemyTeam()->AliveUnits.empty());
    EXPECT_EQ(teams->EnemyTeam()->DeadUnits.size(), 1u);
    EXPECT_TRUE(teams->GetEnemies(nullptr).empty());

    unit->Respawn(glm::vec3(1, 0, 0), glm::quat(1, 0, 0, 0));
    unit->Health()->SetValue(0);
    EXPECT_EQ(died, 1) << "a real death still raises it";
}

TEST_F(UnitTest, RespawnResetsWhatItResetsAndKeepsTheRest)
{
    TestUnit* unit = Spawned(teams->EnemyTeam());
    auto* ability = unit->gameObject()->AddComponent<FakeAbility>();
    unit->Abilities.emplace_back(ability);
    unit->BonusUnitStats.MaxHealth = 50;
    unit->Health()->SetValue(10);
    unit->CanDropLoot = false;
    unit->CanDropExp = false;
    unit->ShowHealthBarInfo = false;
    unit->AttributeType = UnitAttributeType::Red;
    unit->TalentValueBoosts["boost"] = TalentValueData{1, 2, 3, BoostType::Flat, "boost"};
    auto character = unit->CharacterData;
    unit->Level = 7;
    int respawnEvents = 0;
    auto listening = unit->RespawnEvent.Subscribe([&] { ++respawnEvents; });
    battle.squadDimension = true;

    const glm::quat tilted = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) *
                             glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
    unit->Respawn(glm::vec3(3, 0, 4), tilted);

    EXPECT_EQ(unit->BonusUnitStats, UnitStatsData{});
    EXPECT_EQ(unit->Health()->Value(), 100) << "fresh stats and full health";
    EXPECT_EQ(unit->Shield()->Value(), 20);
    EXPECT_TRUE(unit->CanDropLoot);
    EXPECT_FALSE(unit->CanDropExp) << "no experience in the squad-dimension mode";
    EXPECT_TRUE(unit->ShowHealthBarInfo);
    EXPECT_EQ(unit->LastSpawnPosition, glm::vec3(3, 0, 4));
    EXPECT_EQ(unit->LastTransformPosition, glm::vec3(3, 0, 4));
    const glm::vec3 forward = unit->transform()->rotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.y, 0, 1e-5) << "only the turn about the vertical axis is kept";
    EXPECT_NEAR(forward.x, 1, 1e-5);
    EXPECT_EQ(ability->startCooldowns, 1);
    EXPECT_EQ(respawnEvents, 1);
    EXPECT_EQ(battle.barSetUps, 2);
    auto* behavior = unit->Behavior();
    EXPECT_EQ(behavior, nullptr) << "this unit has no behaviour";

    EXPECT_EQ(unit->AttributeType, UnitAttributeType::Red);
    EXPECT_EQ(unit->TalentValueBoosts.size(), 1u);
    EXPECT_EQ(unit->CharacterData, character);
    EXPECT_EQ(unit->Level, 7) << "no stage loaded: no level scaling";
    EXPECT_EQ(unit->Team(), teams->EnemyTeam());
}

TEST_F(UnitTest, RespawnScalesNonHeroUnitsByTheStageLevel)
{
    levels->HealthScaleNew = AnimationCurve{{{0, 2, 0, 0}}};
    levels->DamageScaleNew = AnimationCurve{{{0, 3, 0, 0}}};
    levels->ArmorScaleNew = AnimationCurve{{{0, 40, 0, 0}}};
    configuration->Unit->UnitDataList[0].Value.Data.CustomHealthScale = AnimationCurve{{{0, 0.5f, 0, 0}}};
    battle.level = 5;
    TestUnit* unit = Spawned();
    EXPECT_EQ(unit->Level, 5);
    EXPECT_EQ(unit->ParagonLevel, 0);
    EXPECT_FLOAT_EQ(unit->BaseHealthScale, 2 * 0.5f * 5);
    EXPECT_FLOAT_EQ(unit->BaseDamageScale, 3 * 5);
    EXPECT_FLOAT_EQ(unit->ArmorFromCurve, 40);
}

TEST_F(UnitTest, PooledUnitsAreReusedWithoutLeftovers)
{
    TestUnit* unit = Claim();
    ASSERT_NE(unit, nullptr);
    auto* behavior = unit->GetComponent<FakeBehavior>();
    ASSERT_NE(behavior, nullptr);
    EXPECT_EQ(behavior->instantiated, 1);
    EXPECT_TRUE(unit->IsClaimed());
    EXPECT_EQ(unit->FriendlyName(), "Zombie") << "design data found by the template GUID";

    unit->SetTeam(teams->EnemyTeam());
    unit->Respawn(glm::vec3(2, 0, 0), glm::quat(1, 0, 0, 0));
    unit->Health()->SetValue(40);
    unit->BonusUnitStats.Armor = 9;
    unit->CurrentGlobalSpellCooldownTime = 5;
    unit->EncounteredCombatInThisWave = true;
    unit->OnPostFire();

    pools->GetAssetReferencePool(AddressableGroupType::Game, unit->AssetReferenceGameObject())->Release(unit);
    EXPECT_EQ(unit->CurrentGlobalSpellCooldownTime, 0);
    EXPECT_FALSE(unit->EncounteredCombatInThisWave);

    TestUnit* again = Claim();
    ASSERT_EQ(again, unit) << "the idle unit is handed out again";
    again->SetTeam(teams->EnemyTeam());
    again->Respawn(glm::vec3(0, 0, 5), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(again->Health()->Value(), 100);
    EXPECT_EQ(again->BonusUnitStats, UnitStatsData{});
    EXPECT_FALSE(again->OutOfCombat()) << "no combat time from the last battle";
    EXPECT_EQ(teams->EnemyTeam()->AliveUnits.size(), 1u);
    EXPECT_TRUE(teams->EnemyTeam()->DeadUnits.empty());
    EXPECT_EQ(behavior->respawns, 2);
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::None);
    EXPECT_EQ(unit->PreReceiveDamageEvent.listenerCount(), 1u) << "start-up ran once";
}

TEST_F(UnitTest, TheFrameUpdateRegeneratesCountsDownAndRunsTheBehaviour)
{
    TestUnit* unit = Spawned();
    auto* behavior = unit->gameObject()->AddComponent<FakeBehavior>();
    unit->Health()->SetValue(50);
    unit->Health()->SetCanUpdate(true);
    unit->CurrentGlobalSpellCooldownTime = 0.5f;
    std::vector<bool> moves;
    auto listening = unit->MoveStateChangedEvent.Subscribe([&](bool moving) { moves.push_back(moving); });

    engine.Step(0.25);
    EXPECT_FLOAT_EQ(unit->Health()->Value(), 52.5f) << "10 per second";
    EXPECT_FLOAT_EQ(unit->CurrentGlobalSpellCooldownTime, 0.25f);
    EXPECT_EQ(behavior->updates, 1);
    EXPECT_EQ(moves, std::vector<bool>{false});

    behavior->velocity = glm::vec3(1, 0, 0);
    engine.Step(0.25);
    EXPECT_EQ(moves.back(), true);
    EXPECT_TRUE(unit->HasNotMoved(0));
    EXPECT_FALSE(unit->HasNotMoved(0.1f));

    behavior->SetUnitState(UnitState::Reload);
    engine.Step(0.25);
    EXPECT_EQ(behavior->updates, 2) << "states from 1000 up pause the behaviour";
}

TEST_F(UnitTest, WhileAnAbilityIsActiveTheCachedPositionsStayFrozen)
{
    TestUnit* unit = Spawned();
    auto* ability = unit->gameObject()->AddComponent<FakeAbility>();
    unit->transform()->SetPosition(glm::vec3(1, 0, 0));
    engine.Step();
    EXPECT_EQ(unit->LastTransformPosition, glm::vec3(1, 0, 0));
    unit->CurrentActiveAbility = engine::Ref<UnitAbility>(ability);
    unit->transform()->SetPosition(glm::vec3(2, 0, 0));
    engine.Step();
    EXPECT_EQ(unit->LastTransformPosition, glm::vec3(1, 0, 0));
    EXPECT_EQ(unit->LastHeadTransformPosition, glm::vec3(1, 0, 0));
    EXPECT_EQ(unit->LastUpperChestTransformPosition, glm::vec3(2, 0, 0)) << "the chest keeps following";

    unit->AnimationFireProjectile();
    unit->AnimationEndTime();
    EXPECT_EQ(ability->fired, 1);
    EXPECT_EQ(ability->ended, 1);
    unit->CurrentActiveAbility = nullptr;
    unit->AnimationFireProjectile();
    EXPECT_EQ(ability->fired, 1) << "nothing without an active ability";
}

TEST_F(UnitTest, AUnitUnderTheMapIsKilledWithLootAndWithoutTexts)
{
    TestUnit* unit = Spawned();
    unit->CanDropLoot = false;
    unit->transform()->SetPosition(glm::vec3(0, -60, 0));
    engine.Step();
    ASSERT_EQ(unit->deaths.size(), 1u);
    EXPECT_EQ(unit->deaths[0].killer, nullptr);
    EXPECT_TRUE(unit->deaths[0].loot);
    EXPECT_TRUE(unit->deaths[0].exp);
    EXPECT_FALSE(unit->deaths[0].info);
    EXPECT_FALSE(unit->CanDropLoot) << "the flags get their values back";
    EXPECT_TRUE(unit->ShowHealthBarInfo);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Unit under map.. Kill Unit"));
}

TEST_F(UnitTest, EnergyWaitsAfterACastOtherThanTheDefaultAttack)
{
    TestUnit* unit = Spawned();
    unit->Energy()->SetAutoUpdateStartDelay(2);
    auto* weapon = unit->gameObject()->AddComponent<FakeAbility>();
    weapon->SetIsDefaultWeaponAbility(true);
    auto* skill = unit->gameObject()->AddComponent<FakeAbility>();
    unit->PreCastAbilityEvent.Invoke(weapon);
    EXPECT_EQ(unit->Energy()->StartDelay(), 0);
    unit->PreCastAbilityEvent.Invoke(skill);
    EXPECT_EQ(unit->Energy()->StartDelay(), 2);
}

TEST_F(UnitTest, OutOfCombatFollowsTheLastShotInGameTime)
{
    TestUnit* unit = Spawned();
    unit->OnPostFire();
    EXPECT_FALSE(unit->OutOfCombat());
    unit->EncounteredCombatInThisWave = false;
    engine.StepFrames(2, 1.6);
    EXPECT_TRUE(unit->OutOfCombat()) << "3 s after the last shot";
}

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
    unit->TalentActions.push_back(nullptr);
    auto* ability = unit->gameObject()->AddComponent<FakeAbility>();
    unit->Abilities.emplace_back(ability);
    unit->DefaultAbility = engine::Ref<UnitAbility>(ability);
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
    unit->UnitWeapon().RangeBonus = 0.5f;
    EXPECT_FLOAT_EQ(unit->AttackRange(), 6);
    unit->CharacterData->CharacterName = "Mira";
    EXPECT_EQ(unit->FriendlyName(), "Mira");
    EXPECT_EQ(unit->TotalLevel(), 1);

    unit->Level = 12;
    EXPECT_EQ(unit->AverageGearLevel(), 12) << "no items: the level";
    TestUnit* geared = Spawned();
    auto item = [](int level, int powerUp) {
        auto i = std::make_shared<ItemData>();
        i->ItemLevel = level;
        i->PowerUpItemLevel = powerUp;
        return i;
    };
    geared->CharacterData->OverrideEquippedItems[ItemTypes::Body] = item(10, 1);
    geared->CharacterData->OverrideEquippedItems[ItemTypes::Helmet] = item(4, 0);
    geared->CharacterData->OverrideEquippedItems[ItemTypes::Barrel] = nullptr;
    EXPECT_EQ(geared->AverageGearLevel(), 7) << "(11 + 4) / 2 truncated";
    geared->CharacterData->OverrideEquippedItems.clear();
    EXPECT_EQ(geared->AverageGearLevel(), 7) << "computed once";

    TestUnit* other = Spawned();
    other->transform()->SetPosition(glm::vec3(0, 0, 0));
    unit->LastTransformPosition = glm::vec3(-5, 3, 0);
    other->LookAt(unit);
    const glm::vec3 forward = other->transform()->rotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, -1, 1e-5);
    EXPECT_NEAR(forward.y, 0, 1e-5);
    other->LookAt(nullptr);
}

}  // namespace
}  // namespace Valdrenn::testing

namespace Valdrenn::testing {
namespace {

class FakeSlotAbility : public UnitAbility {
public:
    std::int32_t id = 0;
    bool hidden = false;
    std::int32_t SpellId() const override { return id; }
    bool HideFromSkillSlot() const override { return hidden; }
};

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
    PlayerSaveData::DestroyInstance();
}

}  // namespace
}  // namespace Valdrenn::testing

namespace Valdrenn::testing {
namespace {

TEST_F(UnitTest, OutOfCombatRegenerationUsesTheDesignMultiplierWhenAutoCastIsOff)
{
    configuration->Game->HealthRegenOutOfCombatMultiplier = 3;
    configuration->Game->EnergyRegenOutOfCombatMultiplier = 2;
    configuration->Game->OutOfCombatTime = 1;
    TestUnit* unit = Spawned();
    unit->Health()->SetValue(10);
    unit->Energy()->SetValue(10);
    unit->Health()->SetCanUpdate(true);
    unit->Energy()->SetCanUpdate(true);
    unit->OnPostFire();
    unit->EncounteredCombatInThisWave = false;

    engine.Step(0.5);
    EXPECT_FLOAT_EQ(unit->Health()->Value(), 15) << "in combat: 10 per second";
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
    EXPECT_FLOAT_EQ(stats.GetArmorMitigation(attacker, 20, 50), 0.0f) << "40 - 20 - 20 leaves none";

    attacker->Level = 0;
    EXPECT_FLOAT_EQ(stats.GetArmorMitigation(attacker, 0, 0), 40.0f / (40 + 12.4f)) << "level 0 counts as 1";
    stats.MaxHealth = 80;
    EXPECT_TRUE(std::isfinite(stats.EffectiveHealth()));

    configuration->Game->ArmorStageLevelStep = 0;
    EXPECT_EQ(stats.GetArmorMitigation(attacker, 0, 0), 0) << "unusable constants give no mitigation, not NaN";
}

}  // namespace
}  // namespace Valdrenn::testing
