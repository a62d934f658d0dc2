// The inventory road, from the hub's inventory button, each step through
// the inventory screen's widgets: a bag item worn (its slot tapped, the item
// panel's equip button); another sent to storage with the store button and
// brought back from the storage tab with the withdraw button; a third sold
// in sell mode (the sell button, the slot marked, the sell button again, the
// sell popup's confirm); the withdrawn item powered up once (the panel's
// power-up button, the upgrade screen's power-up and close buttons); the
// worn gear saved into the first loadout, another item worn and the loadout
// loaded back (the loadouts button, the panel's save and load buttons); the
// gear optimizer's button with its question confirmed; an item with a perk
// (bag or worn) on the upgrade screen: reforged with the new side kept, its
// perk re-perked through the question and a rolled candidate, an owned
// artifact applied. Then the hub's craft button: an owned blueprint of the
// list crafted with the craft button, its reward screen closed. The items
// are those a new player starts with; the first story victory gives the
// gold for the power-ups, the tokens and the artifact recipe.
#include "client/roads/RoadFamilies.h"
#include "client/roads/RoadKit.h"

#include "abilities/ItemPerk.h"
#include "abilities/ItemPerkAction.h"
#include "items/Artifact.h"
#include "items/Blueprint.h"
#include "items/CurrencyKinds.h"
#include "items/ItemData.h"
#include "items/records/ItemPrefabData.h"
#include "items/records/Stats.h"
#include "items/ui/CraftRows.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/PointerEvents.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/records/CharacterLoadoutData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "rewards/ui/RewardMenuScreen.h"
#include "screens/inventory/ui/CraftMenu.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/inventory/ui/ItemInfoPanel.h"
#include "screens/inventory/ui/LoadoutsMenu.h"
#include "screens/inventory/ui/PowerUpUI.h"
#include "screens/inventory/ui/SellPopupMenu.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/slots/VelkoItemSlot.h"
#include "ui/widgets/SmallControls.h"

#include <boost/describe/enum_to_string.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <optional>

namespace Valdrenn {

namespace {

// Null stands for both no screen and a screen that is not open, so callers need a single null test
// before using its widgets.
InventoryUI* OpenInventoryScreen()
{
    InventoryUI* screen = InventoryUI::Current();
    return ScreenOpen(screen) ? screen : nullptr;
}

// The bag is fetched again at each use and may be null, when there is no inventory table or the
// table yields no data. Callers test for that and then report "not there" instead of failing, so a
// check made too early simply gets repeated.
std::shared_ptr<InventorySaveData> Bag()
{
    const std::shared_ptr<InventoryDB> table = PlayerSaveData::Instance().Inventory().CurrentData();
    return table ? table->GetData(true) : nullptr;
}

bool InList(const std::vector<ItemData>& items, std::int32_t uid)
{
    return std::any_of(items.begin(), items.end(), [uid](const ItemData& item) { return item.UniqueInstanceId == uid; });
}

bool InBag(std::int32_t uid)
{
    const std::shared_ptr<InventorySaveData> bag = Bag();
    return bag && InList(bag->GetInventory(), uid);
}

bool InStorage(std::int32_t uid)
{
    const std::shared_ptr<InventorySaveData> bag = Bag();
    return bag && InList(bag->GetStorage(), uid);
}

// Absent data, an absent body slot and an empty body slot all give an empty optional. Comparing
// that with a uid is unequal for every uid, 0 included, so callers can write WornBody() == uid
// without a separate test.
std::optional<std::int32_t> WornBody()
{
    const std::shared_ptr<InventorySaveData> bag = Bag();
    if (!bag || !bag->EquippedItems) return std::nullopt;
    const auto body = bag->EquippedItems->find(ItemTypes::Body);
    if (body == bag->EquippedItems->end() || !body->second) return std::nullopt;
    return body->second->UniqueInstanceId;
}

// The grid slot showing the item, or (uid 0) the first one showing an item
// none of `skip` names.
VelkoItemSlot* GridSlot(std::int32_t uid, const std::vector<std::int32_t>& skip = {})
{
    InventoryUI* screen = OpenInventoryScreen();
    if (screen == nullptr) return nullptr;
    // Slots that are empty or hidden are passed over, so an item counts as found when the tab now
    // on display shows it. That is why callers switch between the bag and storage tabs before
    // looking.
    for (const engine::Ref<VelkoItemSlot>& slot : screen->ItemSlots()) {
        if (!slot || !slot->Data || !slot->gameObject()->activeInHierarchy()) continue;
        const std::int32_t id = slot->Data->UniqueInstanceId;
        // Uid 0 works as the "any item" marker, so an item with uid 0 cannot be asked for by
        // itself. With slots showing 5, 7 and 9, GridSlot(7) gives the second slot, and
        // GridSlot(0, {5, 7}) gives the third.
        if (uid != 0 ? id == uid : std::find(skip.begin(), skip.end(), id) == skip.end()) return slot.get();
    }
    return nullptr;
}

bool TapSlot(VelkoItemSlot* slot)
{
    if (slot == nullptr || !slot->gameObject()->activeInHierarchy()) return false;
    static_cast<engine::ui::IPointerHandler*>(slot)->OnPointerClick(engine::ui::PointerEventData{});
    return true;
}

// The item panel shows the slot's item (tapped when it does not yet).
bool PanelShows(VelkoItemSlot* slot)
{
    InventoryUI* screen = OpenInventoryScreen();
    if (screen == nullptr || slot == nullptr) return false;
    // The tap and the true answer fall in separate calls: the call that taps returns false, and a
    // later one finds the slot selected. A caller therefore presses a panel button when the panel
    // is already on the wanted item, not on the one selected before.
    if (screen->LastSelectedSlot.get() == slot) return true;
    TapSlot(slot);
    return false;
}

ItemInfoPanel* Panel()
{
    InventoryUI* screen = OpenInventoryScreen();
    return screen != nullptr ? screen->ItemInfoPanel.get() : nullptr;
}

std::string ItemName(const ItemData& item)
{
    return fmt::format("{} (uid {}, level {})", item.GetItemName(), item.UniqueInstanceId, item.ItemLevel);
}

std::int32_t ScrapHeld()
{
    ICurrencySaveDataHelper* helper = PlayerSaveData::Instance().GetCurrency(typeid(Scrap));
    return helper != nullptr ? helper->GetValue() : 0;
}

std::int32_t GoldHeld()
{
    ICurrencySaveDataHelper* helper = PlayerSaveData::Instance().GetCurrency(typeid(Gold));
    return helper != nullptr ? helper->GetValue() : 0;
}

bool RewardScreenShown()
{
    RewardMenuScreen* rewards = RewardMenuScreen::Current();
    return rewards != nullptr && rewards->IsOpen();
}

// The power-up level of the bag item; -1 when it is not in the bag.
std::int32_t PowerUpLevel(std::int32_t uid)
{
    const std::shared_ptr<InventorySaveData> bag = Bag();
    if (!bag) return -1;
    for (const ItemData& item : bag->GetInventory()) {
        if (item.UniqueInstanceId == uid) return item.PowerUpItemLevel;
    }
    return -1;
}

PowerUpUI* OpenPowerUpScreen()
{
    PowerUpUI* screen = PowerUpUI::Current();
    return ScreenOpen(screen) ? screen : nullptr;
}

LoadoutsMenu* OpenLoadoutsScreen()
{
    LoadoutsMenu* screen = LoadoutsMenu::Current();
    return ScreenOpen(screen) ? screen : nullptr;
}

// The body item the saved build of slot `index` wears; none without one.
std::optional<std::int32_t> LoadoutBody(std::size_t index)
{
    const std::shared_ptr<InventorySaveData> bag = Bag();
    // The stored builds are raw array data, so the type and the index are checked before any
    // element is read. A slot beyond the end counts as having no build.
    if (!bag || !bag->CharacterLoadouts || !bag->CharacterLoadouts->is_array() || index >= bag->CharacterLoadouts->size()) {
        return std::nullopt;
    }
    const CharacterLoadoutData build = CharacterLoadoutData::FromStored((*bag->CharacterLoadouts)[index]);
    if (!build.EquippedItems) return std::nullopt;
    const auto body = build.EquippedItems->find(ItemTypes::Body);
    if (body == build.EquippedItems->end()) return std::nullopt;
    // A saved build maps each slot to a uid, while the bag's worn gear maps each slot to the item
    // itself. That is why this returns the mapped value directly and WornBody reads the uid out of
    // an item.
    return body->second;
}

// Every item a saved build wears (their sale is refused while the
// protection is on).
std::vector<std::int32_t> LoadoutItems()
{
    std::vector<std::int32_t> uids;
    const std::shared_ptr<InventorySaveData> bag = Bag();
    if (!bag || !bag->CharacterLoadouts || !bag->CharacterLoadouts->is_array()) return uids;
    for (const auto& stored : *bag->CharacterLoadouts) {
        const CharacterLoadoutData build = CharacterLoadoutData::FromStored(stored);
        if (!build.EquippedItems) continue;
        // An item worn in two builds is listed twice. That does no harm, as the list serves as a
        // set of uids to skip.
        for (const auto& [slot, uid] : *build.EquippedItems) uids.push_back(uid);
    }
    return uids;
}

// The loadout screen shown from the inventory (reopened from the hub when
// it closed); the first slot's panel drawn.
bool LoadoutsShown()
{
    if (LoadoutsMenu* loadouts = OpenLoadoutsScreen()) {
        // The tab and the panel must both be on slot 0, because the caller goes on to save into or
        // load from whatever build the panel holds.
        if (loadouts->SelectedTab() == 0 && loadouts->Panel && loadouts->Panel->LoadoutIndex == 0) return true;
        if (!loadouts->Tabs().empty() && loadouts->Tabs().front()) Tap(loadouts->Tabs().front()->Button.get());
        return false;
    }
    // A popup that was answered ends this call, so no button beneath it is pressed in the same
    // round. The polled steps of the road follow the same pattern.
    if (AnswerPopup(true)) return false;
    if (InventoryUI* screen = OpenInventoryScreen()) {
        Tap(screen->LoadoutsButton.get());
    } else if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && hub->IsOpen()) {
        Tap(hub->InventoryButton.get());
    }
    return false;
}

// The inventory shown again after the loadout screen (its close button).
bool InventoryShownAgain()
{
    // The loadout screen is dealt with before the inventory is looked at, so true means the
    // inventory is open with no loadout screen open beside it. If closing it led back to the hub,
    // the hub's button opens the inventory again.
    if (LoadoutsMenu* loadouts = OpenLoadoutsScreen()) {
        if (!AnswerPopup(true)) Tap(loadouts->CloseButton.get());
        return false;
    }
    if (OpenInventoryScreen() != nullptr) return true;
    if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && hub->IsOpen()) Tap(hub->InventoryButton.get());
    return false;
}

// A label's text without its markup.
std::string PlainText(const std::string& text)
{
    std::string plain;
    // The flag drops everything from an opening angle bracket to the next closing one. An opening
    // bracket with no partner drops the rest of the text, and a stray closing bracket is left out
    // as well.
    bool inTag = false;
    for (const char c : text) {
        if (c == '<') inTag = true;
        else if (c == '>') inTag = false;
        else if (!inTag) plain += c;
    }
    return plain;
}

// A copy of the item, in the bag or worn; none when neither.
std::shared_ptr<ItemData> OwnedItem(std::int32_t uid)
{
    const std::shared_ptr<InventorySaveData> bag = Bag();
    if (!bag) return nullptr;
    for (const ItemData& item : bag->GetInventory()) {
        // A clone keeps its values when the owned item changes later. The road relies on this to
        // hold an item as it was before a reforge and compare it with the item afterwards.
        if (item.UniqueInstanceId == uid) return item.Clone();
    }
    if (bag->EquippedItems) {
        for (const auto& [slot, item] : *bag->EquippedItems) {
            if (item && item->UniqueInstanceId == uid) return item->Clone();
        }
    }
    return nullptr;
}

// The items, in the bag or worn, that carry a perk.
std::vector<std::int32_t> PerkedItems()
{
    std::vector<std::int32_t> uids;
    const std::shared_ptr<InventorySaveData> bag = Bag();
    if (!bag) return uids;
    // Bag items come before worn ones, and the order matters: the upgrade step takes the first
    // usable uid of this list.
    for (const ItemData& item : bag->GetInventory()) {
        if (!item.ItemPerks.empty()) uids.push_back(item.UniqueInstanceId);
    }
    if (bag->EquippedItems) {
        for (const auto& [slot, item] : *bag->EquippedItems) {
            if (item && !item->ItemPerks.empty()) uids.push_back(item->UniqueInstanceId);
        }
    }
    return uids;
}

// The item panel shows the item: its grid slot tapped, or the body slot of
// the worn gear when it is worn there.
bool PanelShowsOwned(std::int32_t uid)
{
    // The grid is tried first because a bag item has a slot there. A worn item that the grid does
    // not show falls through to the equipment slot below.
    if (VelkoItemSlot* slot = GridSlot(uid)) return PanelShows(slot);
    InventoryUI* screen = OpenInventoryScreen();
    // An empty WornBody() also differs from uid, so a player without body gear leaves here as
    // well.
    if (screen == nullptr || WornBody() != uid) return false;
    VelkoEquipSlot* body = screen->EquipmentSlotFor(ItemTypes::Body);
    if (body == nullptr || !body->gameObject()->activeInHierarchy()) return false;
    if (screen->LastSelectedSlot.get() == body) return true;
    static_cast<engine::ui::IPointerHandler*>(body)->OnPointerClick(engine::ui::PointerEventData{});
    return false;
}

// "type roll, ..." of the item's sub stats; "none" without any.
std::string SubStatText(const ItemData& item)
{
    std::vector<std::string> parts;
    for (const SubStat& stat : item.SubStats) {
        // A sub stat value without a described name is printed as a question mark, so the text can
        // be built for any value.
        parts.push_back(fmt::format("{} {}", boost::describe::enum_to_string(stat.SubStatType, "?"), stat.RollFactor));
    }
    return parts.empty() ? std::string("none") : fmt::format("{}", fmt::join(parts, ", "));
}

// "name (id N)" of the item's perk in slot `index`.
std::string PerkText(ItemData& item, std::size_t index)
{
    const std::vector<std::shared_ptr<ItemPerkAction>>& perks = item.GetItemPerks(true);
    // An index past the end and an empty perk slot both read "none", so reports can ask for slot 0
    // without checking that the item has a perk.
    if (index >= perks.size() || !perks[index]) return "none";
    const std::shared_ptr<ItemPerk> definition = perks[index]->GetPrefab();
    return fmt::format("{} (perk id {})", definition ? definition->Name : std::string("?"), perks[index]->ItemPerkId);
}

// Taps the upgrade screen's tab button; true when that tab shows.
bool ShowUpgradeTab(PowerUpUI& screen, PowerUpUI::Tabs tab)
{
    // The call that taps the tab button returns false even if the tab changes at once. Callers
    // then leave the buttons of the new tab for a later call, when the tab is known to show.
    if (screen.ActiveTab == tab) return true;
    for (auto& [which, button] : screen.TabButtons) {
        if (which == tab && button) Tap(button->Button.get());
    }
    return false;
}

// The upgrade screen shown on the bag item (its panel's power-up button).
bool UpgradeScreenOn(std::int32_t uid)
{
    // Once the screen is open nothing more is tapped, and the answer is whether it holds this very
    // item. An open screen without an item counts as not there yet.
    if (PowerUpUI* upgrade = OpenPowerUpScreen()) return upgrade->PowerUpItem && upgrade->PowerUpItem->UniqueInstanceId == uid;
    if (AnswerPopup(true)) return false;
    if (PanelShowsOwned(uid)) {
        if (ItemInfoPanel* panel = Panel()) Tap(panel->PowerUpItemButton.get());
    }
    return false;
}

CraftMenu* OpenCraftScreen()
{
    CraftMenu* screen = CraftMenu::Current();
    return ScreenOpen(screen) ? screen : nullptr;
}

// A coroutine that plays the steps in a fixed order. The parameters are taken by value so that
// they live in the coroutine's frame across its suspensions. Steps lean on earlier ones: the item
// equipped first is the gear saved in the loadout, and the item stored and withdrawn is later
// powered up and worn in its place. The first step that fails writes outcome->failure and ends the
// road; otherwise outcome->clause is written once, at the end.
engine::Routine PlayInventoryRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    // One budget object is handed to every wait, so the steps share a single allowance instead of
    // getting one each.
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const auto met = std::make_shared<bool>(false);
    std::vector<std::string> clauses;
    // Only writes the text; the caller must still co_return. The finished steps come first, so
    // with two clauses the text reads "after wore A; B to storage and back: reason", and with none
    // it is the bare reason.
    const auto fail = [&clauses, outcome](const std::string& why) {
        outcome->failure = clauses.empty() ? why : fmt::format("after {}: {}", fmt::join(clauses, "; "), why);
    };

    // The hub's inventory button; the grid shows the bag's items.
    engine::Routine open = WaitFor([] {
        // Waits for a filled slot as well as for the open screen, since the next step takes its
        // first item from the grid.
        if (OpenInventoryScreen() != nullptr) return GridSlot(0) != nullptr;
        if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && hub->IsOpen()) Tap(hub->InventoryButton.get());
        return false;
    }, budget, met);
    // Each wait is given the same met flag, so its result has to be read right after the yield,
    // before the next wait can write to it.
    co_yield std::move(open);
    if (!*met) {
        fail(OpenInventoryScreen() != nullptr ? "the inventory grid shows no item" : "the hub's inventory button did not open the inventory");
        co_return;
    }

    // 1. Equip: a bag item tapped, the panel's equip button.
    const std::optional<std::int32_t> wornBefore = WornBody();
    // The wait above ended on a non-null GridSlot(0), which is why the slot is used here without a
    // test.
    VelkoItemSlot* first = GridSlot(0);
    // The uid and name are copied out now, because the slot is a widget and later checks must
    // follow the item, wherever it is shown.
    const std::int32_t equipped = first->Data->UniqueInstanceId;
    const std::string equippedName = ItemName(*first->Data);
    // Each poll makes one move: the first taps the slot, a later one presses equip, and a later
    // one still sees the item worn. Success is judged by the body slot of the save data, so this
    // step depends on the first item of the grid being body gear.
    engine::Routine equip = WaitFor([equipped] {
        if (WornBody() == equipped) return true;
        if (AnswerPopup(true)) return false;
        VelkoItemSlot* slot = GridSlot(equipped);
        if (PanelShows(slot)) {
            if (ItemInfoPanel* panel = Panel()) Tap(panel->EquipItemButton.get());
        }
        return false;
    }, budget, met);
    co_yield std::move(equip);
    if (!*met) {
        fail(fmt::format("{} was not worn through the item panel's equip button", equippedName));
        co_return;
    }
    // A body uid of 0 in the report means that nothing was worn there. The remark about the old
    // item is added when there was one and it is now found in the bag.
    clauses.push_back(fmt::format("wore {} (body uid {} -> {}{})", equippedName, wornBefore.value_or(0), equipped,
        wornBefore && InBag(*wornBefore) ? ", the old one back in the bag" : ""));

    // 2. Storage and back: another bag item (none with a perk) stored, then
    // withdrawn from the storage tab.
    VelkoItemSlot* second = nullptr;
    // The skip list is built anew at each poll, so it matches the bag as it is then. Perked items
    // are left out to stay available for the upgrade tabs, and the equipped one because the
    // loadout step needs it worn.
    engine::Routine pick = WaitFor([equipped, &second] {
        std::vector<std::int32_t> skip = PerkedItems();
        skip.push_back(equipped);
        second = GridSlot(0, skip);
        return second != nullptr;
    }, budget, met);
    co_yield std::move(pick);
    // The pointer is tested instead of the flag; they agree, as the predicate returns true exactly
    // when it found a slot.
    if (second == nullptr) {
        fail("the grid shows no second item to store");
        co_return;
    }
    const std::int32_t stored = second->Data->UniqueInstanceId;
    const std::string storedName = ItemName(*second->Data);
    engine::Routine store = WaitFor([stored] {
        // Both lists are checked, so a moment in which the item is in both, or in neither, does
        // not count as stored. The withdraw step uses the mirrored test.
        if (InStorage(stored) && !InBag(stored)) return true;
        if (AnswerPopup(true)) return false;
        if (PanelShows(GridSlot(stored))) {
            if (ItemInfoPanel* panel = Panel()) Tap(panel->StoreItemButton.get());
        }
        return false;
    }, budget, met);
    co_yield std::move(store);
    if (!*met) {
        fail(fmt::format("{} was not sent to storage with the store button", storedName));
        co_return;
    }
    engine::Routine withdraw = WaitFor([stored] {
        if (InBag(stored) && !InStorage(stored)) return true;
        InventoryUI* screen = OpenInventoryScreen();
        if (screen == nullptr || AnswerPopup(true)) return false;
        // The storage tab has to be on display before the slot is looked up, because GridSlot sees
        // just the items the current tab shows.
        if (screen->CurrentInventoryTab != InventoryTab::Storage) {
            Tap(screen->StorageButton.get());
            return false;
        }
        if (PanelShows(GridSlot(stored))) {
            if (ItemInfoPanel* panel = Panel()) Tap(panel->WithdrawItemButton.get());
        }
        return false;
    }, budget, met);
    co_yield std::move(withdraw);
    if (!*met) {
        fail(fmt::format("{} went to storage but the storage tab's withdraw button did not bring it back", storedName));
        co_return;
    }
    clauses.push_back(fmt::format("{} to storage and back", storedName));

    // 3. Sell mode: the bag tab again, a third item (none a saved loadout
    // wears) marked and sold.
    engine::Routine back = WaitFor([] {
        // Withdrawing left the screen on the storage tab. Without this switch the search below
        // could pick a stored item, and the sale would be judged by a bag that never held it.
        InventoryUI* screen = OpenInventoryScreen();
        if (screen == nullptr) return false;
        if (screen->CurrentInventoryTab == InventoryTab::Inventory) return true;
        Tap(screen->InventoryButton.get());
        return false;
    }, budget, met);
    co_yield std::move(back);
    VelkoItemSlot* third = nullptr;
    // The sale must not take anything that a later step needs. The equipped item is worn again
    // from the loadout, and the stored one is powered up and then worn.
    std::vector<std::int32_t> keep = LoadoutItems();
    keep.push_back(equipped);
    keep.push_back(stored);
    // Nor an item with a perk: the upgrade tabs below work on one.
    for (const std::int32_t uid : PerkedItems()) keep.push_back(uid);
    engine::Routine pickSold = WaitFor([&keep, &third] {
        third = GridSlot(0, keep);
        return third != nullptr;
    }, budget, met);
    co_yield std::move(pickSold);
    if (third == nullptr) {
        fail("the bag tab shows no third item to sell outside the saved loadouts");
        co_return;
    }
    const std::int32_t sold = third->Data->UniqueInstanceId;
    const std::string soldName = ItemName(*third->Data);
    // Read before the sale so that the report can show the change; the same is done with gold
    // ahead of each step that spends it.
    const std::int32_t scrapBefore = ScrapHeld();
    bool asked = false;
    std::string popupText;
    // The sell button has two parts here: outside sell mode it enters the mode, and with the slot
    // marked it brings up the popup. Polls therefore go: enter the mode, mark the slot, press
    // sell, confirm the popup, find the item gone from the bag.
    engine::Routine sell = WaitFor([sold, &asked, &popupText] {
        if (!InBag(sold)) return true;
        InventoryUI* screen = OpenInventoryScreen();
        if (screen == nullptr) return false;
        // The sell popup is looked for before the general popup answer, so that its text can be
        // kept for the report and its own confirm button is the one pressed.
        if (SellPopupMenu* popup = SellPopupMenu::Current(); ScreenOpen(popup)) {
            asked = true;
            if (popup->m_Text1) popupText = popup->m_Text1->text();
            Tap(popup->m_ConfirmButton.get());
            return false;
        }
        if (AnswerPopup(true)) return false;
        if (!screen->SellMode) {
            Tap(screen->SellButton.get());
            return false;
        }
        VelkoItemSlot* slot = GridSlot(sold);
        // A slot that is already marked is not tapped again; the poll goes on to the sell button
        // instead.
        if (slot != nullptr && !slot->IsSelected) {
            TapSlot(slot);
            return false;
        }
        Tap(screen->SellButton.get());
        return false;
    }, budget, met);
    co_yield std::move(sell);
    if (!*met) {
        fail(fmt::format("{} was not sold in sell mode (sell popup {})", soldName, asked ? "shown" : "never shown"));
        co_return;
    }
    clauses.push_back(fmt::format("sold {} through \"{}\" (scrap {} -> {})", soldName, popupText, scrapBefore, ScrapHeld()));

    // 4. Power-up: the withdrawn item's panel, its power-up button, the
    // upgrade screen's power-up button, the screen closed again.
    const std::int32_t levelBefore = PowerUpLevel(stored);
    const std::int32_t goldBeforePowerUp = GoldHeld();
    std::string price;
    engine::Routine powerUp = WaitFor([stored, levelBefore, &price] {
        PowerUpUI* upgrade = OpenPowerUpScreen();
        // The level is checked before any press, so one rise is enough to stop buying. Going from
        // level 0 to 1, the next poll sees 1 > 0 and taps close, and the step ends when the screen
        // is gone.
        if (PowerUpLevel(stored) > levelBefore) {
            if (upgrade == nullptr) return true;
            Tap(upgrade->CloseButton.get());
            return false;
        }
        if (AnswerPopup(true)) return false;
        if (upgrade != nullptr) {
            // Read just before each press, so the report names the price shown for the level being
            // bought. Once the level has risen this line is no longer reached, and the next
            // level's price cannot replace it.
            if (upgrade->PowerupCostCurrencyText) price = upgrade->PowerupCostCurrencyText->text();
            Tap(upgrade->PowerUpButton.get());
            return false;
        }
        if (PanelShows(GridSlot(stored))) {
            if (ItemInfoPanel* panel = Panel()) Tap(panel->PowerUpItemButton.get());
        }
        return false;
    }, budget, met);
    co_yield std::move(powerUp);
    if (!*met) {
        fail(fmt::format("{} was not powered up through the upgrade screen (power-up level {}, gold {})", storedName,
            PowerUpLevel(stored), GoldHeld()));
        co_return;
    }
    clauses.push_back(fmt::format("powered {} up for {} gold (power-up level {} -> {}, gold {} -> {})", storedName, price,
        levelBefore, PowerUpLevel(stored), goldBeforePowerUp, GoldHeld()));

    // 5. Loadouts: the worn gear saved into the first build, another item
    // worn, and the build loaded again.
    engine::Routine showLoadouts = WaitFor(LoadoutsShown, budget, met);
    co_yield std::move(showLoadouts);
    if (!*met) {
        fail(fmt::format("the inventory's loadouts button did not show the loadout screen (open: {})", OpenScreens()));
        co_return;
    }
    // Reading through the screen and its panel without a test is possible because LoadoutsShown
    // returned true, which requires both to exist.
    const std::string buildName = OpenLoadoutsScreen()->Panel->NameText ? OpenLoadoutsScreen()->Panel->NameText->text() : std::string();
    engine::Routine saveBuild = WaitFor([equipped] {
        // Judged by the stored build, not by what the screen shows, so the step ends when the save
        // data holds the equipped item in the first slot.
        if (LoadoutBody(0) == equipped) return true;
        LoadoutsMenu* loadouts = OpenLoadoutsScreen();
        if (loadouts == nullptr || !loadouts->Panel || AnswerPopup(true)) return false;
        Tap(loadouts->Panel->SaveLoadoutButton.get());
        return false;
    }, budget, met);
    co_yield std::move(saveBuild);
    if (!*met) {
        fail(fmt::format("the loadout panel's save button did not save the worn gear into \"{}\"", buildName));
        co_return;
    }
    engine::Routine again = WaitFor(InventoryShownAgain, budget, met);
    co_yield std::move(again);
    // Wearing another body item is what gives the load something to prove. With the saved item
    // still on, the check after loading would hold before the load button was pressed.
    engine::Routine swap = WaitFor([stored] {
        if (WornBody() == stored) return true;
        if (AnswerPopup(true)) return false;
        if (PanelShows(GridSlot(stored))) {
            if (ItemInfoPanel* panel = Panel()) Tap(panel->EquipItemButton.get());
        }
        return false;
    }, budget, met);
    co_yield std::move(swap);
    if (!*met) {
        fail(fmt::format("after saving \"{}\", {} was not worn in its place", buildName, storedName));
        co_return;
    }
    engine::Routine showAgain = WaitFor(LoadoutsShown, budget, met);
    co_yield std::move(showAgain);
    engine::Routine loadBuild = WaitFor([equipped] {
        // The worn item alone is not enough; the loadout screen must be gone too. No close button
        // is tapped here, so the step counts on the load itself to close the screen.
        if (WornBody() == equipped && OpenLoadoutsScreen() == nullptr) return true;
        if (AnswerPopup(true)) return false;
        LoadoutsMenu* loadouts = OpenLoadoutsScreen();
        if (loadouts != nullptr && loadouts->Panel) Tap(loadouts->Panel->LoadLoadoutButton.get());
        return false;
    }, budget, met);
    co_yield std::move(loadBuild);
    if (!*met) {
        fail(fmt::format("the loadout panel's load button did not wear \"{}\" again (body uid {})", buildName, WornBody().value_or(0)));
        co_return;
    }
    clauses.push_back(fmt::format("saved the worn gear as \"{}\", wore {} and loaded \"{}\" back (body uid {})", buildName,
        storedName, buildName, WornBody().value_or(0)));
    // The optimizer button belongs to the inventory screen, so the road makes sure that screen is
    // back before the next step.
    engine::Routine inventoryAgain = WaitFor(InventoryShownAgain, budget, met);
    co_yield std::move(inventoryAgain);

    // 6. The gear optimizer: its button, its question answered with its
    // confirm (and its later offer to highlight items).
    const std::optional<std::int32_t> beforeOptimizer = WornBody();
    std::string optimizerQuestion;
    // Set from the result of the tap, so the button is tried again until a tap is accepted and
    // then left alone. It also tells the two failure messages apart.
    bool pressed = false;
    int quietFrames = 0;
    engine::Routine optimize = WaitFor([&optimizerQuestion, &pressed, &quietFrames] {
        ModalPopupMenu* popup = ModalPopupMenu::Current();
        if (popup != nullptr && popup->gameObject()->activeInHierarchy()) {
            // The first optimizer question is the one kept. Popups that follow are confirmed too
            // but do not overwrite it.
            if (popup->Title() == "Gear Optimizer" && optimizerQuestion.empty()) optimizerQuestion = popup->Description();
            quietFrames = 0;
            popup->PressConfirm();
            return false;
        }
        // One confirmed question may be followed by another after a short gap. The step therefore
        // ends on the fourth poll in a row without a popup: the counter gives 1, 2 and 3, which
        // are not above 3, and then 4. Any popup sets it back to 0.
        if (pressed) return !optimizerQuestion.empty() && ++quietFrames > 3;
        if (InventoryUI* screen = OpenInventoryScreen()) pressed = Tap(screen->OptimizeGearButton.get());
        return false;
    }, budget, met);
    co_yield std::move(optimize);
    if (!*met) {
        fail(pressed ? "the gear optimizer optimizerQuestion nothing" : "the inventory's gear optimizer button could not be pressed");
        co_return;
    }
    clauses.push_back(fmt::format("the gear optimizer: \"{}\" (body uid {} -> {})", PlainText(optimizerQuestion), beforeOptimizer.value_or(0),
        WornBody().value_or(0)));

    // 7. The upgrade screen's other tabs on a bag item with a perk (else
    // another than the powered one, powered up until its first perk slot
    // opens): reforged (the new side kept), one perk re-perked and an owned
    // artifact applied.
    engine::Routine pickUpgraded = WaitFor(InventoryShownAgain, budget, met);
    co_yield std::move(pickUpgraded);
    // An item with a perk, in the bag or worn; else a bag item.
    std::shared_ptr<ItemData> fourth;
    for (const std::int32_t uid : PerkedItems()) {
        // Takes the first perked uid that is not the powered-up item. With perked uids 4, 9 and 12
        // and stored being 4, item 9 is chosen and 12 is ignored, because fourth is already set.
        if (!fourth && uid != stored) fourth = OwnedItem(uid);
    }
    if (!fourth) {
        if (VelkoItemSlot* slot = GridSlot(0, {stored})) fourth = slot->Data;
    }
    if (!fourth) {
        fail("the bag tab shows no item for the reforge, re-perk and artifact tabs");
        co_return;
    }
    const std::int32_t upgraded = fourth->UniqueInstanceId;
    const std::string upgradedName = ItemName(*fourth);
    engine::Routine openUpgrade = WaitFor([upgraded] { return UpgradeScreenOn(upgraded); }, budget, met);
    co_yield std::move(openUpgrade);
    if (!*met) {
        fail(fmt::format("the panel's power-up button did not open the upgrade screen on {}", upgradedName));
        co_return;
    }
    // Reads through OwnedItem, since the chosen item may be worn, where PowerUpLevel would answer
    // -1. Here -1 means that it is neither in the bag nor worn.
    const auto powerUps = [upgraded] {
        const std::shared_ptr<ItemData> item = OwnedItem(upgraded);
        return item ? item->PowerUpItemLevel : -1;
    };
    const std::int32_t perkLevelBefore = powerUps();
    engine::Routine firstPerk = WaitFor([upgraded] {
        const std::shared_ptr<ItemData> item = OwnedItem(upgraded);
        // An item that already carries a perk ends the wait on the first poll without spending
        // gold. One without is powered up again and again until a perk appears, with the budget as
        // the limit on the number of polls.
        if (item && !item->ItemPerks.empty()) return true;
        if (AnswerPopup(true)) return false;
        PowerUpUI* upgrade = OpenPowerUpScreen();
        if (upgrade != nullptr && ShowUpgradeTab(*upgrade, PowerUpUI::Tabs::Powerup)) Tap(upgrade->PowerUpButton.get());
        return false;
    }, budget, met);
    co_yield std::move(firstPerk);
    if (!*met) {
        fail(fmt::format("{} gained no perk slot by powering up (power-up level {}, gold {})", upgradedName,
            powerUps(), GoldHeld()));
        co_return;
    }
    // The wait ended on an owned item with a perk, so the copy is used without a null test. It is
    // kept until the reforge is reported, to show the sub stats and perk as they were.
    const std::shared_ptr<ItemData> beforeReforge = OwnedItem(upgraded);
    clauses.push_back(fmt::format("upgrading {} with its first perk {} (power-up level {} -> {})", upgradedName,
        PerkText(*beforeReforge, 0), perkLevelBefore, powerUps()));

    // Reforge: the reforge button, the re-rolled panel picked, kept.
    std::string preview;
    // The count from before is stored in the lambda, so success means one more reforge than then,
    // whatever the item had gone through earlier. With a count of 2 before, the step looks for 3
    // or more.
    engine::Routine reforge = WaitFor([upgraded, &preview, reforged = beforeReforge->AmountReforged] {
        const std::shared_ptr<ItemData> item = OwnedItem(upgraded);
        PowerUpUI* upgrade = OpenPowerUpScreen();
        // The raised count is not the end while the screen still offers the choice between the two
        // sides. Leaving then would leave the pick open, so the step also waits for that to close.
        if (item && item->AmountReforged > reforged) return upgrade == nullptr || !upgrade->CanPickReforge;
        if (upgrade == nullptr || AnswerPopup(true) || !ShowUpgradeTab(*upgrade, PowerUpUI::Tabs::Reforge)) return false;
        // Three stages in order, one per poll: roll a new version, pick the "after" side, confirm
        // the pick. The confirm button is reached when the selection already stands on the new
        // side, so the old stats are not the ones kept.
        if (!upgrade->CanPickReforge) {
            Tap(upgrade->ReforgeButton.get());
        } else if (upgrade->ReforgePickSelection != ReforgePickPointerHandler::PickType::After) {
            if (upgrade->PreviewReforgeItem) preview = SubStatText(*upgrade->PreviewReforgeItem);
            ItemInfoPanel* after = upgrade->ItemInfoPanelSecondary.get();
            // The pick handler is a component on the second panel's game object and may be
            // missing. In that case nothing is sent, and the next poll looks again.
            auto* pick = after != nullptr ? after->gameObject()->GetComponent<ReforgePickPointerHandler>() : nullptr;
            if (pick != nullptr) pick->OnPointerUp(engine::ui::PointerEventData{});
        } else {
            Tap(upgrade->SelectReforgeButton.get());
        }
        return false;
    }, budget, met);
    co_yield std::move(reforge);
    const std::shared_ptr<ItemData> reforgedItem = OwnedItem(upgraded);
    if (!*met || !reforgedItem) {
        fail(fmt::format("{} was not reforged through the reforge tab (preview {})", upgradedName, preview.empty() ? "never shown" : preview));
        co_return;
    }
    clauses.push_back(fmt::format("reforged {} keeping the new side (sub stats {} -> {}, perk {} -> {})", upgradedName,
        SubStatText(*beforeReforge), SubStatText(*reforgedItem), PerkText(*beforeReforge, 0), PerkText(*reforgedItem, 0)));

    // Re-perk: the first perk row, the re-perk button, its question
    // confirmed, a freshly rolled candidate chosen and confirmed.
    std::string question;
    std::vector<std::int32_t> offered;
    // Best read from the bottom up, as the stages happen: select a perk on the item, press
    // re-perk, confirm the question, select a rolled candidate, confirm it. The later stages are
    // tested first, so each poll acts on the furthest one reached, and the raised count ends the
    // step.
    engine::Routine reperk = WaitFor([upgraded, &question, &offered, reperked = reforgedItem->AmountReperked] {
        const std::shared_ptr<ItemData> item = OwnedItem(upgraded);
        PowerUpUI* upgrade = OpenPowerUpScreen();
        if (item && item->AmountReperked > reperked) return true;
        if (upgrade == nullptr) return false;
        // Handled here instead of through AnswerPopup, so that the question's text can be saved
        // before it is confirmed.
        if (ModalPopupMenu* popup = ModalPopupMenu::Current(); popup != nullptr && popup->gameObject()->activeInHierarchy()) {
            if (popup->Title() == "Reperk Item") question = popup->Description();
            popup->PressConfirm();
            return false;
        }
        if (!ShowUpgradeTab(*upgrade, PowerUpUI::Tabs::Reperk) || !upgrade->PerkRowsBound()) return false;
        // Row 0 is the perk held; the rolled ones follow: another perk than
        // the held one is chosen when offered, else the last row.
        ReperkItemEntry* chosen = nullptr;
        const std::int32_t held = upgrade->SelectedReperkItemPerkAction ? upgrade->SelectedReperkItemPerkAction->ItemPerkId : 0;
        // The rows are read afresh at each poll; without the clear, the ids would pile up and the
        // report would repeat them.
        offered.clear();
        for (const engine::Ref<ReperkItemEntry>& row : upgrade->ReperkEntries) {
            if (!row) continue;
            offered.push_back(row->Data ? row->Data->ItemPerkId : 0);
            // The choice moves on while it is empty, has no data or equals the held perk, and
            // stays at the first different one. With 12 held, rows 12, 12, 30, 41 give the row
            // with 30, while rows 12, 12, 12 give the last.
            if (chosen == nullptr || !chosen->Data || chosen->Data->ItemPerkId == held) chosen = row.get();
        }
        if (chosen != nullptr) {
            // Selecting and confirming take separate polls, so the confirm button is pressed when
            // the chosen row already reports itself selected.
            if (!chosen->IsSelected) Tap(chosen->Button.get());
            else Tap(upgrade->ConfirmReperkButton.get());
            return false;
        }
        // The re-perk button works on a selected perk, so the first row with a perk is pressed
        // before it. The loop stops there, as one selection is enough.
        if (!upgrade->SelectedReperkItemPerkAction) {
            for (const engine::Ref<ItemInfoPerkEntry>& row : upgrade->PerkTooltips) {
                if (row && row->Perk) {
                    row->OnPointerDown(engine::ui::PointerEventData{});
                    break;
                }
            }
            return false;
        }
        Tap(upgrade->ReperkButton.get());
        return false;
    }, budget, met);
    co_yield std::move(reperk);
    const std::shared_ptr<ItemData> reperkedItem = OwnedItem(upgraded);
    if (!*met || !reperkedItem) {
        fail(fmt::format("{} was not re-perked through the re-perk tab (question {})", upgradedName,
            question.empty() ? "never asked" : "\"" + PlainText(question) + "\""));
        co_return;
    }
    std::string reperkQuestion = PlainText(question);
    // Line breaks in the question become spaces, so the clause stays on one line of the report.
    std::replace(reperkQuestion.begin(), reperkQuestion.end(), '\n', ' ');
    clauses.push_back(fmt::format("re-perked {} through \"{}\" (perk {} -> {}, offered perk ids {})", upgradedName,
        reperkQuestion, PerkText(*reforgedItem, 0), PerkText(*reperkedItem, 0), fmt::join(offered, ", ")));

    // Artifact: the tab's list, the first owned recipe selected, the apply
    // button (after the server's poll).
    std::size_t artifactRows = 0;
    std::string artifactName;
    const std::int32_t goldBeforeArtifact = GoldHeld(), scrapBeforeArtifact = ScrapHeld();
    engine::Routine artifact = WaitFor([upgraded, &artifactRows, &artifactName] {
        const std::shared_ptr<ItemData> item = OwnedItem(upgraded);
        PowerUpUI* upgrade = OpenPowerUpScreen();
        // A link id other than 0 marks the artifact as applied, but the step still waits for a
        // running poll to finish, so the screen is not closed in the middle of it.
        if (item && item->ArtifactLinkId != 0) return upgrade == nullptr || !upgrade->ArtifactPollRunning();
        if (upgrade == nullptr || AnswerPopup(true) || !ShowUpgradeTab(*upgrade, PowerUpUI::Tabs::Artifact)) return false;
        // Nothing is tapped while a poll runs, which keeps the apply button from being pressed a
        // second time before the first answer is in.
        if (upgrade->ArtifactPollRunning()) return false;
        artifactRows = upgrade->ArtifactEntries.size();
        // Selection comes first and the craft button on a later poll. Recipes that are not owned
        // are passed over; if none is owned, the step runs until its budget ends and reports how
        // many were listed.
        if (!upgrade->SelectedArtifactEntry) {
            for (const engine::Ref<ArtifactRecipeEntry>& row : upgrade->ArtifactEntries) {
                if (row && row->Owned()) {
                    Tap(row->Button.get());
                    break;
                }
            }
            return false;
        }
        artifactName = upgrade->SelectedArtifactEntry->GetArtifactName(true, true);
        Tap(upgrade->ArtifactCraftButton.get());
        return false;
    }, budget, met);
    co_yield std::move(artifact);
    const std::shared_ptr<ItemData> withArtifact = OwnedItem(upgraded);
    if (!*met || !withArtifact) {
        fail(fmt::format("no artifact was applied to {} through the artifact tab ({} recipes listed, {})", upgradedName,
            artifactRows, artifactName.empty() ? "none selected" : artifactName + " selected"));
        co_return;
    }
    clauses.push_back(fmt::format("made the artifact {} on {} of {} listed (artifact id {}, applied {}; gold {} -> {}, scrap {} -> {})",
        artifactName, upgradedName, artifactRows, withArtifact->ArtifactLinkId, withArtifact->AmountApplyArtifact,
        goldBeforeArtifact, GoldHeld(), scrapBeforeArtifact, ScrapHeld()));

    // Back to the hub: the inventory's close button.
    engine::Routine close = WaitFor([] {
        if (HubShown()) return true;
        if (AnswerPopup(true)) return false;
        // The upgrade screen was opened from the inventory, so it is closed first, and the
        // inventory's own button follows when no upgrade screen is open.
        if (PowerUpUI* upgrade = OpenPowerUpScreen()) {
            Tap(upgrade->CloseButton.get());
        } else if (InventoryUI* screen = OpenInventoryScreen()) {
            Tap(screen->CloseInventoryButton.get());
        }
        return false;
    }, budget, met);
    co_yield std::move(close);
    if (!*met) {
        fail(fmt::format("the inventory's close button did not lead back to the hub (open: {})", OpenScreens()));
        co_return;
    }

    // 8. Crafting: the hub's craft button, the first owned blueprint the
    // list shows, the craft button and the reward screen closed.
    engine::Routine craftOpen = WaitFor([] {
        if (CraftMenu* craft = OpenCraftScreen()) {
            for (const engine::Ref<BlueprintPanelEntry>& row : craft->BlueprintEntries()) {
                // An open screen is not enough, as its list may not yet hold an owned blueprint.
                // The selection below depends on at least one being there.
                if (row && row->Blueprint() && row->HasBlueprintOwned()) return true;
            }
            return false;
        }
        if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && hub->IsOpen()) Tap(hub->CraftButton.get());
        return false;
    }, budget, met);
    co_yield std::move(craftOpen);
    if (!*met) {
        fail(OpenCraftScreen() != nullptr ? "the crafting list shows no owned blueprint" : "the hub's craft button did not open crafting");
        co_return;
    }
    CraftMenu* craft = OpenCraftScreen();
    std::shared_ptr<Blueprint> blueprint;
    std::size_t listed = 0;
    // Counts the rows that hold a blueprint and remembers the first owned one. With three rows of
    // which the second and third are owned, listed becomes 3 and the second is crafted. The wait
    // above found an owned row, so blueprint is used without a null test.
    for (const engine::Ref<BlueprintPanelEntry>& row : craft->BlueprintEntries()) {
        if (!row || !row->Blueprint()) continue;
        ++listed;
        if (!blueprint && row->HasBlueprintOwned()) blueprint = row->Blueprint();
    }
    const std::int32_t blueprintId = blueprint->InternalBlueprintId;
    const std::string blueprintName = blueprint->ToString();
    const std::int32_t goldBefore = GoldHeld();
    const std::shared_ptr<InventorySaveData> before = Bag();
    // The size is copied as a number to be compared later. A crafted item is recognised by the bag
    // growing, so 8 items before means the step looks for 9 or more.
    const std::size_t bagBefore = before ? before->GetInventory().size() : 0;
    bool rewardShown = false;
    engine::Routine make = WaitFor([blueprintId, bagBefore, &rewardShown] {
        const std::shared_ptr<InventorySaveData> bag = Bag();
        const bool made = bag && bag->GetInventory().size() > bagBefore;
        // The reward screen comes before everything else, even when the bag has already grown. It
        // has to be closed first, and having seen it is noted for the report.
        if (RewardScreenShown()) {
            rewardShown = true;
            Tap(RewardMenuScreen::Current()->BackButton.get());
            return false;
        }
        CraftMenu* screen = OpenCraftScreen();
        // Returning here once the bag has grown keeps a later poll from pressing the craft button
        // again and making a second item.
        if (made) return screen == nullptr || !screen->PollRunning();
        if (screen == nullptr || screen->PollRunning() || AnswerPopup(true)) return false;
        for (const engine::Ref<BlueprintPanelEntry>& row : screen->BlueprintEntries()) {
            if (!row || !row->Blueprint() || row->Blueprint()->InternalBlueprintId != blueprintId) continue;
            // The row is selected in one poll and the craft button pressed in a later one, so the
            // craft applies to the blueprint chosen above and not to another selected row.
            if (!row->Selected()) {
                Tap(row->EntryButton.get());
                return false;
            }
        }
        Tap(screen->CraftButton.get());
        return false;
    }, budget, met);
    co_yield std::move(make);
    if (!*met) {
        fail(fmt::format("{} of {} listed blueprints was not crafted (gold {})", blueprintName, listed, GoldHeld()));
        co_return;
    }
    std::string made;
    if (const std::shared_ptr<InventorySaveData> bag = Bag()) {
        for (const ItemData& item : bag->GetInventory()) {
            // The loop does not stop at a match, so with several items from the same blueprint the
            // last one in the bag's list is named.
            if (item.BlueprintLinkId == blueprintId) made = ItemName(item);
        }
    }
    clauses.push_back(fmt::format("crafted {} of {} listed blueprints: {} (gold {} -> {}{})", blueprintName, listed,
        made.empty() ? std::string("?") : made, goldBefore, GoldHeld(), rewardShown ? "" : ", no reward screen"));
    engine::Routine leave = WaitFor([] {
        if (HubShown()) return true;
        if (AnswerPopup(true)) return false;
        // A reward screen can still turn up after the craft step has ended, so it is closed before
        // the crafting screen is left.
        if (RewardScreenShown()) {
            Tap(RewardMenuScreen::Current()->BackButton.get());
            return false;
        }
        if (CraftMenu* screen = OpenCraftScreen()) Tap(screen->CloseButton.get());
        return false;
    }, budget, met);
    co_yield std::move(leave);
    // Unlike the earlier steps, a crafting screen that stays open does not fail the road. The
    // craft itself was done, so the problem is added to the end of the summary.
    outcome->clause = fmt::format("{}{}", fmt::join(clauses, "; "), *met ? "" : "; the crafting screen did not close");
}

}  // namespace

// The routine is handed over as a function, so building the list plays nothing; the steps start
// when a caller runs the entry.
std::vector<RoadEntry> InventoryRoadFamily()
{
    return {{"inventory",
        "the inventory screen wears a bag item, sends one to storage and back, sells one in sell mode, powers one up, "
        "saves the worn gear as a loadout and loads it back, runs the gear optimizer, and reforges, re-perks and applies an "
        "artifact to an item; crafting crafts an owned blueprint",
        PlayInventoryRoad, true, false}};
}

}  // namespace Valdrenn
