// CraftMenu: the crafting screen. Three tabs: Crafting (the blueprint list
// with its item-type filter and show-all switch, the selected blueprint's
// preview, level range and cost, and the craft button), Utility and Slayer
// (the hosts of the utility-point tree and the paragon screens; until those
// screens exist their tabs show their empty group). A craft waits for the
// server's liveness poll, tests every cost again when the poll answers, then
// spends, makes the item and hands it to the reward claim.
//
// The hub's craft button opens it through CraftMenu::Open(). Widgets are
// found under the screen's object by name (UpgradeTemplates.cpp). One
// instance (Current()). Main thread only.
#pragma once

#include "items/records/ItemEnums.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/serializer/Describe.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Valdrenn {

class Blueprint;
class BlueprintCostPanelEntry;
class BlueprintPanelEntry;
class Currency;
class ItemInfoPanel;
class TabButtonEntry;

// The item-type filter button of the crafting list.
class CraftCategoryButton final : public engine::CopyableComponent<CraftCategoryButton> {
public:
    ItemTypes ItemType = ItemTypes::Helmet;
    engine::Ref<engine::ui::Button> Button;
    engine::Ref<engine::ui::Image> Background;
    engine::ui::Color SelectedColor = engine::ui::Color::white();
    engine::ui::Color DeSelectedColor{0.5f, 0.5f, 0.5f, 1.0f};

    bool IsSelected() const { return _isSelected; }
    void Select();
    void Deselect();

private:
    bool _isSelected = false;
};

class CraftMenu final : public engine::CopyableComponent<CraftMenu, UIMenu> {
public:
    enum class Tabs : std::int32_t { Crafting = 0, Utility = 1, Slayer = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(Tabs, Crafting, Utility, Slayer)

    CraftMenu();

    // ---- layout (found at set-up) ----
    std::vector<std::pair<Tabs, engine::Ref<TabButtonEntry>>> TabButtons;
    std::vector<std::pair<Tabs, engine::Ref<engine::GameObject>>> TabGroups;
    engine::Prefab BlueprintEntryPrefab, CostRewardPanelEntryPrefab;
    engine::Ref<engine::Transform> ContentRectTransform, CostContentRectTransform;
    engine::Ref<engine::ui::CanvasGroup> PreviewCanvasGroup;
    engine::Ref<engine::ui::Button> CraftButton, CloseButton;
    engine::Ref<engine::ui::Toggle> ShowAllToggle;
    engine::Ref<ItemInfoPanel> InfoPanel;
    std::vector<engine::Ref<CraftCategoryButton>> CategoryButtons;

    // ---- state ----
    std::optional<Tabs> ActiveTab;

    // The set-up screen instance; null before set-up.
    static CraftMenu* Current();
    // Opens the crafting screen (the hub's craft button).
    static void Open();

    // "ShowAllBlueprints_" + the signed-in user's id (0 without a user record).
    static std::string ShowAllBlueprintKey();

    bool ReportAnalytics() const override { return true; }
    void AddressablesAwake() override;
    void Show() override;
    void OnLogout() override;
    void Hide() override;
    void CloseClicked() { Hide(); }

    void SetTab(TabButtonEntry* tabButtonEntry, Tabs tab);
    void CleanupTab(std::optional<Tabs> activeTab);
    void UpdateGameLockButtons();
    void SetCategory(CraftCategoryButton* button, ItemTypes itemType);
    void ShowAllToggled(bool isOn);
    void DrawBlueprints(std::optional<ItemTypes> category);
    void SetActiveBlueprint(BlueprintPanelEntry* entry);
    void UpdateCostEntries();
    void CraftClicked();
    void CleanupCrafting();

    BlueprintPanelEntry* GetPanelEntryFromBlueprint(const Blueprint& blueprint) const;
    BlueprintPanelEntry* GetFirstBlueprintByRarity(Rarities rarity, std::optional<ItemTypes> itemTypes) const;
    static std::int32_t GetBaseItemLevel(Rarities rarity);

    const std::vector<engine::Ref<BlueprintPanelEntry>>& BlueprintEntries() const { return _blueprintEntries; }
    const std::vector<engine::Ref<BlueprintCostPanelEntry>>& CostEntries() const { return _costEntries; }
    std::optional<ItemTypes> LastSelectedCategory() const { return _lastSelectedCategory; }
    bool PollRunning() const { return _pollCoroutine.running(); }

private:
    // Spends the costs, makes the item and hands it to the reward claim;
    // refused (popup, nothing spent) when a cost is short by now.
    static void Craft(std::shared_ptr<Blueprint> blueprint, std::vector<std::shared_ptr<Currency>> costs);
    static engine::Routine PollThenCraft(engine::Ref<CraftMenu> self, engine::Ref<BlueprintPanelEntry> row,
        std::shared_ptr<Blueprint> blueprint, std::vector<std::shared_ptr<Currency>> costs);

    std::vector<engine::Ref<BlueprintPanelEntry>> _blueprintEntries;
    std::vector<engine::Ref<BlueprintCostPanelEntry>> _costEntries;
    std::optional<ItemTypes> _lastSelectedCategory;
    engine::Coroutine _pollCoroutine;
    WidgetSubscriptions _subscriptions;
    std::vector<WidgetSubscriptions> _rowClicks;
};

}  // namespace Valdrenn
