/*
 * Walks the player through wearing one item: the script picks the first grid item not worn, then
 * points the overlay at the equipment slot of its kind, at the item in the re-sorted grid and at
 * the equip button. Each step is a coroutine the script waits on, and the inventory may go away
 * during a wait, so it is tested again afterwards. Without an unworn item a popup replaces the
 * steps.
 */
#include "tutorials/ui/EquipTutorial.h"

#include "items/ItemData.h"
#include "items/records/ItemPrefabData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/serializer/TypeRegistry.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/inventory/ui/ItemInfoPanel.h"
#include "tutorials/ui/HelpTutorialSteps.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/slots/VelkoItemSlot.h"

VALDRENN_RECORD_TABLES(Valdrenn::EquipTutorial)

namespace Valdrenn {

using engine::Ref;

namespace {

// Compares instance ids, not kinds: a second copy of a worn item has its own id and still counts
// as unworn.
bool Worn(const InventoryUI& inventory, const ItemData& item)
{
    for (const Ref<VelkoEquipSlot>& slot : inventory.EquipmentSlots) {
        if (slot && slot->Data && slot->Data->UniqueInstanceId == item.UniqueInstanceId) return true;
    }
    return false;
}

std::shared_ptr<ItemData> FirstUnwornItem(const InventoryUI& inventory)
{
    for (const Ref<VelkoItemSlot>& slot : inventory.ItemSlots()) {
        if (slot && slot->Data && !Worn(inventory, *slot->Data)) return slot->Data;
    }
    return nullptr;
}

// The popup's button: back to the hub and on to the world map.
void TakeToWorldMap()
{
    // The inventory is hidden before the hub is shown and its quest button's listeners are run.
    if (InventoryUI* inventory = HelpTutorialSteps::Inventory(); inventory != nullptr && inventory->IsOpen()) {
        inventory->Hide();
    }
    QuestSelectMenu* hub = QuestSelectMenu::Current();
    if (hub == nullptr) return;
    hub->Show();
    if (hub->QuestButton) hub->QuestButton->onClick.Invoke();
}

}  // namespace

engine::Routine EquipTutorial::StartTutorial()
{
    co_yield MenuTutorial::StartTutorial();

    const Ref<InventoryUI> inventory(HelpTutorialSteps::Inventory());
    if (!inventory) {
        engine::Debug::LogWarning("[EquipTutorial] the inventory screen is missing: the tutorial ends.");
        co_return;
    }
    // Held for the whole script, because its id is what finds the item again once the grid has
    // been re-sorted.
    const std::shared_ptr<ItemData> item = FirstUnwornItem(*inventory);
    if (!item) {
        ModalPopupMenu::ShowOkModal("No item",
            "You currently have no item in your inventory to equip. Complete any battle on the world map to gather new "
            "items.",
            "Take me to the world map", [] { TakeToWorldMap(); });
        co_return;
    }
    const std::shared_ptr<ItemPrefabData> prefab = item->GetPrefab();
    VelkoEquipSlot* target = prefab ? inventory->EquipmentSlotFor(prefab->ItemType) : nullptr;
    if (target == nullptr) {
        // A missing prefab or a kind without an equipment slot ends the script here with no popup.
        co_return;
    }
    if (inventory->CloseStatsInfoButton) inventory->CloseStatsInfoButton->onClick.Invoke();
    // Armed before the slot step, since pressing the slot can re-sort the grid before the wait
    // below begins.
    HelpTutorialSteps::SortedMark sorted(inventory.get());
    co_yield TutorialOverlay::ShowCoroutine(target->gameObject(), "ClickEquippedSlot");
    engine::Routine sorting = HelpTutorialSteps::WaitForSorting(inventory, sorted);
    co_yield std::move(sorting);
    // Looked up only now: the slot that showed the item before the sort may show another one.
    VelkoItemSlot* slot = inventory ? HelpTutorialSteps::GridSlotOf(*inventory, *item) : nullptr;
    if (slot == nullptr) {
        co_return;
    }
    co_yield TutorialOverlay::ShowCoroutine(slot->gameObject(), "ClickItem");
    if (engine::GameObject* equip = inventory && inventory->ItemInfoPanel
            ? HelpTutorialSteps::Shown(inventory->ItemInfoPanel->EquipItemButton)
            : nullptr) {
        co_yield TutorialOverlay::ShowCoroutine(equip, "EquipItem");
    }
}

VALDRENN_REGISTER_TYPE(EquipTutorial, Tutorial);

}  // namespace Valdrenn
