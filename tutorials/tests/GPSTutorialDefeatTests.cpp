// The automatic-repeat-battle tutorial and the defeat screen of a loaded
// code-built stage: a lost battle queues the listed tutorial when it can
// trigger (never after a surrender), and the tutorial's trigger as a table
// of the game-over screen, the hub's automatic-battle lock and a running
// automatic battle.
#include "battle/WaveTypes.h"
#include "battle/testing/StageWorld.h"

#include "app/GameDataManager.h"
#include "app/SubsystemSeams.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/GameStatistics.h"
#include "battle/ui/GameOverMenu.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "framework/Seam.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/RegionData.h"
#include "progression/stages/Stage.h"
#include "progression/stages/StageSelectData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/stages/StageSelectDetailPanel.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "tutorials/ui/TutorialTemplates.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/tests/TutorialTestScreens.h"
#include "tutorials/ui/GPSTutorial.h"
#include "ui/widgets/GameLockButton.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Stands in for the listed tutorial in the queueing test: unregistered, so
// its class name is its C++ name ("GPSTutorial"); it triggers as told.
class GPSTutorial final : public MenuTutorial {
public:
    // The queueing test changes this between cases, and CanTrigger returns it unchanged, so the
    // double has no conditions of its own.
    bool triggers = true;
    bool CanTrigger() const override { return triggers; }
    // The long wait keeps the routine unfinished while the test looks at CurrentTutorial. A
    // routine that returned at once could be over before the check.
    engine::Routine StartTutorial() override { co_yield engine::WaitForSeconds(100.0f); }
};

// Overrides one answer of IGameScreens and leaves the rest at the base class's behavior. It takes
// effect only while a ScopedSeam has it installed.
class AutoBattleRunning final : public IGameScreens {
public:
    bool AutoBattleActive() override { return true; }
};

StageWorld::Options Options()
{
    StageWorld::Options options;
    options.objective = false;
    options.battleScreen = true;
    options.waveTypes = {WaveTypes::Empty, WaveTypes::Empty, WaveTypes::Empty};
    // The last test reaches StageSelectMenu::Current() by pressing controls and never creates the
    // menu itself, so its templates are registered along with the stage.
    options.moreScreens = {[] { return std::vector<engine::AssetReferenceGameObjectPtr>{RegisterStageSelectTemplates()}; }};
    return options;
}

// The tests change the record behind user in place and expect CanTrigger to notice, so the saved
// table and the fixture must share one object. Members are built in declaration order, so world
// exists before the screens and outlives them.
class GPSTutorialDefeat : public ::testing::Test {
protected:
    GPSTutorialDefeat() : world(Options()) {}
    void SetUp() override
    {
        auto table = std::make_shared<UserDataDB>();
        user = std::make_shared<UserDataSaveData>();
        // An empty list, not an unset optional: the player has completed nothing yet, and the
        // tests later dereference this field.
        user->CompletedTutorials = std::vector<std::string>{};
        table->SaveData(user);
        PlayerSaveData::Instance().UserData().SetCurrentData(table);
        PlayerSaveData::Instance().SetDataLoaded(true);
        // Created before the assertions below. When a fatal assertion fails in SetUp, the test
        // body is skipped but TearDown still runs, and it dereferences this pointer.
        tutorials = engine::GameObject::Create("TutorialManager")->AddComponent<TutorialManager>();
        ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
        // The test bodies use GameOverMenu::Current() without a null check and rely on this
        // assertion.
        ASSERT_NE(GameOverMenu::Current(), nullptr);
    }
    // Stops a tutorial that is still running while world and screens exist; both are destroyed
    // only after TearDown.
    void TearDown() override { tutorials->StopActiveTutorial(); }
    // The hub's automatic-battle button with an open feature lock.
    void UnlockedHub()
    {
        engine::GameObject* hubObject = engine::GameObject::Create("Hub");
        QuestSelectMenu* hub = hubObject->AddComponent<QuestSelectMenu>();
        engine::GameObject* buttonObject = engine::GameObject::Create("GPSButton", hubObject->transform());
        hub->GPSButton = engine::Ref<engine::ui::Button>(buttonObject->AddComponent<engine::ui::Button>());
        // The lock goes on the button's own object and keeps its default values, which count as
        // open: the trigger test gets true right after adding such a lock.
        buttonObject->AddComponent<GameLockButton>();
    }
    void List(std::shared_ptr<Tutorial> tutorial)
    {
        auto design = std::make_shared<TutorialManagerData>();
        // Replaces the whole hub list, so the given tutorial is the only candidate in it.
        design->HubTutorials = {std::move(tutorial)};
        world.Data().InternalUpdate(design);
    }

    StageWorld world;
    RecordingTutorialScreens screens;
    std::shared_ptr<UserDataSaveData> user;
    TutorialManager* tutorials = nullptr;
};

// Started is expected only for a battle that was not surrendered and a tutorial that can trigger.
// The surrendered case leaves triggers at true, so its false result comes from the surrender
// alone.
TEST_F(GPSTutorialDefeat, ALostBattleQueuesTheListedTutorialWhenItCanTriggerButASurrenderNever)
{
    struct Case {
        const char* what;
        bool surrendered;
        bool triggers;
        bool started;
    };
    // Inside this namespace the plain name finds the double above. The other tests write
    // Valdrenn::GPSTutorial to get the real tutorial.
    auto listed = std::make_shared<GPSTutorial>();
    List(listed);
    for (const Case& c : {Case{"lost", false, true, true}, Case{"surrendered", true, true, false},
             Case{"lost, cannot trigger", false, false, false}}) {
        SCOPED_TRACE(c.what);
        listed->triggers = c.triggers;
        GameOverMenu::Current()->Show();
        GameOverMenu::Current()->Defeat(std::make_shared<GameStatistics>(), c.surrendered);
        // Defeat only queues the tutorial, so some steps must pass before it can become the
        // current one.
        world.Step(3);
        EXPECT_EQ(tutorials->CurrentTutorial() == listed, c.started);
        // Each case must begin with no tutorial and a closed screen. Otherwise the tutorial
        // started by the "lost" case would still be current when the surrender is checked.
        tutorials->StopActiveTutorial();
        GameOverMenu::Current()->Hide();
    }
}

// Changes one condition at a time and restores it before the next, so each false result has a
// single cause.
TEST_F(GPSTutorialDefeat, ItTriggersOnTheDefeatScreenWhileTheAutomaticBattleIsUnlockedAndNotRunning)
{
    // Built by hand instead of through UnlockedHub, because the first check needs the button
    // without a lock.
    engine::GameObject* hubObject = engine::GameObject::Create("Hub");
    QuestSelectMenu* hub = hubObject->AddComponent<QuestSelectMenu>();
    engine::GameObject* buttonObject = engine::GameObject::Create("GPSButton", hubObject->transform());
    hub->GPSButton = engine::Ref<engine::ui::Button>(buttonObject->AddComponent<engine::ui::Button>());
    auto tutorial = std::make_shared<Valdrenn::GPSTutorial>();
    tutorial->AllowIngame = true;
    GameOverMenu& over = *GameOverMenu::Current();

    over.Show();
    EXPECT_FALSE(tutorial->CanTrigger()) << "no feature lock on the button";
    GameLockButton* lock = buttonObject->AddComponent<GameLockButton>();
    EXPECT_TRUE(tutorial->CanTrigger()) << "defeat screen, lock open, no automatic battle";
    {
        AutoBattleRunning running;
        // Installed only within this block, so the checks after it see no automatic battle. The
        // double is declared first and so outlives the seam that refers to it.
        VelkoCore::ScopedSeam<IGameScreens> installed(running);
        EXPECT_FALSE(tutorial->CanTrigger()) << "an automatic battle runs";
    }
    lock->LevelUnlock.UnlockType = LevelUnlockType::Locked;
    EXPECT_FALSE(tutorial->CanTrigger()) << "locked";
    // Opens the lock again; otherwise the next check would be false because of the lock and say
    // nothing about the completed list.
    lock->LevelUnlock.UnlockType = LevelUnlockType::None;
    user->CompletedTutorials = std::vector<std::string>{"GPSTutorial"};
    EXPECT_FALSE(tutorial->CanTrigger()) << "completed";
    user->CompletedTutorials = std::vector<std::string>{};
    over.Hide();
    EXPECT_FALSE(tutorial->CanTrigger()) << "the game-over screen is not open";
}

TEST_F(GPSTutorialDefeat, AfterALostBattleThePlayerIsLedToAReplayableStageAndItsRepeatToggle)
{
    // One story region of two replayable stages (levels 1 and 2).
    const std::shared_ptr<LevelManagerData> levels = world.Data().LevelManager();
    ASSERT_NE(levels, nullptr);
    if (levels->Chapters.empty()) levels->Chapters.push_back(Chapter{std::make_shared<Stage>()});
    levels->QuestTypeStage = {{QuestTypes::DangerousTargetChurch, world.MakeStage()}};
    auto region = std::make_shared<RegionData>();
    region->FriendlyName = "Outskirts";
    region->RegionId = 1;
    std::vector<std::shared_ptr<QuestNodeData>> nodes;
    // Two rows are the smallest set in which the second-to-last row (level 1) differs from the
    // last (level 2).
    for (int level : {1, 2}) {
        auto node = std::make_shared<QuestNodeData>();
        node->QuestNodeIdentifier = level;
        node->Level = level;
        nodes.push_back(node);
    }
    region->QuestNodeDatas = nodes;
    // The map key, RegionId and the id in the StageSelectData below are all 1; the region tile
    // leads to these nodes only while they agree.
    levels->RegionData = {{1, region}};
    auto regions = std::make_shared<StageSelectData>();
    regions->RegionIds = std::vector<VelkoRegionId>{VelkoRegionId{1}};
    auto scenario = std::make_shared<StageSelectData>();
    scenario->StageText = "Story";
    // Nesting the region list under the scenario gives the player two tiles to press, scenario
    // then region, before a stage row appears.
    scenario->SubData = regions;
    levels->StageSelectDatas = std::vector<std::shared_ptr<StageSelectData>>{scenario};
    // Level 5 lies beyond both nodes, which have levels 1 and 2.
    user->CurrentStageLevel = 5;
    UnlockedHub();

    TutorialOverlay* overlay = &BuildTutorialOverlay(*tutorials->gameObject());
    // Passes the hide call on to the real overlay. The lambda holds a raw pointer, so the overlay
    // must live as long as steps can be hidden.
    screens.onHideStep = [overlay] { overlay->HideStep(); };
    auto tutorial = std::make_shared<Valdrenn::GPSTutorial>();
    tutorial->AllowIngame = true;
    for (const char* id : {"PressBack", "SelectScenario", "SelectRegion", "SelectStage", "ToggleGPS"}) {
        tutorial->TutorialData.emplace_back(id, TutorialHelperData{});
    }
    // Must come before Defeat, which queues from the listed tutorials.
    List(tutorial);
    GameOverMenu& over = *GameOverMenu::Current();
    over.Show();
    over.Defeat(std::make_shared<GameStatistics>(), false);

    // The player uses each highlighted control.
    std::vector<std::string> steps;
    engine::GameObject* last = nullptr;
    // The first five rounds run even without a current tutorial, because Defeat only queues it;
    // without them the loop would end at i = 0. The limit of 2000 ends a run in which the tutorial
    // gets stuck.
    for (int i = 0; i < 2000 && (i < 5 || tutorials->CurrentTutorial()); ++i) {
        engine::GameObject* target = overlay->ActiveTarget();
        // A control can stay highlighted over several steps. Using it once per highlight matters
        // most for the toggle, where a second press would switch it off again.
        if (target != nullptr && target != last) {
            last = target;
            StageSelectMenu* stages = StageSelectMenu::Current();
            if (over.BackButton && target == over.BackButton->gameObject()) {
                steps.emplace_back("back");
            } else if (stages != nullptr && stages->StageDetailPanel && target == stages->StageDetailPanel->GPSToggle->gameObject()) {
                steps.emplace_back("repeat toggle");
            } else {
                // Scenario, region and stage are recorded under their object names, which the test
                // does not compare; it checks the first step, the last step and the count.
                steps.push_back(target->name());
            }
            if (auto* button = target->GetComponent<engine::ui::Button>()) {
                EXPECT_TRUE(button->Press()) << target->name();
            }
            if (auto* toggle = target->GetComponent<engine::ui::Toggle>()) {
                EXPECT_TRUE(toggle->Press()) << target->name();
            }
        }
        world.Step();
    }
    // Stops here on a short run, since front() and back() on an empty vector are undefined.
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps.front(), "back");
    EXPECT_EQ(steps.back(), "repeat toggle");
    EXPECT_EQ(steps.size(), 5u) << "back, scenario, region, stage, toggle";
    StageSelectMenu* stages = StageSelectMenu::Current();
    ASSERT_NE(stages, nullptr);
    EXPECT_TRUE(stages->IsOpen());
    EXPECT_TRUE(stages->StageDetailPanel->GPSToggle->isOn());
    ASSERT_NE(stages->LastSelectedNode, nullptr);
    EXPECT_EQ(stages->LastSelectedNode->Level, 1) << "the second-to-last replayable row";
    // The loop also ends at its step limit, so this shows that the tutorial really finished.
    EXPECT_EQ(tutorials->CurrentTutorial(), nullptr);
    ASSERT_TRUE(user->CompletedTutorials);
    // Exact equality also catches a completion that was recorded twice.
    EXPECT_EQ(*user->CompletedTutorials, std::vector<std::string>{"GPSTutorial"});
}

}  // namespace
}  // namespace Valdrenn::testing
