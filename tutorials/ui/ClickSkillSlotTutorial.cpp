/*
 * Presses the hub's inventory button itself instead of asking for a tap, then shows one overlay
 * step on the inventory's skills button.
 */
#include "tutorials/ui/ClickSkillSlotTutorial.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/serializer/TypeRegistry.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "tutorials/ui/HelpTutorialSteps.h"
#include "tutorials/ui/TutorialOverlay.h"

VALDRENN_RECORD_TABLES(Valdrenn::ClickSkillSlotTutorial)

namespace Valdrenn {

using engine::Ref;

engine::Routine ClickSkillSlotTutorial::StartTutorial()
{
    co_yield MenuTutorial::StartTutorial();

    if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && hub->InventoryButton) {
        hub->InventoryButton->onClick.Invoke();
    }
    const Ref<InventoryUI> inventory(HelpTutorialSteps::Inventory());
    if (!inventory) {
        co_return;
    }
    // A frame is given up only when a slot-filtered view was really closed, so the button lookup
    // below sees the screen after the change.
    if (inventory->CloseSlotInventory()) {
        co_yield nullptr;
    }
    // The Ref is tested again because the screen may have gone during that frame.
    if (engine::GameObject* skills = inventory ? HelpTutorialSteps::Shown(inventory->SkillsButton) : nullptr) {
        co_yield TutorialOverlay::ShowCoroutine(skills, "TapSkill");
    }
}

VALDRENN_REGISTER_TYPE(ClickSkillSlotTutorial, Tutorial);

}  // namespace Valdrenn
