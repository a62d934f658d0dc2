/*
 * Shared helpers for tutorials that work over the inventory: they find the screen and its visible
 * parts, and let a script wait for the next grid sort. A script arms a SortedMark, shows the step
 * that causes the sort, then waits on that mark.
 */
#include "tutorials/ui/HelpTutorialSteps.h"

#include "items/ItemData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/VelkoItemSlot.h"

#include <memory>

namespace Valdrenn::HelpTutorialSteps {

InventoryUI* Inventory()
{
    if (InventoryUI* open = InventoryUI::Current()) return open;
    UIManager* manager = UIManager::Instance();
    return manager != nullptr ? manager->GetMenu<InventoryUI>() : nullptr;
}

engine::GameObject* Shown(const engine::Ref<engine::ui::Button>& button)
{
    return button && button->gameObject()->activeInHierarchy() ? button->gameObject() : nullptr;
}

VelkoItemSlot* GridSlotOf(const InventoryUI& inventory, const ItemData& item)
{
    for (const engine::Ref<VelkoItemSlot>& slot : inventory.ItemSlots()) {
        // Hidden slots are passed over even when the id matches, since the overlay needs a visible
        // target.
        if (slot && slot->Data && slot->Data->UniqueInstanceId == item.UniqueInstanceId
            && slot->gameObject()->activeInHierarchy()) {
            return slot.get();
        }
    }
    return nullptr;
}

void ScrollGridToTop(InventoryUI& inventory)
{
    engine::GameObject* grid = inventory.SlotGrid ? inventory.SlotGrid->gameObject() : nullptr;
    if (engine::ui::RectTransform* rect = grid != nullptr ? grid->GetComponent<engine::ui::RectTransform>() : nullptr) {
        rect->anchoredPosition.y = 0.0f;
    }
}

SortedMark::SortedMark(InventoryUI* inventory)
{
    if (inventory != nullptr) {
        // The listener shares ownership of the flag instead of pointing to the mark, so the flag
        // lives as long as either of them.
        _listener = inventory->OnItemsSorted.Subscribe([sorted = _sorted] { *sorted = true; });
    }
}

engine::Routine WaitForSorting(engine::Ref<InventoryUI> inventory, SortedMark& mark)
{
    // A null inventory ends the wait at once; its mark has no listener and could not be set.
    auto done = [&mark, inventory] { return mark.Sorted() || !inventory || !inventory->IsOpen(); };
    co_yield engine::WaitUntil(done);
    mark.Release();
    if (!mark.Sorted() || !inventory) co_return;
    co_yield engine::WaitForEndOfFrame{};
    // Tested again because the screen may have gone during the wait for the frame's end.
    if (inventory) ScrollGridToTop(*inventory);
}

}  // namespace Valdrenn::HelpTutorialSteps
