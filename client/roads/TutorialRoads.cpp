// The help screen's tutorials road: from the hub's inventory button, the
// inventory's help button opens the help screen; each of its equip, upgrade
// and sell buttons starts its tutorial, and the player uses every control
// the tutorial highlights. Then the player finishes what the tutorial led
// to: the upgrade screen's power-up button (the upgrade tutorial ends on the
// item panel's power-up button), and in sell mode an item marked, sold and
// the sell popup confirmed (the sell tutorial ends on the sell button).
// Between tutorials the player goes back to the hub and opens the inventory
// again.
#include "client/StartOfPlayRun.h"
#include "client/roads/RoadFamilies.h"
#include "client/roads/RoadKit.h"

#include "items/ItemData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/PointerEvents.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/inventory/ui/PowerUpUI.h"
#include "screens/inventory/ui/SellPopupMenu.h"
#include "tutorials/Tutorial.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "ui/menus/HelpMenu.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/VelkoItemSlot.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <optional>

namespace Valdrenn {

namespace {

InventoryUI* OpenInventoryScreen()
{
    InventoryUI* screen = InventoryUI::Current();
    return ScreenOpen(screen) ? screen : nullptr;
}

HelpMenu* OpenHelpScreen()
{
    UIManager* screens = UIManager::Instance();
    HelpMenu* help = screens != nullptr ? screens->FindInstantiatedMenu<HelpMenu>() : nullptr;
    return ScreenOpen(help) ? help : nullptr;
}

PowerUpUI* OpenPowerUpScreen()
{
    PowerUpUI* screen = PowerUpUI::Current();
    return ScreenOpen(screen) ? screen : nullptr;
}

std::string RunningTutorial()
{
    const TutorialManager* tutorials = TutorialManager::Instance();
    return tutorials != nullptr && tutorials->CurrentTutorial() ? tutorials->CurrentTutorial()->ClassName() : std::string();
}

std::shared_ptr<InventorySaveData> Bag()
{
    const std::shared_ptr<InventoryDB> table = PlayerSaveData::Instance().Inventory().CurrentData();
    return table ? table->GetData(true) : nullptr;
}

// The owned item (worn, in the bag or in storage) with that uid.
std::optional<ItemData> Owned(std::int32_t uid)
{
    const std::shared_ptr<InventorySaveData> bag = Bag();
    if (!bag) return std::nullopt;
    if (bag->EquippedItems) {
        for (const auto& [slot, item] : *bag->EquippedItems) {
            if (item && item->UniqueInstanceId == uid) return *item;
        }
    }
    for (const auto& list : {bag->GetInventory(), bag->GetStorage()}) {
        for (const ItemData& item : list) {
            if (item.UniqueInstanceId == uid) return item;
        }
    }
    return std::nullopt;
}

bool Worn(std::int32_t uid)
{
    const std::shared_ptr<InventorySaveData> bag = Bag();
    if (!bag || !bag->EquippedItems) return false;
    return std::any_of(bag->EquippedItems->begin(), bag->EquippedItems->end(),
        [uid](const auto& entry) { return entry.second && entry.second->UniqueInstanceId == uid; });
}

bool Completed(const std::string& name)
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    if (!user || !user->CompletedTutorials) return false;
    const std::vector<std::string>& done = *user->CompletedTutorials;
    return std::find(done.begin(), done.end(), name) != done.end();
}

std::string ItemName(const ItemData& item)
{
    return fmt::format("{} (uid {}, level {})", item.GetItemName(), item.UniqueInstanceId, item.ItemLevel);
}

// Why the help screen's buttons could not be tapped, for a failure.
std::string HelpButtonsState()
{
    HelpMenu* help = OpenHelpScreen();
    if (help == nullptr) return "";
    std::vector<std::string> states;
    for (const engine::Ref<engine::ui::Button>* button : {&help->EquipButton, &help->UpgradeButton, &help->SellButton}) {
        const engine::ui::Button* shown = button->get();
        states.push_back(shown == nullptr ? std::string("missing")
                                          : fmt::format("{} {}{}{}", shown->gameObject()->name(),
                                                shown->gameObject()->activeInHierarchy() ? "shown" : "hidden",
                                                shown->enabled() ? "" : " disabled",
                                                shown->interactable() ? "" : " not interactable"));
    }
    return fmt::format("; help buttons: {}", fmt::join(states, ", "));
}

// Back at the hub with the inventory closed: the hub counts as shown under
// the inventory, so the inventory's own close button is tapped (and the
// upgrade screen's, a popup answered) until it is gone.
engine::Routine LeaveInventory(std::shared_ptr<RoadBudget> budget, std::shared_ptr<bool> met)
{
    engine::Routine leave = WaitFor([] {
        if (AnswerPopup(true)) return false;
        if (PowerUpUI* upgrade = OpenPowerUpScreen()) {
            Tap(upgrade->CloseButton.get());
            return false;
        }
        if (HelpMenu* help = OpenHelpScreen()) {
            Tap(help->CloseButton.get());
            return false;
        }
        if (InventoryUI* screen = OpenInventoryScreen()) {
            Tap(screen->CloseInventoryButton.get());
            return false;
        }
        return HubShown();
    }, budget, met);
    co_yield std::move(leave);
}

// What following one tutorial saw.
struct Followed {
    bool started = false;
    bool ended = false;
    // The highlighted controls the player used, by name.
    std::vector<std::string> targets;
    // The item of the last highlighted grid slot the player clicked (0: none).
    std::int32_t itemUid = 0;
    // Taps of the help screen's button for the tutorial.
    int helpTaps = 0;
};

// The inventory shown from the hub, its help screen opened with the help
// button and the help screen's `button` tapped; then every control the
// tutorial `name` highlights is used until the tutorial ends.
engine::Routine FollowHelpTutorial(std::string button, std::string name, std::shared_ptr<RoadBudget> budget,
    std::shared_ptr<Followed> followed)
{
    const auto met = std::make_shared<bool>(false);
    engine::Routine start = WaitFor([button, name, followed] {
        if (RunningTutorial() == name) return true;
        if (AnswerPopup(true)) return false;
        if (PowerUpUI* upgrade = OpenPowerUpScreen()) {
            Tap(upgrade->CloseButton.get());
            return false;
        }
        if (HelpMenu* help = OpenHelpScreen()) {
            if (Tap(help->gameObject(), button)) ++followed->helpTaps;
            return false;
        }
        if (InventoryUI* inventory = OpenInventoryScreen()) {
            if (!inventory->ItemSlots().empty()) Tap(inventory->HelpButton.get());
            return false;
        }
        if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && hub->IsOpen()) Tap(hub->InventoryButton.get());
        return false;
    }, budget, met);
    co_yield std::move(start);
    followed->started = *met;
    if (!*met) co_return;
    engine::Routine follow = WaitFor([name, followed] {
        if (RunningTutorial() != name) return true;
        const TutorialOverlay* overlay = TutorialOverlay::Instance();
        engine::GameObject* target = overlay != nullptr ? overlay->ActiveTarget() : nullptr;
        const std::string targetName = target != nullptr ? target->name() : std::string();
        const VelkoItemSlot* slot = target != nullptr ? target->GetComponent<VelkoItemSlot>() : nullptr;
        const std::int32_t uid = slot != nullptr && slot->Data ? slot->Data->UniqueInstanceId : 0;
        if (UseHighlightedControl()) {
            followed->targets.push_back(targetName);
            if (uid != 0) followed->itemUid = uid;
        }
        return false;
    }, budget, met);
    co_yield std::move(follow);
    followed->ended = *met;
}

engine::Routine PlayTutorialsRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const auto met = std::make_shared<bool>(false);
    std::vector<std::string> clauses;
    const auto fail = [&clauses, outcome](const std::string& why) {
        outcome->failure = clauses.empty() ? why : fmt::format("after {}: {}", fmt::join(clauses, "; "), why);
    };
    const auto followFailure = [](const Followed& followed, const std::string& name) {
        if (!followed.started) {
            return fmt::format("the help screen did not start {} ({} taps; running: {}; open: {}{})", name,
                followed.helpTaps, RunningTutorial().empty() ? std::string("none") : RunningTutorial(), OpenScreens(),
                HelpButtonsState());
        }
        return fmt::format("{} did not end (used: {}; open: {})", name, fmt::join(followed.targets, ", "), OpenScreens());
    };

    // 1. Equip: the tutorial leads to a bag item and the panel's equip button.
    const auto equip = std::make_shared<Followed>();
    engine::Routine equipRun = FollowHelpTutorial("EquipButton", "EquipTutorial", budget, equip);
    co_yield std::move(equipRun);
    if (!equip->ended) {
        fail(followFailure(*equip, "EquipTutorial"));
        co_return;
    }
    const std::optional<ItemData> equipped = equip->itemUid != 0 ? Owned(equip->itemUid) : std::nullopt;
    if (!equipped || !Worn(equip->itemUid)) {
        fail(fmt::format("EquipTutorial ended without an item worn (used: {})", fmt::join(equip->targets, ", ")));
        co_return;
    }
    clauses.push_back(fmt::format("EquipTutorial ({}) wore {}", fmt::join(equip->targets, ", "), ItemName(*equipped)));

    // 2. Upgrade: the tutorial leads to a worn item's power-up button; the
    // upgrade screen's power-up button, then its close button.
    const auto upgrade = std::make_shared<Followed>();
    engine::Routine upgradeRun = FollowHelpTutorial("UpgradeButton", "UpgradeTutorial", budget, upgrade);
    co_yield std::move(upgradeRun);
    if (!upgrade->ended) {
        fail(followFailure(*upgrade, "UpgradeTutorial"));
        co_return;
    }
    const std::int32_t upgraded = upgrade->itemUid;
    const std::optional<ItemData> before = upgraded != 0 ? Owned(upgraded) : std::nullopt;
    if (!before) {
        fail(fmt::format("UpgradeTutorial highlighted no owned item (used: {})", fmt::join(upgrade->targets, ", ")));
        co_return;
    }
    const std::int32_t levelBefore = before->PowerUpItemLevel;
    engine::Routine powerUp = WaitFor([upgraded, levelBefore] {
        PowerUpUI* screen = OpenPowerUpScreen();
        const std::optional<ItemData> now = Owned(upgraded);
        if (now && now->PowerUpItemLevel > levelBefore) {
            if (screen == nullptr) return true;
            Tap(screen->CloseButton.get());
            return false;
        }
        if (AnswerPopup(true)) return false;
        if (screen != nullptr) Tap(screen->PowerUpButton.get());
        return false;
    }, budget, met);
    co_yield std::move(powerUp);
    if (!*met) {
        fail(fmt::format("{} was not powered up on the upgrade screen the tutorial led to (open: {})", ItemName(*before),
            OpenScreens()));
        co_return;
    }
    clauses.push_back(fmt::format("UpgradeTutorial ({}) then the upgrade screen powered {} up (power-up level {} -> {})",
        fmt::join(upgrade->targets, ", "), ItemName(*before), levelBefore, Owned(upgraded)->PowerUpItemLevel));

    // 3. Sell: the tutorial leads to the sell button (sell mode); a bag item
    // marked, the sell button again and the sell popup confirmed.
    const auto sell = std::make_shared<Followed>();
    engine::Routine sellRun = FollowHelpTutorial("SellButton", "SellTutorial", budget, sell);
    co_yield std::move(sellRun);
    if (!sell->ended) {
        fail(followFailure(*sell, "SellTutorial"));
        co_return;
    }
    std::int32_t sold = 0;
    std::string soldName;
    engine::Routine pick = WaitFor([&sold, &soldName] {
        InventoryUI* screen = OpenInventoryScreen();
        if (screen == nullptr || !screen->SellMode) return false;
        for (const engine::Ref<VelkoItemSlot>& slot : screen->ItemSlots()) {
            if (!slot || !slot->Data || !slot->gameObject()->activeInHierarchy() || Worn(slot->Data->UniqueInstanceId)) continue;
            sold = slot->Data->UniqueInstanceId;
            soldName = ItemName(*slot->Data);
            return true;
        }
        return false;
    }, budget, met);
    co_yield std::move(pick);
    if (!*met) {
        const InventoryUI* screen = OpenInventoryScreen();
        fail(screen != nullptr && screen->SellMode ? "sell mode shows no bag item to sell"
                                                   : "SellTutorial's sell button did not turn sell mode on");
        co_return;
    }
    std::string popupText;
    engine::Routine sellIt = WaitFor([sold, &popupText] {
        if (!Owned(sold)) return !ScreenOpen(SellPopupMenu::Current());
        InventoryUI* screen = OpenInventoryScreen();
        if (SellPopupMenu* popup = SellPopupMenu::Current(); ScreenOpen(popup)) {
            if (popup->m_Text1) popupText = popup->m_Text1->text();
            Tap(popup->m_ConfirmButton.get());
            return false;
        }
        if (screen == nullptr || AnswerPopup(true)) return false;
        if (!screen->SellMode) {
            Tap(screen->SellButton.get());
            return false;
        }
        for (const engine::Ref<VelkoItemSlot>& slot : screen->ItemSlots()) {
            if (slot && slot->Data && slot->Data->UniqueInstanceId == sold && !slot->IsSelected
                && slot->gameObject()->activeInHierarchy()) {
                static_cast<engine::ui::IPointerHandler*>(slot.get())->OnPointerClick(engine::ui::PointerEventData{});
                return false;
            }
        }
        Tap(screen->SellButton.get());
        return false;
    }, budget, met);
    co_yield std::move(sellIt);
    if (!*met) {
        fail(fmt::format("{} was not sold in the sell mode the tutorial led to", soldName));
        co_return;
    }
    clauses.push_back(fmt::format("SellTutorial ({}) then sold {} through \"{}\"", fmt::join(sell->targets, ", "),
        soldName, popupText));
    engine::Routine last = LeaveInventory(budget, met);
    co_yield std::move(last);

    std::vector<std::string> done;
    for (const char* name : {"EquipTutorial", "UpgradeTutorial", "SellTutorial"}) {
        if (Completed(name)) done.emplace_back(name);
    }
    outcome->clause = fmt::format("{}; completed: {}{}", fmt::join(clauses, "; "),
        done.empty() ? std::string("none") : fmt::format("{}", fmt::join(done, ", ")),
        *met ? "" : "; the hub did not show again");
}

}  // namespace

std::vector<RoadEntry> TutorialRoadFamily()
{
    return {{"tutorials",
        "the inventory's help screen starts the equip, upgrade and sell tutorials and the player follows each one's "
        "highlighted controls, then powers the item up and sells one",
        PlayTutorialsRoad, true, false}};
}

}  // namespace Valdrenn
