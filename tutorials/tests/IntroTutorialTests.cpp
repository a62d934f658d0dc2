// The hub-to-stage intro on the real hub and stage-selection screens,
// pressed like a player: the battle button, the game mode and region tiles
// (only while no region is selected), then the fight button of the column
// with the highest level; the scroll views held still meanwhile and
// scrolling again when it ends or is stopped. On the same hub: a summon
// intro without a summon screen leaves the hub shown.
#include "progression/tests/HubFixture.h"

#include "app/gamedata/GameDataRecords.h"
#include "platform/engine/ui/Controls.h"
#include "progression/RegionData.h"
#include "progression/stages/Stage.h"
#include "progression/stages/StageSelectData.h"
#include "progression/ui/stages/StageSelectDetailPanel.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/tests/TutorialTestScreens.h"
#include "tutorials/ui/IntroTutorial.h"
#include "tutorials/ui/SummonIntroTutorial.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "tutorials/ui/TutorialTemplates.h"

#include <gmock/gmock.h>

namespace Valdrenn::testing {
namespace {

// Sets only the id and the level; the other fields keep their defaults.
std::shared_ptr<QuestNodeData> Node(int id, int level)
{
    auto node = std::make_shared<QuestNodeData>();
    node->QuestNodeIdentifier = id;
    node->Level = level;
    return node;
}

// Offers one game mode with one region, so entry 0 of the stage selection is the right tile at
// both levels, and the tests can follow the highlight from the hub to the fight button.
class IntroTutorialTest : public HubFixture {
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        levels = std::make_shared<LevelManagerData>();
        auto stage = std::make_shared<Stage>();
        stage->MapId = 1;
        levels->Chapters.push_back(Chapter{stage});
        levels->QuestTypeStage = {{QuestTypes::DangerousTargetChurch, stage}};
        auto region = std::make_shared<RegionData>();
        region->FriendlyName = "Outskirts";
        region->RegionId = 1;
        region->QuestNodeDatas = std::vector<std::shared_ptr<QuestNodeData>>{Node(1, 1), Node(2, 1)};
        // The id 1 appears as the map key, as the region's own RegionId and in the RegionIds
        // below. The three must agree for the region's tile to lead to these nodes.
        levels->RegionData = {{1, region}};
        auto regions = std::make_shared<StageSelectData>();
        regions->RegionIds = std::vector<VelkoRegionId>{VelkoRegionId{1}};
        auto scenario = std::make_shared<StageSelectData>();
        scenario->StageText = "Story";
        // Nests the region list under the "Story" entry, so choosing the mode comes before
        // choosing the region.
        scenario->SubData = regions;
        levels->StageSelectDatas = std::vector<std::shared_ptr<StageSelectData>>{scenario};
        // The level data are in place before the menu is created and shown, since its entries come
        // from them.
        manager->InternalUpdate(levels);

        stages = engine::Object::Instantiate(StageSelectMenuTemplate())->GetComponent<StageSelectMenu>();
        stages->InternalInit();
        // The stage lists scroll (the template draws them without a view).
        engine::GameObject::Create("StageScroll", stages->transform())->AddComponent<engine::ui::ScrollRect>();
        stages->Show();  // open: the intro closes it first
        hub->Show();
        // Sends the hub's request for the stage selection to the menu built here, so the battle
        // button opens it again after the intro has closed it.
        HubScreenHooks::Current().ShowStageSelect = [this] { stages->Show(); };

        engine::GameObject* host = engine::GameObject::Create("TutorialManager");
        tutorials = host->AddComponent<TutorialManager>();
        overlay = &BuildTutorialOverlay(*host);
        screens.onHideStep = [this] { overlay->HideStep(); };
        intro = std::make_shared<IntroTutorial>();
        for (const char* id : {"Battle", "SelectGameMode", "SelectRegion", "EnterMission"}) {
            intro->TutorialData.emplace_back(id, TutorialHelperData{});
        }
    }
    void TearDown() override
    {
        // Stopping a running intro also lets the scroll views go, so it is done before the base
        // fixture is torn down.
        tutorials->StopActiveTutorial();
        HubFixture::TearDown();
    }
    // Waits for the highlight to move to another object than the one at entry. It also gives up
    // after 120 steps or when no tutorial runs, and then returns the present target, which may be
    // null or the old one; callers must compare the result. Call it before the next step is shown,
    // or that step's target is taken for the old one.
    engine::GameObject* StepUntilShown()
    {
        engine::GameObject* before = overlay->ActiveTarget();
        for (int i = 0; i < 120 && tutorials->CurrentTutorial(); ++i) {
            if (overlay->ActiveTarget() != nullptr && overlay->ActiveTarget() != before) break;
            engine.Step();
        }
        return overlay->ActiveTarget();
    }
    std::vector<engine::ui::ScrollRect*> Views()
    {
        // The true argument includes inactive objects, as the views are also read while the stage
        // selection is closed.
        return stages->gameObject()->GetComponentsInChildren<engine::ui::ScrollRect>(true);
    }

    std::shared_ptr<LevelManagerData> levels;
    StageSelectMenu* stages = nullptr;
    RecordingTutorialScreens screens;
    TutorialManager* tutorials = nullptr;
    TutorialOverlay* overlay = nullptr;
    std::shared_ptr<IntroTutorial> intro;
};

TEST_F(IntroTutorialTest, FromTheBattleButtonThroughModeAndRegionToTheFightButton)
{
    tutorials->StartTutorial(intro);
    ASSERT_EQ(StepUntilShown(), hub->QuestButton->gameObject());
    EXPECT_FALSE(stages->IsOpen()) << "the stage selection closed first";
    // With no views the loop below would pass without checking anything.
    ASSERT_FALSE(Views().empty());
    for (auto* view : Views()) EXPECT_FALSE(view->enabled());
    ASSERT_TRUE(hub->QuestButton->Press());

    ASSERT_FALSE(stages->StageGroupEntries.empty());
    engine::GameObject* mode = StepUntilShown();
    ASSERT_EQ(mode, stages->StageGroupEntries[0]->Button->gameObject()) << "the game mode";
    ASSERT_TRUE(stages->StageGroupEntries[0]->Button->Press());
    // After the press, entry 0 stands for the region instead of the mode, so the test reads the
    // list again rather than keeping the earlier button.
    engine::GameObject* region = StepUntilShown();
    ASSERT_EQ(region, stages->StageGroupEntries[0]->Button->gameObject()) << "the region";
    ASSERT_TRUE(stages->StageGroupEntries[0]->Button->Press());

    ASSERT_EQ(StepUntilShown(), stages->StageDetailPanel->FightButton->gameObject()) << "the mission";
    ASSERT_NE(stages->LastSelectedNode, nullptr);
    // The fight button is not pressed, so the intro is still running and the views must still be
    // held.
    for (auto* view : Views()) EXPECT_FALSE(view->enabled());
}

TEST_F(IntroTutorialTest, AStopMidWayLetsTheScrollViewsScrollAgain)
{
    ASSERT_FALSE(Views().empty());
    tutorials->StartTutorial(intro);
    ASSERT_EQ(StepUntilShown(), hub->QuestButton->gameObject());
    // An assertion, because views that were never disabled would make the check after the stop
    // meaningless.
    for (auto* view : Views()) ASSERT_FALSE(view->enabled());
    tutorials->StopActiveTutorial();
    for (auto* view : Views()) EXPECT_TRUE(view->enabled());
    EXPECT_EQ(overlay->ActiveTarget(), nullptr);
}

TEST_F(IntroTutorialTest, ItTriggersInChapterZeroOutsideBattles)
{
    // Only the chapter differs between the two cases: 0 gives true, 1 gives false.
    for (const auto& [chapter, expected] : {std::pair{0, true}, std::pair{1, false}}) {
        Save().UserRecord()->CurrentChapter = chapter;
        intro->Enabled = false;  // not asked
        EXPECT_EQ(intro->CanTrigger(), expected) << chapter;
    }
}

TEST_F(IntroTutorialTest, ASummonIntroWithoutASummonScreenEndsWithTheHubStillShown)
{
    engine::LogCapture logs;
    ASSERT_TRUE(hub->IsOpen());
    auto summon = std::make_shared<SummonIntroTutorial>();
    tutorials->StartTutorial(summon);
    // Nothing is pressed here, so the tutorial has to end by itself within 120 steps.
    for (int i = 0; i < 120 && tutorials->CurrentTutorial(); ++i) engine.Step();
    EXPECT_EQ(tutorials->CurrentTutorial(), nullptr);
    // Exactly one: an error repeated on every step would fail as well.
    EXPECT_EQ(logs.Count(engine::LogType::Error, "the summon screen is missing"), 1);
    EXPECT_TRUE(hub->IsOpen()) << "the player is not left without a screen";
}

}  // namespace
}  // namespace Valdrenn::testing
