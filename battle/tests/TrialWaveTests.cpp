// A Trial wave in a loaded battle: the first level waits for the player's
// choice with nothing spawned, each level runs its timed horde and then its
// bosses, the level rises, the wave runs again for the next choice, and a
// stop ends the battle as a victory. The trial screens are a recording
// double; the real popup and panel have their own tests.
#include "battle/testing/StageWorld.h"
#include "battle/BattleQueries.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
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
#include "dimensions/TrialData.h"
#include "dimensions/TrialScreens.h"
#include "framework/DropTable.h"
#include "framework/Seam.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

using ::testing::Contains;

// Drives a Trial wave from outside by playing the part of its screens. The recorder logs the calls
// the wave makes and gives back whatever answer the test has set, while the fixture prepares the
// trial data, loads the stage and steps frames until a condition holds. A test waits for a Prepare
// entry, sets the answer, then waits for the entries that follow. The answer has to be set after
// Prepare, since preparing a level clears it.
class RecordingTrialScreens : public ITrialScreens {
public:
    std::vector<std::string> calls;
    // Three states: empty means the player has not decided, true goes on with the level, false
    // stops the run.
    std::optional<bool> answer;
    std::shared_ptr<UserTrialData> run;
    // Starts below zero, so a timer that was not reported cannot pass for one that stands at 0.
    float lastElapsed = -1;
    float lastTimer = -1;
    void PrepareLevel(const std::shared_ptr<UserTrialData>& r, bool openPopup) override
    {
        calls.emplace_back(openPopup ? "Prepare(popup)" : "Prepare");
        run = r;
        // Without this the true given for one level would still be there for the next, which would
        // then start without waiting.
        answer.reset();
    }
    std::optional<bool> PlayerReady() override { return answer; }
    void LevelChosen(bool continued, const std::string& text) override
    {
        calls.push_back(continued ? "Chosen(" + text + ")" : std::string("Stopped"));
    }
    void UpdateTimer(float elapsed, float timer) override
    {
        // Keeps just the latest values and adds nothing to `calls`, so the size of that list is
        // not changed by timer updates.
        lastElapsed = elapsed;
        lastTimer = timer;
    }
    void HordeEnded() override { calls.emplace_back("HordeEnded"); }
    void LevelEnded() override { calls.emplace_back("LevelEnded"); }
    // Matches the whole string, so counting "Prepare" leaves out "Prepare(popup)".
    long Count(const std::string& call) const { return std::count(calls.begin(), calls.end(), call); }
};

class TrialWaves : public ::testing::Test {
protected:
    // Static because it runs in the constructor's initialiser list, before the fixture's members
    // exist. The Trial wave is at index 1, behind an empty one, and TrialWave() relies on that
    // place.
    static StageWorld::Options Options()
    {
        StageWorld::Options options;
        options.waves = 2;
        options.objective = false;
        options.waveTypes = {WaveTypes::Empty, WaveTypes::Trial};
        return options;
    }
    TrialWaves() : world(Options())
    {
        // The data is handed to the world here, in the constructor, so it is in place before Begin
        // loads the stage.
        dimensions = std::make_shared<DimensionManagerData>();
        // Two seconds are about 60 steps at 30 frames a second.
        dimensions->TrialSurviveTimer = 2.0f;
        auto spawns = std::make_shared<HordeSpawnData>();
        spawns->DelayAfterSpawn = {0.0f, 0.0f};
        spawns->SpawnRateWaitTime = {0.0f, 0.0f};
        spawns->SpawnRangeMinMax = {1.0f, 2.0f};
        // A time-0 entry of the template is never used: the level's own
        // time-0 group (empty without spawn modifiers) comes first.
        spawns->SpawnInfoByTime.push_back({0.0f, {HordeSpawnData::Group{{AssetReference{headless::kZombieGuid}, 1}}}});
        auto curve = std::make_shared<AnimationCurve>();
        curve->keys = {{0.0f, 10.0f, 0.0f, 0.0f}};
        spawns->MaxEnemiesByTime = curve;
        dimensions->TrialHordeSpawnData = spawns;
        trial = std::make_shared<TrialData>();
        trial->TrialExperienceMultiplier = 3.0f;
        // The key is the level counted from zero, so the boss belongs to the second level. Level 0
        // has no entry and therefore ends with its horde.
        trial->TrailBossByWave[1] = {VelkoUnitId(headless::kZombieGuid)};
        auto attributes = std::make_shared<VelkoCore::DropTable<UnitAttributeType>>();
        // With one entry in the table the draw can give nothing but Red, which makes the boss's
        // attribute predictable.
        attributes->Add(UnitAttributeType::Red, 1);
        trial->TrialAttributeTypeDropTable = attributes;
        // The same trial stands on all seven weekdays, so the outcome does not depend on the day
        // the test runs.
        for (int day = 0; day < 7; ++day) dimensions->TrialDataByDayOfWeek[static_cast<engine::DayOfWeek>(day)] = trial;
        world.Data().InternalUpdate(dimensions);
    }

    // A failed assertion in here returns from Begin, not from the test that called it.
    void Begin()
    {
        ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
        Hero& hero = *GameManager::Instance()->PlayerHero;
        // A hero acting by itself could kill the boss early, and the second level's checks need
        // that boss alive until the test kills it.
        hero.SetAutoCast(false);
        hero.SetAutoMove(false);
        world.StartBattle();
    }
    // Steps with the hero kept at full health until `done` or `budget` frames.
    template <class F>
    bool StepUntil(F done, int budget = 30 * 20)
    {
        // The condition is tested before each step and once more on return, so one that comes true
        // on the last frame still counts. The default budget of 600 frames is 20 seconds of
        // battle.
        for (int i = 0; i < budget && !done(); ++i) {
            // The hero is looked up anew each frame and may be null. A dead one is left as it is;
            // topping up keeps a living hero from losing the battle during long waits.
            if (Hero* hero = GameManager::Instance()->PlayerHero.get(); hero != nullptr && hero->Health() && hero->IsAlive()) {
                hero->Health()->SetMaxValue(1e7f);
                hero->Health()->SetValue(1e7f);
            }
            world.Step();
        }
        return done();
    }
    // Needs a loaded map, so call it after Begin.
    Wave& TrialWave() { return *world.Levels().CurrentMap->Waves[1]; }
    // Builds a new list of plain pointers on each call. Ask again after stepping rather than
    // keeping one, because units can die or be released in between.
    std::vector<Unit*> Enemies()
    {
        std::vector<Unit*> alive;
        // The team's list is filtered again: empty references and units that are no longer alive
        // are skipped.
        for (const auto& unit : TeamManager::Instance()->EnemyTeam()->AliveUnits)
            if (unit && unit->IsAlive()) alive.push_back(unit.get());
        return alive;
    }
    bool Won() const
    {
        // Victory is read from the world's own screen recorder, which is separate from the trial
        // screens' list.
        const auto& calls = world.ScreensConst().calls;
        return std::find(calls.begin(), calls.end(), "GameOverMenu.Victory") != calls.end();
    }

    StageWorld world;
    std::shared_ptr<DimensionManagerData> dimensions;
    std::shared_ptr<TrialData> trial;
};

TEST_F(TrialWaves, LevelsWaitForTheChoiceFightHordeAndBossesAndAStopWins)
{
    RecordingTrialScreens screens;
    // Declared after the recorder, so it is destroyed first and the seam does not outlive the
    // object it points to.
    VelkoCore::ScopedSeam<ITrialScreens> installed(screens);
    Begin();
    ASSERT_TRUE(StepUntil([&] { return screens.Count("Prepare(popup)") == 1; })) << "the first level opens the popup";
    ASSERT_TRUE(TrialWave().CurrentTrialData);
    EXPECT_EQ(screens.run, TrialWave().CurrentTrialData);
    EXPECT_EQ(TrialWave().CurrentTrialData->TrialData, trial);
    EXPECT_EQ(TrialWave().CurrentTrialData->CurrentLevel, 0);
    // 90 frames are 3 seconds, longer than the 2 second horde, so a level that started without an
    // answer would have shown up by now.
    world.Step(90);
    EXPECT_EQ(screens.calls.size(), 1u) << "nothing happens until the player chooses";
    EXPECT_TRUE(Enemies().empty());
    EXPECT_FALSE(Won());

    // Level 1: the horde's own time-0 group is empty, so nothing spawns for
    // the two seconds; no boss on level 0.
    screens.answer = true;
    ASSERT_TRUE(StepUntil([&] { return screens.Count("LevelEnded") == 1; }));
    // The title counts from one: level 0 is shown as "Trial 1".
    EXPECT_THAT(screens.calls, Contains("Chosen(Trial 1)"));
    EXPECT_THAT(world.ScreensConst().calls, Contains("GameMenu.StartObjective(Survive the horde)"));
    EXPECT_FLOAT_EQ(screens.lastTimer, 2.0f);
    // The tolerance of 0.1 s allows for three frames at 30 a second.
    EXPECT_NEAR(screens.lastElapsed, 2.0f, 0.1f);
    EXPECT_EQ(TrialWave().CurrentTrialData->CurrentLevel, 1);
    ASSERT_TRUE(StepUntil([&] { return screens.Count("Prepare") == 1; })) << "the wave runs again for the next level";
    EXPECT_EQ(screens.Count("Prepare(popup)"), 1) << "later levels open the popup from the panel";
    // Still the same Wave object, so its trial data carries the level reached into the next round.
    EXPECT_EQ(world.Levels().CurrentWave.get(), &TrialWave());
    EXPECT_EQ(BattleQueries::TrialExperienceMultiplier(), std::optional<float>(3.0f));

    // Level 2: after the horde its boss comes, with the trial's attribute.
    screens.answer = true;
    // The count covers both levels, so 2 means that this level's horde has ended. The boss is
    // looked for after that point.
    ASSERT_TRUE(StepUntil([&] { return screens.Count("HordeEnded") == 2; }));
    ASSERT_TRUE(StepUntil([&] { return !Enemies().empty(); }));
    ASSERT_EQ(Enemies().size(), 1u);
    EXPECT_EQ(Enemies()[0]->AttributeType, UnitAttributeType::Red);
    // Ten more frames show that one boss stays one and that the level does not end while it lives.
    world.Step(10);
    ASSERT_EQ(Enemies().size(), 1u);
    EXPECT_EQ(screens.Count("LevelEnded"), 1) << "the level waits for its boss";
    Enemies()[0]->Kill(false, false, false);
    ASSERT_TRUE(StepUntil([&] { return screens.Count("LevelEnded") == 2; }));
    EXPECT_EQ(TrialWave().CurrentTrialData->CurrentLevel, 2);

    // Stopping in the popup wins at once.
    ASSERT_TRUE(StepUntil([&] { return screens.Count("Prepare") == 2; }));
    screens.answer = false;
    // A budget of 10 frames, a third of a second, is far shorter than a horde, so the win cannot
    // come from playing the level out.
    ASSERT_TRUE(StepUntil([&] { return Won(); }, 10));
    EXPECT_THAT(screens.calls, Contains("Stopped"));
    // The run stood at level 2, so going on would have logged "Trial 3".
    EXPECT_EQ(screens.Count("Chosen(Trial 3)"), 0);
}

// With no recorder installed there is nobody to answer. The run has to end as a victory with the
// level still at 0, within 300 frames.
TEST_F(TrialWaves, WithoutTrialScreensTheRunStopsInsteadOfWaiting)
{
    Begin();
    ASSERT_TRUE(StepUntil([&] { return Won(); }, 30 * 10));
    ASSERT_TRUE(TrialWave().CurrentTrialData);
    EXPECT_EQ(TrialWave().CurrentTrialData->CurrentLevel, 0);
}

TEST_F(TrialWaves, AWeekdayWithoutTrialStartsAnEmptyRun)
{
    // The world was given this same object in the constructor, and clearing the table here still
    // takes effect, as the warning below shows. It has to happen before Begin.
    dimensions->TrialDataByDayOfWeek.clear();
    RecordingTrialScreens screens;
    VelkoCore::ScopedSeam<ITrialScreens> installed(screens);
    Begin();
    ASSERT_TRUE(StepUntil([&] { return screens.Count("Prepare(popup)") == 1; }));
    ASSERT_TRUE(TrialWave().CurrentTrialData);
    EXPECT_EQ(TrialWave().CurrentTrialData->TrialData, nullptr);
    EXPECT_TRUE(world.Log().Contains(engine::LogType::Warning, "No trial is set for"));
    // With no trial there is no multiplier at all, rather than a number such as 0 or 1.
    EXPECT_FALSE(BattleQueries::TrialExperienceMultiplier().has_value());
    // The level is still played: it waits for the choice, runs its horde time and ends, with no
    // boss to look up.
    screens.answer = true;
    ASSERT_TRUE(StepUntil([&] { return screens.Count("LevelEnded") == 1; }));
    EXPECT_TRUE(Enemies().empty()) << "no bosses, no attribute table: nothing fails";
}

}  // namespace
}  // namespace Valdrenn::testing
