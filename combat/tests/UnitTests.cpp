/*
 * Takes a single unit through start-up, spawning, death, respawn and pooling, and checks its
 * attributes, events, flags and team lists along the way. A test gets its unit from MakeUnit
 * (started but not yet alive), Spawned (alive) or Claim (from the pool), then changes it directly
 * or raises its events. Regeneration, cooldowns and cached positions advance when the test steps
 * the engine. Stage level and scaling curves must be set before Spawned, because the unit's level
 * and scales are already fixed when it returns.
 */
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/ObjectPoolManager.h"
#include "combat/testing/DriverState.h"
#include "combat/testing/UnitFixture.h"

namespace Valdrenn::testing {
namespace {

TEST_F(UnitTest, StartUpCreatesTheAttributesAndSubscribesTheOwnHandlersFirst)
{
    TestUnit* unit = MakeUnit();
    ASSERT_NE(unit->Health(), nullptr);
    ASSERT_NE(unit->Shield(), nullptr);
    ASSERT_NE(unit->Energy(), nullptr);
    EXPECT_FALSE(unit->IsAlive());
    // A count of one on both events is the unit's own handler, present before a test has
    // subscribed anything.
    EXPECT_EQ(unit->PreReceiveDamageEvent.listenerCount(), 1u);
    EXPECT_EQ(unit->DeathEvent.listenerCount(), 1u);
    EXPECT_TRUE(unit->AutoCast());
    EXPECT_TRUE(unit->ShowHealthBarInfo);
    EXPECT_FALSE(unit->CanDropLoot);
    EXPECT_EQ(unit->HeadTransform.get(), unit->transform());
    EXPECT_FALSE(unit->OutOfCombat()) << "a new unit is never out of combat before its first fight";

    // Raising the event by hand, with no killer and without touching health, shows that the death
    // handling hangs on the event itself.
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
    // Release moves the unit from the alive list to the dead list, the same filing a death gives,
    // but UnitDiedEvent stays silent.
    EXPECT_EQ(died, 0) << "a unit put away has not died";
    EXPECT_FALSE(unit->IsAlive());
    EXPECT_FALSE(unit->IsClaimed());
    EXPECT_FALSE(unit->gameObject()->activeSelf());
    EXPECT_EQ(unit->transform()->parent(), pools->transform());
    EXPECT_TRUE(teams->EnemyTeam()->AliveUnits.empty());
    EXPECT_EQ(teams->EnemyTeam()->DeadUnits.size(), 1u);
    EXPECT_TRUE(teams->GetEnemies(nullptr).empty());

    // The same unit is brought back and its health set to 0, so the counter going from 0 to 1 also
    // proves that the listener was working during the release.
    unit->Respawn(glm::vec3(1, 0, 0), glm::quat(1, 0, 0, 0));
    unit->Health()->SetValue(0);
    EXPECT_EQ(died, 1) << "a real death still raises it";
}

TEST_F(UnitTest, RespawnResetsWhatItResetsAndKeepsTheRest)
{
    TestUnit* unit = Spawned(teams->EnemyTeam());
    auto* ability = unit->gameObject()->AddComponent<FakeAbility>();
    unit->Abilities.emplace_back(ability);
    // Bonus stats, health and flags are moved away from their spawn values first; otherwise the
    // checks after Respawn would pass even if it reset nothing.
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
    // The mode changes after the first spawn and before Respawn, which is where the experience
    // flag is decided.
    driver.SetGameMode(GameMode::SquadDimension);

    // The right-hand factor applies first: the 30 degree pitch tips forward (0,0,1) to about
    // (0,-0.5,0.87), and the 90 degree turn then makes it (0.87,-0.5,0). With the pitch dropped,
    // forward is (1,0,0), which is what the checks below expect.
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
    // One set-up belongs to the spawn inside Spawned and one to the Respawn above; respawnEvents
    // is 1 because its listener came after the first spawn.
    EXPECT_EQ(battle.barSetUps, 2);
    auto* behavior = unit->Behavior();
    EXPECT_EQ(behavior, nullptr) << "this unit has no behaviour";

    // From here on the checks cover what a respawn must leave alone: attribute type, talent
    // boosts, character data, level and team.
    EXPECT_EQ(unit->AttributeType, UnitAttributeType::Red);
    EXPECT_EQ(unit->TalentValueBoosts.size(), 1u);
    EXPECT_EQ(unit->CharacterData, character);
    EXPECT_EQ(unit->Level, 7) << "no stage loaded: no level scaling";
    EXPECT_EQ(unit->Team(), teams->EnemyTeam());
}

TEST_F(UnitTest, RespawnScalesNonHeroUnitsByTheStageLevel)
{
    // A curve with a single key gives that key's value at whatever time it is read, so the
    // expected scales do not depend on where the level falls on the curve.
    levels->HealthScaleNew = AnimationCurve{{{0, 2, 0, 0}}};
    levels->DamageScaleNew = AnimationCurve{{{0, 3, 0, 0}}};
    levels->ArmorScaleNew = AnimationCurve{{{0, 40, 0, 0}}};
    // The unit's own health curve from the design data is a further factor on top of the stage
    // curve.
    configuration->Unit->UnitDataList[0].Value.Data.CustomHealthScale = AnimationCurve{{{0, 0.5f, 0, 0}}};
    driver.SetStageLevel(5);
    TestUnit* unit = Spawned();
    EXPECT_EQ(unit->Level, 5);
    EXPECT_EQ(unit->ParagonLevel, 0);
    // Health and damage are multiplied by the level, 2 * 0.5 * 5 = 5 and 3 * 5 = 15, while armor
    // takes the curve value of 40 as it is.
    EXPECT_FLOAT_EQ(unit->BaseHealthScale, 2 * 0.5f * 5);
    EXPECT_FLOAT_EQ(unit->BaseDamageScale, 3 * 5);
    EXPECT_FLOAT_EQ(unit->ArmorFromCurve, 40);
}

TEST_F(UnitTest, ScalingCurvesWithoutKeysKeepTheirScale)
{
    struct Case {
        const char* name;
        bool healthKeys;
        bool damageKeys;
        float health;
        float damage;
    };
    // A curve without keys leaves its scale at 1, with no level factor either, and does not affect
    // the other one: without health keys, health stays 1 while damage is still 3 * 5 = 15.
    const Case cases[] = {
        {"no health keys", false, true, 1.0f, 3.0f * 5},
        {"no damage keys", true, false, 2.0f * 5, 1.0f},
        {"no keys at all", false, false, 1.0f, 1.0f},
    };
    driver.SetStageLevel(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        levels->HealthScaleNew = c.healthKeys ? AnimationCurve{{{0, 2, 0, 0}}} : AnimationCurve{};
        levels->DamageScaleNew = c.damageKeys ? AnimationCurve{{{0, 3, 0, 0}}} : AnimationCurve{};
        // The curves are replaced before a new unit is spawned, since the scales are worked out
        // during the spawn.
        TestUnit* unit = Spawned();
        EXPECT_EQ(unit->Level, 5);
        EXPECT_FLOAT_EQ(unit->BaseHealthScale, c.health) << "an empty curve never gives 0 health";
        EXPECT_FLOAT_EQ(unit->BaseDamageScale, c.damage);
    }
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
    // The unit is dirtied in several ways, so that a value surviving the trip through the pool
    // shows up after the second claim.
    unit->Health()->SetValue(40);
    unit->BonusUnitStats.Armor = 9;
    unit->CurrentGlobalSpellCooldownTime = 5;
    unit->EncounteredCombatInThisWave = true;
    unit->OnPostFire();

    pools->GetAssetReferencePool(AddressableGroupType::Game, unit->AssetReferenceGameObject())->Release(unit);
    // These two are cleared by the release itself, before the next Respawn.
    EXPECT_EQ(unit->CurrentGlobalSpellCooldownTime, 0);
    EXPECT_FALSE(unit->EncounteredCombatInThisWave);

    TestUnit* again = Claim();
    ASSERT_EQ(again, unit) << "the idle unit is handed out again";
    again->SetTeam(teams->EnemyTeam());
    again->Respawn(glm::vec3(0, 0, 5), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(again->Health()->Value(), 100);
    EXPECT_EQ(again->BonusUnitStats, UnitStatsData{});
    EXPECT_FALSE(again->OutOfCombat()) << "no combat time from the last battle";
    // Coming back moves the unit out of the dead list, so it is neither listed twice nor counted
    // as both dead and alive.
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
    // Regeneration has to be switched on for the attribute; at 10 per second a step of 0.25 s adds
    // 2.5 to the 50 set above.
    unit->Health()->SetCanUpdate(true);
    unit->CurrentGlobalSpellCooldownTime = 0.5f;
    std::vector<bool> moves;
    auto listening = unit->MoveStateChangedEvent.Subscribe([&](bool moving) { moves.push_back(moving); });

    engine.Step(0.25);
    EXPECT_FLOAT_EQ(unit->Health()->Value(), 52.5f) << "10 per second";
    EXPECT_FLOAT_EQ(unit->CurrentGlobalSpellCooldownTime, 0.25f);
    EXPECT_EQ(behavior->updates, 1);
    // The first frame reports standing still once, although nothing changed, so a listener learns
    // the starting state.
    EXPECT_EQ(moves, std::vector<bool>{false});

    behavior->velocity = glm::vec3(1, 0, 0);
    engine.Step(0.25);
    EXPECT_EQ(moves.back(), true);
    // The argument is a duration: a unit that moved in this frame has been still for 0 s, which
    // satisfies 0 but not 0.1.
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
    // From now on the body and head positions keep the values of the last frame without an active
    // ability.
    unit->CurrentActiveAbility = engine::Ref<UnitAbility>(ability);
    unit->transform()->SetPosition(glm::vec3(2, 0, 0));
    engine.Step();
    EXPECT_EQ(unit->LastTransformPosition, glm::vec3(1, 0, 0));
    EXPECT_EQ(unit->LastHeadTransformPosition, glm::vec3(1, 0, 0));
    EXPECT_EQ(unit->LastUpperChestTransformPosition, glm::vec3(2, 0, 0)) << "the chest keeps following";

    // The animation callbacks are passed on to the active ability, and do nothing once it is null.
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
    // Loot is switched off beforehand to show that the kill forces it on for the death handling
    // and then restores false; the info flag goes the other way, off during the death and true
    // again afterwards.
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
    // This flag is the one difference between the two abilities, so it alone decides whether a
    // cast starts the 2 s wait.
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
    // With the wave flag cleared by hand, the result rests on the time since the shot.
    unit->EncounteredCombatInThisWave = false;
    // Two frames of 1.6 s make 3.2 s, just past the 3 s limit; a single frame would fall short.
    engine.StepFrames(2, 1.6);
    EXPECT_TRUE(unit->OutOfCombat()) << "3 s after the last shot";
}

}  // namespace
}  // namespace Valdrenn::testing
