// The horde a Horde wave fights, run on a loaded code-built map: the
// maximum alive along the curve, the time keys, per-unit caps, each goal
// kind, pauses cut at the end time, the player team falling, the alive
// counter fed by every enemy death, and patched design data (an unknown
// unit id among them).
#include "battle/testing/StageWorld.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/ObjectPoolManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/CollectTarget.h"
#include "battle/HordeData.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/Wave.h"
#include "combat/behaviour/Team.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/hero/Hero.h"
#include "combat/testing/HeadlessBattleDesign.h"
#include "combat/units/AttributeValueFloat.h"
#include "combat/units/Unit.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "platform/engine/Time.h"
#include "platform/engine/assets/AssetCatalog.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

// A second unit kind: the zombie's template and design data under another
// id (a unit without design data never comes alive).
constexpr const char* kRunnerGuid = "guid-horde-runner";

// Loads a three-wave stage and offers helpers to build a horde, start it on a wave and step
// frames. The tests count on 30 frames to a second, so 15 * 30 steps are 15 s of horde time.
class Hordes : public ::testing::Test {
protected:
    static StageWorld::Options Options()
    {
        StageWorld::Options options;
        options.waves = 3;
        options.objective = true;
        // Waves 1 and 2 are the ones hordes are started on; the collect test uses wave 1 because
        // it has the collect target.
        options.waveTypes = {WaveTypes::Empty, WaveTypes::Horde, WaveTypes::Horde};
        return options;
    }
    Hordes() : world(Options())
    {
        // The runner's template and design data are in place before the stage is loaded and before
        // any horde asks for the unit.
        engine::AssetCatalog::RegisterTemplate(kRunnerGuid, "Enemies/Runner", headless::ZombieTemplate());
        auto& units = world.Data().GameManager()->Unit->UnitDataList;
        for (std::size_t i = 0; i < units.size(); ++i) {
            if (units[i].Key == headless::kZombieGuid) {
                // Copied by value before the push_back, because growing the vector would
                // invalidate a reference into it. The break ends the loop once the list has
                // changed.
                auto runner = units[i];
                runner.Key = kRunnerGuid;
                units.push_back(runner);
                break;
            }
        }
        EXPECT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
        world.Step(2);
        Hero& hero = *GameManager::Instance()->PlayerHero;
        // A hero that casts or moves by itself would kill or draw enemies and upset the exact
        // counts the tests compare.
        hero.SetAutoCast(false);
        hero.SetAutoMove(false);
    }

    Wave& WaveAt(std::size_t i) { return *world.Levels().CurrentMap->Waves[i]; }
    Team& Enemies() { return *TeamManager::Instance()->EnemyTeam(); }
    // Counts living enemies, of one kind when a guid is given and of every kind when it is empty.
    // The IsAlive check is needed so that a dead unit still in the list is not counted.
    int Alive(const std::string& guid = {})
    {
        int n = 0;
        for (const auto& unit : Enemies().AliveUnits) {
            if (!unit || !unit->IsAlive()) continue;
            if (guid.empty() || (unit->AssetReferenceGameObject() && unit->AssetReferenceGameObject()->AssetGUID() == guid)) ++n;
        }
        return n;
    }
    void KillEnemies()
    {
        // Walks a copy of the list, because a death may take the unit out of AliveUnits and break
        // an iteration over the list itself.
        const auto alive = Enemies().AliveUnits;
        for (const auto& unit : alive) {
            if (unit) unit->Kill(false, false, false);
        }
    }
    // A zombie put into the enemy team outside any horde.
    Unit& Foreign()
    {
        Unit* got = nullptr;
        // The callback writes to a local variable by reference, so the function keeps stepping
        // until the unit has arrived, for 30 frames at most.
        std::function<void(Unit*)> take = [&got](Unit* unit) { got = unit; };
        world.Levels().StartCoroutine(ObjectPoolManager::Instance()->GetAssetReferenceCoroutine<Unit>(
            AddressableGroupType::Game, std::make_shared<engine::AssetReferenceGameObject>(headless::kZombieGuid), take));
        for (int i = 0; i < 30 && got == nullptr; ++i) world.Step();
        EXPECT_NE(got, nullptr);
        // The unit is given its wave and team first and spawned afterwards. Both calls bypass the
        // horde, so its counters do not know this enemy.
        Wave::SetUnit(&WaveAt(1), *got, TeamManager::Instance()->EnemyTeam());
        WaveAt(1).SpawnUnit(*got, std::nullopt);
        return *got;
    }
    // Kills up to count living units of one kind and leaves the rest, which lets a test stop just
    // short of a goal.
    void KillSome(const std::string& guid, int count)
    {
        const auto alive = Enemies().AliveUnits;
        for (const auto& unit : alive) {
            if (count > 0 && unit && unit->IsAlive() && unit->AssetReferenceGameObject()->AssetGUID() == guid) {
                unit->Kill(false, false, false);
                --count;
            }
        }
    }
    // Steps with the hero kept at full health (the zombies hit it).
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            // Health is refilled before each frame, and only for a living hero, so the helper does
            // not touch one that has fallen. The maximum is raised first to make room for the
            // value.
            if (Hero* hero = GameManager::Instance()->PlayerHero.get(); hero != nullptr && hero->Health() && hero->IsAlive()) {
                hero->Health()->SetMaxValue(1e7f);
                hero->Health()->SetValue(1e7f);
            }
            world.Step();
        }
    }
    static std::shared_ptr<AnimationCurve> Curve(std::vector<Keyframe> keys)
    {
        auto curve = std::make_shared<AnimationCurve>();
        curve->keys = std::move(keys);
        return curve;
    }
    // A step from `before` to `after` at `at` seconds.
    static std::shared_ptr<AnimationCurve> StepCurve(float before, float at, float after)
    {
        // Infinite tangents on the facing sides of both keys make the curve hold the first value
        // until the second key, where it jumps. Finite tangents would blend the two values in
        // between.
        const float inf = std::numeric_limits<float>::infinity();
        return Curve({{0.0f, before, 0.0f, inf}, {at, after, inf, 0.0f}});
    }
    // A horde of `type` whose spawn data holds the stage's level 12, with
    // pauses that end at the next frame.
    std::shared_ptr<HordeData> MakeHorde(HordeType type, std::shared_ptr<HordeSpawnData>& spawns)
    {
        auto horde = std::make_shared<HordeData>();
        horde->HordeId = 90;
        horde->HordeDataType = type;
        spawns = std::make_shared<HordeSpawnData>();
        spawns->DelayAfterSpawn = {0.0f, 0.0f};
        spawns->SpawnRateWaitTime = {0.0f, 0.0f};
        // A single key gives a constant curve. A hundred is far above what the tests spawn, so a
        // test that cares about the maximum sets its own.
        spawns->MaxEnemiesByTime = Curve({{0.0f, 100.0f, 0.0f, 0.0f}});
        // Hordes pick spawn data by level range; 12 lies inside 10 to 20.
        horde->SpawnDatas.push_back({glm::ivec2(10, 20), spawns});
        return horde;
    }
    static HordeSpawnData::Group Group(std::initializer_list<std::pair<const char*, int>> spawns)
    {
        HordeSpawnData::Group group;
        for (const auto& [guid, count] : spawns) group.push_back({AssetReference{guid}, count});
        return group;
    }
    // Starts the horde on the wave at `i` on the stage driver; the handle
    // reads running while it runs.
    engine::Coroutine Start(std::shared_ptr<HordeData> horde, std::size_t i = 2)
    {
        return world.Levels().StartCoroutine(WaveAt(i).ExecuteHordeData(std::move(horde)));
    }
    // Steps until `handle` ended or `budget` frames passed; true when ended.
    bool RunOut(const engine::Coroutine& handle, int budget)
    {
        // Uses the local Step, so the hero stays at full health while waiting and cannot end the
        // horde by dying.
        for (int i = 0; i < budget && handle.running(); ++i) Step();
        return !handle.running();
    }

    StageWorld world;
};

// The maximum is 2 before 30 s and 5 from then on. A group of three is not started while the
// maximum itself is below three, but once it is 5 the first group brings 3 and the second is cut
// to 2.
TEST_F(Hordes, TheMaximumAliveFollowsTheCurveAndABigGroupWaitsForIt)
{
    std::shared_ptr<HordeSpawnData> spawns;
    auto horde = MakeHorde(HordeType::Timer, spawns);
    horde->TargetGoalTimer = 600.0f;
    spawns->MaxEnemiesByTime = StepCurve(2.0f, 30.0f, 5.0f);
    spawns->SpawnInfoByTime.push_back({0.0f, {Group({{headless::kZombieGuid, 3}})}});
    const engine::Coroutine run = Start(horde);
    Step(29 * 30);
    EXPECT_EQ(Alive(), 0) << "a group of three never fits under two";
    // 29 s plus 3 s is 32 s, past the step in the curve.
    Step(3 * 30);
    EXPECT_EQ(Alive(), 5) << "the second group stops at the maximum";
    KillEnemies();
    Step(45);
    EXPECT_EQ(Alive(), 5) << "topped up again";
    EXPECT_TRUE(run.running());
}

// With a maximum of 1, the single living unit shows which key was chosen. At 15 s key 0 applies,
// at 45 s key 20 and at 62 s key 60.
TEST_F(Hordes, TheGroupsOfTheLatestTimeKeyNotAboveTheRunningTimeSpawn)
{
    std::shared_ptr<HordeSpawnData> spawns;
    auto horde = MakeHorde(HordeType::Timer, spawns);
    horde->TargetGoalTimer = 600.0f;
    spawns->MaxEnemiesByTime = Curve({{0.0f, 1.0f, 0.0f, 0.0f}});
    // Out of order on purpose: the greatest key not above the time wins.
    spawns->SpawnInfoByTime.push_back({60.0f, {Group({{headless::kZombieGuid, 1}})}});
    spawns->SpawnInfoByTime.push_back({20.0f, {Group({{kRunnerGuid, 1}})}});
    // A second entry with the same key 20 but another unit: the first in the list must win, so
    // this zombie must not appear.
    spawns->SpawnInfoByTime.push_back({20.0f, {Group({{headless::kZombieGuid, 1}})}});
    spawns->SpawnInfoByTime.push_back({0.0f, {}});
    const engine::Coroutine run = Start(horde);
    Step(15 * 30);
    EXPECT_EQ(Alive(), 0) << "key 0 has no group";
    Step(30 * 30);  // 45 s
    EXPECT_EQ(Alive(kRunnerGuid), 1) << "key 20, the first of the two";
    EXPECT_EQ(Alive(), 1);
    Step(17 * 30);  // 62 s
    // The runner holds the only place, so it has to die before the group of key 60 can show
    // itself.
    KillEnemies();
    Step(30);
    EXPECT_EQ(Alive(headless::kZombieGuid), 1) << "key 60";
    EXPECT_EQ(Alive(kRunnerGuid), 0);
    EXPECT_TRUE(run.running());
}

// The cap is compared with the units alive when a spawn step begins, not after each unit. At 0
// alive the whole group of three passes a cap of 2; at 3 alive the next group is refused.
TEST_F(Hordes, APerUnitCapCountsTheAliveAtTheStepsStart)
{
    std::shared_ptr<HordeSpawnData> spawns;
    auto horde = MakeHorde(HordeType::Timer, spawns);
    horde->TargetGoalTimer = 600.0f;
    horde->MaxSpawnUnits[VelkoUnitId(kRunnerGuid)] = 2;
    // A maximum of 7 leaves room for four more after the first group, so only the per-unit cap can
    // be what stops the runners at 3.
    spawns->MaxEnemiesByTime = Curve({{0.0f, 7.0f, 0.0f, 0.0f}});
    spawns->SpawnInfoByTime.push_back({0.0f, {Group({{kRunnerGuid, 3}})}});
    const engine::Coroutine run = Start(horde);
    Step(60);
    EXPECT_EQ(Alive(kRunnerGuid), 3) << "none alive at the step's start: the whole group spawns";
    Step(120);
    EXPECT_EQ(Alive(kRunnerGuid), 3) << "three alive, cap 2: no runner spawns";
    EXPECT_TRUE(run.running());
}

// The goal of 3 limits the spawns as well as the kills: the maximum of 4 would allow a fourth
// runner, but three deaths are all that is needed. Two runners and the leftover make up the three,
// so one runner is still alive at the end.
TEST_F(Hordes, AKillGoalHordeStopsSpawningAtItsCountAndKillsTheRestWhenMet)
{
    // Spawned before the horde starts, so it is not among the horde's own spawns, yet its death
    // counts.
    Unit& leftover = Foreign();
    std::shared_ptr<HordeSpawnData> spawns;
    auto horde = MakeHorde(HordeType::KillGoal, spawns);
    horde->TargetGoalKillCount = 3;
    // An end time of 0 cuts every pause at once, which is why three runners are there after 20
    // frames despite pauses of 5 to 6 seconds. It does not end the horde, whose goal is the kill
    // count.
    horde->TargetGoalTimer = 0.0f;
    spawns->DelayAfterSpawn = {5.0f, 6.0f};  // cut at the end time (0 s)
    spawns->SpawnRateWaitTime = {5.0f, 6.0f};
    spawns->MaxEnemiesByTime = Curve({{0.0f, 4.0f, 0.0f, 0.0f}});
    spawns->SpawnInfoByTime.push_back({0.0f, {Group({{kRunnerGuid, 1}})}});
    const engine::Coroutine run = Start(horde);
    Step(20);
    EXPECT_EQ(Alive(kRunnerGuid), 3) << "one spawn a frame without the designed pauses, none after three";
    Step(30);
    EXPECT_EQ(Alive(kRunnerGuid), 3);
    KillSome(kRunnerGuid, 2);
    Step(5);
    // Guards the next step: had the horde ended after two deaths, the leftover's death would prove
    // nothing.
    ASSERT_TRUE(run.running()) << "two died";
    leftover.Kill(false, false, false);
    EXPECT_TRUE(RunOut(run, 10)) << "the leftover's death is the third";
    EXPECT_EQ(Alive(), 0) << "the survivor dies when the goal is met";
}

// The horde counts its two runners and not the leftover. When the leftover dies the counter drops
// from 2 to 1, one place seems free, and a third runner spawns under a maximum of 2.
TEST_F(Hordes, EveryEnemyDeathCountsAlsoOfEnemiesTheHordeDidNotSpawn)
{
    // The counter follows the enemy team's deaths, whoever spawned the
    // enemy: a leftover's death lets the horde spawn one more than its cap.
    Unit& leftover = Foreign();
    std::shared_ptr<HordeSpawnData> spawns;
    auto horde = MakeHorde(HordeType::Timer, spawns);
    horde->TargetGoalTimer = 600.0f;
    spawns->MaxEnemiesByTime = Curve({{0.0f, 2.0f, 0.0f, 0.0f}});
    spawns->SpawnInfoByTime.push_back({0.0f, {Group({{kRunnerGuid, 1}})}});
    const engine::Coroutine run = Start(horde);
    Step(20);
    EXPECT_EQ(Alive(kRunnerGuid), 2);
    leftover.Kill(false, false, false);
    Step(20);
    EXPECT_EQ(Alive(kRunnerGuid), 3);
    EXPECT_TRUE(run.running());
}

// The unknown unit comes first in its group, so the zombie after it shows that the group goes on.
// The maximum of 2 is filled by zombies alone, so the skipped unit was not counted as alive.
TEST_F(Hordes, AnUnknownUnitIsSkippedWithOneLogLineAndHoldsNoPlace)
{
    std::shared_ptr<HordeSpawnData> spawns;
    auto horde = MakeHorde(HordeType::Timer, spawns);
    horde->TargetGoalTimer = 600.0f;
    spawns->MaxEnemiesByTime = Curve({{0.0f, 2.0f, 0.0f, 0.0f}});
    // The template exists but no design data does, so the unit is refused for its missing data and
    // not for a missing asset.
    engine::AssetCatalog::RegisterTemplate("guid-horde-nobody", "Enemies/Nobody", headless::ZombieTemplate());
    spawns->SpawnInfoByTime.push_back({0.0f, {Group({{"guid-horde-nobody", 1}, {headless::kZombieGuid, 1}})}});
    const engine::Coroutine run = Start(horde);
    Step(60);
    EXPECT_EQ(Alive(headless::kZombieGuid), 2) << "the known unit fills the maximum";
    // The group is used more than once in these 60 frames, yet the warning may appear a single
    // time, or a long horde would flood the log.
    EXPECT_EQ(world.Log().Count(engine::LogType::Warning, "unknown unit guid-horde-nobody"), 1);
    EXPECT_TRUE(run.running());
}

// The horde can end in two ways: a met goal kills the survivors, while a fallen player team just
// stops the spawning and leaves all three enemies standing.
TEST_F(Hordes, WhenThePlayerTeamFallsTheHordeStopsAndTheEnemiesStay)
{
    std::shared_ptr<HordeSpawnData> spawns;
    auto horde = MakeHorde(HordeType::Timer, spawns);
    horde->TargetGoalTimer = 600.0f;
    spawns->MaxEnemiesByTime = Curve({{0.0f, 3.0f, 0.0f, 0.0f}});
    spawns->SpawnInfoByTime.push_back({0.0f, {Group({{headless::kZombieGuid, 1}})}});
    const engine::Coroutine run = Start(horde);
    Step(20);
    ASSERT_EQ(Alive(), 3);
    GameManager::Instance()->PlayerHero->Kill(false, false, false);
    // Steps the world directly, since the local Step would look after the hero's health.
    for (int i = 0; i < 10 && run.running(); ++i) world.Step();
    EXPECT_FALSE(run.running());
    EXPECT_EQ(Alive(), 3);
}

TEST_F(Hordes, ATimerHordeEndsAtItsTimeAndACollectHordeWaitsForTheFirstTouch)
{
    {
        std::shared_ptr<HordeSpawnData> spawns;
        auto horde = MakeHorde(HordeType::Timer, spawns);
        horde->TargetGoalTimer = 3.0f;
        // Pauses of 100 to 200 s would run far past the goal of 3 s if they were waited out in
        // full.
        spawns->SpawnRateWaitTime = {100.0f, 200.0f};
        spawns->MaxEnemiesByTime = Curve({{0.0f, 1.0f, 0.0f, 0.0f}});
        spawns->SpawnInfoByTime.push_back({0.0f, {Group({{headless::kZombieGuid, 1}})}});
        float lastTime = -1;
        horde->HordeUpdateAction = [&](float t) { lastTime = t; };
        const engine::Coroutine run = Start(horde);
        Step(2 * 30);
        EXPECT_TRUE(run.running());
        // Two seconds have passed and the budget is two more, so the end at 3 s falls inside it.
        EXPECT_TRUE(RunOut(run, 2 * 30)) << "the long pause is cut at 3 s";
        EXPECT_NEAR(lastTime, 3.0f, 0.1f);
        EXPECT_EQ(Alive(), 0) << "the survivors die when the goal is met";
        // The callback refers to lastTime, which ends with this block, so it is removed before
        // anything could call it again.
        horde->HordeUpdateAction = nullptr;
    }
    {
        Wave& wave = WaveAt(1);
        ASSERT_TRUE(wave.CollectTarget);
        std::shared_ptr<HordeSpawnData> spawns;
        auto horde = MakeHorde(HordeType::CollectComplete, spawns);
        // A thousand seconds keeps the timer out of play: only the completed collection can end
        // this horde within the test.
        horde->TargetGoalTimer = 1000.0f;
        spawns->MaxEnemiesByTime = Curve({{0.0f, 2.0f, 0.0f, 0.0f}});
        spawns->SpawnInfoByTime.push_back({0.0f, {Group({{headless::kZombieGuid, 1}})}});
        const engine::Coroutine run = Start(horde, 1);
        Step(30);
        EXPECT_EQ(Alive(), 0) << "nothing before the first touch";
        // Setting the flag stands for the player's first touch; from the next frames on the horde
        // may spawn up to its maximum of 2.
        wave.CollectTarget->HasInteracted = true;
        Step(10);
        EXPECT_EQ(Alive(), 2);
        wave.CollectTarget->CollectCompletedEvent.Invoke(*wave.CollectTarget);
        EXPECT_TRUE(RunOut(run, 3));
        EXPECT_EQ(Alive(), 0);
    }
}

// Each case starts from a horde that would spawn one zombie at a time and then damages one part of
// it. Apart from the level case, the horde must keep running without enemies until its 2 s are
// over.
TEST_F(Hordes, PatchedDesignDataSpawnsNothingAndEndsCleanly)
{
    struct Case {
        const char* what;
        std::function<void(HordeData&, HordeSpawnData&)> patch;
        bool ends;  // within the budget
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases = {
        {"a level outside every range completes at once",
         [](HordeData& h, HordeSpawnData&) { h.SpawnDatas[0].Key = glm::ivec2(20, 10); }, true},
        {"a non-finite maximum reads as 0", [nan](HordeData&, HordeSpawnData& s) { s.MaxEnemiesByTime = Curve({{0, nan, 0, 0}}); }, false},
        {"negative counts read as 0",
         [](HordeData&, HordeSpawnData& s) { s.SpawnInfoByTime[0].Value = {Group({{headless::kZombieGuid, -3}})}; }, false},
        {"an invalid template is skipped",
         [](HordeData&, HordeSpawnData& s) { s.SpawnInfoByTime[0].Value = {Group({{"", 2}})}; }, false},
        {"inverted pauses read as none",
         [](HordeData&, HordeSpawnData& s) {
             // The lower bound lies above the upper one. The maximum is set to 0 as well, so this
             // case too expects no living enemy and tests only that the pause does no harm.
             s.SpawnRateWaitTime = {5.0f, 1.0f};
             s.MaxEnemiesByTime = Curve({{0, 0, 0, 0}});
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<HordeSpawnData> spawns;
        auto horde = MakeHorde(HordeType::Timer, spawns);
        horde->TargetGoalTimer = 2.0f;
        spawns->SpawnInfoByTime.push_back({0.0f, {Group({{headless::kZombieGuid, 1}})}});
        c.patch(*horde, *spawns);
        const engine::Coroutine run = Start(horde);
        // Thirty frames are 1 s, half of the timer, so a horde that is meant to go on is still
        // running. The 90 frames of RunOut then cover the other second.
        Step(c.ends ? 2 : 30);
        EXPECT_EQ(Alive(), 0);
        EXPECT_EQ(run.running(), !c.ends);
        EXPECT_TRUE(RunOut(run, 3 * 30));
    }
    EXPECT_TRUE(world.Log().Contains(engine::LogType::Warning, "Horde 90 lists a unit without template: skipped"));
    const engine::Coroutine none = Start(nullptr);
    EXPECT_TRUE(RunOut(none, 2)) << "a horde without data completes at once";
}

// Here the wave finds the horde itself: the record is added to the design data, the wave gets its
// id, and StartWave does the rest. Both must be set before the start.
TEST_F(Hordes, AHordeWaveRunsTheHordeOfItsIdFromTheDesignData)
{
    std::shared_ptr<HordeSpawnData> spawns;
    auto horde = MakeHorde(HordeType::Timer, spawns);
    horde->TargetGoalTimer = 1.0f;
    spawns->MaxEnemiesByTime = Curve({{0.0f, 2.0f, 0.0f, 0.0f}});
    spawns->SpawnInfoByTime.push_back({0.0f, {Group({{headless::kZombieGuid, 1}})}});
    world.Data().LevelManager()->HordeData.push_back(horde);
    Wave& wave = WaveAt(2);
    wave.HordeId.Id = horde->HordeId;
    const engine::Coroutine run = world.Levels().StartCoroutine(wave.StartWave());
    // Half a second in, both places are filled; the timer of 1 s then ends the horde and the
    // survivors die with it.
    Step(15);
    EXPECT_EQ(Alive(), 2);
    EXPECT_TRUE(RunOut(run, 2 * 30));
    EXPECT_EQ(Alive(), 0);
}

// The clone must own its curve: the pointers differ while the keys are equal, so editing one
// leaves the other alone. The same holds for the list, where an entry added to the clone does not
// show up in the source.
TEST(HordeSpawnDataClone, CopiesTheRangesAndTheCurveKeysAndLeavesTheSourceList)
{
    HordeSpawnData source;
    source.SpawnRangeMinMax = {1.0f, 2.0f};
    source.MaxEnemiesByTime = std::make_shared<AnimationCurve>();
    source.MaxEnemiesByTime->keys = {{0.0f, 4.0f, 0.0f, 0.0f}};
    source.SpawnInfoByTime.push_back({0.0f, {}});
    const auto clone = source.Clone();
    EXPECT_EQ(clone->SpawnRangeMinMax, source.SpawnRangeMinMax);
    EXPECT_NE(clone->MaxEnemiesByTime, source.MaxEnemiesByTime);
    EXPECT_EQ(clone->MaxEnemiesByTime->keys, source.MaxEnemiesByTime->keys);
    clone->SpawnInfoByTime.push_back({5.0f, {}});
    EXPECT_EQ(source.SpawnInfoByTime.size(), 1u);
    const HordeSpawnData defaults;
    EXPECT_EQ(defaults.SpawnRateWaitTime, glm::vec2(2.0f, 5.0f));
    // Cloning spawn data whose curve was never set still yields a curve object, with no keys, so
    // the clone can be read without a null check.
    EXPECT_EQ(HordeSpawnData().Clone()->MaxEnemiesByTime->keys.size(), 0u);
}

}  // namespace
}  // namespace Valdrenn::testing
