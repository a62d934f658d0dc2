/*
 * Runs the tutorial as one routine that waits on the overlay for each step and on the grid's
 * sorting between the first two. The item found in the first step carries through to the second,
 * where its grid slot is looked up. The inventory may go away during a wait, so it is checked
 * again after each one, and whatever is missing ends the routine early.
 */
#include "tutorials/ui/UpgradeTutorial.h"

#include "items/ItemData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/serializer/TypeRegistry.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/inventory/ui/ItemInfoPanel.h"
#include "tutorials/ui/HelpTutorialSteps.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "ui/slots/VelkoItemSlot.h"

VALDRENN_RECORD_TABLES(Valdrenn::UpgradeTutorial)

namespace Valdrenn {

using engine::Ref;

engine::Routine UpgradeTutorial::StartTutorial()
{
    co_yield MenuTutorial::StartTutorial();

    const Ref<InventoryUI> inventory(HelpTutorialSteps::Inventory());
    if (!inventory) {
        engine::Debug::LogWarning("[UpgradeTutorial] the inventory screen is missing: the tutorial ends.");
        co_return;
    }
    Ref<VelkoEquipSlot> worn;
    for (const Ref<VelkoEquipSlot>& slot : inventory->EquipmentSlots) {
        if (slot && slot->Data) {
            worn = slot;
            break;
        }
    }
    if (!worn) {
        co_return;
    }
    // Shares ownership of the item, so it stays valid for the grid look-up even if the slot
    // changes during the waits.
    const std::shared_ptr<ItemData> item = worn->Data;
    // Taken before the click is asked for, so that sorting set off by the click comes after the
    // mark.
    HelpTutorialSteps::SortedMark sorted(inventory.get());
    co_yield TutorialOverlay::ShowCoroutine(worn->gameObject(), "ClickEquippedSlot");
    engine::Routine sorting = HelpTutorialSteps::WaitForSorting(inventory, sorted);
    co_yield std::move(sorting);
    VelkoItemSlot* slot = inventory ? HelpTutorialSteps::GridSlotOf(*inventory, *item) : nullptr;
    if (slot == nullptr) {
        co_return;
    }
    co_yield TutorialOverlay::ShowCoroutine(slot->gameObject(), "ClickItem");
    if (engine::GameObject* powerUp = inventory && inventory->ItemInfoPanel
            ? HelpTutorialSteps::Shown(inventory->ItemInfoPanel->PowerUpItemButton)
            : nullptr) {
        co_yield TutorialOverlay::ShowCoroutine(powerUp, "PowerUpItem");
    }
}

VALDRENN_REGISTER_TYPE(UpgradeTutorial, Tutorial);

}  // namespace Valdrenn
