/*
 * Turns the entries of the utility tree registry into tab buttons, one row per tier and one widget
 * per entry, and joins dependent entries with lines. The registry's Rebuilt event throws all of
 * that away and builds it again, while the save's spend and reset events only refresh what is
 * there. Points are not changed here: a press on an entry opens the point popup, and a reset goes
 * through the purchase popup. The tab rows, widgets, lines and selected tab are shared by nearly
 * all methods, and AddressablesAwake must have found the layout before the screen can show
 * anything.
 */
#include "screens/hero/ui/UtilityTreeUI.h"

#include "abilities/TalentAction.h"
#include "abilities/talents/StatTalentKinds.h"
#include "abilities/talents/StatsUnitTalentAction.h"
#include "combat/hero/Hero.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "combat/units/Unit.h"
#include "framework/AddressablesExtensions.h"
#include "items/Currency.h"
#include "items/CurrencyKinds.h"
#include "items/DropIcons.h"
#include "items/UtilityPointDrop.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "screens/hero/UtilityTreeRegistry.h"
#include "screens/hero/ui/PointEntryPopupMenu.h"
#include "screens/inventory/ui/CraftMenu.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ShopPurchase.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "ui/menus/UIManager.h"
#include "app/MenuSprites.h"

#include <algorithm>
#include <cmath>

namespace Valdrenn {

namespace eui = engine::ui;
using engine::Ref;

namespace {

// A missing node and a node without the component both give an empty Ref, so callers test the
// result before use. The root itself must not be null.
template <class T>
Ref<T> TreeFind(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    return Ref<T>(at != nullptr ? at->gameObject()->GetComponent<T>() : nullptr);
}

// Gives null while the talent table is not there; callers then show zero points or pass the null
// on.
std::shared_ptr<UserTalentSaveData> TreeTalentRecord()
{
    const std::shared_ptr<UserTalentDB> db = PlayerSaveData::Instance().Talent().CurrentData();
    return db ? db->GetData(true) : nullptr;
}

}  // namespace

// ------------------------------------------------------------------ widget

void UtilityTreeEntryWidget::SetEntry(const std::shared_ptr<UtilityTreeEntry>& entry)
{
    // Stored before Assign, so a handler of OnAssign, which is raised inside it, already finds the
    // new entry.
    _entry = entry;
    if (entry) Assign(entry->Node());
}

// A null node is refused before anything is touched, so the widget keeps its present one.
// Otherwise the old node is held in a local across Unassign, because the OnAssign handlers receive
// it for comparison.
bool UtilityTreeEntryWidget::Assign(std::shared_ptr<const TalentNode> talentNode)
{
    if (!talentNode) return false;
    std::shared_ptr<const TalentNode> previous = Data;
    Unassign();
    Data = std::move(talentNode);
    if (auto* image = dynamic_cast<eui::Image*>(IconGraphic.get()); image != nullptr && Data->TalentIconAddressables.RuntimeKeyIsValid()) {
        image->SetColor(Data->TalentIconColor);
        VelkoCore::AddressablesExtensions::SetSprite(
            std::make_shared<engine::AssetReferenceSprite>(Data->TalentIconAddressables.AssetGUID), image);
        image->gameObject()->SetActive(true);
    }
    OnAssign().Invoke(this, previous);
    return true;
}

void UtilityTreeEntryWidget::UpdateEntry()
{
    const std::shared_ptr<UtilityTreeEntry> entry = Entry();
    if (!entry) return;
    const std::string text = entry->UpdateEntry();
    if (TalentPointText) TalentPointText->SetText(text);
}

std::string UtilityTreeEntryWidget::TabName() const
{
    const auto entry = Entry();
    return entry ? entry->TabName : std::string();
}

// Tier 0 stands for a widget without an entry, and GetFillAmount depends on that: such a widget
// cannot raise the highest tier.
std::int32_t UtilityTreeEntryWidget::Tier() const
{
    const auto entry = Entry();
    return entry ? entry->Tier : 0;
}

// ------------------------------------------------------------------ screen

void UtilityTreeUI::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    engine::Transform* root = transform();
    CloseButton = TreeFind<eui::Button>(root, "CloseButton");
    ResetButton = TreeFind<eui::Button>(root, "ResetButton");
    TalentTreeText = TreeFind<eui::TextLabel>(root, "TalentTreeText");
    FillImage = TreeFind<eui::Image>(root, "Content/FillImage");
    TalentEntryContent = Ref<engine::Transform>(root->Find("Content"));
    TalentTabGroupTransform = Ref<engine::Transform>(root->Find("Tabs"));
    // The handlers hold this Ref instead of the raw pointer and look it up on every call, so an
    // event that arrives after the screen was destroyed does nothing.
    const Ref<UtilityTreeUI> self(this);
    const auto with = [self](void (UtilityTreeUI::*call)()) {
        return [self, call] {
            if (UtilityTreeUI* screen = self.get()) (screen->*call)();
        };
    };
    if (CloseButton) _subscriptions.Add(CloseButton->onClick.Subscribe(with(&UtilityTreeUI::CloseButtonClicked)));
    if (ResetButton) _subscriptions.Add(ResetButton->onClick.Subscribe(with(&UtilityTreeUI::ResetButtonClicked)));
    PlayerSaveData& save = PlayerSaveData::Instance();
    // The texts and lines are refreshed first, then the background glides to the new share. A
    // reset, below, sets the background at once through the overload without a target.
    _subscriptions.Add(save.UtilityPointSpentEvent.Subscribe([self](PointTreeEntry& entry, int points) {
        UtilityTreeUI* screen = self.get();
        if (screen == nullptr) return;
        screen->OnPointSpent(entry);
        screen->FillBackground(screen->GetFillAmount());
        (void)points;
    }));
    _subscriptions.Add(save.UtilityResetEvent.Subscribe([self] {
        if (UtilityTreeUI* screen = self.get()) {
            screen->OnReset();
            screen->FillBackground();
        }
    }));
    _subscriptions.Add(UtilityTreeRegistry::Instance().Rebuilt.Subscribe(with(&UtilityTreeUI::RebuildWidgets)));
    // The registry follows the design data; its rebuild rebuilds the widgets.
    if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
        // Every kind of design record arrives here and the cast lets only the tree data through.
        // The callback captures nothing, so it does not depend on this screen.
        _gameDataToken = data->GameDataUpdate([](const std::shared_ptr<GameData>& record) {
            if (auto tree = std::dynamic_pointer_cast<UtilityTreeData>(record)) UtilityTreeRegistry::Instance().PerformCaching(tree);
        });
        _gameDataSubscribed = true;
    }
    // Skipped when a rebuild raised during the subscriptions above has already made the widgets.
    if (_generated.empty()) RebuildWidgets();
}

void UtilityTreeUI::OnDestroy()
{
    _subscriptions = WidgetSubscriptions{};
    _builtSubscriptions = WidgetSubscriptions{};
    // The token means something only after a successful subscription, hence the flag. The manager
    // is fetched again because it may be gone by now.
    if (_gameDataSubscribed) {
        if (GameDataManager* data = GameDataManager::RuntimeInstance()) data->RemoveGameDataUpdate(_gameDataToken);
        _gameDataSubscribed = false;
    }
    UIMenu::OnDestroy();
}

void UtilityTreeUI::RebuildWidgets()
{
    // Drops the click handlers of the old tabs and entries before their objects are destroyed.
    // PerformCaching adds to the same list, so the clearing has to happen here, ahead of both.
    _builtSubscriptions.Clear();
    if (TalentTabGroupTransform) {
        // The children are collected first, because destroying them while walking by index would
        // shift the remaining ones and skip every second tab.
        std::vector<engine::GameObject*> tabs;
        for (int i = 0; i < TalentTabGroupTransform->childCount(); ++i) tabs.push_back(TalentTabGroupTransform->GetChild(i)->gameObject());
        for (engine::GameObject* tab : tabs) engine::Object::DestroyImmediate(tab);
    }
    // Entry widgets are children of these rows and go with them; PerformCaching then finds their
    // Refs empty and only clears the list.
    for (auto& [tab, rows] : talentRootDict) {
        for (const Ref<engine::GameObject>& row : rows) {
            if (row) engine::Object::DestroyImmediate(row.get());
        }
    }
    talentRootDict.clear();
    const Ref<UtilityTreeUI> self(this);
    for (const std::string& tab : UtilityTreeRegistry::Instance().TabNames()) {
        if (engine::GameObject* button = engine::Object::Instantiate(TalentTabPrefab, TalentTabGroupTransform.get())) {
            button->SetName("Tab " + tab);
            // The screen may be closed (inactive) while it rebuilds.
            if (auto* label = button->GetComponentInChildren<eui::TextLabel>(true)) label->SetText(tab);
            if (auto* press = button->GetComponentInChildren<eui::Button>(true)) {
                _builtSubscriptions.Add(press->onClick.Subscribe([self, tab] {
                    if (UtilityTreeUI* screen = self.get()) screen->ShowTab(tab);
                }));
            }
        }
        // Creates the key even for a tab that gets no entries.
        talentRootDict[tab];
    }
    PerformCaching();
    if (IsOpen()) ShowTab(_currentSelectedTab);
}

// Starts a new row whenever the tab or tier differs from the previous entry, so the registry's
// list must be grouped by tab and then tier. Entries A1, A1, A2, B1 give three rows: "A tier 1"
// with two widgets, "A tier 2" and "B tier 1". An ungrouped list would split one tier over several
// rows. Rows are appended to talentRootDict, which RebuildWidgets has emptied beforehand.
void UtilityTreeUI::PerformCaching()
{
    for (const Ref<UtilityTreeEntryWidget>& widget : _generated) {
        if (widget) engine::Object::DestroyImmediate(widget->gameObject());
    }
    _generated.clear();
    for (const Ref<engine::GameObject>& line : _separators) {
        if (line) engine::Object::DestroyImmediate(line.get());
    }
    _separators.clear();
    const Ref<UtilityTreeUI> self(this);
    engine::GameObject* row = nullptr;
    std::string rowTab;
    std::int32_t rowTier = 0;
    for (const std::shared_ptr<UtilityTreeEntry>& entry : UtilityTreeRegistry::Instance().GeneratedTalentEntries()) {
        if (row == nullptr || entry->TabName != rowTab || entry->Tier != rowTier) {
            row = engine::Object::Instantiate(TalentRootPrefab, TalentEntryContent.get());
            if (row == nullptr) return;
            rowTab = entry->TabName;
            rowTier = entry->Tier;
            row->SetName(rowTab + " tier " + std::to_string(rowTier));
            talentRootDict[rowTab].push_back(Ref<engine::GameObject>(row));
        }
        engine::GameObject* object = engine::Object::Instantiate(TalentEntryPrefab, row->transform());
        auto* widget = object != nullptr ? object->GetComponent<UtilityTreeEntryWidget>() : nullptr;
        if (widget == nullptr) continue;
        object->SetName(entry->TalentNode()->TalentId);
        _builtSubscriptions.Add(widget->OnClick().Subscribe([self](UtilityTreeEntryWidget* pressed) {
            if (UtilityTreeUI* screen = self.get()) screen->OnEntryClicked(pressed);
        }));
        widget->SetEntry(entry);
        _generated.push_back(Ref<UtilityTreeEntryWidget>(widget));
    }
}

void UtilityTreeUI::Show()
{
    UIMenu::Show();
    const std::vector<std::string>& tabs = UtilityTreeRegistry::Instance().TabNames();
    // Each opening starts on the first tab, whatever was selected before. With no tabs the empty
    // name matches no row of a named tab.
    ShowTab(tabs.empty() ? std::string() : tabs.front());
    UpdateResetButton();
}

void UtilityTreeUI::ShowTab(const std::string& tab)
{
    if (TalentEntryContent) {
        if (auto* rect = TalentEntryContent->gameObject()->GetComponent<eui::RectTransform>()) rect->anchoredPosition = {0, 0};
    }
    // Must be set before FillBackground, which works out the share for the selected tab and not
    // for the argument.
    _currentSelectedTab = tab;
    for (auto& [name, rows] : talentRootDict) {
        for (const Ref<engine::GameObject>& row : rows) {
            if (row) row->SetActive(name == tab);
        }
    }
    FillBackground();
    UpdateTreeText(tab);
    // Refreshes the widgets of all tabs, including the rows just hidden.
    for (const Ref<UtilityTreeEntryWidget>& widget : _generated) {
        if (widget) widget->UpdateEntry();
    }
    // Lines are placed once the rows were laid out: a frame later, on the
    // game manager so that the routine outlives a hide.
    engine::Component* host = GameManager::Instance();
    if (host == nullptr) host = isActiveAndEnabled() ? this : nullptr;
    if (host == nullptr) {
        DrawLines(tab);
        return;
    }
    // The Ref and the tab name are passed as parameters, not captured: parameters are copied into
    // the coroutine's own frame, while captures would die with this temporary lambda before the
    // routine resumes.
    engine::Routines::Start(host, [](Ref<UtilityTreeUI> self, std::string shown) -> engine::Routine {
        co_yield engine::WaitForNextFrame{};
        if (UtilityTreeUI* screen = self.get()) screen->DrawLines(shown);
    }(Ref<UtilityTreeUI>(this), tab));
}

void UtilityTreeUI::Hide()
{
    UIMenu::Hide();
    PlayerSaveData& save = PlayerSaveData::Instance();
    // Points spent while the screen was open are written out on closing; without loaded data there
    // is nothing to save.
    if (save.DataLoaded()) save.SaveDirtyData();
    if (CraftMenu* craft = CraftMenu::Current(); craft != nullptr && craft->IsOpen()) craft->UpdateGameLockButtons();
}

void UtilityTreeUI::CloseButtonClicked()
{
    Hide();
    if (InventoryUI* inventory = InventoryUI::Current(); inventory != nullptr && inventory->IsOpen()) inventory->UpdateStats();
}

void UtilityTreeUI::ResetButtonClicked()
{
    auto product = std::make_shared<ShopProductData>();
    product->ProductName = "Reset Utility (MAIN)";
    product->ProductGuid = ResetUtilityGuid;
    product->ProductDescription = "All of your utility points are returned. Spend them wisely!";
    product->OverrideContentSpriteAssetReference = DropIcon(MenuSprite::UtilityPointDrop);
    product->ContentColor = Color{1, 0, 0, 1};
    product->Currency = std::make_shared<Gold>();  // free: Value 0
    product->Rewards = {std::make_shared<UtilityResetDrop>()};
    const Ref<UtilityTreeUI> self(this);
    // The reset is the product's reward, so it happens inside the purchase flow. OnReset refreshes
    // the labels but leaves the lines alone, so the callback redraws them to take back the colour
    // of picked nodes. A cancelled or failed purchase changes nothing here.
    PurchasePopupMenu::ShowPurchaseModal(product, ShopPurchase::ConfirmAction(product, 0, [self](ShopPurchase::Result result) {
        if (result != ShopPurchase::Result::Purchased) return;
        if (UtilityTreeUI* screen = self.get()) screen->DrawLines(screen->_currentSelectedTab);
    }), [] {});
}

// Nothing is refreshed after the popup opens; a spent point comes back through the
// UtilityPointSpentEvent handler.
void UtilityTreeUI::OnEntryClicked(UtilityTreeEntryWidget* entry)
{
    UIManager* ui = UIManager::Instance();
    PointEntryPopupMenu::ShowTalentEntry(entry, ui != nullptr ? ui->GetMenu<UtilityEntryPopupMenu>() : nullptr);
}

std::string UtilityTreeUI::GetTabNameByIndex(std::int32_t tabIndex) const
{
    return UtilityTreeRegistry::Instance().GetTabNameByIndex(tabIndex);
}

std::int32_t UtilityTreeUI::GetIndexByTabName(const std::string& tabName) const
{
    return UtilityTreeRegistry::Instance().GetIndexByTabName(tabName);
}

// The share is the points spent in the tab over five per tier, up to the highest tier that has a
// widget. With four tiers, 10 points give 10 / 20 = 0.5, and 25 points give 1.25, so the result
// can exceed 1. A tab without widgets returns 0 early, which also avoids a division by zero.
float UtilityTreeUI::GetFillAmount() const
{
    std::int32_t highest = 0;
    for (const Ref<UtilityTreeEntryWidget>& widget : _generated) {
        if (widget && widget->TabName() == _currentSelectedTab) highest = std::max(highest, widget->Tier());
    }
    if (highest == 0) return 0.0f;
    const auto record = TreeTalentRecord();
    const std::int32_t spent = UtilityTreeRegistry::Instance().SpentInTab(record.get(), _currentSelectedTab);
    return static_cast<float>(spent) / static_cast<float>(5 * highest);
}

void UtilityTreeUI::FillBackground()
{
    if (FillImage) FillImage->SetFillAmount(std::min(GetFillAmount(), 1.0f));
}

void UtilityTreeUI::FillBackground(float to)
{
    if (!FillImage) return;
    if (!isActiveAndEnabled()) {
        FillImage->SetFillAmount(to);  // a closed screen shows the end state when it opens
        return;
    }
    const float from = FillImage->fillAmount();
    StartCoroutine([](Ref<eui::Image> image, float from, float to) -> engine::Routine {
        const float start = engine::Time::time();
        // The value moves for one second and then holds until 1.5 seconds have passed, because the
        // progress is clamped at 1. Going from 0.2 to 0.6 it shows 0.4 after half a second. The
        // image is tested after each wait, since it may be destroyed in between.
        for (;;) {
            const float elapsed = engine::Time::time() - start;
            if (!image) co_return;
            if (elapsed >= 1.5f) break;
            image->SetFillAmount(from + std::clamp(elapsed, 0.0f, 1.0f) * (to - from));
            co_yield engine::WaitForNextFrame{};
        }
        if (image) image->SetFillAmount(to);
    }(FillImage, from, to));
}

void UtilityTreeUI::DrawLines(const std::string& tab)
{
    for (const Ref<engine::GameObject>& line : _separators) {
        if (line) engine::Object::DestroyImmediate(line.get());
    }
    _separators.clear();
    // Each line moves itself to the front of the sibling list, so walking backwards leaves the
    // lines in the same order as their entries.
    for (auto it = _generated.rbegin(); it != _generated.rend(); ++it) {
        UtilityTreeEntryWidget* to = it->get();
        if (to == nullptr || !to->Data || to->Data->RequireTalent.empty() || to->TabName() != tab) continue;
        const std::shared_ptr<const TalentNode> required = PlayerSaveData::Instance().GetUtilityNodeById(to->Data->RequireTalent);
        if (!required) continue;
        for (const Ref<UtilityTreeEntryWidget>& from : _generated) {
            // Compares node pointers, not ids, so the widgets must hold the same node objects that
            // the save's lookup returns. A requirement in another tab gets no line.
            if (from && from->TabName() == tab && from->Data == required) {
                DrawLine(*from, *to);
                break;
            }
        }
    }
    // Has to follow the loop: every new line took the first place, and the background must return
    // there to stay behind them.
    if (FillImage) FillImage->transform()->SetAsFirstSibling();
}

void UtilityTreeUI::DrawLine(UtilityTreeEntryWidget& from, UtilityTreeEntryWidget& to)
{
    // The line hangs under the content, two levels above the widget, and not in the tier row
    // beside the entries.
    engine::Transform* row = from.transform()->parent();
    engine::Transform* content = row != nullptr ? row->parent() : nullptr;
    engine::GameObject* line = engine::Object::Instantiate(TalentEntrySeparatorPrefab, content);
    if (line == nullptr) return;
    // Treats the widget's position as its top left corner, with y growing upwards: position (300,
    // 800) and size 120 by 120 give the centre (360, 740).
    const auto centre = [](UtilityTreeEntryWidget& widget) {
        const glm::vec3 position = widget.transform()->position();
        const auto* rect = widget.gameObject()->GetComponent<eui::RectTransform>();
        const glm::vec2 size = rect != nullptr ? rect->sizeDelta : glm::vec2{0, 0};
        return glm::vec2{position.x + size.x / 2, position.y - size.y / 2};
    };
    const glm::vec2 start = centre(from), end = centre(to);
    line->transform()->SetPosition({start.x, start.y, 0});
    if (auto* rect = line->GetComponent<eui::RectTransform>()) rect->sizeDelta.x = glm::distance(start, end);
    // The factor turns radians into degrees. From (360, 740) down to (360, 580) the length is 160
    // and the angle is -90.
    line->transform()->SetEulerAngles({0, 0, std::atan2(end.y - start.y, end.x - start.x) * 57.29578f});
    _separators.push_back(Ref<engine::GameObject>(line));
    line->transform()->SetAsFirstSibling();
    // Only a node with alternatives has its line coloured: green once it holds a point, yellow
    // before. Other lines keep the prefab's colour.
    if (!to.Data->OtherOptionalTalents.empty()) {
        if (auto* image = line->GetComponent<eui::Image>()) {
            const bool picked = PlayerSaveData::Instance().GetUtilityPointSpend(to.Data->TalentId) >= 1;
            image->SetColor(picked ? Color{0, 1, 0, 1} : Color{1, 0.92156863f, 0.015686275f, 1});
        }
    }
}

void UtilityTreeUI::UpdateTreeText(const std::string& tab)
{
    const auto record = TreeTalentRecord();
    // The points left count for the whole tree, while the points spent below are those of the
    // given tab.
    const std::int32_t left = record ? record->UnspentUtilityPoints() : 0;
    const std::int32_t spent = UtilityTreeRegistry::Instance().SpentInTab(record.get(), tab);
    if (TalentTreeText) {
        TalentTreeText->SetText(engine::StringFormat("Points left to spend: {0}\n", left) +
                                engine::StringFormat("Total points spent: {0}", spent));
    }
}

void UtilityTreeUI::UpdateResetButton()
{
    const auto record = TreeTalentRecord();
    if (ResetButton) ResetButton->SetInteractable(record && record->GetTotalSpendUtilityPoint() > 0);
}

void UtilityTreeUI::OnPointSpent(PointTreeEntry& entry)
{
    for (const Ref<UtilityTreeEntryWidget>& widget : _generated) {
        // Matched by address, so the event must carry the very entry object the widget was given.
        if (widget && widget->Entry().get() == &entry) widget->UpdateEntry();
    }
    // One point has just been spent, so there is something to reset and the record need not be
    // asked.
    if (ResetButton) ResetButton->SetInteractable(true);
    UpdateTreeText(entry.TabName);
    const TalentNode* node = entry.TalentNode();
    TalentAction* talent = node != nullptr ? node->TalentAction.get() : nullptr;
    if (auto* boost = dynamic_cast<IBoostStatsTalent*>(talent)) {
        if (const auto db = PlayerSaveData::Instance().Inventory().CurrentData()) {
            if (const auto record = db->GetData(true)) {
                // This is a local copy of the list. Only items the talent applies to are
                // recalculated, and SetInventory must follow for the record to receive them.
                InventorySaveData::ItemList items = record->GetInventory();
                for (ItemData& item : items) {
                    if (boost->Check(item)) item.UpdateItemData(true);
                }
                record->SetInventory(items);
            }
        }
    } else if (dynamic_cast<IUnitStatsTalent*>(talent) != nullptr) {
        // A talent that changes unit stats touches no items; it needs the hero's stats worked out
        // again, if a hero exists.
        if (GameManager* game = GameManager::Instance(); game != nullptr && game->PlayerHero) {
            game->PlayerHero->UpdateUnitStats(false);
        }
    }
    // Redrawn because the spent point may have turned a yellow line green.
    DrawLines(_currentSelectedTab);
}

void UtilityTreeUI::OnReset()
{
    UpdateTreeText(_currentSelectedTab);
    for (const Ref<UtilityTreeEntryWidget>& widget : _generated) {
        if (widget) widget->UpdateEntry();
    }
    // Reads the record again, so the button goes dead once no spent points remain.
    UpdateResetButton();
}

}  // namespace Valdrenn
