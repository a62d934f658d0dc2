// The automatic-repeat-battle tutorial for a player signed in to the dev
// server: the player's tables are loaded from the server, a code-built
// stage is loaded and its defeat screen entered as a lost battle enters it
// (without the fight), the defeat screen queues the tutorial, the player is led
// back to a replayable stage and its repeat toggle, and after a fresh
// sign-in the server holds the completed tutorial.
#include "battle/WaveTypes.h"
#include "progression/tests/StageRoadFixture.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/GameStatistics.h"
#include "battle/ui/GameOverMenu.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/stages/Stage.h"
#include "progression/stages/StageSelectData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/stages/StageSelectDetailPanel.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/tests/TutorialTestScreens.h"
#include "tutorials/ui/GPSTutorial.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "tutorials/ui/TutorialTemplates.h"
#include "ui/widgets/GameLockButton.h"

#include <gmock/gmock.h>

namespace Valdrenn::testing {
namespace {

class GPSTutorialServerRun : public StageRoadFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first; world is used only after StartWorld below.
        StageRoadFixture::SetUp();
        StageWorld::Options options;
        options.objective = false;
        options.battleScreen = true;
        options.waveTypes = {WaveTypes::Empty, WaveTypes::Empty, WaveTypes::Empty};
        options.moreScreens = {
            [] { return std::vector<engine::AssetReferenceGameObjectPtr>{RegisterStageSelectTemplates()}; }};
        StartWorld(options);
        // Drops the save-data singleton once the world is started, so the test body gets the
        // player's tables through Load() and not from an earlier instance.
        PlayerSaveData::DestroyInstance();

        // One story region of two replayable stages (levels 1 and 2).
        const std::shared_ptr<LevelManagerData> levels = world->Data().LevelManager();
        ASSERT_NE(levels, nullptr);
        if (levels->Chapters.empty()) levels->Chapters.push_back(Chapter{std::make_shared<Stage>()});
        levels->QuestTypeStage = {{QuestTypes::DangerousTargetChurch, world->MakeStage()}};
        auto region = std::make_shared<RegionData>();
        region->FriendlyName = "Outskirts";
        region->RegionId = 1;
        std::vector<std::shared_ptr<QuestNodeData>> nodes;
        // Levels 1 and 2 make the second-to-last row level 1, so choosing the last row by mistake
        // would show up as level 2.
        for (int level : {1, 2}) {
            auto node = std::make_shared<QuestNodeData>();
            node->QuestNodeIdentifier = level;
            node->Level = level;
            nodes.push_back(node);
        }
        region->QuestNodeDatas = nodes;
        levels->RegionData = {{1, region}};
        auto regions = std::make_shared<StageSelectData>();
        // This id has to match the RegionData key and RegionId, both 1, for the region tile to
        // lead to the two nodes.
        regions->RegionIds = std::vector<VelkoRegionId>{VelkoRegionId{1}};
        auto scenario = std::make_shared<StageSelectData>();
        scenario->StageText = "Story";
        scenario->SubData = regions;
        levels->StageSelectDatas = std::vector<std::shared_ptr<StageSelectData>>{scenario};
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion, when the test may not have created the
        // manager yet. The tutorial is stopped before the base fixture takes its own state down.
        if (tutorials != nullptr) tutorials->StopActiveTutorial();
        StageRoadFixture::TearDown();
    }

    RecordingTutorialScreens screens;
    TutorialManager* tutorials = nullptr;
};

// The order matters: load the player's tables, save a known starting state, play the tutorial,
// then reload and judge only what came back.
TEST_F(GPSTutorialServerRun, ASignedInPlayerIsLedFromTheDefeatToTheRepeatToggleAndTheServerKeepsTheCompletion)
{
    ASSERT_TRUE(Load());
    // Enabled before the record is stored and saved below, as the test depends on its changes
    // reaching the server.
    Save().SetAllowSaveData(true);
    {
        // The block limits this pointer to the preparation. After the reload the record is fetched
        // anew, so the checks cannot read this earlier object by accident.
        std::shared_ptr<UserDataSaveData> user = Save().UserRecord();
        ASSERT_TRUE(user);
        user->CurrentStageLevel = 5;
        // Clears completions the player may already have; a completed tutorial does not trigger.
        user->CompletedTutorials = std::vector<std::string>{};
        Save().StoreUserRecord();
    }
    // A fatal failure inside a helper only leaves that helper. The macro makes the test stop too,
    // here and at the reload.
    ASSERT_NO_FATAL_FAILURE(SaveAndWait());

    // The hub's automatic-battle button with an open feature lock.
    engine::GameObject* hubObject = engine::GameObject::Create("Hub");
    QuestSelectMenu* hub = hubObject->AddComponent<QuestSelectMenu>();
    engine::GameObject* buttonObject = engine::GameObject::Create("GPSButton", hubObject->transform());
    hub->GPSButton = engine::Ref<engine::ui::Button>(buttonObject->AddComponent<engine::ui::Button>());
    // A lock with default values counts as open, which the tutorial needs in order to trigger.
    buttonObject->AddComponent<GameLockButton>();

    // Kept in the fixture, not in a local variable, so TearDown can stop the tutorial even when an
    // assertion ends the test early.
    tutorials = engine::GameObject::Create("TutorialManager")->AddComponent<TutorialManager>();
    TutorialOverlay* overlay = &BuildTutorialOverlay(*tutorials->gameObject());
    screens.onHideStep = [overlay] { overlay->HideStep(); };
    auto tutorial = std::make_shared<GPSTutorial>();
    tutorial->AllowIngame = true;
    for (const char* id : {"PressBack", "SelectScenario", "SelectRegion", "SelectStage", "ToggleGPS"}) {
        tutorial->TutorialData.emplace_back(id, TutorialHelperData{});
    }
    auto design = std::make_shared<TutorialManagerData>();
    // Listed before the defeat, because Defeat picks the tutorial to queue from this design data.
    design->HubTutorials = {tutorial};
    world->Data().InternalUpdate(design);

    // The stage is loaded and lost.
    ASSERT_TRUE(world->Load(world->MakeStage(), GameMode::Story));
    GameOverMenu* over = GameOverMenu::Current();
    ASSERT_NE(over, nullptr);
    over->Show();
    // The second argument says whether the player surrendered; with true no tutorial would be
    // queued.
    over->Defeat(std::make_shared<GameStatistics>(), false);

    // The player uses each highlighted control.
    std::vector<std::string> steps;
    engine::GameObject* last = nullptr;
    // The five rounds without a condition give the queued tutorial time to start. After that the
    // loop follows the current tutorial, for at most 2000 steps.
    for (int i = 0; i < 2000 && (i < 5 || tutorials->CurrentTutorial()); ++i) {
        engine::GameObject* target = overlay->ActiveTarget();
        // Each highlight is used once; pressing the toggle again on the next step would undo the
        // first press.
        if (target != nullptr && target != last) {
            last = target;
            StageSelectMenu* stages = StageSelectMenu::Current();
            if (over->BackButton && target == over->BackButton->gameObject()) {
                steps.emplace_back("back");
            } else if (stages != nullptr && stages->StageDetailPanel
                       && target == stages->StageDetailPanel->GPSToggle->gameObject()) {
                steps.emplace_back("repeat toggle");
            } else {
                // Scenario tile, region tile and stage button share this label, which gives the
                // three "row" entries expected below.
                steps.emplace_back("row");
            }
            if (auto* button = target->GetComponent<engine::ui::Button>()) {
                EXPECT_TRUE(button->Press());
            }
            if (auto* toggle = target->GetComponent<engine::ui::Toggle>()) {
                EXPECT_TRUE(toggle->Press());
            }
        }
        world->Step();
    }
    // Compares order and length together, so a missing, extra or swapped step fails and the
    // recorded list is printed.
    EXPECT_THAT(steps, ::testing::ElementsAre("back", "row", "row", "row", "repeat toggle"));
    StageSelectMenu* stages = StageSelectMenu::Current();
    ASSERT_NE(stages, nullptr);
    EXPECT_TRUE(stages->StageDetailPanel->GPSToggle->isOn());
    ASSERT_NE(stages->LastSelectedNode, nullptr);
    EXPECT_EQ(stages->LastSelectedNode->Level, 1) << "the second-to-last replayable row";
    EXPECT_EQ(tutorials->CurrentTutorial(), nullptr);

    // The completion is marked for the next save; what a fresh client loads.
    ASSERT_NO_FATAL_FAILURE(ReloadFromServer());
    ASSERT_TRUE(Save().UserRecord());
    ASSERT_TRUE(Save().UserRecord()->CompletedTutorials);
    // Contains lets the reloaded list hold other entries too; only this completion matters.
    EXPECT_THAT(*Save().UserRecord()->CompletedTutorials, ::testing::Contains("GPSTutorial"));
    // The level saved before the tutorial must survive the later save of the completion.
    EXPECT_EQ(Save().UserRecord()->CurrentStageLevel, 5);
}

}  // namespace
}  // namespace Valdrenn::testing
