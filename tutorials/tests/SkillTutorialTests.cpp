// The skill tutorial inside a battle on a loaded code-built stage with the
// real battle screen: a wave naming it starts it in chapter 0 only; after
// its wait the battle nearly freezes while the arrow keeps moving on
// unscaled time; the tap on the first skill button, a stop and a missing
// button each put the game speed back to 1.
#include "battle/testing/StageWorld.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/GameMode.h"
#include "battle/LevelManager.h"
#include "battle/Wave.h"
#include "battle/ui/DialogMenu.h"
#include "battle/ui/DialogMenuPresenter.h"
#include "battle/ui/GameMenu.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/tests/TutorialTestScreens.h"
#include "tutorials/ui/SkillTutorial.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "tutorials/ui/TutorialTemplates.h"
#include "ui/slots/VelkoSkillSlot.h"

#include <gtest/gtest.h>

#include <limits>

namespace Valdrenn::testing {
namespace {

StageWorld::Options BattleWithScreen()
{
    StageWorld::Options options;
    options.battleScreen = true;
    options.moreScreens = {&RegisterDialogMenuTemplates};
    return options;
}

class SkillTutorialTest : public ::testing::Test {
protected:
    SkillTutorialTest() : world(BattleWithScreen()) {}
    void SetUp() override
    {
        skill = std::make_shared<SkillTutorial>();
        skill->StartWaitTime = 0.5f;
        skill->TutorialData.emplace_back("ClickSkill", TutorialHelperData{});
        auto design = std::make_shared<TutorialManagerData>();
        design->GameTutorials = {skill};
        world.Data().InternalUpdate(design);
        engine::GameObject* host = engine::GameObject::Create("TutorialManager");
        tutorials = host->AddComponent<TutorialManager>();
        overlay = &BuildTutorialOverlay(*host);
        screens.onHideStep = [this] { overlay->HideStep(); };
        world.Data().InternalUpdate(design);
        auto table = std::make_shared<UserDataDB>();
        user = std::make_shared<UserDataSaveData>();
        table->SaveData(user);
        PlayerSaveData::Instance().UserData().SetCurrentData(table);
    }
    void TearDown() override
    {
        tutorials->StopActiveTutorial();
        engine::Time::SetTimeScale(1.0f);
    }
    // Loads the stage, names the tutorial on its first wave and starts the
    // battle.
    void StartBattle(const char* tutorialName = "SkillTutorial")
    {
        ASSERT_EQ(tutorials->AllTutorials().size(), 1u) << "the design record's battle tutorial";
        ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
        ASSERT_FALSE(world.Levels().Waves().empty());
        world.Levels().Waves().front()->TutorialName = tutorialName;
        // The battle screen's panel with the skill buttons, as the screen's
        // start wait leaves it (the battle here starts without that wait).
        GameMenu* battleScreen = GameMenu::Current();
        ASSERT_NE(battleScreen, nullptr);
        ASSERT_TRUE(battleScreen->MainGamePanel);
        battleScreen->MainGamePanel->SetActive(true);
        world.StartBattle();
        for (int i = 0; i < 300 && !world.Levels().CombatStarted; ++i) world.Step();
        ASSERT_TRUE(world.Levels().CombatStarted);
        world.Step();
    }
    engine::GameObject* FirstSkillButton() { return GameMenu::Current()->SpellSlots.front()->gameObject(); }
    bool StepUntilHighlighted(engine::GameObject* target)
    {
        for (int i = 0; i < 600; ++i) {
            if (overlay->ActiveTarget() == target) return true;
            world.Step();
        }
        return false;
    }
    glm::vec3 ArrowAt() const { return overlay->TutorialArrowRectTransform->transform()->position(); }

    StageWorld world;
    RecordingTutorialScreens screens;
    TutorialManager* tutorials = nullptr;
    TutorialOverlay* overlay = nullptr;
    std::shared_ptr<SkillTutorial> skill;
    std::shared_ptr<UserDataSaveData> user;
};

TEST_F(SkillTutorialTest, TheWaveStartsItTheBattleNearlyFreezesTheArrowMovesAndTheTapRestoresSpeed)
{
    StartBattle();
    ASSERT_EQ(tutorials->CurrentTutorial(), skill) << "the wave named it";
    // The waves of the test stage end at once and the walk comes back to
    // the first one: it names the tutorial this once only.
    world.Levels().Waves().front()->TutorialName.clear();
    ASSERT_TRUE(StepUntilHighlighted(FirstSkillButton()));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), GameManager::PauseTimeScale);
    const float battleTime = engine::Time::time();
    const glm::vec3 arrow = ArrowAt();
    world.Step(10);
    EXPECT_LT(engine::Time::time() - battleTime, 0.001f) << "battle time nearly stands still";
    EXPECT_NE(ArrowAt(), arrow) << "the arrow bounces on unscaled time";
    EXPECT_TRUE(overlay->ArrowLoopRunning());

    // The test hero has no skill: its button is made tappable as a bound
    // skill makes it, then tapped.
    VelkoSkillSlot& button = *GameMenu::Current()->SpellSlots.front();
    button.Disabled = false;
    if (auto* control = button.gameObject()->GetComponent<engine::ui::Button>()) {
        EXPECT_TRUE(control->Press());
    }
    button.OnPointerClick(engine::ui::PointerEventData{});
    EXPECT_TRUE(overlay->HasInteracted()) << "the tap reached the step";
    for (int i = 0; i < 600 && tutorials->CurrentTutorial(); ++i) world.Step();
    EXPECT_EQ(overlay->ActiveTarget(), nullptr) << "the step ended";
    EXPECT_EQ(tutorials->CurrentTutorial(), nullptr);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), GameManager::UnpauseTimeScale);
    EXPECT_FALSE(user->CompletedTutorials && !user->CompletedTutorials->empty()) << "never recorded as completed";
}

TEST_F(SkillTutorialTest, EveryWayOutPutsTheGameSpeedBackToOne)
{
    // A stop (surrender, logout) while the step is shown.
    StartBattle();
    ASSERT_TRUE(StepUntilHighlighted(FirstSkillButton()));
    ASSERT_FLOAT_EQ(engine::Time::timeScale(), GameManager::PauseTimeScale);
    tutorials->StopActiveTutorial();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), GameManager::UnpauseTimeScale);
    EXPECT_EQ(overlay->ActiveTarget(), nullptr);
    EXPECT_FALSE(overlay->ArrowLoopRunning());

    // No skill button to show: ends at once, speed 1, logged.
    engine::LogCapture logs;
    FirstSkillButton()->SetActive(false);
    tutorials->StartTutorial(skill);
    for (int i = 0; i < 600 && tutorials->CurrentTutorial(); ++i) world.Step();
    EXPECT_EQ(tutorials->CurrentTutorial(), nullptr);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), GameManager::UnpauseTimeScale);
    EXPECT_TRUE(logs.Contains(engine::LogType::Warning, "shows no skill button"));
}

TEST_F(SkillTutorialTest, ItTriggersInChapterZeroOnlyWhateverItsSwitchSays)
{
    struct Case {
        std::int32_t chapter;
        bool enabled;
        bool expected;
    };
    for (const Case& c : {Case{0, true, true}, Case{0, false, true}, Case{1, true, false}}) {
        user->CurrentChapter = c.chapter;
        skill->Enabled = c.enabled;
        EXPECT_EQ(skill->CanTrigger(), c.expected) << c.chapter << " " << c.enabled;
    }
    // A wave naming it in chapter 1 starts nothing.
    user->CurrentChapter = 1;
    StartBattle();
    EXPECT_EQ(tutorials->CurrentTutorial(), nullptr);
}

TEST_F(SkillTutorialTest, AConversationOnScreenIsWaitedFor)
{
    StartBattle("");
    DialogMenu* dialogue = DialogMenu::Current();
    ASSERT_NE(dialogue, nullptr);
    dialogue->Show();
    skill->StartWaitTime = 0.0f;
    tutorials->StartTutorial(skill);
    world.Step(60);
    EXPECT_EQ(overlay->ActiveTarget(), nullptr) << "not while the conversation shows";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), GameManager::UnpauseTimeScale) << "not slowed yet";
    dialogue->Hide();
    EXPECT_TRUE(StepUntilHighlighted(FirstSkillButton()));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), GameManager::PauseTimeScale);
}

TEST_F(SkillTutorialTest, ANegativeOrNonFiniteWaitCountsAsZero)
{
    StartBattle("");
    for (const float wait : {-5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        skill->StartWaitTime = wait;
        tutorials->StartTutorial(skill);
        int frames = 0;
        while (overlay->ActiveTarget() != FirstSkillButton() && frames < 600) {
            world.Step();
            ++frames;
        }
        EXPECT_LT(frames, 30) << wait << ": shown after the common opening";
        tutorials->StopActiveTutorial();
    }
}

}  // namespace
}  // namespace Valdrenn::testing
