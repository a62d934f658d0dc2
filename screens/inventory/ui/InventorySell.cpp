// Sell mode of the inventory screen: marking grid items, the rarity
// switches, the loadout protection and the sale.
#include "screens/inventory/ui/InventoryUI.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "rewards/RewardClaimRoad.h"
#include "screens/inventory/SellRules.h"
#include "screens/inventory/ui/ScreenParts.h"
#include "screens/inventory/ui/SellPopupMenu.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/slots/VelkoItemSlot.h"

#include <algorithm>
#include <limits>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;

namespace {

// The rarities that have a switch in sell mode. QualityToggle() must know a rarity listed here, or
// the loops below skip it.
constexpr Rarities kSwitchRarities[] = {Rarities::Common, Rarities::Rare, Rarities::Epic, Rarities::Legendary};

std::shared_ptr<InventorySaveData> SellRecord()
{
    std::shared_ptr<InventoryDB> db = PlayerSaveData::Instance().Inventory().CurrentData();
    return db ? db->GetData(true) : nullptr;
}

// Worn state is read from the widget: the slot's equipped marker exists and is active. A slot
// without that marker counts as not equipped.
bool ShowsEquipped(const VelkoItemSlot& slot) { return slot.EquippedSlotRoot && slot.EquippedSlotRoot->activeSelf(); }

// Two copies are the same item when both ids agree. Other fields are left out, so a copy taken
// before a popup still matches after, say, its lock has changed.
bool SameItem(const ItemData& a, const ItemData& b)
{
    return a.UniqueInstanceId == b.UniqueInstanceId && a.ItemId == b.ItemId;
}

bool Holds(const VelkoItemSlot* slot, const ItemData& item)
{
    return slot != nullptr && slot->Data && SameItem(*slot->Data, item);
}

// The stored flag is a "disable" switch, so it is inverted here. A missing record counts as
// protected.
bool ProtectionOn(const InventorySaveData* record) { return record == nullptr || !record->DisableLoadoutSellProtection; }

// Decides whether the rarity switches may be preset from the save. Without design data, or with
// the lock off, they may; otherwise the save must be loaded and the pass unlocked.
bool SelectionUnlocked()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<UIManagerData> design = data != nullptr ? data->UIManager() : nullptr;
    if (!design || !design->LockSellSelectionBehindSlayerPass) return true;
    PlayerSaveData& save = PlayerSaveData::Instance();
    return save.DataLoaded() && save.HasPassUnlocked(true);
}

}  // namespace

ui::Toggle* InventoryUI::QualityToggle(Rarities rarity) const
{
    switch (rarity) {
    case Rarities::Common: return CommonQualityToggle.get();
    case Rarities::Rare: return RareQualityToggle.get();
    case Rarities::Epic: return EpicQualityToggle.get();
    case Rarities::Legendary: return LegendaryQualityToggle.get();
    default: return nullptr;
    }
}

// Finds the four rarity switches and connects the sell controls. SellButton and CancelSellButton
// are not looked up here, so they must be set before this runs or they stay unconnected.
void InventoryUI::WireSellMode()
{
    engine::Transform* root = transform();
    CommonQualityToggle = screenparts::Part<ui::Toggle>(root, "SellGroup/CommonQualityToggle");
    RareQualityToggle = screenparts::Part<ui::Toggle>(root, "SellGroup/RareQualityToggle");
    EpicQualityToggle = screenparts::Part<ui::Toggle>(root, "SellGroup/EpicQualityToggle");
    LegendaryQualityToggle = screenparts::Part<ui::Toggle>(root, "SellGroup/LegendaryQualityToggle");
    const Ref<InventoryUI> self(this);
    if (ui::Button* sell = SellButton.get()) {
        _subscriptions.Add(sell->onClick.Subscribe([self] {
            if (InventoryUI* screen = self.get()) screen->StartSellClicked();
        }));
    }
    if (ui::Button* cancel = CancelSellButton.get()) {
        _subscriptions.Add(cancel->onClick.Subscribe([self] {
            if (InventoryUI* screen = self.get()) screen->CancelSellClicked();
        }));
    }
    for (Rarities rarity : kSwitchRarities) {
        if (ui::Toggle* toggle = QualityToggle(rarity)) {
            // This handler marks or unmarks a whole rarity. Code that just wants to change how a
            // switch looks must use SetIsOnWithoutNotify to stay clear of it.
            _subscriptions.Add(toggle->onValueChanged.Subscribe([self, rarity](bool value) {
                if (InventoryUI* screen = self.get()) screen->OnToggleValueChanged(value, rarity);
            }));
        }
    }
}

// One button does two jobs. The first press enters sell mode; a press while SellMode is on gathers
// the marked items and goes on to the sale.
void InventoryUI::StartSellClicked()
{
    if (SellMode) {
        // Confirming: the marked, unlocked items in grid order.
        std::vector<VelkoItemSlot*> slots;
        std::vector<ItemData> items;
        for (const Ref<VelkoItemSlot>& ref : _itemSlots) {
            VelkoItemSlot* slot = ref.get();
            if (slot == nullptr || !slot->Data || !slot->IsSelected || slot->Data->IsLocked) continue;
            // The two lists grow together, so slots[i] is the slot of items[i]. The split below
            // relies on that.
            slots.push_back(slot);
            items.push_back(*slot->Data);
        }
        const std::shared_ptr<InventorySaveData> record = SellRecord();
        const std::optional<TableJson> none;
        const std::optional<TableJson>& loadouts = record ? record->CharacterLoadouts : none;
        std::vector<ItemData> inLoadouts;
        std::vector<Ref<VelkoItemSlot>> freeSlots;
        std::vector<ItemData> freeItems;
        // Splits the selection by loadout use. With A, B and C marked and B in a loadout,
        // inLoadouts holds B while freeItems and freeSlots hold A and C in the same order.
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (AnyLoadoutHolds(loadouts, items[i])) {
                inLoadouts.push_back(items[i]);
            } else {
                freeSlots.emplace_back(slots[i]);
                freeItems.push_back(items[i]);
            }
        }
        // An empty selection takes this way too, and ShowSellItemPopup then decides from the yield
        // whether there is anything to sell.
        if (inLoadouts.empty()) {
            ShowSellItemPopup(slots, items, nullptr);
            return;
        }
        const Ref<InventoryUI> self(this);
        // With protection on, the loadout items are dropped and "Ok" continues with the rest. If
        // the whole selection was in loadouts, nothing follows.
        if (ProtectionOn(record.get())) {
            ModalPopupMenu::ShowOkModal("Uh oh...", LoadoutProtectedSaleText(inLoadouts), "Ok",
                [self, freeSlots, freeItems] {
                    InventoryUI* screen = self.get();
                    if (screen == nullptr || freeItems.empty()) return;
                    std::vector<VelkoItemSlot*> live;
                    for (const Ref<VelkoItemSlot>& slot : freeSlots) live.push_back(slot.get());
                    screen->ShowSellItemPopup(live, freeItems, nullptr);
                });
            return;
        }
        // The popup answers later, so the slots are kept as Refs and resolved again then. A slot
        // that is gone becomes a null entry, which Sell() skips.
        std::vector<Ref<VelkoItemSlot>> allSlots(slots.begin(), slots.end());
        ModalPopupMenu::ShowYesNoModal("Loadout Sell Protection", LoadoutUnprotectedSaleText(inLoadouts),
            "Sell and Update Loadout", "Cancel", [self, allSlots, items, inLoadouts] {
                InventoryUI* screen = self.get();
                if (screen == nullptr) return;
                std::vector<VelkoItemSlot*> live;
                for (const Ref<VelkoItemSlot>& slot : allSlots) live.push_back(slot.get());
                // The loadouts are touched after the sale has gone through, not when the player
                // agrees. The record is read again because the sale has changed the inventory in
                // between.
                screen->ShowSellItemPopup(live, items, [inLoadouts](bool sold) {
                    if (!sold) return;
                    const std::shared_ptr<InventorySaveData> now = SellRecord();
                    if (!now || !now->CharacterLoadouts) return;
                    std::map<ItemTypes, std::optional<ItemData>> worn;
                    if (now->EquippedItems) worn = *now->EquippedItems;
                    if (UpdateLoadoutsAfterSale(*now->CharacterLoadouts, inLoadouts, worn)) {
                        // CurrentData() can be used without a test because SellRecord() has just
                        // returned a record from it. Saving is skipped when no loadout changed.
                        PlayerSaveData::Instance().Inventory().CurrentData()->SaveData(now);
                    }
                });
            });
        return;
    }

    // Set before any slot is marked, because the loadout question in OnSellSlotClicked() tests
    // SellMode when it is answered.
    SellMode = true;
    // The last selected slot is copied before the marks are cleared and HideSelectedItem() runs,
    // so the item the player was looking at can still be marked first.
    const Ref<VelkoSlotBase> remembered = LastSelectedSlot;
    for (const Ref<VelkoItemSlot>& slot : _itemSlots) {
        if (VelkoItemSlot* live = slot.get()) live->SetSelected(false, false, false);
    }
    HideSelectedItem();
    auto* first = dynamic_cast<VelkoItemSlot*>(remembered.get());
    // Worn items and other tabs are ruled out here. OnSellSlotClicked() adds the lock and loadout
    // tests, so this first mark follows the same rules as a click.
    if (first != nullptr && first->Data && !ShowsEquipped(*first) && CurrentInventoryTab == InventoryTab::Inventory) {
        OnSellSlotClicked(first);
    }
    screenparts::SetShown(CancelSellButton, true);
    for (Rarities rarity : kSwitchRarities) {
        if (ui::Toggle* toggle = QualityToggle(rarity)) screenparts::SetShown(toggle->gameObject(), true);
    }
    // The switches are already visible at this point. Without the unlock they are simply not
    // preset.
    if (!SelectionUnlocked()) return;
    const std::shared_ptr<InventorySaveData> record = SellRecord();
    const auto automatic = static_cast<std::int32_t>(record ? record->AutoRaritySelection : Rarities::None);
    for (Rarities rarity : kSwitchRarities) {
        // AutoRaritySelection holds one bit per rarity. With the Common and Epic bits set, those
        // two switches go on and the other two off. SetIsOn is used so that the change handler
        // marks the matching items as well.
        if (ui::Toggle* toggle = QualityToggle(rarity)) toggle->SetIsOn((automatic & static_cast<std::int32_t>(rarity)) != 0);
    }
}

// Leaves sell mode and clears its marks. Sell() also ends here, so the cancel button and a
// finished sale restore the screen in the same way.
void InventoryUI::CancelSellClicked()
{
    SellMode = false;
    for (const Ref<VelkoItemSlot>& slot : _itemSlots) {
        if (VelkoItemSlot* live = slot.get()) live->SetSelected(false, false, false);
    }
    screenparts::SetShown(CancelSellButton, false);
    for (Rarities rarity : kSwitchRarities) {
        if (ui::Toggle* toggle = QualityToggle(rarity)) {
            // The marks are already cleared above, so the switch is reset without running its
            // handler over the grid again.
            toggle->SetIsOnWithoutNotify(false);
            screenparts::SetShown(toggle->gameObject(), false);
        }
    }
}

void InventoryUI::OnToggleValueChanged(bool value, Rarities rarity)
{
    for (const Ref<VelkoItemSlot>& ref : _itemSlots) {
        VelkoItemSlot* slot = ref.get();
        // Locked and worn items keep their state whichever way the switch goes. Loadout items are
        // not filtered here; StartSellClicked() sorts them out before the sale.
        if (slot == nullptr || !slot->Data || slot->Data->IsLocked || ShowsEquipped(*slot)) continue;
        if (slot->Data->Rarity == rarity) slot->SetSelected(value, true, false);
    }
}

void InventoryUI::OnSellSlotClicked(VelkoItemSlot* slot)
{
    if (slot == nullptr || !slot->Data || slot->Data->IsLocked || ShowsEquipped(*slot)) return;
    const std::shared_ptr<InventorySaveData> record = SellRecord();
    // An item outside the loadouts, or a missing record, needs no question and is marked at once.
    if (!record || !AnyLoadoutHolds(record->CharacterLoadouts, *slot->Data)) {
        ContinueSell(slot);
        return;
    }
    if (ProtectionOn(record.get())) {
        ModalPopupMenu::ShowOkModal("Uh oh...", LoadoutItemRefusedText(*slot->Data), "Ok");
        return;
    }
    // "Select" marks the slot only while it still holds the item asked about.
    const Ref<InventoryUI> self(this);
    const Ref<VelkoItemSlot> target(slot);
    // A copy, because the slot may hold another item by the time the popup is answered. The answer
    // also has no effect if sell mode has been left meanwhile.
    const ItemData asked = *slot->Data;
    ModalPopupMenu::ShowYesNoModal("Loadout Sell Protection", LoadoutItemConfirmText(asked), "Select", "Cancel",
        [self, target, asked] {
            InventoryUI* screen = self.get();
            if (screen != nullptr && screen->SellMode && Holds(target.get(), asked)) screen->ContinueSell(target.get());
        });
}

// Flips the slot's mark and then brings its rarity switch into line. The slot must be non-null and
// hold an item; both callers test that first.
void InventoryUI::ContinueSell(VelkoItemSlot* slot)
{
    const bool selected = !slot->IsSelected;
    slot->SetSelected(selected, true, false);
    const Rarities rarity = slot->Data->Rarity;
    ui::Toggle* toggle = QualityToggle(rarity);
    // A switch that already agrees with the new mark needs no scan. With three Rare items, two
    // marked and the switch off, marking the third finds none unmarked and turns it on; unmarking
    // one later finds that one and turns it off.
    if (toggle == nullptr || toggle->isOn() == selected) return;
    bool all = true;
    for (const Ref<VelkoItemSlot>& ref : _itemSlots) {
        const VelkoItemSlot* other = ref.get();
        if (other != nullptr && other->Data && other->Data->Rarity == rarity && !other->IsSelected) all = false;
    }
    // Must not notify: when one item is unmarked, the switch goes off, and its handler would
    // unmark the rest of that rarity.
    toggle->SetIsOnWithoutNotify(all);
}

// Asks for the final yes before Sell(). onCallback may be empty, and it is not called when the
// yield is too small to offer a sale.
void InventoryUI::ShowSellItemPopup(const std::vector<VelkoItemSlot*>& slotsToSell,
    const std::vector<ItemData>& sellItems, std::function<void(bool)> onCallback)
{
    const SaleYield yield = SaleYieldOf(sellItems);
    if (!yield.Worthwhile()) {
        ModalPopupMenu::ShowOkModal("Please select the Items you'd like to sell.", std::nullopt, "OK");
        return;
    }
    const Ref<InventoryUI> self(this);
    std::vector<Ref<VelkoItemSlot>> slots(slotsToSell.begin(), slotsToSell.end());
    auto yes = [self, slots, sellItems, onCallback] {
        InventoryUI* screen = self.get();
        if (screen == nullptr) return;
        std::vector<VelkoItemSlot*> live;
        for (const Ref<VelkoItemSlot>& slot : slots) live.push_back(slot.get());
        screen->Sell(live, sellItems, onCallback);
    };
    // "No" reports false, so a caller that waits to update loadouts leaves them alone.
    auto no = [onCallback] {
        if (onCallback) onCallback(false);
    };
    SellPopupMenu::ShowYesNoModal(SellTitle(sellItems.size()), SellDescription(sellItems.size()),
        SaleRewards(yield), "YES", "NO", std::move(yes), std::move(no));
}

void InventoryUI::Sell(const std::vector<VelkoItemSlot*>& slotsToSell, const std::vector<ItemData>& sellItems,
    const std::function<void(bool)>& onCallback)
{
    // An item can become locked while the popup is open. One locked slot stops the whole sale
    // before anything is removed or paid, and sell mode stays on with its marks.
    for (VelkoItemSlot* slot : slotsToSell) {
        if (slot != nullptr && slot->Data && slot->Data->IsLocked) {
            engine::Routines::Start(this, ShowDelayedModal());
            return;
        }
    }
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<InventorySaveData> record = SellRecord();
    // Only what is still in the inventory is sold and paid for: an item that
    // left it while the popup was open (moved, equipped) stays the player's.
    std::vector<ItemData> sold;
    if (record) {
        const std::vector<ItemData> owned = record->GetInventory();
        for (const ItemData& item : sellItems) {
            const bool present = std::any_of(owned.begin(), owned.end(),
                [&item](const ItemData& o) { return SameItem(o, item); });
            if (present) sold.push_back(item);
        }
    }
    screenparts::PlayOnce(SellAudio);
    if (!sold.empty()) {
        // Worked out again from what is really sold, not from the popup's total. If three items
        // were confirmed and one has been equipped since, two are removed and two are paid for.
        const SaleYield yield = SaleYieldOf(sold);
        save.InventoryRemoveItems(sold);
        for (VelkoItemSlot* slot : slotsToSell) {
            if (slot == nullptr || !slot->Data) continue;
            // A slot is emptied just when it still holds one of the sold items, so a slot that was
            // refilled meanwhile keeps its new item.
            const bool wasSold = std::any_of(sold.begin(), sold.end(), [slot](const ItemData& i) { return Holds(slot, i); });
            if (!wasSold) continue;
            slot->Unassign();
            slot->SetSelected(false, false, false);
        }
        // Yields are 64-bit while the currencies take 32-bit amounts. A total of 3,000,000,000
        // becomes 2,147,483,647, and a negative one becomes 0, instead of wrapping.
        auto clamp32 = [](std::int64_t v) {
            return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int32_t>::max()));
        };
        if (yield.Gold > 0) save.Gold().Add(clamp32(yield.Gold));
        if (yield.Scrap > 0) save.Scrap().Add(clamp32(yield.Scrap));
        if (yield.PowerCore > 0) save.PowerCore().Add(clamp32(yield.PowerCore));
        // The quest report covers the gold of the sale; scrap and power cores are credited above
        // but not reported here.
        Gold target(clamp32(yield.Gold));
        target.Type = Currency::DropType::Fixed;
        RewardClaimRoad::SendObtainCurrencyQuest(target, ObtainLocations::SellItem, clamp32(yield.Gold));
    }
    // Runs even when nothing was left to sell, so a confirmed sale that passed the lock test ends
    // sell mode either way.
    CancelSellClicked();
    engine::Routines::Start(GameManager::Instance(), SortNextFrame(Ref<InventoryUI>(this)));
    // Comes after the items are removed and before SaveDirtyData(), so a loadout update made by
    // the callback is in place when the save is written.
    if (onCallback) onCallback(!sold.empty());
    save.SaveDirtyData();
}

engine::Routine InventoryUI::ShowDelayedModal()
{
    // Sell() is called from the popup's "YES", so the notice waits one frame and does not open in
    // the middle of that press.
    co_yield nullptr;
    ModalPopupMenu::ShowOkModal("A item is locked", "Can't sell locked item.", "Ok");
}

// Takes the Ref by value so it survives the yield. Screen and record are both fetched after the
// wait, so the grid is sorted from the inventory as it stands then, or not at all if either is
// gone.
engine::Routine InventoryUI::SortNextFrame(Ref<InventoryUI> self)
{
    co_yield nullptr;
    InventoryUI* screen = self.get();
    const std::shared_ptr<InventorySaveData> record = SellRecord();
    if (screen != nullptr && record) screen->SortItemSlots(*record);
}

}  // namespace Valdrenn
