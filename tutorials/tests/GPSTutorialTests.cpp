// The automatic-repeat-battle tutorial on the real hub and stage-selection
// screens, pressed like a player: the scenario and region tiles when no
// stage rows are drawn, the replayable stage row (the second-to-last, the
// only one when there is one, never a story row), its stage button and the
// repeat toggle (switched off first when on); the scroll views scroll again
// when it ends or is stopped.
#include "progression/tests/HubFixture.h"

#include "app/gamedata/GameDataRecords.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "progression/RegionData.h"
#include "progression/stages/Stage.h"
#include "progression/stages/StageSelectData.h"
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

using ::testing::ElementsAre;

// Nodes are Normal unless told otherwise. The tutorial may pick a Normal row but passes over a
// Story row.
std::shared_ptr<QuestNodeData> Node(int id, int level, NodeTypes type = NodeTypes::Normal)
{
    auto node = std::make_shared<QuestNodeData>();
    node->QuestNodeIdentifier = id;
    node->Level = level;
    node->NodeType = type;
    return node;
}

// SetUp leaves the region without nodes. Each test that runs the tutorial fills it through Nodes()
// before showing the stage menu, then starts the tutorial directly, without a defeat screen.
class GPSTutorialTest : public HubFixture {
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        // Level 5 is above the highest node level used in these tests, which is 4.
        user->CurrentStageLevel = 5;
        user->CompletedTutorials = std::vector<std::string>{};
        userTable->SaveData(user);
        levels = std::make_shared<LevelManagerData>();
        auto story = std::make_shared<Stage>();
        story->MapId = 1;
        levels->Chapters.push_back(Chapter{story});
        levels->QuestTypeStage = {{QuestTypes::DangerousTargetChurch, std::make_shared<Stage>()}};
        region = std::make_shared<RegionData>();
        region->FriendlyName = "Outskirts";
        region->RegionId = 1;
        // The table holds the same region object as the fixture, so Nodes() can change the rows
        // later without another InternalUpdate.
        levels->RegionData = {{1, region}};
        auto regions = std::make_shared<StageSelectData>();
        regions->RegionIds = std::vector<VelkoRegionId>{VelkoRegionId{1}};
        auto scenario = std::make_shared<StageSelectData>();
        scenario->StageText = "Story";
        scenario->SubData = regions;
        levels->StageSelectDatas = std::vector<std::shared_ptr<StageSelectData>>{scenario};
        // The design data is in place before the stage menu is created and initialized.
        manager->InternalUpdate(levels);

        stages = engine::Object::Instantiate(StageSelectMenuTemplate())->GetComponent<StageSelectMenu>();
        stages->InternalInit();
        // The stage map's scroll view, from the template.
        view = stages->StageListEntryContentTransform->parent()->gameObject()->GetComponent<engine::ui::ScrollRect>();
        ASSERT_NE(view, nullptr);
        hub->Show();

        engine::GameObject* host = engine::GameObject::Create("TutorialManager");
        tutorials = host->AddComponent<TutorialManager>();
        overlay = &BuildTutorialOverlay(*host);
        screens.onHideStep = [this] { overlay->HideStep(); };
        tutorial = std::make_shared<GPSTutorial>();
        // PressBack has an entry here too, but these runs start on the stage screen and their
        // first highlighted control is the scenario tile.
        for (const char* id : {"PressBack", "SelectScenario", "SelectRegion", "SelectStage", "ToggleGPS"}) {
            tutorial->TutorialData.emplace_back(id, TutorialHelperData{});
        }
    }
    void TearDown() override
    {
        // Stopped while the hub and stage screens still exist; the base fixture takes its part
        // down afterwards.
        tutorials->StopActiveTutorial();
        HubFixture::TearDown();
    }
    void Nodes(std::vector<std::shared_ptr<QuestNodeData>> nodes) { region->QuestNodeDatas = std::move(nodes); }

    // Names each highlighted control and uses it like a player until the
    // tutorial ends (or `stopAt` is shown).
    std::vector<std::string> RunSteps(const std::string& stopAt = {})
    {
        std::vector<std::string> steps;
        engine::GameObject* last = nullptr;
        // StartTutorial makes the tutorial current at once, so no waiting rounds are needed. The
        // loop also ends after 1200 steps, so callers check the returned steps to notice a stuck
        // run.
        for (int i = 0; i < 1200 && tutorials->CurrentTutorial() == tutorial; ++i) {
            engine::GameObject* target = overlay->ActiveTarget();
            if (target != nullptr && target != last) {
                last = target;
                // The name is taken before the control is used, because Name() also records the
                // toggle's state and a press would change it.
                std::string step = Name(target);
                steps.push_back(step);
                // Returns before the press, leaving the step open with its control still
                // highlighted.
                if (step == stopAt) return steps;
                Use(target);
            }
            engine.Step();
        }
        return steps;
    }
    std::string Name(engine::GameObject* target)
    {
        for (const auto& entry : stages->StageGroupEntries) {
            if (entry && entry->Button && target == entry->Button->gameObject()) return "tile " + entry->StageText->text();
        }
        for (const auto& row : stages->StageListEntries) {
            for (const auto& button : row->StageButtons) {
                // A row is named after the level of its first node, so a button in the row of
                // Node(2, 2) becomes "stage 2".
                if (button && target == button->gameObject()) return "stage " + std::to_string(row->NodeDatas.front()->Level);
            }
        }
        if (target == stages->StageDetailPanel->GPSToggle->gameObject()) {
            // Remembers the state the player finds when the step is shown, which can no longer be
            // read after the press.
            toggleWasOn = stages->StageDetailPanel->GPSToggle->isOn();
            return "repeat toggle";
        }
        // An unexpected control is still recorded, so it breaks the expected list and its name
        // appears in the failure.
        return "other: " + target->name();
    }
    static void Use(engine::GameObject* target)
    {
        if (auto* button = target->GetComponent<engine::ui::Button>()) {
            EXPECT_TRUE(button->Press()) << target->name();
        }
        if (auto* toggle = target->GetComponent<engine::ui::Toggle>()) {
            EXPECT_TRUE(toggle->Press()) << target->name();
        }
    }
    std::vector<engine::ui::ScrollRect*> Views() const
    {
        // Looks under the whole stage menu, so the checks cover more than the stage map's own
        // view.
        return stages->gameObject()->GetComponentsInChildren<engine::ui::ScrollRect>(true);
    }

    std::shared_ptr<LevelManagerData> levels;
    std::shared_ptr<RegionData> region;
    StageSelectMenu* stages = nullptr;
    engine::ui::ScrollRect* view = nullptr;
    RecordingTutorialScreens screens;
    TutorialManager* tutorials = nullptr;
    TutorialOverlay* overlay = nullptr;
    std::shared_ptr<GPSTutorial> tutorial;
    // Written by Name() only when the toggle is highlighted. It keeps its value between cases, so
    // it means something only if the run reached the toggle.
    bool toggleWasOn = false;
};

TEST_F(GPSTutorialTest, FromTheScenarioToTheRepeatToggleOfAReplayableStage)
{
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<QuestNodeData>> nodes;
        bool toggleOn;
        std::string stage;
    };
    // The Story row does not count: levels 1, 2, 3 plus a Story level 4 leave three rows, whose
    // second-to-last is 2. With a single replayable row that row is taken, and levels 1 and 2 give
    // 1.
    const Case cases[] = {
        {"several rows: the second-to-last", {Node(1, 1), Node(2, 2), Node(3, 3), Node(4, 4, NodeTypes::Story)}, false,
            "stage 2"},
        {"one row: that one", {Node(1, 1), Node(4, 4, NodeTypes::Story)}, false, "stage 1"},
        {"repeat already on", {Node(1, 1), Node(2, 2)}, true, "stage 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one user, so the completion from the previous case is removed before the
        // tutorial starts again.
        user->CompletedTutorials = std::vector<std::string>{};
        Nodes(c.nodes);
        // Clears what the previous case selected, so the menu opens on the scenario tiles again
        // and the first two steps are the same each time.
        stages->ClearSelection();
        stages->Show();
        // Stored before the tutorial starts. In the "already on" case the tutorial has to switch
        // repeat off first, since the player's press flips the toggle and would otherwise leave it
        // off.
        engine::PlayerPrefs::SetInt(StageSelectDetailPanel::GPSKey(), c.toggleOn ? 1 : 0);
        tutorials->StartTutorial(tutorial);
        EXPECT_THAT(RunSteps(), ElementsAre("tile Story", "tile Outskirts", c.stage, "repeat toggle"));
        EXPECT_FALSE(toggleWasOn) << "switched off before the step";
        EXPECT_TRUE(stages->StageDetailPanel->GPSToggle->isOn()) << "the player switched it on";
        for (auto* scroll : Views()) EXPECT_TRUE(scroll->enabled());
        EXPECT_EQ(*user->CompletedTutorials, std::vector<std::string>{"GPSTutorial"});
    }
}

// The only node is a Story one, so after the region there is no row to point at, and the tutorial
// must end by itself without waiting for a press.
TEST_F(GPSTutorialTest, WithoutAReplayableStageItEndsAfterTheRegion)
{
    Nodes({Node(4, 4, NodeTypes::Story)});
    stages->Show();
    tutorials->StartTutorial(tutorial);
    EXPECT_THAT(RunSteps(), ElementsAre("tile Story", "tile Outskirts"));
    // Tells a tutorial that ended from a run that merely used up its steps.
    EXPECT_EQ(tutorials->CurrentTutorial(), nullptr);
}

TEST_F(GPSTutorialTest, AStopOnTheStageStepLetsTheListScrollAgain)
{
    Nodes({Node(1, 1), Node(2, 2)});
    stages->Show();
    tutorials->StartTutorial(tutorial);
    // The run halts with "stage 1" highlighted but not pressed, the moment at which the list is
    // held still.
    ASSERT_THAT(RunSteps("stage 1"), ElementsAre("tile Story", "tile Outskirts", "stage 1"));
    EXPECT_FALSE(view->enabled()) << "held during the step";
    // Stopping skips the rest of the routine, so scrolling has to come back through the stop
    // itself and not through a later step.
    tutorials->StopActiveTutorial();
    for (auto* scroll : Views()) EXPECT_TRUE(scroll->enabled());
}

TEST_F(GPSTutorialTest, WithoutTheDefeatScreenItDoesNotTrigger)
{
    // With an open lock in place and nothing completed, the absent game-over screen is what keeps
    // the tutorial from triggering.
    GameLockButton* lock = hub->GPSButton->gameObject()->AddComponent<GameLockButton>();
    (void)lock;
    EXPECT_FALSE(tutorial->CanTrigger()) << "no game-over screen";
}

}  // namespace
}  // namespace Valdrenn::testing
