// The battle through the stage driver: a code-built stage with an Empty
// first wave and Enemies waves, the hero fighting in automatic mode, stepped
// frame by frame to victory and to defeat, with the statistics and the
// analytics event; the wave walk and the final wave's kind.
#include "battle/testing/StageWorld.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/GameStatistics.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/Wave.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/hero/Hero.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "dimensions/DimensionStage.h"
#include "platform/services/AnalyticsEvents.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/stages/Stage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace Valdrenn::testing {
namespace {

using engine::services::RecordingAnalyticsEvents;
using ::testing::Contains;

// Fixture for whole battles: each test loads a stage into `world`, lets frames pass and reads the
// outcome from the recorded screen calls, the user record and the analytics recorder. The recorder
// is one shared instance, so it is reset before and after each test; otherwise an event of an
// earlier test could satisfy a later `Event` lookup.
class WaveBattle : public ::testing::Test {
protected:
    // `Battle()` has to be static to serve as the default argument, because no fixture object
    // exists yet when it is evaluated.
    explicit WaveBattle(StageWorld::Options options = Battle()) : world(options)
    {
        RecordingAnalyticsEvents::Default().Reset();
    }
    ~WaveBattle() override { RecordingAnalyticsEvents::Default().Reset(); }

    // Three waves with indices 0 to 2. Index 0 is Empty and the other two spawn three enemies
    // each, so a full clear gives 2 * 3 = 6 kills, the number the victory test expects.
    static StageWorld::Options Battle()
    {
        StageWorld::Options options;
        options.waves = 3;
        options.objective = false;
        options.waveTypes = {WaveTypes::Empty, WaveTypes::Enemies, WaveTypes::Enemies};
        options.zombiesPerWave = 3;
        options.waveRadius = 3.0f;
        return options;
    }
    // Compares the whole recorded string, arguments included, so "GameOverMenu.Defeat(lost)" does
    // not match a surrender.
    bool Called(const std::string& call) const
    {
        const auto& calls = world.ScreensConst().calls;
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // Knows victory and a lost battle only. A surrender is recorded as "Defeat(surrendered)" and
    // does not count as ended here, so `RunBattle` would go on to its budget after one.
    bool Ended() const { return Called("GameOverMenu.Victory") || Called("GameOverMenu.Defeat(lost)"); }
    // Steps until the battle ended or `budget` frames passed; the frames taken.
    int RunBattle(int budget = 30 * 240)
    {
        int frames = 0;
        // The end is tested before the step, so a battle that is already over takes 0 frames. The
        // default budget of 7200 frames is 240 s at 30 frames per second; running out of it is not
        // reported here, so callers check the outcome themselves.
        while (!Ended() && frames < budget) {
            world.Step();
            ++frames;
        }
        return frames;
    }
    // Returns the first event of that name, or null. The pointer goes into the recorder's own
    // list, so use it before anything more is sent or the recorder is reset.
    const RecordingAnalyticsEvents::Sent* Event(const std::string& name) const
    {
        for (const auto& sent : RecordingAnalyticsEvents::Default().events) {
            if (sent.name == name) return &sent;
        }
        return nullptr;
    }
    UserDataSaveData& User() { return *PlayerSaveData::Instance().UserRecord(); }
    Hero& TheHero() { return *GameManager::Instance()->PlayerHero; }
    LevelManager& Levels() { return world.Levels(); }

    StageWorld world;
};

TEST_F(WaveBattle, AutomaticHeroClearsTheWavesToVictory)
{
    // With the endless walk off, the index runs on past the last wave (1, 2, 3). Index 3 has no
    // wave, and that is what ends this battle in victory.
    Levels().InfiniteWaves = false;
    ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
    // The test gives the hero no orders, so without automatic casting nobody would kill the
    // enemies and the run would only use up its budget.
    ASSERT_TRUE(TheHero().AutoCast()) << "the hero fights in automatic mode";
    world.StartBattle();
    EXPECT_TRUE(Levels().CombatStarted);
    const int frames = RunBattle();
    ASSERT_TRUE(Called("GameOverMenu.Victory")) << "after " << frames << " frames";
    EXPECT_TRUE(world.Log().Contains(engine::LogType::Log, "No waves left,! (wave index 3 not found)"));
    EXPECT_THAT(world.ScreensConst().calls, Contains("GameMenu.StartObjective(Defeat enemies)"));
    EXPECT_FALSE(Levels().ActiveWaveCoroutine.running());
    EXPECT_TRUE(Levels().CanSaveGame);

    // The statistics went into the user record and the victory was counted.
    ASSERT_TRUE(world.ScreensConst().lastStats);
    // The statistics handed to the screen are the reference for the values checked in the user
    // record and in the event.
    const GameStatistics& stats = *world.ScreensConst().lastStats;
    EXPECT_EQ(stats.EnemyKilled, 6);
    EXPECT_GT(stats.CombatTime, 0.0f);
    EXPECT_EQ(User().StatsTotalZombieKilled, 6);
    // 12 is the level of the test stage, the same number the event carries as "stage_level"; the
    // victory counter is kept per level.
    EXPECT_EQ(VelkoAnalyticsSession::GetVictoryCount(12, &User()), 1);
    const auto* sent = Event("game_stage_victory");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->parameters["stage_level"], 12);
    EXPECT_EQ(sent->parameters["stage_quest"], "stage-quest");
    // The event already contains this victory, so the counter has to be raised before the event is
    // put together.
    EXPECT_EQ(sent->parameters["stage_wins"], 1);
    EXPECT_EQ(sent->parameters["stage_loses"], 0);
    EXPECT_FLOAT_EQ(sent->parameters["stage_complete_time"].get<float>(), stats.CombatTime);
    EXPECT_FALSE(sent->parameters.contains("stage_surrender_quit"));
    // Absent for this stage; the test of a victory without a hero sets `IsCompletableOnce` and
    // then finds the key present.
    EXPECT_FALSE(sent->parameters.contains("stage_advance"));
    EXPECT_TRUE(sent->parameters.contains("user_body_item")) << "the pistol is equipped";
    // Error and exception messages are joined into one string, so a failure prints their texts and
    // not just a count.
    std::string errors;
    for (const engine::LogMessage& message : world.Log().messages()) {
        if (message.type == engine::LogType::Error || message.type == engine::LogType::Exception) {
            errors += message.message + "\n";
        }
    }
    EXPECT_EQ(errors, "");
}

TEST_F(WaveBattle, TheHeroFallingInAWaveEndsInDefeat)
{
    ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
    world.StartBattle();
    // The first wave is Empty, so the index reaches 1 without a fight. The limit of 1800 frames
    // (60 s) keeps a stuck walk from hanging the test, and the assertion after the loop tells the
    // two ways out apart.
    for (int i = 0; i < 30 * 60 && Levels().CurrentWaveIndex < 1; ++i) world.Step();
    ASSERT_EQ(Levels().CurrentWaveIndex, 1);
    world.Step(5);
    TheHero().Kill(false, false, false);
    // No more than 60 frames (2 s) are allowed between the hero's death and the defeat screen.
    RunBattle(60);
    ASSERT_TRUE(Called("GameOverMenu.Defeat(lost)"));
    EXPECT_FALSE(Called("GameOverMenu.Victory"));
    // Counted rather than looked up, because a defeat handled twice would still pass a plain
    // `Called` check.
    EXPECT_EQ(std::count(world.ScreensConst().calls.begin(), world.ScreensConst().calls.end(), "GameOverMenu.Show"), 1)
        << "one end of the battle";
    EXPECT_EQ(VelkoAnalyticsSession::GetDefeatCount(12, &User()), 1);
    const auto* sent = Event("game_stage_defeat");
    ASSERT_NE(sent, nullptr);
    // The two halves are the two arguments of `Defeat`: a lost battle gives "false_false", while
    // the surrender test calls `Defeat(true, false)` and gets "true_false".
    EXPECT_EQ(sent->parameters["stage_surrender_quit"], "false_false");
    EXPECT_EQ(sent->parameters["stage_loses"], 1);
    EXPECT_FALSE(Levels().ActiveWaveCoroutine.running());
    EXPECT_TRUE(Levels().CollectedItems.empty());
    EXPECT_FALSE(Levels().Surrendered);
    // The stopped wave routine runs nothing more.
    const std::size_t calls = world.ScreensConst().calls.size();
    world.Step(60);
    EXPECT_EQ(world.ScreensConst().calls.size(), calls);
}

TEST_F(WaveBattle, ASurrenderIsADefeatCountedBeforeItIsSent)
{
    ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
    world.StartBattle();
    world.Step(3);
    // Called directly, as nothing in the battle itself leads to a surrender. `RunBattle` is not
    // used because `Ended` does not recognise this outcome.
    Levels().Defeat(true, false);
    ASSERT_TRUE(Called("GameOverMenu.Defeat(surrendered)"));
    const auto* sent = Event("game_stage_defeat");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->parameters["stage_surrender_quit"], "true_false");
    // The value is read from the sent event, not from the user record. A count raised only after
    // sending would show 0 here.
    EXPECT_EQ(sent->parameters["stage_loses"], 1);
    EXPECT_FALSE(TheHero().IsAlive()) << "the player team is killed";
}

// A modifier that records the stage hooks the battle flow calls.
class HookRecorder final : public DimensionParameter {
public:
    // Keeps a reference, not a copy, so the vector has to outlive each hook call made through this
    // recorder.
    explicit HookRecorder(std::vector<std::string>& calls) : _calls(calls) {}
    void StageEnterApply() override { _calls.push_back("enter"); }
    void StageCompleteApply(bool victory) override { _calls.push_back(victory ? "victory" : "defeat"); }
    void MergeWith(const DimensionParameter&) override {}
    std::string HandleRuntimeDescription(const std::string& description) const override { return description; }

private:
    std::vector<std::string>& _calls;
};

// Plays the ordinary test stage as a dimension. The modifier writes each hook into `calls`, so the
// tests can compare the complete sequence, which also reveals a hook that ran twice or in the
// wrong order.
class DimensionBattle : public WaveBattle {
protected:
    // Loads the test stage played as a dimension with one recording modifier.
    void LoadDimension()
    {
        auto dimension = std::make_shared<DimensionStage>();
        // The cast selects the assignment of the `Stage` base, so just that part is copied from
        // the test stage; the members that `DimensionStage` adds keep their defaults until the
        // parameters are set below.
        static_cast<Stage&>(*dimension) = *world.MakeStage();
        auto set = std::make_shared<MapParameters>();
        set->MainParameter = std::make_shared<HookRecorder>(calls);
        dimension->MapParameters = {set};
        // A failed ASSERT leaves only this helper, not the test that called it, which then goes on
        // with its own checks.
        ASSERT_TRUE(world.Load(dimension, GameMode::Story));
        EXPECT_EQ(calls, std::vector<std::string>{"enter"}) << "the map is loaded";
    }
    std::vector<std::string> calls;
};

TEST_F(DimensionBattle, ItsModifiersSeeTheMapLoadAndAVictory)
{
    LoadDimension();
    // Ends the stage directly without starting the battle; the hooks depend on the load and the
    // end, not on any wave having run.
    Levels().Victory();
    EXPECT_EQ(calls, (std::vector<std::string>{"enter", "victory"}));
}

TEST_F(DimensionBattle, ItsModifiersSeeTheMapLoadAndADefeat)
{
    LoadDimension();
    Levels().Defeat(false, false);
    EXPECT_EQ(calls, (std::vector<std::string>{"enter", "defeat"}));
}

TEST_F(WaveBattle, TheWaveWalk)
{
    ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
    struct Case {
        bool infinite;
        bool advance;
        std::vector<int> indices;
    };
    // With three waves the endless walk turns round at both ends: up 1, 2, back 1, 0, up again 1,
    // 2, then 1. The finite walk goes on to 3, which is past the list. Without `advance` the index
    // stays at 0 in both modes.
    const std::vector<Case> cases = {
        {true, true, {1, 2, 1, 0, 1, 2, 1}},
        {false, true, {1, 2, 3}},
        {true, false, {0, 0, 0}},   // a trial not completed repeats
        {false, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        LevelManager& levels = Levels();
        levels.InfiniteWaves = c.infinite;
        // The direction is kept in the level manager between calls, so each case sets it and the
        // index anew; otherwise a case would start with the direction the previous one ended on.
        levels.IndexMoveTowards = true;
        levels.CurrentWaveIndex = 0;
        std::vector<int> walked;
        for (std::size_t i = 0; i < c.indices.size(); ++i) {
            // The call returns the index and also sets `CurrentWave` to the matching wave, or to
            // null when there is none. The test stores the index back itself so that the next call
            // starts from it.
            const int next = levels.NextWaveIndex(c.advance);
            walked.push_back(next);
            // Leaves the loop before index 3 is used on the wave list, which ends at 2. The value
            // was already added to `walked`, so the comparison with {1, 2, 3} still sees it.
            if (!levels.CurrentWave) break;
            levels.CurrentWaveIndex = next;
            EXPECT_EQ(levels.CurrentWave, levels.Waves()[static_cast<std::size_t>(next)]);
        }
        EXPECT_EQ(walked, c.indices) << c.infinite << c.advance;
    }
    // Sets up the return to the start: from index 1 with the direction pointing down, the next
    // wave is index 0.
    Levels().InfiniteWaves = true;
    Levels().CurrentWaveIndex = 1;
    Levels().IndexMoveTowards = false;
    Levels().NextWaveIndex(true);
    EXPECT_TRUE(Levels().IsFirstWave()) << "the first wave counts as first again when the walk comes back";
}

TEST_F(WaveBattle, TheFinalWaveKindFollowsTheStoryStageLevel)
{
    for (const auto& [storyLevel, kind] : std::vector<std::pair<int, WaveTypes>>{{10, WaveTypes::Boss}, {11, WaveTypes::Event}}) {
        SCOPED_TRACE(storyLevel);
        // On the first pass no map is loaded yet; on the second the map of the first pass has to
        // go before the stage is loaded again.
        if (Levels().CurrentMap) Levels().UnloadCurrentMap();
        // Without this the "GameOverMenu.Victory" of the first pass would still be listed,
        // `RunBattle` would return after 0 frames and the last check would pass without a battle.
        world.ScreensMutable().calls.clear();
        ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
        User().CurrentStageLevel = storyLevel;
        Map& map = *Levels().CurrentMap;
        // The stage creates this wave as an Enemies wave. Marking it as the final one lets the
        // battle choose its kind from the user's stage level: 10 gives Boss and 11 gives Event.
        map.FinalWave = map.Waves[2];
        world.StartBattle();
        RunBattle(30 * 30);
        EXPECT_EQ(map.Waves[2]->WaveType, kind);
        EXPECT_TRUE(Called("GameOverMenu.Victory"));
    }
}

TEST_F(WaveBattle, TheCombatClockAndTheArenaTiers)
{
    ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
    Map& map = *Levels().CurrentMap;
    world.Step(30);
    EXPECT_EQ(map.CombatTime, 0.0f) << "the clock waits for the battle";
    // Pairs of start time in seconds and multiplier: 1.0 from the start of the combat, 1.5 from 2
    // s on.
    world.Data().GameManager()->Game->ArenaDamageMultiplierPairs = {{0.0f, 1.0f}, {2.0f, 1.5f}};
    map.GameMode = GameMode::Arena;
    // Set by hand rather than through `StartBattle`, as the combat clock needs only this flag.
    Levels().CombatStarted = true;
    // The 30 frames before the battle added nothing, so the clock now stands at about 1 s, within
    // the first tier.
    world.Step(30);
    EXPECT_NEAR(map.CombatTime, 1.0f, 0.05f);
    ASSERT_TRUE(map.CurrentArenaMultiplierTier);
    EXPECT_EQ(map.CurrentArenaMultiplierTier->Value, 1.0f);
    // 30 + 45 frames make about 2.5 s, which is past the 2 s threshold.
    world.Step(45);
    ASSERT_TRUE(map.CurrentArenaMultiplierTier);
    EXPECT_EQ(map.CurrentArenaMultiplierTier->Value, 1.5f);
    // At about 3.5 s the tier is still the same, so these frames must not log it again.
    world.Step(30);
    EXPECT_EQ(world.Log().Count(engine::LogType::Log, "Arena tier changed: Multiplier=1.5 (2s)"), 1) << "logged once";
    // The shorter text matches both changes, into the 1.0 tier and into the 1.5 tier.
    EXPECT_EQ(world.Log().Count(engine::LogType::Log, "Arena tier changed"), 2);
}

TEST(BattleEndWithoutHero, TheTotalsCountAndTheLevelBoundRecordsStay)
{
    GameStatistics stats;
    stats.EnemyKilled = 4;
    stats.CombatTime = 30;
    stats.HighestDamageDealt = 120;
    UserDataSaveData user;
    user.StatsHighestDamageDealtNew = 50;
    // The empty optional stands for the missing hero gear level. The totals and the plain damage
    // record need no level and are updated; the new-style record stays at 50 although 120 was
    // dealt.
    stats.AddToUserData(user, std::nullopt, 12);
    EXPECT_EQ(user.StatsTotalZombieKilled, 4);
    EXPECT_FLOAT_EQ(user.StatsTotalCombatTime, 30);
    EXPECT_FLOAT_EQ(user.StatsHighestDamageDealt, 120);
    EXPECT_EQ(user.StatsHighestDamageDealtNew, 50) << "no hero gear level to compare with";
}

TEST_F(WaveBattle, AVictoryWithoutAHeroStillRecordsTheBattle)
{
    ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
    User().StatsHighestDamageDealtNew = 50;
    // Taken away after the load and before the end, so `Victory` has to finish its bookkeeping
    // without a hero to ask.
    GameManager::Instance()->PlayerHero = nullptr;
    // For such a stage the victory also puts the quest into `CompletedQuests` and adds
    // "stage_advance" to the event.
    Levels().CurrentMap->CurrentStage->IsCompletableOnce = true;
    Levels().Victory();
    EXPECT_TRUE(Called("GameOverMenu.Victory"));
    EXPECT_EQ(VelkoAnalyticsSession::GetVictoryCount(12, &User()), 1);
    EXPECT_EQ(User().StatsHighestDamageDealtNew, 50);
    ASSERT_NE(Event("game_stage_victory"), nullptr);
    EXPECT_EQ(Event("game_stage_victory")->parameters["stage_advance"], true);
    ASSERT_TRUE(User().CompletedQuests);
    // A count of exactly 1 rules out a missing quest as well as one entered twice.
    EXPECT_EQ(std::count(User().CompletedQuests->begin(), User().CompletedQuests->end(), "stage-quest"), 1);
}

}  // namespace
}  // namespace Valdrenn::testing
