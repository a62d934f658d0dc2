// The reforge and re-perk tabs of the item upgrade screen, and the re-perk
// candidate row.
#include "screens/inventory/ui/PowerUpUI.h"

#include "abilities/ItemPerk.h"
#include "abilities/ItemPerkAction.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "items/CurrencyKinds.h"
#include "items/records/ItemPrefabData.h"
#include "platform/engine/Debug.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "screens/inventory/InventoryServices.h"
#include "screens/inventory/UpgradeRules.h"
#include "screens/inventory/ui/ItemInfoPanel.h"
#include "screens/inventory/ui/ScreenParts.h"
#include "items/records/Stats.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/widgets/SmallControls.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;
using namespace screenparts;
using PickType = ReforgePickPointerHandler::PickType;

namespace {

// The mark of a picked or fixed perk row.
const ui::Color kReperkYellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};

// The re-perk question's texts when the crafting design data names none
// (or its text is not loaded): a first re-perk fixes the slot, later ones
// go to the same slot again.
constexpr const char* kReperkTextNew =
    "Re-perk slot :SLOT: (:NAME:)?\n:PREVIEW:\nThe first re-perk fixes the slot: later re-perks of this item replace this slot only.";
// Marks its places with braces, while the first question uses colons. ReperkClicked picks the
// marks by the same first-or-later choice, so a text from the design data has to keep the form of
// its kind or its marks stay unfilled.
constexpr const char* kReperkTextLocked = "Re-perk slot {SLOT} ({NAME}) again?\n{PREVIEW}";

// The localized text of the crafting design data's re-perk question: the
// first re-perk's or a later one's.
std::string ReperkQuestion(bool first)
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<CraftManagerData> craft = data != nullptr ? data->CraftManager() : nullptr;
    // Missing data and an empty localized text both fall through to the built-in texts, so the
    // dialog has a question in either case.
    if (craft) {
        const VelkoLocalizationId& id = first ? craft->ReperkTextNewLocalized : craft->ReperkTextLockedLocalized;
        if (std::string text = id.GetDataDirect().first; !text.empty()) return text;
    }
    return first ? kReperkTextNew : kReperkTextLocked;
}

// Replaces all occurrences. The search goes on behind the inserted text, so a replacement that
// contains the searched text is not replaced again: "a" to "aa" turns "bab" into "baab" and
// continues at index 3. The searched text must not be empty, as it would then match at each
// position.
std::string Replace(std::string text, const std::string& what, const std::string& with)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
    return text;
}

// One token is the price of a reforge and of a re-perk alike. It has to agree with the Consume(1)
// calls and with the 1 written into both cost texts.
bool HasToken(ICurrencySaveDataHelper& balance) { return balance.Has(1); }

// Used for the analytics fields; an item without a prefab reports an empty type.
std::string TypeName(const ItemData& item)
{
    const std::shared_ptr<ItemPrefabData> prefab = item.GetPrefab();
    return prefab ? boost::describe::enum_to_string(prefab->ItemType, "") : "";
}

// The slot (perk pair) that holds the perk with this id; -1 when none.
std::int32_t PerkSlotOf(const ItemData& item, std::int32_t perkId)
{
    // The first match wins if an id occurs twice. The result counts from 0, while the re-perk
    // dialog shows it counted from 1.
    for (std::size_t i = 0; i < item.ItemPerks.size(); ++i) {
        if (item.ItemPerks[i].Key == perkId) return static_cast<std::int32_t>(i);
    }
    return -1;
}

}  // namespace

// -------------------------------------------------------- re-perk row

void ReperkItemEntry::Awake()
{
    // Fills in just the parts that are not set yet, so assigned ones are kept and a second run
    // does no harm. SetPerk depends on that.
    engine::Transform* root = transform();
    if (!TitleText) TitleText = Part<ui::TextLabel>(root, "Title");
    if (!DescriptionText) DescriptionText = Part<ui::TextLabel>(root, "Description");
    if (!Icon) Icon = Part<ui::Image>(root, "Icon");
    if (!Button) Button = Ref<ui::Button>(gameObject()->GetComponent<ui::Button>());
    if (!Outline) Outline = ObjectAt(root, "Outline");
}

// Can be called again on a row already in use: texts, outline and click action are all replaced. A
// null perk gives empty texts.
void ReperkItemEntry::SetPerk(std::shared_ptr<ItemPerkAction> perk, PickAction action)
{
    // Called here so that the parts are found even if the row's own Awake has not run yet.
    Awake();
    Data = std::move(perk);
    const std::shared_ptr<ItemPerk> definition = Data ? Data->GetPrefab() : nullptr;
    Text(TitleText, definition ? definition->Name : std::string());
    VelkoLocalizationId id;
    Text(DescriptionText, Data ? Data->GetRuntimeDescription(id) : std::string());
    SetShown(Icon, true);
    SetShown(Outline, false);
    // Drops the former subscription; without this a row that is set twice would run both the old
    // and the new action on one press.
    _click.Clear();
    if (ui::Button* button = Button.get()) {
        // The handler holds a Ref to the row and tests it on the press, and an empty action is
        // allowed.
        _click.Add(button->onClick.Subscribe([self = Ref<ReperkItemEntry>(this), action = std::move(action)] {
            if (ReperkItemEntry* row = self.get(); row != nullptr && action) action(row);
        }));
    }
}

void ReperkItemEntry::SetSelected(bool selected)
{
    // Keeps the flag and the visible outline in step.
    IsSelected = selected;
    SetShown(Outline, selected);
}

// ---------------------------------------------------------------- reforge

void PowerUpUI::DrawReforge()
{
    ClearTooltip();
    // Closes the choice: PickReforge ignores presses on the panels until ReforgeClicked has made a
    // preview to choose.
    CanPickReforge = false;
    SetShown(ReforgeButton, true);
    SetShown(SelectReforgeButton, false);
    SetShown(SelectReforgeText, false);
    SetShown(ItemInfoPanelMain, true);
    SetShown(ItemInfoPanelSecondary, false);
    // Ties a pick to each panel: the main one stands for Before, the secondary one for After.
    // Testing for the component first keeps a redraw from adding a second handler to the same
    // panel.
    for (auto [panel, pick] : {std::pair{&ItemInfoPanelMain, PickType::Before}, std::pair{&ItemInfoPanelSecondary, PickType::After}}) {
        if (ItemInfoPanel* live = panel->get(); live != nullptr && live->gameObject()->GetComponent<ReforgePickPointerHandler>() == nullptr) {
            live->gameObject()->AddComponent<ReforgePickPointerHandler>()->CurrentPickType = pick;
        }
    }
    if (!PowerUpItem) return;
    if (ItemInfoPanel* panel = ItemInfoPanelMain.get()) panel->ShowItem(*PowerUpItem, ItemInfoSettings::ReadOnly(false, 0, false));
    PreviewReforgeItem = PowerUpItem->Clone();
    // The button follows the balance at the time of drawing; ReforgeClicked tests the token again
    // when it is pressed.
    Interactable(ReforgeButton, HasToken(PlayerSaveData::Instance().ReforgeToken()));
    Text(ReforgeCostCurrencyText, engine::StringFormat("{0}", 1));
    SetShown(ReforgeCostCurrencyText, true);
}

// Makes the reforged preview and opens the choice between it and the present item. No token is
// taken yet: SelectReforgeClicked does that once a side is picked.
void PowerUpUI::ReforgeClicked()
{
    if (!PowerUpItem) return;
    if (!HasToken(PlayerSaveData::Instance().ReforgeToken())) {
        ModalPopupMenu::ShowOkModal("Insufficient funds", "Not enough resources to reforge equipment.", "Ok");
        return;
    }
    PlayPowerUpAudio();
    PreviewReforgeItem = ReforgePreview(*PowerUpItem);
    if (ItemInfoPanel* panel = ItemInfoPanelSecondary.get()) {
        SetShown(panel->gameObject(), true);
        panel->ShowItem(*PreviewReforgeItem, ItemInfoSettings::ReadOnly(false, 0, false));
    }
    // Has to be set before the PickReforge call below, which returns at once while it is false and
    // would leave the outlines and the select button as they were.
    CanPickReforge = true;
    // Closing and changing tabs are locked while the choice is open, so the player leaves it by
    // picking one of the two items.
    Interactable(CloseButton, false);
    Interactable(ReforgeButton, false);
    SetTabsInteractable(false);
    SetShown(ReforgeButton, false);
    SetShown(SelectReforgeButton, true);
    SetShown(SelectReforgeText, true);
    PickReforge(PickType::Nothing);
}

// Keeps the stored pick, the outlines and the select button in agreement. After or Before outlines
// one panel, clears the other and enables the button; Nothing clears both and disables it.
void PowerUpUI::PickReforge(PickType type)
{
    if (!CanPickReforge) return;
    ReforgePickSelection = type;
    switch (type) {
    case PickType::After:
        RemoveOutline(ItemInfoPanelMain.get());
        DrawOutline(ItemInfoPanelSecondary.get());
        Interactable(SelectReforgeButton, true);
        break;
    case PickType::Before:
        DrawOutline(ItemInfoPanelMain.get());
        RemoveOutline(ItemInfoPanelSecondary.get());
        Interactable(SelectReforgeButton, true);
        break;
    case PickType::Nothing:
        RemoveOutline(ItemInfoPanelMain.get());
        RemoveOutline(ItemInfoPanelSecondary.get());
        Interactable(SelectReforgeButton, false);
        break;
    }
}

// Ends the choice that ReforgeClicked opened. The token is spent whichever side was picked, so
// keeping the present item costs as much as taking the new one.
void PowerUpUI::SelectReforgeClicked()
{
    if (ReforgePickSelection == PickType::Nothing || !PowerUpItem) return;
    // Copied because PickReforge(Nothing) below resets the stored pick, while the analytics still
    // need it.
    const PickType picked = ReforgePickSelection;
    Interactable(CloseButton, true);
    Interactable(ReforgeButton, true);
    for (auto& [tab, button] : TabButtons) {
        if (TabButtonEntry* live = button.get()) live->SetSelected(tab == ActiveTab);
    }
    SetTabsInteractable(true);
    SetShown(ReforgeButton, true);
    SetShown(SelectReforgeButton, false);
    SetShown(SelectReforgeText, false);
    PlayerSaveData& save = PlayerSaveData::Instance();
    // The pick is passed on as a bool: After gives true, Before gives false.
    save.ReforgeItem(PowerUpItem.get(), picked == PickType::After, true);
    // Must run before CanPickReforge is cleared; the other way round it would return early and
    // leave the outline and the old pick in place.
    PickReforge(PickType::Nothing);
    CanPickReforge = false;
    save.ReforgeToken().Consume(1);
    // Follows both the reforge and the token, so one save holds the two.
    save.SaveDirtyData();
    // Sent after the reforge, so rarity and level are read from the item as it is then.
    SubmitInventoryAnalytics("game_reforge_item",
        {{"reforge_id", std::int64_t{PowerUpItem->ItemId}},
            {"reforge_rarity", std::string(boost::describe::enum_to_string(PowerUpItem->Rarity, ""))},
            {"reforge_type", TypeName(*PowerUpItem)}, {"reforge_ilvl", std::int64_t{PowerUpItem->ItemLevel}},
            {"reforge_pick_selection", std::string(boost::describe::enum_to_string(picked, ""))}},
        {typeid(ReforgeToken)});
    SetTab(nullptr, ActiveTab);
}

// ---------------------------------------------------------------- re-perk

void PowerUpUI::DrawReperk()
{
    ClearTooltip();
    SetShown(ItemInfoPanelMain, true);
    SetShown(ItemInfoPanelSecondary, false);
    // The former choice is dropped on a redraw, so that a perk picked for an earlier item or state
    // cannot be re-perked by mistake.
    SelectedReperkEntry = nullptr;
    SelectedReperkItemPerkAction = nullptr;
    // Must be true before BindPerkRows runs: for a fixed slot it selects the row through
    // HandleTooltipAction, which ignores calls while this is false.
    CanPickPerk = true;
    SetShown(SelectReperkText, false);
    // Stays false until the last line of BindPerkRows, so it tells whether the rows of this draw
    // are ready.
    _perkRowsBound = false;
    _perkRowPresses.clear();
    if (!PowerUpItem) return;
    if (ItemInfoPanel* panel = ItemInfoPanelMain.get()) panel->ShowItem(*PowerUpItem, ItemInfoSettings::ReadOnly(false, 0, false));
    // Off for now; BindPerkRows decides a frame later, when it knows whether a perk is selected.
    Interactable(ReperkButton, false);
    // Started after ShowItem, because it collects the perk rows that the panel makes.
    engine::Routines::Start(GameManager::Instance(), BindPerkRows(Ref<PowerUpUI>(this)));
    Text(ReperkButtonText, ReperkText);
    Text(ReperkCostCurrencyText, engine::StringFormat("{0}", 1));
    SetShown(ReperkCostCurrencyText, true);
    SetShown(ReperkScrollviewRoot, false);
    SetShown(ConfirmReperkButton, false);
    SetParentShown(ReperkButton, true);
}

engine::Routine PowerUpUI::BindPerkRows(Ref<PowerUpUI> self)
{
    co_yield nullptr;  // the panel's perk rows exist from the next frame on
    // The screen, its panel or the item may have gone during the wait, so they are looked up now.
    PowerUpUI* screen = self.get();
    ItemInfoPanel* panel = screen != nullptr ? screen->ItemInfoPanelMain.get() : nullptr;
    if (panel == nullptr || !screen->PowerUpItem) co_return;
    screen->PerkTooltips.clear();
    for (ItemInfoPerkEntry* row : panel->gameObject()->GetComponentsInChildren<ItemInfoPerkEntry>(true)) {
        screen->PerkTooltips.emplace_back(row);
    }
    engine::Debug::Log(engine::StringFormat("PerkTooltips: {0}", static_cast<std::int32_t>(screen->PerkTooltips.size())));
    const ItemData& item = *screen->PowerUpItem;
    for (std::size_t i = 0; i < screen->PerkTooltips.size(); ++i) {
        ItemInfoPerkEntry* row = screen->PerkTooltips[i].get();
        if (row == nullptr) continue;
        // ReperkIndex counts rows from 0, so a stored 2 marks the third row. The others are given
        // their own border colour back.
        const bool marked = item.ReperkIndex && *item.ReperkIndex == static_cast<std::int32_t>(i);
        row->SetBorderColor(marked ? kReperkYellow : row->BorderColor);
        // Assigned and not added, so binding the same row again does not make a press act twice.
        row->OnPointerDownAction = [self](ItemInfoPerkEntry* pressed) {
            if (PowerUpUI* live = self.get()) live->HandleTooltipAction(pressed);
        };
    }
    engine::Debug::Log(engine::StringFormat("Current Reperk index: {0}", item.ReperkIndex ? *item.ReperkIndex : -1));
    PlayerSaveData& save = PlayerSaveData::Instance();
    // A stored slot outside the rows counts as no fixed slot.
    if (const std::optional<std::int32_t> fixed = FixedReperkRow(item, screen->PerkTooltips.size())) {
        // The pointer is taken before the call below, which erases dead rows from PerkTooltips and
        // could shift the index.
        ItemInfoPerkEntry* row = screen->PerkTooltips[static_cast<std::size_t>(*fixed)].get();
        screen->HandleTooltipAction(row);
        // Comes after the row has been selected, since HandleTooltipAction needs the flag. From
        // here on presses change nothing and the fixed slot stays the selected one.
        screen->CanPickPerk = false;
        SetShown(screen->SelectReperkText, false);
        // Hides the other perks, as just the fixed slot can be re-perked.
        for (const Ref<ItemInfoPerkEntry>& other : screen->PerkTooltips) {
            if (ItemInfoPerkEntry* live = other.get()) SetShown(live->gameObject(), live == row);
        }
    } else {
        // No fixed slot: the player picks one, but without a token the rows do not react. All live
        // rows are shown again, as an earlier pass may have hidden some.
        screen->CanPickPerk = HasToken(save.ReperkToken());
        SetShown(screen->SelectReperkText, true);
        for (const Ref<ItemInfoPerkEntry>& row : screen->PerkTooltips) {
            if (ItemInfoPerkEntry* live = row.get()) SetShown(live->gameObject(), true);
        }
    }
    // Needs both a token and a selected perk. With a fixed slot the perk is already selected;
    // otherwise the button waits for HandleTooltipAction.
    Interactable(screen->ReperkButton, HasToken(save.ReperkToken()) && screen->SelectedReperkItemPerkAction != nullptr);
    screen->_perkRowsBound = true;
}

// Reached from a press on a row and from BindPerkRows for a fixed slot. Marks the row, stores its
// perk and brings the re-perk button up to date.
void PowerUpUI::HandleTooltipAction(ItemInfoPerkEntry* tooltip)
{
    if (!CanPickPerk || tooltip == nullptr) return;
    // Dead rows are erased first because the loop below uses the references without testing them.
    std::erase_if(PerkTooltips, [](const Ref<ItemInfoPerkEntry>& row) { return !row; });
    for (const Ref<ItemInfoPerkEntry>& row : PerkTooltips) {
        row->SetBorderColor(row.get() == tooltip ? kReperkYellow : row->BorderColor);
    }
    // Stores the perk and not the row; ReperkClicked and ConfirmReperkClicked find the slot again
    // through the perk's id.
    SelectedReperkItemPerkAction = tooltip->Perk;
    Interactable(ReperkButton, HasToken(PlayerSaveData::Instance().ReperkToken()) && SelectedReperkItemPerkAction != nullptr);
}

// Only asks the question. Candidates are rolled after a yes, and the token is spent in
// ConfirmReperkClicked.
void PowerUpUI::ReperkClicked()
{
    if (!PowerUpItem || !SelectedReperkItemPerkAction) return;
    if (!HasToken(PlayerSaveData::Instance().ReperkToken())) {
        ModalPopupMenu::ShowOkModal("Insufficient funds", "Not enough resources to re-perk equipment.", "Ok");
        return;
    }
    PowerUpItem->GetItemPerks(true);
    const std::int32_t selectedIndex = PerkSlotOf(*PowerUpItem, SelectedReperkItemPerkAction->ItemPerkId);
    // The selected perk is not among the item's perks, so there is no slot to name in the
    // question; a warning is logged and nothing opens.
    if (selectedIndex < 0) {
        engine::Debug::LogWarning("Re-perk: the selected perk is no longer on " + PowerUpItem->ToString() + "; pick a perk again.");
        return;
    }
    const std::shared_ptr<ItemPerk> definition = SelectedReperkItemPerkAction->GetPrefab();
    VelkoLocalizationId id;
    const std::string preview = SelectedReperkItemPerkAction->GetRuntimeDescription(id);
    // Shown counting from 1: index 0 reads as slot 1.
    const std::string slot = engine::StringFormat("{0}", selectedIndex + 1);
    const std::string name = definition ? definition->Name : std::string();
    // An unset index and a stored -1 both mean that no slot has been fixed so far.
    const bool first = !PowerUpItem->ReperkIndex || *PowerUpItem->ReperkIndex == -1;
    std::string text = ReperkQuestion(first);
    // The preview goes in last, so marks that happen to stand in its text are not filled in. Slot
    // 2 with the name Haste turns the built-in later question into "Re-perk slot 2 (Haste) again?"
    // followed by the preview.
    text = first ? Replace(Replace(Replace(text, ":SLOT:", slot), ":NAME:", name), ":PREVIEW:", preview)
                 : Replace(Replace(Replace(text, "{SLOT}", slot), "{NAME}", name), "{PREVIEW}", preview);
    ModalPopupMenu::ShowYesNoModal("Reperk Item", text, "Reperk Slot " + slot, "Cancel",
        [self = Ref<PowerUpUI>(this), selectedIndex] {
            if (PowerUpUI* screen = self.get()) screen->RollReperkCandidates(selectedIndex);
        });
}

// Replaces the candidate rows and opens the list. Nothing on the item changes and no token is
// taken here.
void PowerUpUI::RollReperkCandidates(std::int32_t selectedIndex)
{
    if (!PowerUpItem || !SelectedReperkItemPerkAction) return;
    PlayPowerUpAudio();
    engine::Debug::Log(engine::StringFormat("Reperk amount: {0}", PowerUpItem->AmountReperked));
    for (const Ref<ReperkItemEntry>& row : ReperkEntries) {
        if (ReperkItemEntry* live = row.get()) engine::Object::DestroyImmediate(live->gameObject());
    }
    ReperkEntries.clear();
    SelectedReperkEntry = nullptr;
    // The present perk is the first offer, so the player can keep it; confirming it still costs
    // the token.
    std::vector<std::shared_ptr<ItemPerkAction>> offered{SelectedReperkItemPerkAction};
    for (auto& candidate : ReperkCandidates(*PowerUpItem, selectedIndex)) offered.push_back(std::move(candidate));
    const Ref<PowerUpUI> self(this);
    for (auto& perk : offered) {
        if (!ReperkItemEntryPrefab) break;
        engine::GameObject* object = engine::Object::Instantiate(ReperkItemEntryPrefab, ReperkContentTransform.get());
        auto* row = object->GetComponent<ReperkItemEntry>();
        if (row == nullptr) continue;
        row->SetPerk(perk, [self](ReperkItemEntry* pressed) {
            PowerUpUI* screen = self.get();
            if (screen == nullptr) return;
            // Marks the pressed row and unmarks the rest, so one candidate is selected at a time.
            for (const Ref<ReperkItemEntry>& entry : screen->ReperkEntries) {
                if (ReperkItemEntry* live = entry.get()) live->SetSelected(live == pressed);
            }
            screen->SelectedReperkEntry = Ref<ReperkItemEntry>(pressed);
            // DrawReperk hid this button, so confirming becomes possible once a candidate has been
            // pressed.
            SetShown(screen->ConfirmReperkButton, true);
        });
        ReperkEntries.emplace_back(row);
    }
    SetShown(ReperkScrollviewRoot, true);
    SetTabsInteractable(false);
    Interactable(CloseButton, false);
    // Stops the perk rows from changing SelectedReperkItemPerkAction while the list is open;
    // ConfirmReperkClicked uses it to find the slot to replace.
    CanPickPerk = false;
    Interactable(ReperkButton, false);
    // The list is moved next to the item panel, under the same parent. ConfirmReperkClicked puts
    // it back under _reperkScrollviewHome.
    if (engine::GameObject* list = ReperkScrollviewRoot.get()) {
        if (ItemInfoPanel* panel = ItemInfoPanelMain.get(); panel != nullptr && panel->transform()->parent() != nullptr) {
            list->transform()->SetParent(panel->transform()->parent(), false);
        }
    }
    engine::Debug::Log(engine::StringFormat("SELECTED Perk index: {0}", selectedIndex));
}

// Writes the chosen candidate into the slot of the perk picked earlier, takes the token, saves and
// opens the tab again. Returns without effect while no candidate is chosen.
void PowerUpUI::ConfirmReperkClicked()
{
    ReperkItemEntry* chosen = SelectedReperkEntry.get();
    if (chosen == nullptr || !chosen->Data || !PowerUpItem || !SelectedReperkItemPerkAction) return;
    VelkoLocalizationId id;
    SubmitInventoryAnalytics("game_reperk_item",
        {{"reperk_id", std::int64_t{PowerUpItem->ItemId}},
            {"reperk_rarity", std::string(boost::describe::enum_to_string(PowerUpItem->Rarity, ""))},
            {"reperk_type", TypeName(*PowerUpItem)}, {"reperk_ilvl", std::int64_t{PowerUpItem->ItemLevel}},
            {"reperk_preview", chosen->Data->GetRuntimeDescription(id)}},
        {typeid(ReperkToken)});
    // Has to be looked up before ReperkItem runs, because the search needs the old perk to be on
    // the item still.
    const std::int32_t index = PerkSlotOf(*PowerUpItem, SelectedReperkItemPerkAction->ItemPerkId);
    // Holds its own share of the perk, so the plain pointer given to ReperkItem stays valid even
    // if the row lets go of it.
    const std::shared_ptr<ItemPerkAction> perk = chosen->Data;
    PlayerSaveData& save = PlayerSaveData::Instance();
    save.ReperkItem(PowerUpItem.get(), index, perk.get(), true);
    save.ReperkToken().Consume(1);
    Interactable(CloseButton, true);
    // Read after the token was consumed: with one token before, the balance is now 0 and the
    // button goes off.
    Interactable(ReperkButton, HasToken(save.ReperkToken()) && SelectedReperkItemPerkAction != nullptr);
    save.SaveDirtyData();
    if (engine::GameObject* list = ReperkScrollviewRoot.get(); list != nullptr && _reperkScrollviewHome) {
        list->transform()->SetParent(_reperkScrollviewHome.get(), false);
    }
    SetTab(nullptr, ActiveTab);
}

}  // namespace Valdrenn
