/*
 * Leads the player from the hub through the inventory, the upgrade screen and the world map into a
 * stage, one overlay step at a time. The helmet and body parts are optional: each is skipped when
 * its slot, item or button is not there, and the script goes on to the next part. Screens are kept
 * as Ref and tested again after each wait, because the player can close them meanwhile. The sort
 * mark, the held button and the held scroll views are locals of the coroutines, so ending or
 * destroying a coroutine gives them back.
 */
#include "tutorials/ui/EquipmentTutorial.h"

#include "items/ItemData.h"
#include "items/records/ItemPrefabData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/serializer/TypeRegistry.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/ui/hub/HubScreenHooks.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "screens/inventory/ui/CraftMenu.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/inventory/ui/ItemInfoPanel.h"
#include "screens/inventory/ui/PowerUpUI.h"
#include "tutorials/ui/HelpTutorialSteps.h"
#include "tutorials/ui/StageTutorialSteps.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/VelkoItemSlot.h"

#include <array>

VALDRENN_RECORD_TABLES(Valdrenn::EquipmentTutorial)

namespace Valdrenn {

using engine::Ref;

namespace {

// The menu manager's screen; else the set-up one; else a live one.
template <class Menu>
Menu* FindScreen()
{
    // The order matters: the manager's screen wins, and the search through live objects is the
    // last resort. The result can be null, so callers test it.
    if (UIManager* manager = UIManager::Instance()) {
        if (Menu* menu = manager->GetMenu<Menu>()) return menu;
    }
    if (Menu* current = Menu::Current()) return current;
    return engine::Object::FindObjectOfType<Menu>();
}

engine::GameObject* ShownSlot(VelkoSlotBase* slot)
{
    // Accepts null, so the result of a slot search can be passed straight in.
    return slot != nullptr && slot->gameObject()->activeInHierarchy() ? slot->gameObject() : nullptr;
}

bool IsHelmet(const VelkoItemSlot& slot)
{
    // An empty slot or an item without a prefab is no helmet.
    if (!slot.Data) return false;
    const std::shared_ptr<ItemPrefabData> prefab = slot.Data->GetPrefab();
    return prefab && prefab->ItemType == ItemTypes::Helmet;
}

// The first grid slot showing a helmet; none when none does.
VelkoItemSlot* FirstGridHelmet(const InventoryUI& inventory)
{
    for (const Ref<VelkoItemSlot>& slot : inventory.ItemSlots()) {
        if (slot && slot->IsAssigned() && IsHelmet(*slot)) return slot.get();
    }
    return nullptr;
}

std::shared_ptr<InventorySaveData> InventoryRecord()
{
    const std::shared_ptr<InventoryDB> table = PlayerSaveData::Instance().Inventory().CurrentData();
    return table ? table->GetData(true) : nullptr;
}

// Waits until `mark` is set (releasing its listener), to the end of that
// frame and one more frame. Gives up when the inventory goes or closes.
engine::Routine WaitSorted(Ref<InventoryUI> inventory, HelpTutorialSteps::SortedMark& mark)
{
    // Holds the mark by reference, so the mark must outlive this wait; the callers keep it in
    // their own coroutine frame. Testing the screen as well keeps the script from waiting forever
    // for a sort after the inventory has closed.
    auto done = [&mark, inventory] { return mark.Sorted() || !inventory || !inventory->IsOpen(); };
    co_yield engine::WaitUntil(done);
    mark.Release();
    // Not sorted means the wait ended because the screen went or closed, so the extra frames are
    // skipped.
    if (!mark.Sorted()) co_return;
    co_yield engine::WaitForEndOfFrame{};
    co_yield engine::WaitForNextFrame{};
}

// The upgrade screen's power-up button held for the power-up steps: every
// press makes it unusable (one power-up per step). When the steps end or
// the tutorial is stopped, the listener goes and the button is usable again.
class PowerUpButtonHeld {
public:
    explicit PowerUpButtonHeld(const Ref<engine::ui::Button>& button) : _button(button)
    {
        if (_button) {
            // The listener captures its own Ref to the button rather than this object, and tests
            // it because the button may be gone when the event runs.
            _listener = _button->onClick.Subscribe([button = _button] {
                if (button) button->SetInteractable(false);
            });
        }
    }
    PowerUpButtonHeld(const PowerUpButtonHeld&) = delete;
    PowerUpButtonHeld& operator=(const PowerUpButtonHeld&) = delete;
    // Also runs when the coroutine frame is destroyed in the middle of a step, so a stopped
    // tutorial does not leave the button unusable.
    ~PowerUpButtonHeld() { Release(); }
    void Release()
    {
        // The second call, from the destructor after an explicit release, does nothing: the
        // subscription and the Ref are empty by then.
        _listener.reset();
        if (_button) _button->SetInteractable(true);
        _button = Ref<engine::ui::Button>();
    }

private:
    Ref<engine::ui::Button> _button;
    engine::EventSubscription _listener;
};

// From the information panel's upgrade button to the upgrade screen's
// close button, with a power-up step for each level from 0 to 2 while one
// is possible.
engine::Routine PowerUpSteps(Ref<InventoryUI> inventory, Ref<VelkoEquipSlot> body)
{
    const Ref<ItemInfoPanel> panel(inventory ? inventory->ItemInfoPanel.get() : nullptr);
    // Level 3 is the end of the three steps, so a body item at 3 or above gets none.
    if (!panel || !body || !body->Data || body->Data->PowerUpItemLevel >= 3) co_return;
    engine::GameObject* open = HelpTutorialSteps::Shown(panel->PowerUpItemButton);
    if (open == nullptr) co_return;
    co_yield TutorialOverlay::ShowCoroutine(open, "UpgradeButton");

    const Ref<PowerUpUI> upgrade(FindScreen<PowerUpUI>());
    if (!upgrade || !upgrade->IsOpen()) co_return;
    const Ref<engine::ui::Button> powerUp = upgrade->PowerUpButton;
    // Made before the first step so that its listener is in place for the first press. The early
    // returns above leave the button untouched.
    PowerUpButtonHeld held(powerUp);
    static constexpr std::array<const char*, 3> steps{"UpgradeBody1", "UpgradeBody2", "UpgradeBody3"};
    // With gold for two power-ups, a level 0 item passes at level 0 and at level 1, fails at level
    // 2 and goes on to the close step. If the first price is too high the item stays at level 0,
    // the tests for 1 and 2 fail on the level, and only the close step is left.
    for (std::int32_t level = 0; level < 3; ++level) {
        // Each wait may have closed the screen or changed its item, so everything the step uses is
        // tested anew for each level.
        if (!upgrade || !upgrade->IsOpen() || !upgrade->PowerUpItem || !powerUp) break;
        if (!EquipmentTutorial::PowerUpPossible(*upgrade->PowerUpItem, level)) continue;
        // Undoes the lock left by the previous level. Level 0 needs no unlock, because nothing
        // here has locked the button yet.
        if (level > 0) powerUp->SetInteractable(true);
        if (engine::GameObject* target = HelpTutorialSteps::Shown(powerUp)) {
            co_yield TutorialOverlay::ShowCoroutine(target, steps[static_cast<std::size_t>(level)]);
        }
        // Locks the button even if the step was skipped because the button was not shown. It stays
        // locked until a later level passes the test or the hold is released.
        if (powerUp) powerUp->SetInteractable(false);
        co_yield engine::WaitForNextFrame{};
    }
    if (engine::GameObject* close = upgrade && upgrade->IsOpen() ? HelpTutorialSteps::Shown(upgrade->CloseButton) : nullptr) {
        co_yield TutorialOverlay::ShowCoroutine(close, "CloseUpgrade");
    }
    held.Release();
}

}  // namespace

bool EquipmentTutorial::PowerUpPossible(ItemData& body, std::int32_t level)
{
    // The level must match exactly: an item already at 1 gets no step for level 0. The price is
    // asked of the item at its current level.
    return body.PowerUpItemLevel == level && PlayerSaveData::Instance().Gold().Has(body.GetPowerUpPrice());
}

bool EquipmentTutorial::CanTrigger() const
{
    if (!MenuTutorial::CanTrigger()) return false;
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    // Without a user record the chapter counts as 0, so the test then passes only if
    // ChapterToTrigger is 0.
    return (user ? user->CurrentChapter : 0) == ChapterToTrigger;
}

engine::Routine EquipmentTutorial::StartTutorial()
{
    co_yield MenuTutorial::StartTutorial();

    const Ref<StageSelectMenu> stages(FindScreen<StageSelectMenu>());
    const Ref<QuestSelectMenu> hub(FindScreen<QuestSelectMenu>());
    // Screens that could lie over the hub are closed first, so the steps start from a known state.
    if (stages && stages->IsOpen()) stages->Hide();
    if (CraftMenu* craft = FindScreen<CraftMenu>(); craft != nullptr && craft->IsOpen()) craft->Hide();
    if (const auto& hideChat = HubScreenHooks::Current().HideChat) hideChat();

    InventoryUI* found = HelpTutorialSteps::Inventory();
    const Ref<InventoryUI> inventory(found != nullptr ? found : FindScreen<InventoryUI>());
    if (!inventory) {
        engine::Debug::LogWarning("[EquipmentTutorial] the inventory screen is missing: the tutorial ends.");
        co_return;
    }
    // An inventory that is already open skips the whole way through the hub, including the closing
    // of the slot view below.
    if (!inventory->IsOpen()) {
        if (hub && !hub->IsOpen()) hub->Show();
        if (hub && hub->HomeButton) hub->HomeButton->onClick.Invoke();
        engine::GameObject* open = hub ? HelpTutorialSteps::Shown(hub->InventoryButton) : nullptr;
        if (open == nullptr) co_return;
        co_yield TutorialOverlay::ShowCoroutine(open, "OpenInventory");
        // The step can end without the inventory having opened, and the rest needs it open.
        if (!inventory || !inventory->IsOpen()) co_return;
        inventory->CloseSlotInventory();
    }

    // The grid sorted afresh before its slots are looked at.
    {
        // Subscribed before the sort is requested, so a sort that finishes inside the call is
        // still seen. The block ends the mark before the helmet part arms its own.
        HelpTutorialSteps::SortedMark sorted(inventory.get());
        if (const std::shared_ptr<InventorySaveData> record = InventoryRecord()) inventory->SortItemSlots(*record);
        engine::Routine wait = WaitSorted(inventory, sorted);
        co_yield std::move(wait);
    }
    if (!inventory || !inventory->IsOpen()) co_return;

    // The helmet, when none is worn and the grid holds one.
    const Ref<VelkoEquipSlot> helmet(inventory->EquipmentSlotFor(ItemTypes::Helmet));
    // All conditions are tested before the first helmet step, so the player is not sent to the
    // helmet slot when the grid has nothing to put in it.
    if (helmet && !helmet->Data && FirstGridHelmet(*inventory) != nullptr && ShownSlot(helmet.get()) != nullptr) {
        // Armed before the step: the press re-sorts the grid.
        HelpTutorialSteps::SortedMark resorted(inventory.get());
        co_yield TutorialOverlay::ShowCoroutine(helmet->gameObject(), "ClickItem");
        engine::Routine wait = WaitSorted(inventory, resorted);
        co_yield std::move(wait);
        // The helmet is searched again because the sort may have moved it to another slot.
        if (engine::GameObject* item = inventory && inventory->IsOpen() ? ShownSlot(FirstGridHelmet(*inventory)) : nullptr) {
            co_yield TutorialOverlay::ShowCoroutine(item, "ClickItemInventory");
            if (engine::GameObject* equip = inventory && inventory->ItemInfoPanel
                    ? HelpTutorialSteps::Shown(inventory->ItemInfoPanel->EquipItemButton)
                    : nullptr) {
                co_yield TutorialOverlay::ShowCoroutine(equip, "EquipItem");
            }
        }
    }

    // The body item, when it is not powered up yet.
    const Ref<VelkoEquipSlot> body(inventory ? inventory->EquipmentSlotFor(ItemTypes::Body) : nullptr);
    // Only an item at level 0 enters this part; one already at level 1 or 2 gets no power-up steps
    // at all.
    if (body && body->Data && body->Data->PowerUpItemLevel < 1) {
        const VelkoEquipSlot* selected = inventory ? inventory->SelectedEquipSlot.get() : nullptr;
        // Another kind's slot is still selected, as after the helmet steps, so that selection is
        // closed before the body slot is pointed at. With nothing selected the step is left out.
        if (inventory && inventory->IsOpen() && selected != nullptr && selected->equipType != ItemTypes::Body) {
            if (engine::GameObject* close = HelpTutorialSteps::Shown(inventory->CloseInventoryButton)) {
                co_yield TutorialOverlay::ShowCoroutine(close, "CloseInventory");
            }
        }
        if (engine::GameObject* select = body ? ShownSlot(body.get()) : nullptr) {
            co_yield TutorialOverlay::ShowCoroutine(select, "SelectBody");
            engine::Routine upgrade = PowerUpSteps(inventory, body);
            co_yield std::move(upgrade);
        }
    }

    // Full opacity is taken as the sign that the information panel is showing.
    const bool panelShown = inventory && inventory->ItemInfoPanelCanvasGroup
        && inventory->ItemInfoPanelCanvasGroup->alpha() == 1.0f;
    if (inventory && inventory->IsOpen() && panelShown) {
        if (engine::GameObject* close = HelpTutorialSteps::Shown(inventory->CloseInventoryButton)) {
            co_yield TutorialOverlay::ShowCoroutine(close, "CloseInventory");
        }
    }
    // Asked again on purpose: the press above may have left the inventory itself open, and then a
    // second one is needed. If it is closed by now, this step is skipped.
    if (inventory && inventory->IsOpen()) {
        if (engine::GameObject* close = HelpTutorialSteps::Shown(inventory->CloseInventoryButton)) {
            co_yield TutorialOverlay::ShowCoroutine(close, "CloseInventory");
        }
    }

    // The world map and the next stage.
    if (!stages || !hub) co_return;
    // Done before the world map is opened, so that the selection starts without an earlier choice.
    stages->ClearSelection();
    engine::GameObject* worldMap = HelpTutorialSteps::Shown(hub->QuestButton);
    if (worldMap == nullptr) co_return;
    co_yield TutorialOverlay::ShowCoroutine(worldMap, "ShowWorldmap");
    if (!stages || !stages->IsOpen()) co_return;
    // Declared ahead of the walk and kept to the end of this coroutine, so the scroll views stay
    // still for all of its steps.
    StageTutorialSteps::ScrollViewsHeld held(*stages->gameObject());
    engine::Routine walk = StageTutorialSteps::EnterHighestStage(stages);
    co_yield std::move(walk);
}

VALDRENN_REGISTER_TYPE(EquipmentTutorial, Tutorial);

}  // namespace Valdrenn
