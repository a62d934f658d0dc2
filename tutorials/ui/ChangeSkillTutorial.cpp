/*
 * Guides the player from the hub through the inventory to the skill picker, where an empty slot
 * gets a skill. CanTrigger judges by the inventory screen's own slot row, while StartTutorial
 * points at the picker's row; both use FirstEmptyUnlocked to choose the slot. Each step looks up
 * its control just before showing it, since the step before is what brings that control on screen.
 * Once the picker is found closed, the script ends.
 */
#include "tutorials/ui/ChangeSkillTutorial.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/serializer/TypeRegistry.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "screens/hero/ui/SkillSelectPopupMenu.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "tutorials/ui/HelpTutorialSteps.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/VelkoSkillSlot.h"

VALDRENN_RECORD_TABLES(Valdrenn::ChangeSkillTutorial)

namespace Valdrenn {

using engine::Ref;

namespace {

// The menu manager's set-up picker; without a menu manager, a live one.
SkillSelectPopupMenu* Picker()
{
    // With a menu manager its answer is final, even when null; the scene search serves only the
    // case without a manager.
    if (UIManager* manager = UIManager::Instance()) return manager->FindInstantiatedMenu<SkillSelectPopupMenu>();
    return engine::Object::FindObjectOfType<SkillSelectPopupMenu>();
}

// Gives null for a slot that is inactive itself or under an inactive parent, so the overlay is not
// pointed at something the player cannot see.
engine::GameObject* ShownSlot(VelkoSkillSlot* slot)
{
    return slot != nullptr && slot->gameObject()->activeInHierarchy() ? slot->gameObject() : nullptr;
}

}  // namespace

// Row order decides and null entries are skipped: for a row of assigned, empty but locked, empty
// and unlocked, the third slot is returned. The pointer is borrowed from the row, not owned by the
// caller.
VelkoSkillSlot* ChangeSkillTutorial::FirstEmptyUnlocked(const std::vector<Ref<VelkoSkillSlot>>& row)
{
    for (const Ref<VelkoSkillSlot>& slot : row) {
        if (slot && !slot->IsAssigned() && slot->Unlocked) return slot.get();
    }
    return nullptr;
}

bool ChangeSkillTutorial::CanTrigger() const
{
    if (!MenuTutorial::CanTrigger()) return false;
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    // A missing user record reads as chapter 0, so it matches only when ChapterToTrigger is 0.
    if ((user ? user->CurrentChapter : 0) != ChapterToTrigger) return false;
    const InventoryUI* inventory = HelpTutorialSteps::Inventory();
    return inventory != nullptr && FirstEmptyUnlocked(inventory->ActiveSkillSlots) != nullptr;
}

engine::Routine ChangeSkillTutorial::StartTutorial()
{
    co_yield MenuTutorial::StartTutorial();
    co_yield engine::WaitForNextFrame{};

    if (StageSelectMenu* stages = StageSelectMenu::Current(); stages != nullptr && stages->IsOpen()) stages->Hide();
    const Ref<QuestSelectMenu> hub(QuestSelectMenu::Current());
    if (hub && !hub->IsOpen()) hub->Show();
    if (hub && hub->HomeButton) hub->HomeButton->onClick.Invoke();

    const Ref<InventoryUI> inventory(HelpTutorialSteps::Inventory());
    if (!inventory || !inventory->IsOpen()) {
        if (engine::GameObject* open = hub ? HelpTutorialSteps::Shown(hub->InventoryButton) : nullptr) {
            co_yield TutorialOverlay::ShowCoroutine(open, "OpenInventory");
            // The slot-filtered view is closed after the inventory opens, and a frame passes
            // before the skills button is looked up.
            if (inventory) inventory->CloseSlotInventory();
            co_yield nullptr;
        }
    }
    if (engine::GameObject* skills = inventory && inventory->IsOpen() ? HelpTutorialSteps::Shown(inventory->SkillsButton) : nullptr) {
        co_yield TutorialOverlay::ShowCoroutine(skills, "OpenSkills");
    }

    const Ref<SkillSelectPopupMenu> picker(Picker());
    if (!picker || !picker->IsOpen()) co_return;
    if (engine::GameObject* empty = ShownSlot(FirstEmptyUnlocked(picker->ActiveSkillSlots))) {
        co_yield TutorialOverlay::ShowCoroutine(empty, "TapEmptySkill");
    }
    // Looked up after the tap step has ended, so the choice reflects the picker as the player left
    // it.
    if (engine::GameObject* first = picker ? ShownSlot(picker->GetFirstAvailableSkill()) : nullptr) {
        co_yield TutorialOverlay::ShowCoroutine(first, "SelectFirstAvailableSkill");
    }
    if (engine::GameObject* save = picker ? HelpTutorialSteps::Shown(picker->CloseButton) : nullptr) {
        co_yield TutorialOverlay::ShowCoroutine(save, "SaveSkills");
    }
}

VALDRENN_REGISTER_TYPE(ChangeSkillTutorial, Tutorial);

}  // namespace Valdrenn
