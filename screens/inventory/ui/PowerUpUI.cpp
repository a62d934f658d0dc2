// The item upgrade screen's frame (set-up, tabs, outlines, open and close)
// and its power-up tab.
#include "screens/inventory/ui/PowerUpUI.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/GameObjectExtensions.h"
#include "items/CurrencyKinds.h"
#include "items/ui/CraftRows.h"
#include "items/records/ItemPrefabData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/ui/Effects.h"
#include "platform/engine/ui/Layout.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "screens/inventory/InventoryServices.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/inventory/ui/ItemInfoPanel.h"
#include "screens/inventory/ui/ScreenParts.h"
#include "screens/shop/ui/ShopScreens.h"
#include "platform/engine/ui/Tooltip.h"
#include "ui/widgets/CreditInfo.h"
#include "ui/widgets/SmallControls.h"
#include "webapi/Websocket/WSRecords.h"

#include <boost/describe/enum_to_string.hpp>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;
using namespace screenparts;

namespace {

// The one slot for the set-up screen: AddressablesAwake writes it and Current reads it, hence the
// returned reference. A function-local static is built on first use, so it does not depend on the
// order of static initialisation between files.
Ref<PowerUpUI>& PowerUpCurrentScreen()
{
    static Ref<PowerUpUI> screen;
    return screen;
}

// Set-up walks this array, so its order is also the order of the entries in TabButtons and
// TabGroups.
constexpr PowerUpUI::Tabs kPowerUpTabs[] = {PowerUpUI::Tabs::Powerup, PowerUpUI::Tabs::Reforge,
    PowerUpUI::Tabs::Reperk, PowerUpUI::Tabs::Artifact};

// Highest power-up level that the live game config allows. Without a config group it gives 0,
// which DrawPowerUp and PowerUpClicked both read as no maximum, so a caller must test for 0 before
// comparing levels.
std::int32_t MaxUpgradePowerLevel()
{
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    return game ? game->MaxUpgradePowerLevel : 0;
}

}  // namespace

// Passes the press on only while the screen is open on the reforge tab, because the main panel
// that can carry this handler is shown on the power-up tab too. CurrentPickType tells PickReforge
// which side was pressed.
void ReforgePickPointerHandler::OnPointerUp(const ui::PointerEventData&)
{
    PowerUpUI* screen = PowerUpUI::Current();
    if (screen != nullptr && screen->IsOpen() && screen->ActiveTab == PowerUpUI::Tabs::Reforge) {
        screen->PickReforge(CurrentPickType);
    }
}

PowerUpUI::PowerUpUI()
    : PowerUpText("Power Up"), GetMoreGoldText("Get More!"), PowerUpMaxedText("MAX!"), ReperkText("Re-perk")
{
}

PowerUpUI* PowerUpUI::Current() { return PowerUpCurrentScreen().get(); }

void PowerUpUI::Open(std::shared_ptr<ItemData> item)
{
    UIManager* manager = UIManager::Instance();
    // The registered instance serves only when there is no UI manager. With a manager, its answer
    // counts even if it is null, and the request then ends in the log entry below.
    PowerUpUI* screen = manager != nullptr ? manager->GetMenu<PowerUpUI>() : Current();
    if (screen == nullptr) {
        engine::Debug::LogError("The item upgrade screen is not loaded; the item cannot be upgraded now.");
        return;
    }
    // The item has to be set before Show, because Show draws the power-up tab from PowerUpItem
    // straight away. The other way round, the panel would show the previous item, or stay unfilled
    // on the first opening.
    screen->SetItem(std::move(item));
    screen->Show();
}

// ------------------------------------------------------------------ set-up

void PowerUpUI::AddressablesAwake()
{
    // Finds the widgets by path, prepares the panels and then wires the buttons, in that order,
    // since the wiring needs the found buttons. A path that does not match the layout leaves an
    // empty Ref, which the ScreenParts.h helpers skip, so a renamed widget goes quiet instead of
    // raising an error.
    UIMenu::AddressablesAwake();
    PowerUpCurrentScreen() = Ref<PowerUpUI>(this);
    engine::Transform* root = transform();
    const Ref<PowerUpUI> self(this);

    CreditInfo = Part<Valdrenn::CreditInfo>(root, "CreditInfo");
    if (Valdrenn::CreditInfo* bar = CreditInfo.get()) bar->ContentTransform = Ref<engine::Transform>(bar->transform());
    CloseButton = Part<ui::Button>(root, "CloseButton");
    MainItemInfoRoot = ObjectAt(root, "ItemView");
    ItemInfoPanelMain = Part<ItemInfoPanel>(root, "ItemView/Main");
    ItemInfoPanelSecondary = Part<ItemInfoPanel>(root, "ItemView/Secondary");
    RightSideItemInfoPanel = Part<ItemInfoPanel>(root, "RightSidePanel");
    PowerUpButton = Part<ui::Button>(root, "Groups/Powerup/PowerUpButton");
    PowerUpButtonText = Part<ui::TextLabel>(root, "Groups/Powerup/PowerUpButton/Text");
    PowerupCostCurrencyText = Part<ui::TextLabel>(root, "Groups/Powerup/Cost/Text");
    ReforgeButton = Part<ui::Button>(root, "Groups/Reforge/ReforgeButton");
    ReforgeCostCurrencyText = Part<ui::TextLabel>(root, "Groups/Reforge/Cost/Text");
    SelectReforgeButton = Part<ui::Button>(root, "Groups/Reforge/SelectReforgeButton");
    SelectReforgeText = Part<ui::TextLabel>(root, "Groups/Reforge/SelectReforgeText");
    ReperkButton = Part<ui::Button>(root, "Groups/Reperk/ReperkGroup/ReperkButton");
    ReperkButtonText = Part<ui::TextLabel>(root, "Groups/Reperk/ReperkGroup/ReperkButton/Text");
    ReperkCostCurrencyText = Part<ui::TextLabel>(root, "Groups/Reperk/ReperkGroup/Cost/Text");
    ConfirmReperkButton = Part<ui::Button>(root, "Groups/Reperk/ConfirmReperkButton");
    SelectReperkText = Part<ui::TextLabel>(root, "Groups/Reperk/SelectReperkText");
    ReperkScrollviewRoot = ObjectAt(root, "Groups/Reperk/Candidates");
    if (engine::GameObject* list = ReperkScrollviewRoot.get()) {
        ReperkContentTransform = Ref<engine::Transform>(list->transform()->Find("Content"));
        // Keeps the parent that the layout gives the candidate list, "Groups/Reperk", before
        // anything moves the list, so that there is a place to put it back.
        _reperkScrollviewHome = Ref<engine::Transform>(list->transform()->parent());
    }
    ArtifactScrollView = Part<ui::ScrollRect>(root, "Groups/Artifact/List");
    ArtifactEntryContent = Ref<engine::Transform>(root->Find("Groups/Artifact/List/Content"));
    if (ui::ScrollRect* list = ArtifactScrollView.get(); list != nullptr && ArtifactEntryContent) {
        list->content = Ref<ui::RectTransform>(ArtifactEntryContent->gameObject()->GetComponent<ui::RectTransform>());
    }
    ArtifactCostEntryContent = Ref<engine::Transform>(root->Find("Groups/Artifact/Costs"));
    ArtifactCraftButton = Part<ui::Button>(root, "Groups/Artifact/ArtifactCraftButton");
    ArtifactCraftButtonText = Part<ui::TextLabel>(root, "Groups/Artifact/ArtifactCraftButton/Text");
    ArtifactsText = Part<ui::TextLabel>(root, "Groups/Artifact/ArtifactsText");
    NoArtifactsArtifactsRoot = ObjectAt(root, "Groups/Artifact/NoArtifacts");
    NoArtifactsArtifactsText = Part<ui::TextLabel>(root, "Groups/Artifact/NoArtifacts/Text");

    // Both lists are filled by appending, so they start empty to keep one entry per tab if set-up
    // runs again.
    TabButtons.clear();
    TabGroups.clear();
    for (Tabs tab : kPowerUpTabs) {
        // The enumerator's own name is the layout name: Tabs::Reforge looks for "Tabs/Reforge" and
        // "Groups/Reforge". Renaming an enumerator breaks both lookups unless the layout is
        // renamed with it.
        const std::string name = boost::describe::enum_to_string(tab, "");
        if (Ref<TabButtonEntry> button = Part<TabButtonEntry>(root, "Tabs/" + name)) {
            // The tab's parts, found by name.
            button->Button = Part<ui::Button>(root, "Tabs/" + name);
            button->ButtonText = Part<ui::TextLabel>(root, "Tabs/" + name + "/Text");
            button->SelectedRoot = ObjectAt(root, "Tabs/" + name + "/Selected");
            TabButtons.emplace_back(tab, button);
        }
        // Recorded apart from the button, so a tab's content is still shown and hidden by SetTab
        // when its button is not in the layout.
        if (Ref<engine::GameObject> group = ObjectAt(root, "Groups/" + name)) TabGroups.emplace_back(tab, group);
    }

    // The two item panels size themselves by the layout; the right one by its content.
    for (const Ref<ItemInfoPanel>* panel : {&ItemInfoPanelMain, &ItemInfoPanelSecondary, &RightSideItemInfoPanel}) {
        if (ItemInfoPanel* live = panel->get()) live->Awake();
    }
    // This comes after the panels' Awake, so a fitter that is present by then is removed as well
    // and cannot compete with the layout over the panel's size.
    for (const Ref<ItemInfoPanel>* panel : {&ItemInfoPanelMain, &ItemInfoPanelSecondary}) {
        if (ItemInfoPanel* live = panel->get()) {
            if (auto* fitter = live->gameObject()->GetComponent<ui::ContentSizeFitter>()) engine::Object::DestroyImmediate(fitter);
        }
    }
    if (ItemInfoPanel* right = RightSideItemInfoPanel.get()) {
        auto* fitter = right->gameObject()->GetComponent<ui::ContentSizeFitter>();
        // An existing fitter is reused and a second one is never added. Only the vertical fit is
        // set here; the horizontal fit keeps its value.
        if (fitter == nullptr) fitter = right->gameObject()->AddComponent<ui::ContentSizeFitter>();
        fitter->verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
    }

    // Subscribes a member function to a button and skips a button that was not found. The click
    // handler holds a Ref and looks the screen up on each click, so a click that arrives when the
    // screen is gone does nothing. `this` is used only here, to store the subscription.
    auto wire = [this, self](const Ref<ui::Button>& button, void (PowerUpUI::*action)()) {
        if (ui::Button* live = button.get()) {
            _subscriptions.Add(live->onClick.Subscribe([self, action] {
                if (PowerUpUI* screen = self.get()) (screen->*action)();
            }));
        }
    };
    wire(ConfirmReperkButton, &PowerUpUI::ConfirmReperkClicked);
    wire(ReperkButton, &PowerUpUI::ReperkClicked);
    wire(SelectReforgeButton, &PowerUpUI::SelectReforgeClicked);
    wire(PowerUpButton, &PowerUpUI::PowerUpClicked);
    wire(ReforgeButton, &PowerUpUI::ReforgeClicked);
    wire(ArtifactCraftButton, &PowerUpUI::ArtifactCraftClicked);
    wire(CloseButton, &PowerUpUI::CloseClicked);
    for (auto& [tab, button] : TabButtons) {
        if (TabButtonEntry* live = button.get()) {
            // Only the power-up label differs from its enumerator name: the player reads
            // "Power-up", while the layout path uses "Powerup".
            const std::string label = tab == Tabs::Powerup ? "Power-up" : boost::describe::enum_to_string(tab, "");
            // The tab comes back as std::any, so the value handed to SetData must be exactly of
            // type Tabs; any_cast throws on another type, even on the enum's underlying integer.
            live->SetData(tab, label, [self](TabButtonEntry* entry, const std::any& data) {
                if (PowerUpUI* screen = self.get()) screen->SetTab(entry, std::any_cast<Tabs>(data));
            });
        }
    }
}

// --------------------------------------------------------- open and close

void PowerUpUI::Show()
{
    UIMenu::Show();
    // Goes through SetTab instead of only setting ActiveTab, so that the buttons, groups and
    // panels all leave the state of the last visit. If the layout has no power-up button, no tab
    // is drawn here.
    for (auto& [tab, button] : TabButtons) {
        if (tab == Tabs::Powerup) {
            SetTab(button.get(), tab);
            break;
        }
    }
    if (Valdrenn::CreditInfo* bar = CreditInfo.get()) bar->SetTypes({typeid(Gold), typeid(ReforgeToken), typeid(ReperkToken)});
    // SetTab already clears this for the power-up tab; clearing it here also covers a layout where
    // the loop found no such button.
    SelectedArtifactEntry = nullptr;
}

// Removes the artifact cost cells, so the next opening does not start with old ones, and has
// pending changes saved. The save is skipped while the player's data is not loaded.
void PowerUpUI::Hide()
{
    UIMenu::Hide();
    for (const Ref<ArtifactCostPanelEntry>& cell : ArtifactCostEntries) {
        if (auto* live = cell.get()) engine::Object::DestroyImmediate(live->gameObject());
    }
    ArtifactCostEntries.clear();
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (save.DataLoaded()) save.SaveDirtyData();
}

// Hides first and then refreshes the inventory if it is open underneath, because the item may have
// changed while this screen was up.
void PowerUpUI::CloseClicked()
{
    Hide();
    if (InventoryUI* inventory = InventoryUI::Current(); inventory != nullptr && inventory->IsOpen()) {
        inventory->RefreshView();
    }
}

void PowerUpUI::SetTabsInteractable(bool interactable)
{
    for (auto& [tab, button] : TabButtons) {
        if (TabButtonEntry* live = button.get()) Interactable(live->Button, interactable);
    }
}

// Every tab change comes through here. It first puts the shared parts into a common state (tabs
// unlocked, item view shown, right panel hidden) and draws the tab last, so a draw method can
// override these defaults. ActiveTab is set before drawing and is also what the reforge press
// handler checks. The button argument is not needed, since the selection is worked out from the
// key.
void PowerUpUI::SetTab(TabButtonEntry*, Tabs tab)
{
    ActiveTab = tab;
    for (auto& [key, button] : TabButtons) {
        if (TabButtonEntry* live = button.get()) live->SetSelected(key == tab);
    }
    SetTabsInteractable(true);
    for (auto& [key, group] : TabGroups) SetShown(group, key == tab);
    SetShown(MainItemInfoRoot, true);
    SetShown(RightSideItemInfoPanel, false);
    switch (tab) {
    case Tabs::Powerup:
        SelectedArtifactEntry = nullptr;
        DrawPowerUp();
        break;
    case Tabs::Reforge:
        SelectedArtifactEntry = nullptr;
        DrawReforge();
        break;
    case Tabs::Reperk:
        SelectedArtifactEntry = nullptr;
        DrawReperk();
        break;
    // Unlike the other three cases, this one keeps SelectedArtifactEntry, so drawing the artifact
    // tab again does not lose the chosen artifact.
    case Tabs::Artifact:
        DrawArtifact();
        break;
    }
}

// --------------------------------------------------------------- outlines

void PowerUpUI::ClearTooltip()
{
    // Takes the outlines and the reforge press handlers off both item panels. Without this, a
    // panel marked for a reforge choice would keep its green edge on the next tab.
    for (const Ref<ItemInfoPanel>* panel : {&ItemInfoPanelMain, &ItemInfoPanelSecondary}) {
        ItemInfoPanel* live = panel->get();
        if (live == nullptr) continue;
        RemoveOutline(live);
        if (auto* handler = live->gameObject()->GetComponent<ReforgePickPointerHandler>()) {
            engine::Object::DestroyImmediate(handler);
        }
    }
}

// Marks a panel with its border and a green outline on each direct child; deeper descendants are
// not touched. An outline already there is reused, so repeated calls do not stack effects.
void PowerUpUI::DrawOutline(ItemInfoPanel* panel)
{
    if (panel == nullptr) return;
    SetShown(panel->SelectionBorder, true);
    engine::Transform* root = panel->transform();
    for (int i = 0; i < root->childCount(); ++i) {
        engine::GameObject* child = root->GetChild(i)->gameObject();
        auto* outline = child->GetComponent<ui::Outline>();
        if (outline == nullptr) outline = child->AddComponent<ui::Outline>();
        outline->effectColor = ui::Color{0.0f, 1.0f, 0.0f, 1.0f};
        outline->effectDistance = {3.0f, -3.0f};
    }
}

// Undoes DrawOutline. It destroys whichever Outline it finds on a direct child, so an outline
// placed there for another purpose would go too. Removing a component leaves the child count
// alone, so the forward loop skips no child.
void PowerUpUI::RemoveOutline(ItemInfoPanel* panel)
{
    if (panel == nullptr) return;
    SetShown(panel->SelectionBorder, false);
    engine::Transform* root = panel->transform();
    for (int i = 0; i < root->childCount(); ++i) {
        if (auto* outline = root->GetChild(i)->gameObject()->GetComponent<ui::Outline>()) engine::Object::DestroyImmediate(outline);
    }
}

void PowerUpUI::PlayPowerUpAudio() { PlayOnce(PowerUpAudio); }

// ----------------------------------------------------------- power-up tab

void PowerUpUI::DrawPowerUp()
{
    // Clears the marks of other tabs first, then fills the panel, the button and the price. With
    // no item it stops after arranging the panels and leaves the old texts in place.
    ClearTooltip();
    SetShown(ItemInfoPanelMain, true);
    SetShown(ItemInfoPanelSecondary, false);
    if (!PowerUpItem) return;
    // With a maximum of 10, an item at level 9 can still go up and one at level 10 is maxed.
    const std::int32_t max = MaxUpgradePowerLevel();
    // A maximum of 0 means the item can be powered up without end.
    const bool maxed = max != 0 && PowerUpItem->PowerUpItemLevel >= max;
    if (ItemInfoPanel* panel = ItemInfoPanelMain.get()) panel->ShowItem(*PowerUpItem, ItemInfoSettings::ReadOnly(false, 1, false));
    const std::int32_t price = PowerUpItem->GetPowerUpPrice();
    const bool affordable = PlayerSaveData::Instance().Gold().Has(price);
    Text(PowerUpButtonText, maxed ? PowerUpMaxedText : affordable ? PowerUpText : GetMoreGoldText);
    // The button stays enabled when gold is short, because PowerUpClicked then leads to the shop.
    // Only a maxed item disables it.
    Interactable(PowerUpButton, !maxed);
    Text(PowerupCostCurrencyText, engine::StringFormat("{0}", price));
    // Hides the text's parent, the "Cost" node, so whatever stands beside the number disappears
    // with it.
    SetParentShown(PowerupCostCurrencyText, !maxed);
}

// Checks gold, then the maximum, and only then changes the item. Both early exits leave the item
// and the gold as they were.
void PowerUpUI::PowerUpClicked()
{
    if (!PowerUpItem) return;
    PlayerSaveData& save = PlayerSaveData::Instance();
    // Read before the upgrade and kept, so the amount checked is the amount consumed below, even
    // if the new level has another price.
    const std::int32_t price = PowerUpItem->GetPowerUpPrice();
    if (!save.Gold().Has(price)) {
        ShopUI::FocusObjectInShop(typeid(Gold));
        return;
    }
    const std::int32_t max = MaxUpgradePowerLevel();
    if (max != 0 && PowerUpItem->PowerUpItemLevel >= max) {
        return;  // the button is disabled at the maximum; a stale press changes nothing
    }
    PlayPowerUpAudio();
    // The count is taken before the upgrade because the item is changed in place. Going from 2
    // perks to 3 saves at once; if the number stays at 2, this method leaves the saving to Hide.
    const std::int32_t perksBefore = PowerUpItem->PerkAmount();
    save.PowerUpItem(PowerUpItem.get(), 1, true, true);
    if (PowerUpItem->PerkAmount() != perksBefore) save.SaveDirtyData();
    const std::shared_ptr<ItemPrefabData> prefab = PowerUpItem->GetPrefab();
    // Sent after the upgrade, so the event carries the new power-up level: an item raised from 4
    // to 5 reports 5. A missing prefab gives an empty type.
    SubmitInventoryAnalytics("game_powerup_item",
        {{"powerup_id", std::int64_t{PowerUpItem->ItemId}},
            {"powerup_rarity", std::string(boost::describe::enum_to_string(PowerUpItem->Rarity, ""))},
            {"powerup_type", std::string(prefab ? boost::describe::enum_to_string(prefab->ItemType, "") : "")},
            {"powerup_ilvl", std::int64_t{PowerUpItem->ItemLevel}},
            {"powerup_puilvl", std::int64_t{PowerUpItem->PowerUpItemLevel}}},
        {typeid(Gold)});
    save.Gold().Consume(price);
    // True only for the press that reaches the maximum, since higher presses have already returned
    // above. With a maximum of 10, the step from 9 to 10 is sent and the step from 8 to 9 is not;
    // with no maximum nothing is sent.
    if (max != 0 && PowerUpItem->PowerUpItemLevel == max) {
        if (GameManager* manager = GameManager::Instance()) {
            manager->SendItemDataPull(PowerUpItem.get(), static_cast<int>(HalvaneWebAPIShared::Websocket::ItemPullType::PowerUp));
        }
    }
    if (ItemInfoPanel* panel = ItemInfoPanelMain.get()) {
        engine::Routines::Start(GameManager::Instance(), VelkoCore::TransformExtensions::AnimateScaleTransformColorLerp(
                                                             panel->transform(), nullptr, 0.5f, glm::vec3(1.25f)));
    }
    // Level, price and gold have all changed, so the button state has to be worked out again;
    // after the last level this is what disables it.
    DrawPowerUp();
}

}  // namespace Valdrenn
