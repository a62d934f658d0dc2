// The inventory screen's gear optimizer and its slot purchase.
#include "screens/inventory/ui/InventoryUI.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "items/CurrencyKinds.h"
#include "items/DropIcons.h"
#include "items/DropKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "screens/inventory/GearOptimizer.h"
#include "screens/inventory/ui/ScreenParts.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "screens/shop/ui/ShopScreens.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/slots/VelkoItemSlot.h"

namespace Valdrenn {

using engine::Ref;

namespace {

// Gives null while there is no current inventory data. Callers fetch the record again after a
// popup or a change instead of holding on to an old one.
std::shared_ptr<InventorySaveData> OptimizerRecord()
{
    std::shared_ptr<InventoryDB> db = PlayerSaveData::Instance().Inventory().CurrentData();
    return db ? db->GetData(true) : nullptr;
}

// Returns a copy, and an empty map when the record has no equipped set, so callers need no
// separate test for that case.
std::map<ItemTypes, std::optional<ItemData>> Worn(const InventorySaveData& record)
{
    return record.EquippedItems ? *record.EquippedItems : std::map<ItemTypes, std::optional<ItemData>>{};
}

}  // namespace

void InventoryUI::OptimizeGearClicked()
{
    const std::shared_ptr<InventorySaveData> record = OptimizerRecord();
    if (!record) return;
    // This list is captured by value in both popups and reused for the upgrade search after the
    // answer. The worn set is read afresh at that point, so it includes what OptimizeItems()
    // changed.
    const std::vector<ItemData> items = record->GetAllItems();
    const GearPower power = CompareGearPower(Worn(*record), items);
    const Ref<InventoryUI> self(this);
    // With Current 500 and Best 500 there is nothing to gain, so the first popup appears, and its
    // button still leads on to the upgrade search. With 500 against 620 the player is asked first.
    if (power.Current >= power.Best) {
        ModalPopupMenu::ShowOkModal("Gear Optimizer", "Your gear is already optimized!", "Ok", [self, items] {
            if (InventoryUI* screen = self.get()) screen->CheckForUpgradableItems(items);
        });
        return;
    }
    ModalPopupMenu::ShowYesNoModal("Gear Optimizer",
        engine::StringFormat("Do you want to optimize your gear from Gear Power Level <color=yellow>{0}</color> to "
                             "<color=green>{1}</color>.",
            power.Current, power.Best),
        "Optimize", "Cancel", [self, items] {
            InventoryUI* screen = self.get();
            if (screen == nullptr) return;
            PlayerSaveData::Instance().OptimizeItems();
            // The record is fetched again after OptimizeItems(), so the grid is loaded from the
            // new state. The weapon event and the upgrade search follow once the screen is up to
            // date.
            if (const std::shared_ptr<InventorySaveData> now = OptimizerRecord()) screen->LoadInventory(*now);
            screen->UpdateWeaponEvent.Invoke();
            screen->CheckForUpgradableItems(items);
        });
}

void InventoryUI::CheckForUpgradableItems(const std::vector<ItemData>& items)
{
    const std::shared_ptr<InventorySaveData> record = OptimizerRecord();
    std::vector<ItemData> candidates = record ? UpgradeCandidates(Worn(*record), items) : std::vector<ItemData>{};
    // The routine is hosted by GameManager, not by this screen, and reaches the screen through a
    // Ref. Without a record the candidate list is empty and the routine ends without a popup.
    engine::Routines::Start(GameManager::Instance(), StartShowPopup(Ref<InventoryUI>(this), std::move(candidates)));
}

// Both parameters are taken by value because a coroutine keeps its own copies across a suspension;
// references to the caller's locals would dangle after the first yield.
engine::Routine InventoryUI::StartShowPopup(Ref<InventoryUI> self, std::vector<ItemData> candidates)
{
    // The search is started from another popup's button, so the wait opens this popup after that
    // press has been handled.
    co_yield engine::WaitForEndOfFrame{};
    if (candidates.empty()) co_return;
    auto highlight = [self, candidates] {
        if (InventoryUI* screen = self.get()) screen->HighlightItems(candidates);
    };
    ModalPopupMenu::ShowYesNoModal("Gear Optimizer",
        engine::StringFormat(
            "I've found {0} better item(s) once they are upgraded! Do you want me to highlight them?", candidates.size()),
        "Yes", "No", std::move(highlight));
}

void InventoryUI::HighlightItems(const std::vector<ItemData>& candidates)
{
    if (engine::ui::Button* show = ShowInventoryButton.get()) show->Press();
    // Old marks are cleared across the grid first, so that afterwards just the candidates stand
    // out.
    for (const Ref<VelkoItemSlot>& slot : _itemSlots) {
        if (VelkoItemSlot* live = slot.get()) live->SetSelected(false, false, false);
    }
    for (const ItemData& candidate : candidates) {
        for (const Ref<VelkoItemSlot>& slot : _itemSlots) {
            VelkoItemSlot* live = slot.get();
            if (live != nullptr && live->Data && *live->Data == candidate) {
                live->SetSelected(true, false, true);
                // The first match ends the search, so a candidate marks one slot at most. A
                // candidate that no slot holds is passed over.
                break;
            }
        }
    }
}

// Builds the one-slot product for a tab. Storage gets the storage text, icon, price and drop; any
// other tab gets the inventory set, so the caller must rule out tabs that sell no slots.
std::shared_ptr<ShopProductData> InventoryUI::SlotProduct(InventoryTab tab) const
{
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    const bool storage = tab == InventoryTab::Storage;
    auto product = std::make_shared<ShopProductData>();
    product->ProductName = storage ? "Purchase Storage Slot" : "Purchase Inventory Slot";
    product->ProductGuid = StorageSlotGuid;
    product->ProductDescription = storage ? "Increase storage slot by 1" : "Increase inventory slot by 1";
    product->ContentColor = Color::white();
    product->OverrideContentSpriteAssetReference = DropIcon(storage ? MenuSprite::StorageSlot : MenuSprite::InventorySlot);
    auto price = std::make_shared<MutatedCoin>(!game ? 0 : storage ? game->StorageSlotPrice : game->InventorySlotPrice);
    price->Type = Currency::DropType::Fixed;
    product->Currency = std::move(price);
    if (storage) {
        auto drop = std::make_shared<StorageSlotDrop>();
        // The description above says "by 1", so this amount and that text have to change together.
        drop->Amount = 1;
        product->Rewards.push_back(std::move(drop));
    } else {
        auto drop = std::make_shared<InventorySlotDrop>();
        drop->Amount = 1;
        product->Rewards.push_back(std::move(drop));
    }
    return product;
}

void InventoryUI::OnRequestPurchaseSlotClicked(VelkoItemSlot* slot)
{
    screenparts::ButtonSound();
    // A slot that holds an item is not for sale. The click sound has already played by then, so a
    // refused click is heard too.
    if (slot == nullptr || slot->Data) return;
    if (CurrentInventoryTab != InventoryTab::Inventory && CurrentInventoryTab != InventoryTab::Storage) return;
    const std::shared_ptr<ShopProductData> product = SlotProduct(CurrentInventoryTab);
    const Ref<InventoryUI> self(this);
    // TryConsume takes a bare pointer, and the captured shared pointers keep the product alive
    // until the callbacks have run. The popup, the payment and the purchase all use this one
    // object, so the price shown is the price charged.
    auto confirm = [self, product] {
        PlayerSaveData::Instance().TryConsume(
            product.get(), 0,
            [self, product] {
                // The purchase is carried out even if the screen is gone by now; just the redraw
                // below depends on the screen.
                PlayerSaveData::Instance().InvokePurchaseData(*product);
                InventoryUI* screen = self.get();
                const std::shared_ptr<InventorySaveData> record = OptimizerRecord();
                if (screen != nullptr && record) screen->SortItemSlots(*record);
            },
            [product] { ShopUI::InsufficientFunds(*product, true); });
    };
    PurchasePopupMenu::ShowPurchaseModal(product, std::move(confirm), nullptr);
}

}  // namespace Valdrenn
