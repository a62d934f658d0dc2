// The loadout panel's actions: load, repair, save, rename, buy a slot.
#include "screens/inventory/ui/LoadoutsMenu.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "platform/engine/Debug.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataDB.h"
#include "screens/inventory/LoadoutRules.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/inventory/ui/ScreenParts.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "screens/shop/ui/ShopScreens.h"
#include "ui/menus/InputPopupMenu.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn {

using engine::Ref;

namespace {

// The three player records that a loadout action reads or changes together. It converts to true
// only when all three were found, so a caller that has tested it can dereference any of them.
struct LoadoutRecords {
    std::shared_ptr<InventorySaveData> inventory;
    std::shared_ptr<UserDataSaveData> user;
    std::shared_ptr<UserTalentSaveData> talent;
    explicit operator bool() const { return inventory && user && talent; }
};

// Collects the records from the player's current tables. A table that isn't there leaves its
// pointer null, which makes the whole result test false. The popup callbacks below call this again
// instead of keeping the records read at the click, because the player's data can change while a
// popup is open.
LoadoutRecords CurrentLoadoutRecords()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    LoadoutRecords r;
    if (auto db = save.Inventory().CurrentData()) r.inventory = db->GetData(true);
    if (auto db = save.UserData().CurrentData()) r.user = db->GetData(true);
    if (auto db = save.Talent().CurrentData()) r.talent = db->GetData(true);
    return r;
}

// Hands the changed record back to the current inventory table, and does nothing when there is no
// such table. Writing out is a separate step, SaveDirtyData.
void StoreLoadoutInventory(const std::shared_ptr<InventorySaveData>& record)
{
    if (auto db = PlayerSaveData::Instance().Inventory().CurrentData()) db->SaveData(record);
}

// The build of slot `index`; none when the slot is not unlocked.
std::optional<CharacterLoadoutData> LoadoutBuildAt(const InventorySaveData& record, int index)
{
    // A missing list, a value that isn't an array and an index outside it all count as not
    // unlocked. With three stored builds, indexes 0 to 2 pass and 3 gives none. The negative test
    // must come before the cast to size_t, which would turn -1 into a huge index.
    if (!record.CharacterLoadouts || !record.CharacterLoadouts->is_array() || index < 0
        || index >= static_cast<int>(record.CharacterLoadouts->size())) {
        return std::nullopt;
    }
    // The build is a separate value made from the stored form, so changes to it reach the record
    // only through StoreLoadout.
    return CharacterLoadoutData::FromStored((*record.CharacterLoadouts)[static_cast<std::size_t>(index)]);
}

int ActionMaximumLoadouts()
{
    // Without the live config group the limit is 0, so PurchaseLoadoutClicked stops at its limit
    // test whatever the number of slots.
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    return game ? game->MaximumLoadouts : 0;
}

}  // namespace

// CheckLoad decides between three paths: nothing to load ends quietly, a build with a missing
// piece offers the repair popup, and anything else is applied at once. A slot that is locked or
// holds a null build ends before that check.
void LoadoutsPanel::LoadLoadoutClicked()
{
    LoadoutRecords records = CurrentLoadoutRecords();
    if (!records) return;
    const std::optional<CharacterLoadoutData> build = LoadoutBuildAt(*records.inventory, LoadoutIndex);
    if (!build || build->IsNull()) return;
    const LoadCheck check = CheckLoad(*build, *records.inventory);
    if (check == LoadCheck::Nothing) return;
    // The popup callback can run after the panel is gone, so it holds a Ref and tests it before
    // redrawing, and takes the index by value.
    const Ref<LoadoutsPanel> self(this);
    if (check == LoadCheck::Repair) {
        const int index = LoadoutIndex;
        ModalPopupMenu::ShowOkModal("Error",
            "Unable to load the selected loadout due to a missing equipment piece. The missing slots are replaced "
            "with your current equipped items.",
            "Fix Loadout", [self, index] {
                LoadoutRecords now = CurrentLoadoutRecords();
                if (!now) return;
                std::optional<CharacterLoadoutData> repaired = LoadoutBuildAt(*now.inventory, index);
                // The test for an empty build comes first so that RepairLoadout never dereferences
                // none. When the repair fails, nothing is stored.
                if (!repaired || !RepairLoadout(*repaired, *now.inventory)) {
                    ModalPopupMenu::ShowOkModal("Error", "Unable to fix your loadout slot. Please try again later.", "Ok");
                    return;
                }
                // LoadoutBuildAt returned a build, so the list is known to exist and to hold this
                // index. The repair changes only the stored build; the player has to press load
                // again to wear it.
                StoreLoadout(*now.inventory->CharacterLoadouts, index, *repaired);
                StoreLoadoutInventory(now.inventory);
                if (LoadoutsPanel* panel = self.get()) panel->Redraw();
            });
        return;
    }
    PlayerSaveData& save = PlayerSaveData::Instance();
    // Applying works on all three records, so each is handed back to its table before
    // SaveDirtyData runs and before the inventory screen reads the result.
    ApplyLoadout(*build, *records.user, *records.talent, *records.inventory);
    save.UserData().CurrentData()->SaveData(records.user);
    save.Talent().CurrentData()->SaveData(records.talent);
    StoreLoadoutInventory(records.inventory);
    save.SaveDirtyData();
    if (LoadoutsMenu* menu = LoadoutsMenu::Current()) menu->Hide();
    if (InventoryUI* inventory = InventoryUI::Current()) {
        // The inventory screen takes the new record even while closed; only an open one is
        // redrawn.
        inventory->LoadInventory(*records.inventory);
        if (inventory->IsOpen()) {
            inventory->UpdateVisuals();
            inventory->RedrawSlots();
        }
    }
    screenparts::ButtonSound();
}

void LoadoutsPanel::SaveLoadoutClicked()
{
    LoadoutRecords records = CurrentLoadoutRecords();
    if (!records) return;
    const std::optional<CharacterLoadoutData> build = LoadoutBuildAt(*records.inventory, LoadoutIndex);
    // Unlike loading, a null build is accepted here, so an unlocked slot that is still empty can
    // be saved into.
    if (!build) return;
    const Ref<LoadoutsPanel> self(this);
    const int index = LoadoutIndex;
    ModalPopupMenu::ShowYesNoModal("Save Loadout", SaveLoadoutText(*build, index), "Save", "Cancel", [self, index] {
        LoadoutRecords now = CurrentLoadoutRecords();
        if (!now) return;
        std::optional<CharacterLoadoutData> target = LoadoutBuildAt(*now.inventory, index);
        if (!target) return;
        SaveSetupInto(*target, index, *now.user, *now.talent, *now.inventory);
        StoreLoadout(*now.inventory->CharacterLoadouts, index, *target);
        StoreLoadoutInventory(now.inventory);
        PlayerSaveData::Instance().SaveDirtyData();
        if (LoadoutsPanel* panel = self.get()) {
            panel->LoadoutSaved = true;
            panel->Redraw();
        }
    });
}

void LoadoutsPanel::RenameLoadoutClicked()
{
    // The routine runs on the game manager, not on this panel, and reaches the panel through a
    // Ref.
    engine::Routines::Start(GameManager::Instance(), RenameLoadoutCoroutine(Ref<LoadoutsPanel>(this)));
}

engine::Routine LoadoutsPanel::RenameLoadoutCoroutine(Ref<LoadoutsPanel> self)
{
    LoadoutsPanel* panel = self.get();
    LoadoutRecords records = CurrentLoadoutRecords();
    const std::optional<CharacterLoadoutData> build
        = panel != nullptr && records ? LoadoutBuildAt(*records.inventory, panel->LoadoutIndex) : std::nullopt;
    // A build exists only if the panel was alive and the records complete, so this one test also
    // covers the use of `panel` below.
    if (!build) co_return;
    const int index = panel->LoadoutIndex;
    auto confirm = [self, index](const std::string& name) {
        LoadoutRecords now = CurrentLoadoutRecords();
        std::optional<CharacterLoadoutData> target = now ? LoadoutBuildAt(*now.inventory, index) : std::nullopt;
        if (target) {
            target->LoadoutName = name;
            StoreLoadout(*now.inventory->CharacterLoadouts, index, *target);
            StoreLoadoutInventory(now.inventory);
        }
        if (LoadoutsPanel* live = self.get()) screenparts::Text(live->NameText, name);
        if (InputPopupMenu* input = UIManager::Instance() ? UIManager::Instance()->FindInstantiatedMenu<InputPopupMenu>() : nullptr) {
            input->Hide();
        }
        if (LoadoutsMenu* menu = LoadoutsMenu::Current()) menu->UpdateActiveTabName(name);
    };
    // The popup gets the present name and a label counted from one: index 0 gives "Set 1".
    engine::Routine popup = InputPopupMenu::ShowInputPopupEnumerator(InputPopupMenu::TextValidationType::LoadoutName,
        "Rename Loadout", std::string(), build->LoadoutName, engine::StringFormat("Set {0}", index + 1),
        std::move(confirm));
    co_yield std::move(popup);
}

void LoadoutsPanel::PurchaseLoadoutClicked()
{
    LoadoutRecords records = CurrentLoadoutRecords();
    if (!records) return;
    const int saved = records.inventory->CharacterLoadouts && records.inventory->CharacterLoadouts->is_array()
        ? static_cast<int>(records.inventory->CharacterLoadouts->size())
        : 0;
    // With a limit of 5, four stored slots let the purchase go on and five stop it. A missing list
    // counts as 0.
    if (saved >= ActionMaximumLoadouts()) {
        ModalPopupMenu::ShowOkModal("Error", "You already have unlocked all loadout slots.", "Ok");
        return;
    }
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<ShopUIData> shop = data != nullptr ? data->ShopUI() : nullptr;
    if (!shop || !shop->UnlockLoadout) {
        ModalPopupMenu::ShowOkModal("Error", "Unable to unlock new loadout. Reason: The shop product data is not set!", "Ok");
        return;
    }
    const std::shared_ptr<ShopProductData> product = shop->UnlockLoadout;
    const int index = LoadoutIndex;
    // The callbacks capture the product and the index by value, so they need neither the panel nor
    // this call's locals.
    auto confirm = [product, index] {
        PlayerSaveData::Instance().TryConsume(
            product.get(), 0,
            [product, index] {
                PlayerSaveData::Instance().InvokePurchaseData(*product);
                LoadoutRecords now = CurrentLoadoutRecords();
                if (!now) return;
                // A record without a list gets an empty array first, and the bought build then
                // becomes its slot 0. Otherwise it is added after the last slot, leaving the
                // existing indexes unchanged.
                if (!now.inventory->CharacterLoadouts || !now.inventory->CharacterLoadouts->is_array()) {
                    now.inventory->CharacterLoadouts = TableJson::array();
                }
                now.inventory->CharacterLoadouts->push_back(
                    BoughtLoadout(index, *now.user, *now.talent, *now.inventory).ToStored());
                StoreLoadoutInventory(now.inventory);
                if (LoadoutsMenu* menu = LoadoutsMenu::Current()) menu->RefreshView();
            },
            [product] { ShopUI::InsufficientFunds(*product, true); });
    };
    PurchasePopupMenu::ShowPurchaseModal(product, std::move(confirm), nullptr);
}

}  // namespace Valdrenn
