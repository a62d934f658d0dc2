/*
 * Slows a battle almost to a stop and has the player tap the first skill button. Order matters:
 * the start delay, the wait for dialogue and the hiding of the settings screen all come before the
 * slowdown. A guard object in the routine's frame owns the slow speed, so leaving the routine
 * restores it.
 */
#include "tutorials/ui/SkillTutorial.h"

#include "app/GameManager.h"
#include "battle/ui/DialogMenu.h"
#include "battle/ui/GameMenu.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/serializer/TypeRegistry.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "ui/menus/UIManager.h"
#include "ui/settings/SettingsMenu.h"
#include "ui/slots/VelkoSkillSlot.h"

#include <cmath>

VALDRENN_RECORD_TABLES(Valdrenn::SkillTutorial)

namespace Valdrenn {

namespace {

// The game nearly frozen while it lives; speed 1 again when it ends, also
// when the tutorial is stopped on the way.
class NearlyFrozen {
public:
    NearlyFrozen() { engine::Time::SetTimeScale(GameManager::PauseTimeScale); }
    NearlyFrozen(const NearlyFrozen&) = delete;
    NearlyFrozen& operator=(const NearlyFrozen&) = delete;
    ~NearlyFrozen() { engine::Time::SetTimeScale(GameManager::UnpauseTimeScale); }
};

void HideSettings()
{
    UIManager* screens = UIManager::Instance();
    SettingsMenu* settings = screens != nullptr ? screens->FindInstantiatedMenu<SettingsMenu>() : nullptr;
    if (settings != nullptr && settings->IsOpen()) settings->Hide();
}

engine::GameObject* FirstSkillButton()
{
    // Null when there is no battle screen, no slot, an empty first slot or a hidden one; later
    // slots are not tried.
    const GameMenu* battle = GameMenu::Current();
    if (battle == nullptr || battle->SpellSlots.empty() || !battle->SpellSlots.front()) return nullptr;
    engine::GameObject* slot = battle->SpellSlots.front()->gameObject();
    return slot->activeInHierarchy() ? slot : nullptr;
}

}  // namespace

bool SkillTutorial::CanTrigger() const
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    return (user ? user->CurrentChapter : 0) == 0;
}

engine::Routine SkillTutorial::StartTutorial()
{
    co_yield GameTutorial::StartTutorial();

    // A NaN, an infinity or -2 becomes 0 and skips the wait; 3 stays 3.
    const float wait = std::isfinite(StartWaitTime) && StartWaitTime > 0.0f ? StartWaitTime : 0.0f;
    if (wait > 0.0f) {
        co_yield engine::WaitForSeconds(wait);
    }
    // A conversation on screen is played to its end first.
    auto noDialogue = [] {
        const DialogMenu* dialogue = DialogMenu::Current();
        return dialogue == nullptr || !dialogue->IsOpen();
    };
    // No dialogue screen counts as no dialogue, so the wait then ends.
    co_yield engine::WaitUntil(noDialogue);
    // The settings screen puts the speed back to 1 when it hides: hidden
    // before the game slows down.
    HideSettings();
    // Created before the button test, so the early co_return below destroys it too and the speed
    // goes back up.
    const NearlyFrozen frozen;
    engine::GameObject* skill = FirstSkillButton();
    if (skill == nullptr) {
        engine::Debug::LogWarning("[SkillTutorial] the battle screen shows no skill button: the tutorial ends.");
        co_return;
    }
    co_yield TutorialOverlay::ShowCoroutine(skill, "ClickSkill");
}

// Sets the speed directly instead of relying on the routine's guard. If the guard ends afterwards
// it sets the same value again.
void SkillTutorial::CancelTutorial() { engine::Time::SetTimeScale(GameManager::UnpauseTimeScale); }

VALDRENN_REGISTER_TYPE(SkillTutorial, Tutorial);

}  // namespace Valdrenn
