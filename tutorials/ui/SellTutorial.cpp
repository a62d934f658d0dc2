/*
 * Points the player at the inventory's sell button, going through the inventory tab when the
 * storage tab is showing. A missing screen ends the routine with a warning, while a missing button
 * only drops its own step.
 */
#include "tutorials/ui/SellTutorial.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/serializer/TypeRegistry.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "tutorials/ui/HelpTutorialSteps.h"
#include "tutorials/ui/TutorialOverlay.h"

VALDRENN_RECORD_TABLES(Valdrenn::SellTutorial)

namespace Valdrenn {

using engine::Ref;

engine::Routine SellTutorial::StartTutorial()
{
    co_yield MenuTutorial::StartTutorial();

    const Ref<InventoryUI> inventory(HelpTutorialSteps::Inventory());
    if (!inventory) {
        engine::Debug::LogWarning("[SellTutorial] the inventory screen is missing: the tutorial ends.");
        co_return;
    }
    HelpTutorialSteps::ScrollGridToTop(*inventory);
    // Both conditions are needed: with the sell button already shown, or another tab open, the tab
    // step has nothing to do.
    if (HelpTutorialSteps::Shown(inventory->SellButton) == nullptr
        && inventory->CurrentInventoryTab == InventoryTab::Storage) {
        if (engine::GameObject* tab = HelpTutorialSteps::Shown(inventory->InventoryButton)) {
            co_yield TutorialOverlay::ShowCoroutine(tab, "ClickInventory");
        }
    }
    // The button is looked up again because the tab step may have revealed it, and the screen may
    // have gone meanwhile.
    if (engine::GameObject* sell = inventory ? HelpTutorialSteps::Shown(inventory->SellButton) : nullptr) {
        co_yield TutorialOverlay::ShowCoroutine(sell, "ClickSellButton");
    }
}

VALDRENN_REGISTER_TYPE(SellTutorial, Tutorial);

}  // namespace Valdrenn
