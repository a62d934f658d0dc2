/*
 * Takes a player still in chapter 0 from the hub to a stage's fight button. The routine first
 * applies and saves the starting skills, finds both screens, closes the stage selection and opens
 * the hub. The overlay then points at the hub's battle button, and the shared stage steps do the
 * rest. Screens are kept in Ref handles because they can go away while the routine is suspended,
 * so they are tested again after a wait.
 */
#include "tutorials/ui/IntroTutorial.h"

#include "battle/LevelManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/Controls.h"
#include "platform/serializer/TypeRegistry.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "tutorials/StartOfPlay.h"
#include "tutorials/ui/StageTutorialSteps.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "ui/menus/UIManager.h"

VALDRENN_RECORD_TABLES(Valdrenn::IntroTutorial)

namespace Valdrenn {

using engine::Ref;

namespace {

// The menu manager's screen; without a menu manager, a live one.
template <class Menu>
Menu* FindScreen()
{
    if (UIManager* manager = UIManager::Instance()) {
        return manager->GetMenu<Menu>();
    }
    return engine::Object::FindObjectOfType<Menu>();
}

}  // namespace

bool IntroTutorial::CanTrigger() const
{
    // A missing user record counts as chapter 0, so it does not keep the walk from being offered.
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    const LevelManager* levels = LevelManager::Instance();
    const bool inBattle = levels != nullptr && levels->IsInGame;
    // Once completed it never starts again: every run puts the selected
    // skills back to the weapon's default loadout.
    return (user ? user->CurrentChapter : 0) == 0 && !inBattle && !Completed(ClassName());
}

engine::Routine IntroTutorial::StartTutorial()
{
    co_yield MenuTutorial::StartTutorial();
    co_yield engine::WaitForNextFrame{};

    StartOfPlay::ApplyStartingSkillLoadout();
    PlayerSaveData::Instance().SaveDirtyData();

    const Ref<StageSelectMenu> stages(FindScreen<StageSelectMenu>());
    const Ref<QuestSelectMenu> hub(FindScreen<QuestSelectMenu>());
    if (!stages || !hub) {
        engine::Debug::LogError("[IntroTutorial] the hub or the stage selection is missing: the tutorial ends.");
        co_return;
    }
    // Lives in the routine's frame: the views stay disabled across the co_yields below and are
    // enabled again when that frame ends.
    StageTutorialSteps::ScrollViewsHeld held(*stages->gameObject());
    stages->ClearSelection();
    if (stages->IsOpen()) {
        stages->Hide();
    }
    if (!hub->IsOpen()) {
        hub->Show();
    }

    if (engine::GameObject* battle = hub && hub->QuestButton ? hub->QuestButton->gameObject() : nullptr) {
        co_yield TutorialOverlay::ShowCoroutine(battle, "Battle");
    }
    // The stage screen may have gone while the battle step was waiting.
    if (!stages) co_return;
    engine::Routine walk = StageTutorialSteps::EnterHighestStage(stages);
    co_yield std::move(walk);
}

VALDRENN_REGISTER_TYPE(IntroTutorial, Tutorial);

}  // namespace Valdrenn
