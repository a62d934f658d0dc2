/*
 * Leads the player out of the summon screen and through the gear optimiser, then queues the next
 * intro. The summon results are settled first, because the later steps depend on what the save
 * data holds. Default gear is taken off only when something can be optimised, and each overlay
 * step is skipped when its button is absent or hidden. Between steps the screens are asked again
 * for their state, since the player's taps open and close them.
 */
#include "tutorials/ui/InventoryIntroTutorial.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "items/ItemData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/serializer/TypeRegistry.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/shop/summon/ui/SummonUI.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/ui/SummonIntroTutorial.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"

VALDRENN_RECORD_TABLES(Valdrenn::InventoryIntroTutorial)

namespace Valdrenn {

using engine::Ref;

namespace {

// Frames the optimiser's confirmation may take to come up before the step
// is left out.
constexpr int PopupFrames = 30;

// Prefers the instance that is current now and asks the menu manager only when there is none. The
// result is null when neither has one.
template <class Menu>
Menu* FindScreen()
{
    if (Menu* open = Menu::Current()) return open;
    UIManager* manager = UIManager::Instance();
    return manager != nullptr ? manager->GetMenu<Menu>() : nullptr;
}

// A hidden button gives null just like a missing one, which is how the callers leave a step out.
engine::GameObject* ObjectOf(const Ref<engine::ui::Button>& button)
{
    return button && button->gameObject()->activeInHierarchy() ? button->gameObject() : nullptr;
}

// Keeps one button unusable while it lives; usable again when it ends,
// also when the tutorial is stopped on the way.
class ButtonHeld {
public:
    // Holds its own Ref, so the destructor can tell whether the button still exists before it
    // touches it.
    explicit ButtonHeld(const Ref<engine::ui::Button>& button) : _button(button)
    {
        if (_button) _button->SetInteractable(false);
    }
    ButtonHeld(const ButtonHeld&) = delete;
    ButtonHeld& operator=(const ButtonHeld&) = delete;
    ~ButtonHeld()
    {
        if (_button) _button->SetInteractable(true);
    }

private:
    Ref<engine::ui::Button> _button;
};

// All three values must match. A default sword at level 1 that the player has raised to level 2 is
// no longer the same item and stays worn.
bool SameItem(const ItemData& worn, const ItemData& design)
{
    return worn.ItemId == design.ItemId && worn.ItemLevel == design.ItemLevel
        && worn.PowerUpItemLevel == design.PowerUpItemLevel;
}

}  // namespace

bool InventoryIntroTutorial::CanTrigger() const
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    // The base test comes first; a missing user record then counts as chapter 0.
    return MenuTutorial::CanTrigger() && (user ? user->CurrentChapter : 0) == 0;
}

void InventoryIntroTutorial::RemoveDefaultItems()
{
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    if (!game || game->DefaultEquippedItems.empty()) return;
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<InventoryDB> table = save.Inventory().CurrentData();
    const std::shared_ptr<InventorySaveData> inventory = table ? table->GetData(true) : nullptr;
    if (!inventory) return;
    if (inventory->EquippedItems) {
        auto& worn = *inventory->EquippedItems;
        // Matching entries are only emptied here. Erasing them inside the loop would invalidate
        // its iterator, so the removal waits for the erase_if below.
        for (auto& [slot, item] : worn) {
            const auto design = game->DefaultEquippedItems.find(slot);
            if (item && design != game->DefaultEquippedItems.end() && design->second
                && SameItem(*item, *design->second)) {
                item.reset();
            }
        }
        std::erase_if(worn, [](const auto& entry) { return !entry.second.has_value(); });
    }
    // The changed record goes back to its table before the dirty tables are saved.
    table->SaveData(inventory);
    save.SaveDirtyData();
}

engine::Routine InventoryIntroTutorial::StartTutorial()
{
    co_yield MenuTutorial::StartTutorial();

    const Ref<QuestSelectMenu> hub(QuestSelectMenu::Current());
    if (hub) hub->IgnoreOldPicker = true;
    const Ref<SummonUI> summon(FindScreen<SummonUI>());
    if (summon && summon->IsOpen()) {
        // Captures the Ref by value and turns false when the screen goes, so the wait cannot hang
        // on a closed-down summon screen.
        auto summoning = [summon] { return summon && summon->IsSummoning(); };
        co_yield engine::WaitWhile(summoning);
        if (engine::GameObject* close = summon ? ObjectOf(summon->CloseButton) : nullptr) {
            co_yield TutorialOverlay::ShowCoroutine(close, "SummonBack");
        }
    }
    // Claims the summon tutorial's rewards and marks the starter choices as done. It comes ahead
    // of the optimise test, which asks the same save data.
    SummonIntroTutorial::FixSkinPet();

    const Ref<InventoryUI> inventory(FindScreen<InventoryUI>());
    auto inventoryOpen = [inventory] { return inventory && inventory->IsOpen(); };
    if (PlayerSaveData::Instance().HasItemToOptimize()) {
        RemoveDefaultItems();
        if (!inventoryOpen()) {
            if (engine::GameObject* open = hub ? ObjectOf(hub->InventoryButton) : nullptr) {
                co_yield TutorialOverlay::ShowCoroutine(open, "OpenInventory");
            }
        }
        // Asked afresh, because the inventory may have been opened by the step above. If it is
        // still closed, the optimiser steps are left out.
        engine::GameObject* optimize = inventoryOpen() ? ObjectOf(inventory->OptimizeGearButton) : nullptr;
        if (optimize != nullptr) {
            co_yield TutorialOverlay::ShowCoroutine(optimize, "OptimizeGear");
            // Yields one frame at a time and stops as soon as the popup is open; at 60 frames a
            // second the limit of 30 is about half a second.
            for (int frame = 0; frame < PopupFrames; ++frame) {
                const ModalPopupMenu* popup = ModalPopupMenu::Current();
                if (popup != nullptr && popup->IsOpen()) break;
                co_yield nullptr;
            }
            const Ref<ModalPopupMenu> popup(ModalPopupMenu::Current());
            if (popup && popup->IsOpen()) {
                // Held for this block only: cancel is usable again once the confirm step is over,
                // or at once when there is no confirm button to show.
                ButtonHeld cancel(Ref<engine::ui::Button>(popup->CancelButton()));
                if (engine::GameObject* confirm = ObjectOf(Ref<engine::ui::Button>(popup->ConfirmButton()))) {
                    co_yield TutorialOverlay::ShowCoroutine(confirm, "OptimizeGearYes");
                }
            }
        }
    }
    if (inventoryOpen()) {
        if (engine::GameObject* back = ObjectOf(inventory->CloseInventoryButton)) {
            co_yield TutorialOverlay::ShowCoroutine(back, "InventoryBack");
        }
    }

    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<TutorialManagerData> design = data != nullptr ? data->TutorialManager() : nullptr;
    TutorialManager* manager = TutorialManager::Instance();
    if (design && manager != nullptr) {
        for (const std::shared_ptr<Tutorial>& tutorial : design->HubTutorials) {
            if (tutorial && tutorial->ClassName() == "IntroTutorial") {
                // Queued to follow, since this tutorial is still running here. The first entry
                // with that name decides: if it cannot trigger, no later one is tried.
                if (tutorial->CanTrigger()) manager->StartTutorialAfter(tutorial);
                break;
            }
        }
    }
}

VALDRENN_REGISTER_TYPE(InventoryIntroTutorial, Tutorial);

}  // namespace Valdrenn
