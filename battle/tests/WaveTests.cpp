// One wave at a time on a loaded code-built stage: joining a team, spawn
// placement, spawning by kind, the loss rules, each kind's completion, the
// close of a wave and the event horde.
#include "battle/testing/StageWorld.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/ObjectPoolManager.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/BossSpawnInfo.h"
#include "battle/CollectTarget.h"
#include "battle/CollectTargetData.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/Wave.h"
#include "combat/behaviour/Team.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/hero/Hero.h"
#include "combat/units/SpawnInfo.h"
#include "combat/units/Unit.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "app/GameCamera.h"
#include "platform/engine/GameObject.h"
#include "platform/media/PlayableDirector.h"
#include "platform/engine/Transform.h"
#include "progression/stages/Stage.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <limits>

namespace Valdrenn::testing {
namespace {

// Counts the calls of `Init` and replaces the one in `Unit` without calling it. Whatever a test
// needs from initialisation, such as a maximum health, it has to set itself.
class CountingUnit final : public Unit {
public:
    void Init() override { ++inits; }
    int inits = 0;
};

// Fixture for single waves: the stage is loaded in the constructor, but no test starts the battle.
// Each test spawns, runs or closes a wave itself and so decides how far it has got when it looks.
// The accessors return references and need the map, the hero and the teams to exist.
class Waves : public ::testing::Test {
protected:
    static StageWorld::Options Options()
    {
        StageWorld::Options options;
        options.objective = false;
        options.zombiesPerWave = 6;
        options.waveRadius = 3.0f;
        return options;
    }
    Waves() : world(Options())
    {
        // EXPECT and not ASSERT: a fatal assertion returns from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
        world.Step(2);
    }

    Map& TheMap() { return *world.Levels().CurrentMap; }
    Wave& WaveAt(std::size_t i) { return *TheMap().Waves[i]; }
    Hero& TheHero() { return *GameManager::Instance()->PlayerHero; }
    Team& Players() { return *TeamManager::Instance()->PlayerTeam(); }
    Team& Enemies() { return *TeamManager::Instance()->EnemyTeam(); }
    GameManagerData::GameGroup& Game() { return *world.Data().GameManager()->Game; }
    // Skips empty entries and units that are dead but still listed, so the result can be lower
    // than the size of `AliveUnits`.
    int AliveEnemies()
    {
        int n = 0;
        for (const auto& unit : Enemies().AliveUnits) n += unit && unit->IsAlive() ? 1 : 0;
        return n;
    }
    // Runs `routine` on the driver to its end within `budget` frames.
    bool Run(engine::Routine routine, int budget = 300)
    {
        // The routine is moved into the driver, which runs it up to its first wait right away; the
        // frames after that carry it on.
        const engine::Coroutine handle = world.Levels().StartCoroutine(std::move(routine));
        for (int i = 0; i < budget && handle && handle.running(); ++i) world.Step();
        // True when the routine finished or left no handle to wait for, false when the budget (300
        // frames are 10 s) ran out first. Callers assert the result, so a wave that hangs fails
        // instead of looping forever.
        return !(handle && handle.running());
    }
    // The hero stands aside: it neither fights nor moves.
    void HeroAside()
    {
        // With its automatic behaviour on, the hero would kill enemies during the steps and upset
        // the exact counts.
        TheHero().SetAutoCast(false);
        TheHero().SetAutoMove(false);
    }
    void KillEnemies()
    {
        // Works on a copy, because a killed unit leaves the alive list and would change it under
        // the loop.
        const auto alive = Enemies().AliveUnits;
        for (const auto& unit : alive) {
            if (unit) unit->Kill(false, false, false);
        }
    }

    StageWorld world;
};

TEST_F(Waves, AUnitIsInitialisedOnlyTheFirstTimeItJoinsATeam)
{
    // Set before the unit joins, since it takes over the attribute type of the stage on joining.
    TheMap().CurrentStage->AttributeType = UnitAttributeType::Red;
    auto* unit = engine::GameObject::Create("Ally")->AddComponent<CountingUnit>();
    Wave::SetUnit(&WaveAt(0), *unit, TeamManager::Instance()->PlayerTeam());
    EXPECT_EQ(unit->inits, 1);
    EXPECT_EQ(unit->Team(), TeamManager::Instance()->PlayerTeam());
    EXPECT_EQ(unit->gameObject()->name(), "[Team1] Active: " + unit->FriendlyName());
    EXPECT_EQ(unit->AttributeType, UnitAttributeType::Red) << "the stage's attribute type";
    // Given a value that differs from the stage's, so the second join would show if it overwrote
    // the type with Red.
    unit->AttributeType = UnitAttributeType::Blue;
    Wave::SetUnit(&WaveAt(0), *unit, TeamManager::Instance()->EnemyTeam());
    EXPECT_EQ(unit->inits, 1) << "a unit moved between teams is not initialised again";
    EXPECT_EQ(unit->Team(), TeamManager::Instance()->EnemyTeam());
    // `rfind` with position 0 matches only at the very start of the name, so this is a prefix
    // test: the old team's prefix has to be gone, not just followed by the new one.
    EXPECT_EQ(unit->gameObject()->name().rfind("[Team2] Active: ", 0), 0u);
    EXPECT_EQ(unit->AttributeType, UnitAttributeType::Blue) << "an own attribute type stays";
}

TEST_F(Waves, SpawnsAreKeptAwayFromTheHero)
{
    Game().MinimumSpawnDistance = 6.0f;
    const glm::vec3 hero = TheHero().transform()->position();
    // Placement is checked against the hero's current position, so the remembered position has to
    // have caught up with it first.
    ASSERT_LT(glm::distance(TheHero().LastTransformPosition, hero), 0.01f);

    // The point lies 2 units from the hero along x and the minimum is 6, so it moves out to about
    // hero + (6, 0, 0). The tolerance of 1 leaves room for the final ground point.
    const glm::vec3 pushed = Wave::GetBestSpawnPosition(hero + glm::vec3(2, 0, 0), std::nullopt);
    EXPECT_NEAR(glm::distance(pushed, hero), 6.0f, 1.0f) << "out to the spawn distance";
    EXPECT_GT(pushed.x - hero.x, 4.0f) << "along the line from the hero through the point";

    const glm::vec3 far = hero + glm::vec3(0, 0, 10);
    EXPECT_EQ(Wave::GetBestSpawnPosition(far, std::nullopt), far) << "a far point is kept as it is";

    // A point exactly on the hero gives no direction to push along, so a fixed direction has to
    // take over; the check on z shows that it is forward.
    const glm::vec3 onHero = Wave::GetBestSpawnPosition(hero, std::nullopt);
    EXPECT_GE(glm::distance(onHero, hero), 6.0f - 0.01f);
    EXPECT_GT(onHero.z - hero.z, 4.0f) << "the zero direction fails; forward is next";

    // The override replaces the configured 6 units for this call: from 2 units away the point
    // moves out to only about 3.
    const glm::vec3 overridden = Wave::GetBestSpawnPosition(hero + glm::vec3(2, 0, 0), 3.0f);
    EXPECT_NEAR(glm::distance(overridden, hero), 3.0f, 1.0f);

    glm::vec3 ground;
    // The point is refused at 1 unit from the hero, yet the output is written all the same.
    // Callers have to go by the return value and not by whether `ground` was filled.
    EXPECT_FALSE(Wave::GetSpawnPosition(hero + glm::vec3(1, 0, 0), false, ground)) << "too close to the hero";
    EXPECT_NEAR(ground.y, 0.005f, 0.001f) << "the ground point raised a little";
    // With no ground below, the call also fails, and the output is the requested point without the
    // small lift.
    EXPECT_FALSE(Wave::GetSpawnPosition({100, 0, 100}, false, ground)) << "no ground there";
    EXPECT_EQ(ground, glm::vec3(100, 0, 100));
}

TEST_F(Waves, WithoutAPlayerHeroSpawnPlacementKeepsItsPoint)
{
    GameManager::Instance()->PlayerHero = nullptr;
    glm::vec3 ground;
    EXPECT_TRUE(Wave::GetSpawnPosition({3, 0, 3}, false, ground)) << "nobody to keep the spawn away from";
    EXPECT_EQ(Wave::GetBestSpawnPosition({3, 0, 3}, std::nullopt), glm::vec3(3, 0, 3));
    std::vector<Unit*> spawned;
    ASSERT_TRUE(Run(WaveAt(1).Spawn(1, WaveTypes::Enemies, [&](std::vector<Unit*> units) { spawned = units; })));
    ASSERT_FALSE(spawned.empty());
    const glm::vec3 centre = WaveAt(1).transform()->position();
    for (Unit* unit : spawned) {
        const glm::vec3 at = unit->transform()->position();
        // Distance on the ground plane only, so height does not count. The limit is the wave
        // radius of 3 plus 1.5 units of slack for placement.
        EXPECT_LE(std::hypot(at.x - centre.x, at.z - centre.z), 3.0f + 1.5f) << "in the spawn disc";
    }
}

TEST_F(Waves, SpawnEntriesDrawTheirCountAndRefuseAnUpsideDownRange)
{
    HeroAside();
    struct Case {
        glm::ivec2 amount;
        int low;
        int high;
        bool logged;
    };
    // The lower end is included and the upper end is not, except that equal ends give that number:
    // {2, 2} draws 2, {1, 3} draws 1 or 2. {3, 1} is refused with an error and spawns nothing.
    for (const Case& c : std::vector<Case>{{{2, 2}, 2, 2, false}, {{1, 3}, 1, 2, false}, {{3, 1}, 0, 0, true}}) {
        // A reference into the stage's own list, so the changed amount is what the next `Spawn`
        // reads.
        SpawnInfo& entry = TheMap().CurrentStage->SpawnInfos.front();
        entry.Amount = c.amount;
        // Cleared once per case, so the check after the passes sees only messages of this range.
        world.Log().Clear();
        // The count is drawn at random, so several passes give a wrong upper end a chance to show.
        for (int pass = 0; pass < 6; ++pass) {
            std::vector<Unit*> spawned;
            bool called = false;
            ASSERT_TRUE(Run(WaveAt(1).Spawn(1, WaveTypes::Enemies, [&](std::vector<Unit*> units) {
                spawned = units;
                called = true;
            })));
            // The callback also runs when nothing was spawned, with an empty list. A caller can
            // wait for it even with a refused range.
            EXPECT_TRUE(called);
            EXPECT_GE(static_cast<int>(spawned.size()), c.low) << c.amount.x << "," << c.amount.y;
            EXPECT_LE(static_cast<int>(spawned.size()), c.high) << c.amount.x << "," << c.amount.y;
            for (Unit* unit : spawned) {
                EXPECT_EQ(unit->Team(), TeamManager::Instance()->EnemyTeam());
                unit->Kill(false, false, false);
            }
            world.Step(200);  // the bodies go back to the pool
        }
        EXPECT_EQ(world.Log().Contains(engine::LogType::Error, "nothing spawned"), c.logged);
    }
}

TEST_F(Waves, TheOnceOnlySpawnAndKindsOutsideTheTable)
{
    HeroAside();
    Wave& wave = WaveAt(1);
    // This overload remembers that it has spawned, unlike the one taking a callback, which the
    // range test runs repeatedly on the same wave.
    ASSERT_TRUE(Run(wave.Spawn(WaveTypes::Enemies)));
    EXPECT_EQ(AliveEnemies(), 6);
    ASSERT_TRUE(Run(wave.Spawn(WaveTypes::Enemies)));
    EXPECT_EQ(AliveEnemies(), 6) << "a second call spawns nothing";
    // `Cleanup` lifts the once-only mark but the enemies are still there. They are killed and
    // given 200 frames to go, so the 6 counted next can only be new ones.
    wave.Cleanup();
    KillEnemies();
    world.Step(200);
    ASSERT_TRUE(Run(wave.Spawn(WaveTypes::Enemies)));
    EXPECT_EQ(AliveEnemies(), 6) << "after Cleanup it spawns again";

    bool called = false;
    // A kind without a spawn rule ends the routine with an error and, in contrast to an empty
    // draw, without calling back.
    ASSERT_TRUE(Run(wave.Spawn(1, static_cast<WaveTypes>(99), [&](std::vector<Unit*>) { called = true; })));
    EXPECT_FALSE(called);
    EXPECT_TRUE(world.Log().Contains(engine::LogType::Error, "waveType (99)"));
}

TEST_F(Waves, TheLossRulesOverTeamStates)
{
    // Two plain player-team units stand for the hero and the escorted ally;
    // their health alone moves them between the alive and the dead list.
    TheHero().SetTeam(nullptr);
    const auto member = [&](const char* name) {
        auto* unit = engine::GameObject::Create(name)->AddComponent<CountingUnit>();
        Wave::SetUnit(&WaveAt(0), *unit, TeamManager::Instance()->PlayerTeam());
        // `CountingUnit` does no real initialisation, so the maximum has to be set before health
        // values are used.
        unit->UnitStats.MaxHealth = 100;
        return unit;
    };
    CountingUnit* leader = member("Leader");
    CountingUnit* ally = member("Ally");
    struct Case {
        bool leaderAlive;
        bool allyAlive;
        bool lost;        // without escort: the wave's rule, the early and the late check
        bool escortLost;  // escort: all three
    };
    // Without an escort the battle is lost only when nobody is left alive; with one, a single
    // death is enough. The second and third rows are where the two rules differ.
    const std::vector<Case> cases = {
        {true, true, false, false},
        {true, false, false, true},   // the escorted ally died: lost even with the hero alive
        {false, true, false, true},
        {false, false, true, true},
    };
    for (const Case& c : cases) {
        // Both units are reused by all rows, so each row sets both values: 0 puts a unit on the
        // dead list and 100 brings it back.
        leader->Health()->SetValue(c.leaderAlive ? 100.0f : 0.0f);
        ally->Health()->SetValue(c.allyAlive ? 100.0f : 0.0f);
        SCOPED_TRACE(std::to_string(c.leaderAlive) + std::to_string(c.allyAlive));
        EXPECT_EQ(Wave::LossRule(false), c.lost);
        EXPECT_EQ(LevelManager::EarlyLoss(false), c.lost);
        EXPECT_EQ(LevelManager::LateLoss(false), c.lost);
        EXPECT_EQ(Wave::LossRule(true), c.escortLost);
        EXPECT_EQ(LevelManager::EarlyLoss(true), c.escortLost);
        EXPECT_EQ(LevelManager::LateLoss(true), c.escortLost) << "the late check of an escort stage reads the dead list";
    }
}

TEST_F(Waves, AnEnemiesWaveEndsWhenTheBodiesHaveGoneBackToTheirPool)
{
    HeroAside();
    Wave& wave = WaveAt(1);
    ASSERT_TRUE(Run(wave.Spawn(1, WaveTypes::Enemies, {})));
    // Started by handle instead of through `Run`, because the test has to look at the wave between
    // its steps.
    const engine::Coroutine run = world.Levels().StartCoroutine(wave.StartWave());
    world.Step();
    EXPECT_TRUE(world.Levels().WaitForDeadUnits) << "bodies stay on the field while the kill is awaited";
    EXPECT_TRUE(world.ScreensConst().calls.back() == "GameMenu.StartObjective(Defeat enemies)");
    // One body stays claimed until it is put back by hand.
    Unit* kept = Enemies().AliveUnits.front().get();
    // With automatic release off, the body stays out of the pool after death. That also keeps the
    // raw pointer usable until the release by hand below.
    kept->AutoReleaseOnDeath = false;
    KillEnemies();
    world.Step(30);
    // The two conditions come one after the other: the kill is over, so the flag is down, but the
    // wave goes on until the last body is back.
    EXPECT_FALSE(world.Levels().WaitForDeadUnits);
    EXPECT_TRUE(run.running()) << "a dead body is still claimed";
    EXPECT_FALSE(Wave::BodiesCleared());
    // The pool is looked up by the unit's own group and asset reference, so the body goes back to
    // the pool it belongs to.
    ObjectPoolManager::Instance()->GetAssetReferencePool(kept->AssetGroupType(), kept->AssetReferenceGameObject())->Release(kept);
    world.Step(2);
    EXPECT_FALSE(run.running());
    EXPECT_TRUE(Wave::BodiesCleared());
}

TEST_F(Waves, ABossWaveWithoutElitesRunsItsKillActionOnceAndKillsTheRest)
{
    HeroAside();
    auto boss = std::make_shared<BossSpawnInfo>();
    // `Spawns` is optional and starts out empty, so the list has to be created before an entry can
    // be added.
    boss->Spawns.emplace();
    boss->Spawns->push_back(TheMap().CurrentStage->SpawnInfos.front());
    // The entry was copied, so the stage's own amount stays as it was. Equal ends make the draw
    // exactly 2.
    boss->Spawns->front().Amount = {2, 2};
    TheMap().CurrentBossSpawnInfo = boss;
    Wave& wave = WaveAt(2);
    ASSERT_TRUE(Run(wave.Spawn(1, WaveTypes::Boss, {})));
    EXPECT_EQ(AliveEnemies(), 2);
    int actions = 0;
    wave.BossKillAction = [&] { ++actions; };
    // No elite was spawned, so there is no boss to wait for. The hero stands aside, which means
    // that only the wave itself can have killed the two enemies by the end.
    ASSERT_TRUE(Run(wave.StartWave()));
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(wave.BossKillAction) << "cleared when the Boss wave ends";
    EXPECT_EQ(AliveEnemies(), 0) << "the normal enemies are killed";
}

TEST_F(Waves, ABossWaveSpawnsNothingInTheArena)
{
    auto boss = std::make_shared<BossSpawnInfo>();
    boss->Spawns.emplace();
    boss->Spawns->push_back(TheMap().CurrentStage->SpawnInfos.front());
    TheMap().CurrentBossSpawnInfo = boss;
    // The boss setup matches the previous test, so the game mode is what keeps the spawn from
    // happening. It is read from the map at spawn time, which is why setting it after the load is
    // enough.
    TheMap().GameMode = GameMode::Arena;
    ASSERT_TRUE(Run(WaveAt(2).Spawn(1, WaveTypes::Boss, {})));
    EXPECT_EQ(AliveEnemies(), 0);
}

TEST_F(Waves, CompletionOfFinishArenaAndCollectWaves)
{
    HeroAside();
    // Finish: any player-team unit within 3 units of the move target.
    Wave& finish = WaveAt(0);
    finish.WaveType = WaveTypes::Finish;
    const engine::Coroutine run = world.Levels().StartCoroutine(finish.StartWave());
    world.Step(5);
    EXPECT_TRUE(run.running());
    const glm::vec3 goal = finish.MoveTarget->position();
    // 2 units from the target is within the limit of 3, so the next frames have to end the wave.
    TheHero().transform()->SetPosition(goal + glm::vec3(2, 0, 0));
    world.Step(3);
    EXPECT_FALSE(run.running());

    // Arena without an opponent: the enemy team's own test decides.
    Wave& arena = WaveAt(1);
    arena.WaveType = WaveTypes::Arena;
    GameManager::Instance()->ArenaEnemyHero = nullptr;
    // Nothing has been spawned in this test, so the enemy team has nobody alive and 5 frames are
    // plenty.
    EXPECT_TRUE(Run(arena.StartWave(), 5)) << "no enemy alive: no wait";

    // A collect target holds the wave until the collection is complete.
    Wave& collect = WaveAt(2);
    // An Empty wave has no enemies to wait for, so any further waiting comes from the collect
    // target.
    collect.WaveType = WaveTypes::Empty;
    auto* target = engine::GameObject::Create("Target", collect.transform())->AddComponent<CollectTarget>();
    auto objective = std::make_shared<CollectTargetData>();
    objective->Amount = 1;
    objective->InteractionTimeTarget = 5;
    target->Initialize(objective);
    collect.CollectTarget = engine::Ref<CollectTarget>(target);
    const engine::Coroutine gated = world.Levels().StartCoroutine(collect.StartWave());
    world.Step(10);
    EXPECT_TRUE(gated.running());
    EXPECT_EQ(target->WavesStarted, 1);
    // Written directly to skip the interaction; reaching the required amount of 1 is what lets the
    // wave go.
    target->collectedAmount = 1;
    world.Step(2);
    EXPECT_FALSE(gated.running());
}

TEST_F(Waves, TheRunCallsDefeatOnALoss)
{
    HeroAside();
    Wave& wave = WaveAt(1);
    ASSERT_TRUE(Run(wave.Spawn(1, WaveTypes::Enemies, {})));
    const engine::Coroutine run = world.Levels().StartCoroutine(wave.StartWave());
    world.Step(2);
    TheHero().Kill(false, false, false);
    // The loss is noticed by the running wave, not by the kill itself, so it gets a few frames to
    // react.
    for (int i = 0; i < 10 && run.running(); ++i) world.Step();
    EXPECT_FALSE(run.running());
    const auto& calls = world.ScreensConst().calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "GameOverMenu.Defeat(lost)"), calls.end());
}

TEST_F(Waves, TheCloseHealsAndRefillsTheShieldsOutsideTheArena)
{
    Hero& hero = TheHero();
    struct Case {
        float healFactor;
        float shieldFactor;
        float health;
        float shield;
        float healthAfter;
        float shieldAfter;
        GameMode mode;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The factors are shares of the maximum: 100 + 0.25 * 800 = 300 health and 20 + 0.25 * 100 =
    // 45 shield. A shield of 90 would reach 115 and is capped at 100. Factors that are zero,
    // negative or not a number change nothing, nor does any factor in the arena.
    const std::vector<Case> cases = {
        {0.25f, 0.25f, 100, 20, 300, 45, GameMode::Story},
        {0.25f, 0.25f, 100, 90, 300, 100, GameMode::Story},
        {0.0f, 0.0f, 100, 20, 100, 20, GameMode::Story},
        {nan, nan, 100, 20, 100, 20, GameMode::Story},
        {-1.0f, -1.0f, 100, 20, 100, 20, GameMode::Story},
        {0.25f, 0.25f, 100, 20, 100, 20, GameMode::Arena},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.healFactor) + " " + std::to_string(static_cast<int>(c.mode)));
        Game().HealFactorPerWave = c.healFactor;
        Game().ShieldFactorPerWave = c.shieldFactor;
        TheMap().GameMode = c.mode;
        // Maximums and values are set for each case, because all cases share one hero and each
        // close changes it.
        hero.UnitStats.MaxHealth = 800;
        hero.UnitStats.MaxShield = 100;
        hero.Health()->SetValue(c.health);
        hero.Shield()->SetValue(c.shield);
        ASSERT_TRUE(Run(WaveAt(1).WaveCompleted()));
        EXPECT_NEAR(hero.Health()->Value(), c.healthAfter, 0.5f);
        EXPECT_NEAR(hero.Shield()->Value(), c.shieldAfter, 0.01f);
    }
    // A shield above its maximum is left alone.
    hero.Shield()->SetValue(100);
    hero.UnitStats.MaxShield = 80;
    world.Levels().UpdateShield(hero);
    EXPECT_EQ(hero.Shield()->Value(), 100);
}

TEST_F(Waves, TheEventHordeKeepsThreeAliveUntilSixWereSpawned)
{
    HeroAside();
    Wave& wave = WaveAt(1);
    // At most 3 are alive at once and 6 are spawned in all. The count goes 3, then 5 after two
    // kills, then 6 after three more, when only one is still owed; its death brings the victory.
    wave.MaxEnemies = 6;
    wave.ActiveEnemiesAtOnce = 3;
    int victories = 0;
    int defeats = 0;
    wave.StartEvent(Wave::EventTypes::Horde, [&] { ++victories; }, [&] { ++defeats; });
    world.Step(5);
    EXPECT_EQ(wave.SpawnedEnemies, 3);
    EXPECT_EQ(AliveEnemies(), 3);
    // A copy, so index 1 still names the second enemy after the first has been killed and taken
    // off the alive list.
    const auto first = Enemies().AliveUnits;
    first[0]->Kill(false, false, false);
    first[1]->Kill(false, false, false);
    // The horde is topped up over time and not in the frame of the kill, hence the 45 frames (1.5
    // s).
    world.Step(45);
    EXPECT_EQ(wave.SpawnedEnemies, 5) << "topped up to three alive";
    EXPECT_EQ(AliveEnemies(), 3);
    KillEnemies();
    // Three places are free but only 6 - 5 = 1 enemy may still come, so the total stops at 6.
    world.Step(45);
    EXPECT_EQ(wave.SpawnedEnemies, 6) << "never more than MaxEnemies";
    EXPECT_EQ(victories, 0) << "the last enemy still lives";
    KillEnemies();
    world.Step(45);
    EXPECT_EQ(victories, 1);
    EXPECT_EQ(defeats, 0);
    EXPECT_FALSE(wave.EventCoroutine.running());
}

TEST_F(Waves, WaveByOffsetIsClampedToTheList)
{
    EXPECT_EQ(Wave::GetWaveByOffset(&WaveAt(0), -1), &WaveAt(0));
    // Index 1 + 5 = 6 lies past the end and becomes 2, the last wave; in the case above, 0 - 1
    // becomes 0.
    EXPECT_EQ(Wave::GetWaveByOffset(&WaveAt(1), 5), &WaveAt(2));
    EXPECT_EQ(Wave::GetWaveByOffset(&WaveAt(1), 1), &WaveAt(2));
    // A wave that is not in the map's list has no position to count from, so the result is null
    // even for offset 0.
    auto* stray = engine::GameObject::Create("Stray")->AddComponent<Wave>();
    EXPECT_EQ(Wave::GetWaveByOffset(stray, 0), nullptr);
}

TEST_F(Waves, ACutsceneHoldsTheHeroAndTheInputForItsLength)
{
    HeroAside();
    Wave& wave = WaveAt(1);
    auto* director = engine::GameObject::Create("Cutscene", wave.transform())->AddComponent<engine::PlayableDirector>();
    director->duration = 1.0;
    // Both outputs start unbound, so the later checks show which of them the wave filled in.
    director->outputs = {{"Camera", engine::PlayableDirector::BindingType::CameraBrain, {}},
                         {"Dust", engine::PlayableDirector::BindingType::Activation, {}}};
    wave.Director = engine::Ref<engine::PlayableDirector>(director);
    Hero& hero = TheHero();
    UnitBehavior& agent = *hero.Behavior();
    // Switched on beforehand, so that the agent being on again after the cutscene is a restored
    // state and not a default.
    agent.SetAgentEnabled(true);
    // A reference to the live list: calls recorded later appear in it without fetching it again.
    auto& calls = world.Screens().calls;
    calls.clear();
    const int enemiesBefore = AliveEnemies();

    const engine::Coroutine handle = world.Levels().StartCoroutine(wave.GenerateWave(WaveTypes::Enemies));
    // No frame has been stepped yet, so the cutscene and the locks on hero, agent and input have
    // to be in place as soon as the routine starts.
    EXPECT_EQ(director->playCount(), 1);
    // The camera track can be bound only if there is an active brain, so the check is skipped when
    // there is none.
    if (GameManager::Instance()->GetActiveCameraBrain() != nullptr) {
        EXPECT_TRUE(director->outputs[0].binding) << "the camera track follows the brain in use";
    }
    EXPECT_FALSE(director->outputs[1].binding) << "other tracks keep their bindings";
    EXPECT_FALSE(hero.enabled());
    EXPECT_FALSE(agent.AgentEnabled());
    EXPECT_EQ(calls, (std::vector<std::string>{"GameMenu.InputDisabled(on)"}));
    world.Step(27);  // 0.9 s
    EXPECT_TRUE(handle.running()) << "the timeline still plays";
    EXPECT_FALSE(hero.enabled());
    EXPECT_EQ(AliveEnemies(), enemiesBefore) << "nothing spawns during the cutscene";
    // 27 + 4 = 31 frames are about 1.03 s, just past the timeline's length of 1 s.
    world.Step(4);
    EXPECT_TRUE(hero.enabled());
    EXPECT_TRUE(agent.AgentEnabled()) << "the path agent as it was";
    EXPECT_EQ(calls.back(), "GameMenu.InputDisabled(off)");
    // Spawning comes after the cutscene and may take several frames, so the routine is followed to
    // its end before counting.
    for (int i = 0; i < 60 && handle.running(); ++i) world.Step();
    EXPECT_FALSE(handle.running());
    EXPECT_GT(AliveEnemies(), enemiesBefore) << "then the wave spawns";
}

TEST_F(Waves, AMapUnloadedDuringTheCutsceneEndsItWithTheInputBack)
{
    Wave& wave = WaveAt(1);
    auto* director = engine::GameObject::Create("Cutscene", wave.transform())->AddComponent<engine::PlayableDirector>();
    // 10 s are 300 frames, far more than the few stepped here, so the routine cannot end because
    // the timeline ran out.
    director->duration = 10.0;
    wave.Director = engine::Ref<engine::PlayableDirector>(director);
    auto& calls = world.Screens().calls;
    calls.clear();
    // Run on the `GameManager` and not on the level manager whose map is unloaded, so the routine
    // has to notice the unload and finish by itself.
    const engine::Coroutine handle = GameManager::Instance()->StartCoroutine(wave.GenerateWave(WaveTypes::Enemies));
    world.Step(3);
    ASSERT_TRUE(handle.running());
    world.Levels().UnloadCurrentMap();
    for (int i = 0; i < 5 && handle.running(); ++i) world.Step();
    EXPECT_FALSE(handle.running()) << "no wait for the rest of the timeline";
    // Fatal on purpose: `back()` on an empty list would be undefined.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "GameMenu.InputDisabled(off)");
    EXPECT_EQ(AliveEnemies(), 0) << "and no spawn";
}

}  // namespace
}  // namespace Valdrenn::testing
