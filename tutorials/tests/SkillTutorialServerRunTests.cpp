// The skill tutorial for a player signed in to the dev server: the player's
// tables are loaded from the server, a battle wave naming the tutorial
// starts it, the battle nearly freezes while the arrow moves on unscaled
// time, the tap on the first skill button restores speed 1, and after a
// fresh sign-in the server's record does not list it (it runs again).
#include "progression/tests/StageRoadFixture.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/GameMode.h"
#include "battle/LevelManager.h"
#include "battle/Wave.h"
#include "battle/ui/DialogMenuPresenter.h"
#include "battle/ui/GameMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/UserDataSaveData.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/tests/TutorialTestScreens.h"
#include "tutorials/ui/SkillTutorial.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "tutorials/ui/TutorialTemplates.h"
#include "ui/slots/VelkoSkillSlot.h"

#include <gmock/gmock.h>

namespace Valdrenn::testing {
namespace {

class SkillTutorialServerRun : public StageRoadFixture {
protected:
    void SetUp() override
    {
        StageRoadFixture::SetUp();
        StageWorld::Options options;
        options.battleScreen = true;
        options.moreScreens = {&RegisterDialogMenuTemplates};
        StartWorld(options);
        PlayerSaveData::DestroyInstance();
        skill = std::make_shared<SkillTutorial>();
        skill->StartWaitTime = 0.5f;
        skill->TutorialData.emplace_back("ClickSkill", TutorialHelperData{});
        auto design = std::make_shared<TutorialManagerData>();
        design->GameTutorials = {skill};
        world->Data().InternalUpdate(design);
    }
    void TearDown() override
    {
        if (tutorials != nullptr) tutorials->StopActiveTutorial();
        engine::Time::SetTimeScale(1.0f);
        StageRoadFixture::TearDown();
    }
    glm::vec3 ArrowAt() const { return overlay->TutorialArrowRectTransform->transform()->position(); }

    RecordingTutorialScreens screens;
    TutorialManager* tutorials = nullptr;
    TutorialOverlay* overlay = nullptr;
    std::shared_ptr<SkillTutorial> skill;
};

TEST_F(SkillTutorialServerRun, ASignedInPlayersWaveNearlyFreezesTheBattleUntilTheSkillTapAndTheTutorialStaysUnlisted)
{
    ASSERT_TRUE(Load());
    Save().SetAllowSaveData(true);
    {
        std::shared_ptr<UserDataSaveData> user = Save().UserRecord();
        ASSERT_TRUE(user);
        user->CurrentChapter = 0;
        user->CompletedTutorials = std::vector<std::string>{};
        Save().StoreUserRecord();
    }
    ASSERT_NO_FATAL_FAILURE(SaveAndWait());
    engine::GameObject* host = engine::GameObject::Create("TutorialManager");
    tutorials = host->AddComponent<TutorialManager>();
    overlay = &BuildTutorialOverlay(*host);
    screens.onHideStep = [this] { overlay->HideStep(); };

    // The stage is loaded, its first wave names the tutorial, the battle
    // starts with the battle screen's skill panel shown.
    ASSERT_TRUE(world->Load(world->MakeStage(), GameMode::Story));
    ASSERT_FALSE(world->Levels().Waves().empty());
    world->Levels().Waves().front()->TutorialName = "SkillTutorial";
    GameMenu* battleScreen = GameMenu::Current();
    ASSERT_NE(battleScreen, nullptr);
    ASSERT_TRUE(battleScreen->MainGamePanel);
    battleScreen->MainGamePanel->SetActive(true);
    world->StartBattle();
    for (int i = 0; i < 300 && !world->Levels().CombatStarted; ++i) world->Step();
    ASSERT_TRUE(world->Levels().CombatStarted);
    world->Step();
    ASSERT_EQ(tutorials->CurrentTutorial(), skill) << "the wave named it";
    // The test stage's waves end at once and come back to the first one:
    // it names the tutorial this once only.
    world->Levels().Waves().front()->TutorialName.clear();

    engine::GameObject* first = battleScreen->SpellSlots.front()->gameObject();
    for (int i = 0; i < 600 && overlay->ActiveTarget() != first; ++i) world->Step();
    ASSERT_EQ(overlay->ActiveTarget(), first);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), GameManager::PauseTimeScale);
    const float battleTime = engine::Time::time();
    const glm::vec3 arrow = ArrowAt();
    world->Step(10);
    EXPECT_LT(engine::Time::time() - battleTime, 0.001f) << "battle time nearly stands still";
    EXPECT_NE(ArrowAt(), arrow) << "the arrow bounces on unscaled time";

    // The test hero has no skill: its button is made tappable as a bound
    // skill makes it, then tapped.
    VelkoSkillSlot& button = *battleScreen->SpellSlots.front();
    button.Disabled = false;
    if (auto* control = button.gameObject()->GetComponent<engine::ui::Button>()) {
        EXPECT_TRUE(control->Press());
    }
    button.OnPointerClick(engine::ui::PointerEventData{});
    for (int i = 0; i < 600 && tutorials->CurrentTutorial(); ++i) world->Step();
    EXPECT_EQ(tutorials->CurrentTutorial(), nullptr);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), GameManager::UnpauseTimeScale);

    ASSERT_NO_FATAL_FAILURE(ReloadFromServer());
    ASSERT_TRUE(Save().UserRecord());
    const std::optional<std::vector<std::string>>& completed = Save().UserRecord()->CompletedTutorials;
    EXPECT_FALSE(completed && std::count(completed->begin(), completed->end(), "SkillTutorial") > 0)
        << "the skill tutorial is never recorded as completed";
    EXPECT_EQ(Save().UserRecord()->CurrentChapter, 0);
}

}  // namespace
}  // namespace Valdrenn::testing
