// A trial run played against the dev server on the stage world: entered
// from the trial entry screen (the question, a free entry, the hidden
// dimension panel's entry and load), a choice picked in the real choice
// popup at the first level, the timed horde survived, the next level opened
// from the battle HUD's trial panel with a second choice, then a stop. The
// victory grants exactly the rewards the run gathered, and the day's entry
// count reaches the server in the dimension table. A level's boss comes
// after its horde and falls in automatic combat.
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/GameOverHelper.h"
#include "battle/GameStatistics.h"
#include "battle/HordeData.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/Wave.h"
#include "battle/testing/StageWorld.h"
#include "battle/ui/GameMenu.h"
#include "combat/behaviour/Team.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/hero/Hero.h"
#include "combat/testing/HeadlessBattleDesign.h"
#include "combat/units/AttributeValueFloat.h"
#include "combat/units/Unit.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "dimensions/ActiveDimension.h"
#include "dimensions/DimensionStage.h"
#include "dimensions/TrialData.h"
#include "dimensions/TrialRules.h"
#include "dimensions/TrialScreens.h"
#include "dimensions/UserDimensionSaveData.h"
#include "dimensions/ui/TrialMenu.h"
#include "dimensions/ui/TrialPopupMenu.h"
#include "dimensions/ui/TrialScreensPresenter.h"
#include "dimensions/parameters/StatsBoostDimensionParameter.h"
#include "dimensions/MapParameters.h"
#include "framework/DropTable.h"
#include "framework/Seam.h"
#include "framework/tests/RESTGameHostFake.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/RequestChangelog.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace Valdrenn::testing {
namespace {

constexpr std::int32_t kTrialStageId = 4;

class TrialRun : public devserver::testing::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        PointClientAt(7);
        restHost.fetchUserId = [] { return 7; };
        RequestChangelog::CachedChangelogs().clear();
        StageWorld::Options options;
        options.objective = false;
        options.waves = 2;
        options.waveTypes = {WaveTypes::Empty, WaveTypes::Trial};
        options.battleScreen = true;
        options.moreScreens = {[] { return RegisterTrialTemplates(); }};
        world = std::make_unique<StageWorld>(options);

        // The trial stage on the world's map; two-second hordes that spawn
        // nothing of their own.
        const std::shared_ptr<Stage> map = world->MakeStage();
        auto stage = std::make_shared<DimensionStage>();
        static_cast<Stage&>(*stage) = *map;
        stage->Id = kTrialStageId;
        stage->CompleteRewardList = {std::make_shared<Gold>(1000)};
        design = std::make_shared<DimensionManagerData>();
        design->DimensionStages = {stage};
        design->TrialDimensionStage.DimensionStageId = kTrialStageId;
        design->TrialStageMultiplier = 1.0f;
        design->TrialEntriesPerDay = 1;
        design->TrialEntriesPerDayAds = 1;
        design->TrialMaxStage = 3;
        design->TrialSurviveTimer = 2.0f;
        auto spawns = std::make_shared<HordeSpawnData>();
        spawns->DelayAfterSpawn = {0.0f, 0.0f};
        spawns->SpawnRateWaitTime = {0.0f, 0.0f};
        spawns->SpawnRangeMinMax = {1.0f, 2.0f};
        auto curve = std::make_shared<AnimationCurve>();
        curve->keys = {{0.0f, 10.0f, 0.0f, 0.0f}};
        spawns->MaxEnemiesByTime = curve;
        design->TrialHordeSpawnData = spawns;
        trial = std::make_shared<TrialData>();
        trial->TrialExtraRewards[0] = {std::make_shared<Gold>(10)};
        trial->TrialExtraRewards[1] = {std::make_shared<Gold>(25), nullptr};
        trial->TrialExtraRewards[2] = {std::make_shared<Gold>(500)};
        for (int day = 0; day < 7; ++day) design->TrialDataByDayOfWeek[static_cast<engine::DayOfWeek>(day)] = trial;
        world->Data().InternalUpdate(design);

        // The player's dimension table (kept on the device until saved) and
        // room in the inventory.
        PlayerSaveData& save = PlayerSaveData::Instance();
        auto dimensions = std::make_shared<UserDimensionDB>();
        dimensions->SaveData(std::make_shared<UserDimensionSaveData>());
        dimensions->SetDirty(false);
        save.Dimension().SetCurrentData(dimensions);
        if (const std::shared_ptr<InventoryDB> table = save.Inventory().CurrentData()) {
            const std::shared_ptr<InventorySaveData> inventory = table->GetData(true);
            inventory->InventorySlotsUnlocked = 100;
            table->SaveData(inventory);
        }
        save.SetAllowSaveData(true);
        goldBefore = User().Gold;
    }
    void TearDown() override
    {
        world.reset();
        ResetClientSettings();
        DevServerFixture::TearDown();
    }

    UserDataSaveData& User() { return *PlayerSaveData::Instance().UserData_()->GetData(true); }
    // Steps with the hero kept alive and in automatic combat until `done`,
    // at most 20 s of real time.
    bool StepUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (Hero* hero = GameManager::Instance()->PlayerHero.get(); hero != nullptr && hero->Health() && hero->IsAlive()) {
                hero->Health()->SetMaxValue(1e7f);
                hero->Health()->SetValue(1e7f);
                GameMenu* battle = GameMenu::Current();
                const TrialPopupMenu* popup = TrialPopupMenu::Current();
                if (battle != nullptr && !hero->AutoCast() && (popup == nullptr || !popup->IsOpen()) && battle->AutoButton
                    && battle->AutoButton->IsInteractable()) {
                    battle->AutoButton->Press();
                }
            }
            // While a save is on its way the clock stands: the entry's wait
            // for the save is counted in game time, which fixed-step frames
            // run through faster than the loopback server answers.
            const PlayerSaveData& save = PlayerSaveData::Instance();
            if (save.IsRequestingSaving() || save.SaveRoutineActive()) {
                world->Engine().Step(0.0);
            } else {
                world->Step();
            }
            std::this_thread::yield();
        }
        return true;
    }
    // Opens the trial entry screen, answers its question and steps until
    // the trial stage is loaded with the choice popup open.
    void EnterTrial()
    {
        UIManager* screens = UIManager::Instance();
        ASSERT_NE(screens, nullptr);
        TrialMenu* menu = screens->GetMenu<TrialMenu>();
        ASSERT_NE(menu, nullptr) << "the trial entry screen is loaded";
        menu->Show();
        ASSERT_TRUE(menu->EnterButton->Press());
        ModalPopupMenu* question = ModalPopupMenu::Current();
        ASSERT_NE(question, nullptr);
        ASSERT_TRUE(StepUntil([&] { return question->IsOpen(); }));
        EXPECT_EQ(question->Title(), "Enter Trial?");
        ASSERT_TRUE(question->PressConfirm());

        // The panel polls, saves the entry and loads the trial stage; the first
        // level waits for the player's choice with nothing spawned.
        ASSERT_TRUE(StepUntil([] { return OpenPopup() != nullptr; })) << "the stage loads and the choice popup opens";
        ASSERT_TRUE(world->Levels().CurrentMap);
        EXPECT_EQ(world->Levels().CurrentMap->GameMode, GameMode::Dimension);
    }
    static bool Called(const std::vector<std::string>& calls, const std::string& call)
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    static TrialPopupMenu* OpenPopup()
    {
        TrialPopupMenu* popup = TrialPopupMenu::Current();
        return popup != nullptr && popup->IsOpen() ? popup : nullptr;
    }
    // The run of the loaded trial wave.
    std::shared_ptr<UserTrialData> Run() const
    {
        const LevelManager& levels = world->Levels();
        if (!levels.CurrentMap || levels.CurrentMap->Waves.size() < 2) return nullptr;
        return levels.CurrentMap->Waves[1]->CurrentTrialData;
    }
    // Picks choice `index` in the open popup and continues.
    void Choose(int index)
    {
        TrialPopupMenu* popup = OpenPopup();
        ASSERT_NE(popup, nullptr);
        ASSERT_GT(popup->PlayerChoiceButtons.size(), static_cast<std::size_t>(index));
        ASSERT_TRUE(popup->PlayerChoiceButtons[index]->Press());
        ASSERT_TRUE(popup->RightContinueButton->Press());
    }
    // The end of the level that raises the run to `level` shows the HUD
    // panel's next button, which opens the popup for the next level.
    void OpenNextLevel(std::int32_t level)
    {
        TrialPanel* panel = nullptr;
        ASSERT_TRUE(StepUntil([&] {
            GameMenu* battle = GameMenu::Current();
            panel = battle != nullptr && battle->TrialPanel ? battle->TrialPanel->GetComponent<TrialPanel>() : nullptr;
            // The wave has prepared the next level once the popup's answer
            // is reset; a tap before that would be forgotten.
            const TrialPopupMenu* popup = TrialPopupMenu::Current();
            const std::shared_ptr<UserTrialData> run = Run();
            return run && run->CurrentLevel == level && popup != nullptr && !popup->PlayerReady.has_value()
                && panel != nullptr && panel->TrialNextButton && panel->TrialNextButton->gameObject()->activeInHierarchy()
                && panel->TrialNextButton->IsInteractable();
        })) << "the level ends; the run is at level " << (Run() ? Run()->CurrentLevel : -1);
        ASSERT_TRUE(panel->TrialNextButton->Press());
        ASSERT_TRUE(StepUntil([] { return OpenPopup() != nullptr; }));
    }
    std::vector<Unit*> Enemies() const
    {
        std::vector<Unit*> alive;
        for (const auto& unit : TeamManager::Instance()->EnemyTeam()->AliveUnits)
            if (unit && unit->IsAlive()) alive.push_back(unit.get());
        return alive;
    }
    // Saves and waits; then the content the server keeps of `table`.
    nlohmann::json Stored(const char* table)
    {
        PlayerSaveData& save = PlayerSaveData::Instance();
        save.SaveDirtyData();
        EXPECT_TRUE(StepUntil([&] {
            return !save.SaveRoutineActive() && !save.IsRequestingSaving() && !save.RequestCoroutineStart();
        }));
        const auto stored = devserver::routes::GetPlayerTable(Server(), 7, table);
        if (!stored || !stored->Data) return nlohmann::json::object();
        return nlohmann::json::parse(*stored->Data, nullptr, false);
    }

    VelkoCore::testing::FakeRESTGameHost restHost;
    std::unique_ptr<StageWorld> world;
    std::shared_ptr<DimensionManagerData> design;
    std::shared_ptr<TrialData> trial;
    TrialScreensPresenter presenter;
    VelkoCore::ScopedSeam<ITrialScreens> presenterSeam{presenter};
    PlayerDimensionSaveTable dimensionTable;
    VelkoCore::ScopedSeam<IDimensionSaveTable> dimensionSeam{dimensionTable};
    std::int32_t goldBefore = 0;
};

TEST_F(TrialRun, TwoChosenLevelsThenAStopGrantExactlyTheRunsRewardsAndSaveTheEntry)
{
    EnterTrial();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(Run());
    EXPECT_EQ(TrialRules::TodayTrialData(), trial) << "today's trial";
    EXPECT_EQ(Run()->TrialData, trial) << "the run plays today's trial";
    EXPECT_EQ(OpenPopup()->CurrentTrialData(), Run()) << "the popup shows the wave's run";
    EXPECT_EQ(Run()->CurrentLevel, 0);
    EXPECT_EQ(CurrentDimensionSave()->TrialCountToday, 1) << "the free entry is spent";
    EXPECT_TRUE(Enemies().empty());

    // Level 1: the horde's two seconds survived.
    Choose(0);
    ASSERT_TRUE(StepUntil([&] { return Run()->ExtraRewards.size() == 1u; })) << "the first level's extra rewards";
    OpenNextLevel(1);
    EXPECT_TRUE(Enemies().empty());

    // Level 2 with a second choice; then the player stops.
    Choose(1);
    OpenNextLevel(2);
    const std::shared_ptr<UserTrialData> run = Run();
    std::int32_t gatheredGold = 0;
    for (const auto& reward : run->ExtraRewards)
        if (const auto gold = std::dynamic_pointer_cast<Gold>(reward)) gatheredGold += gold->Value;
    EXPECT_EQ(gatheredGold, 35) << "the extra rewards of the two levels played, not the third's";
    ASSERT_TRUE(OpenPopup()->LeftStopButton->Press());
    ASSERT_TRUE(StepUntil([&] { return Called(world->Screens().calls, "GameOverMenu.Victory"); })) << "a stop wins";
    ASSERT_TRUE(world->Screens().lastStats);
    const engine::Coroutine end = GameManager::Instance()->StartCoroutine(GameOverHelper::Victory(world->Screens().lastStats));
    ASSERT_TRUE(StepUntil([&] { return !end.running(); }));

    EXPECT_EQ(User().Gold - goldBefore, 35) << "exactly the run's rewards, not the stage's own list";
    const nlohmann::json user = Stored("user_data");
    EXPECT_EQ(user.value("Gold", -1), goldBefore + 35) << user.dump();
    const nlohmann::json dimensions = Stored("user_dimension");
    EXPECT_EQ(dimensions.value("tct", -1), 1) << "the day's entry count is saved: " << dimensions.dump();
    EXPECT_EQ(dimensions.value("ttt", std::int64_t{-1}), TrialRules::ServerToday().Ticks());
}

TEST_F(TrialRun, ALevelsBossComesAfterItsHordeAndIsBeatenInAutomaticCombat)
{
    // The trial's stage level follows the player's story progress within
    // the configured item levels (level 0 would offer no horde spawns and
    // no bosses).
    const std::shared_ptr<GameManagerData> configuration = world->Data().GameManager();
    ASSERT_TRUE(configuration && configuration->Game);
    configuration->Game->MaxItemLevel = 100;
    User().CurrentStageLevel = 12;
    trial->TrailBossByWave[0] = {VelkoUnitId(headless::kZombieGuid)};
    EnterTrial();
    ASSERT_FALSE(HasFailure());
    EXPECT_GE(world->Levels().CurrentMap->CurrentStage->Level, 1);
    Choose(0);
    std::optional<std::int32_t> levelWhenSeen;
    ASSERT_TRUE(StepUntil([&] {
        if (!levelWhenSeen && !Enemies().empty()) levelWhenSeen = Run()->CurrentLevel;
        return levelWhenSeen && Enemies().empty();
    })) << "the boss comes and falls; the run is at level " << Run()->CurrentLevel;
    EXPECT_EQ(levelWhenSeen, std::optional<std::int32_t>(0)) << "the boss belongs to the first level";
    OpenNextLevel(1);
    const std::shared_ptr<GameStatistics> stats = world->Levels().GetGameStats(false);
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->EnemyKilled, 1) << "the boss";
}

// An enemy that falls and comes back from the pool within one run keeps the
// modifiers it spawned with and takes the sets chosen while it lay in the
// pool: it stays in its team's dead list, which a choice reaches.
TEST(TrialPooledEnemy, AReusedEnemyTakesTheSetsChosenSinceItsFirstSpawn)
{
    StageWorld::Options options;
    options.objective = false;
    options.waves = 3;
    options.zombiesPerWave = 1;
    StageWorld world(options);
    const std::shared_ptr<Stage> map = world.MakeStage();
    auto stage = std::make_shared<DimensionStage>();
    static_cast<Stage&>(*stage) = *map;
    stage->Id = kTrialStageId;
    const auto setOf = [](float boost) {
        auto parameter = std::make_shared<StatsBoostDimensionParameter>();
        parameter->Target = UnitType::Enemy;
        parameter->BoostValue.MinValue = boost;
        parameter->BoostValue.MaxValue = boost;
        auto set = std::make_shared<MapParameters>();
        set->Rewards = {parameter};
        return set;
    };
    stage->MapParameters = {setOf(1.0f)};
    auto design = std::make_shared<DimensionManagerData>();
    design->DimensionStages = {stage};
    world.Data().InternalUpdate(design);
    ASSERT_TRUE(world.Load(stage, GameMode::Dimension));
    world.StartBattle();

    const auto stepUntil = [&world](const std::function<bool()>& done) {
        for (int i = 0; i < 3000 && !done(); ++i) world.Step();
        return done();
    };
    const auto boosts = [](const Unit& unit) {
        std::vector<float> values;
        for (const auto& parameter : unit.DimensionParams)
            if (const auto* boost = dynamic_cast<const StatsBoostDimensionParameter*>(parameter.get()))
                values.push_back(boost->BoostValue.MinValue);
        return values;
    };
    Unit* enemy = nullptr;
    ASSERT_TRUE(stepUntil([&] {
        const auto& alive = TeamManager::Instance()->EnemyTeam()->AliveUnits;
        enemy = alive.empty() ? nullptr : alive.front().get();
        return enemy != nullptr && enemy->IsAlive();
    })) << "the first wave's enemy";
    EXPECT_EQ(boosts(*enemy), std::vector<float>{1.0f}) << "the stage's set at the first spawn";

    enemy->Kill(false, false, false);
    ASSERT_TRUE(stepUntil([&] { return !enemy->gameObject()->activeSelf(); })) << "the fallen enemy goes back to the pool";
    UserTrialData run;
    run.ApplyDimensionalParameters({setOf(2.0f)});
    ASSERT_TRUE(stepUntil([&] { return enemy->gameObject()->activeSelf() && enemy->IsAlive(); }))
        << "the next wave takes the enemy from the pool";
    EXPECT_EQ(boosts(*enemy), (std::vector<float>{1.0f, 2.0f})) << "the set chosen while it lay in the pool";
}

}  // namespace
}  // namespace Valdrenn::testing
