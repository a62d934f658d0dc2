// UtilityTreeUI: the talent-point (utility) tree screen. Draws the tree
// registry's entries (screens/hero/UtilityTreeRegistry.h) as node widgets in
// tier rows, one tab at a time, with connector lines between dependent
// nodes (yellow into a pick-one option without points, green once it has
// one) and a background that fills with the points spent in the tab. A
// node press opens UtilityEntryPopupMenu; Reset sells "RESET_UTILITY" for 0
// gold through the purchase popup. Widgets are rebuilt whenever the
// registry is (every design-data reload). Hiding saves the dirty tables,
// which posts spent points and resets to the server.
// Main thread only.
#pragma once

#include "abilities/records/TalentNode.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "ui/menus/UIMenu.h"
#include "ui/slots/VelkoSlot.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class Image;
class RectTransform;
class TextLabel;
}

namespace Valdrenn {

class UtilityTreeEntry;

// One node widget: the node's icon, its points text and its placement.
class UtilityTreeEntryWidget final
    : public engine::CopyableComponent<UtilityTreeEntryWidget, VelkoSlot<UtilityTreeEntryWidget, const TalentNode>> {
public:
    engine::Ref<engine::ui::TextLabel> TalentPointText;

    // Binds the widget to the registry's entry and shows its node.
    void SetEntry(const std::shared_ptr<UtilityTreeEntry>& entry);
    // False, nothing changed, for no node.
    bool Assign(std::shared_ptr<const TalentNode> talentNode);
    // Clamps and writes the points text.
    void UpdateEntry();
    // None once the registry rebuilt.
    std::shared_ptr<UtilityTreeEntry> Entry() const { return _entry.lock(); }
    std::string TabName() const;
    std::int32_t Tier() const;

private:
    void OnTooltip(bool) override {}  // tree nodes show no hover tooltip
    std::weak_ptr<UtilityTreeEntry> _entry;
};

class UtilityTreeUI final : public engine::CopyableComponent<UtilityTreeUI, UIMenu> {
public:
    static constexpr const char* ResetUtilityGuid = "RESET_UTILITY";

    engine::Prefab TalentTabPrefab, TalentRootPrefab, TalentEntryPrefab, TalentEntrySeparatorPrefab;
    engine::Ref<engine::Transform> TalentEntryContent, TalentTabGroupTransform;
    engine::Ref<engine::ui::TextLabel> TalentTreeText;
    engine::Ref<engine::ui::Button> CloseButton, ResetButton;
    engine::Ref<engine::ui::Image> FillImage;

    bool ReportAnalytics() const override { return true; }
    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;
    void OnDestroy() override;

    void ShowTab(const std::string& tab);
    void CloseButtonClicked();
    void ResetButtonClicked();
    void OnEntryClicked(UtilityTreeEntryWidget* entry);
    std::string GetTabNameByIndex(std::int32_t tabIndex) const;
    std::int32_t GetIndexByTabName(const std::string& tabName) const;

    float GetFillAmount() const;
    void FillBackground();
    void FillBackground(float to);
    void DrawLines(const std::string& tab);

    const std::vector<engine::Ref<UtilityTreeEntryWidget>>& GeneratedTalentEntries() const { return _generated; }
    const std::vector<engine::Ref<engine::GameObject>>& GeneratedSeparators() const { return _separators; }
    const std::string& CurrentSelectedTab() const { return _currentSelectedTab; }
    // The listeners the screen holds: its own, plus one per tab button and
    // node widget of the current build.
    std::size_t HeldSubscriptionCount() const { return _subscriptions.size() + _builtSubscriptions.size(); }

private:
    void RebuildWidgets();
    void PerformCaching();
    void DrawLine(UtilityTreeEntryWidget& from, UtilityTreeEntryWidget& to);
    void UpdateTreeText(const std::string& tab);
    void UpdateResetButton();
    void OnPointSpent(PointTreeEntry& entry);
    void OnReset();

    std::vector<engine::Ref<UtilityTreeEntryWidget>> _generated;
    std::vector<engine::Ref<engine::GameObject>> _separators;
    std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> talentRootDict;
    std::string _currentSelectedTab;
    WidgetSubscriptions _subscriptions;
    // Presses of the tab buttons and node widgets; dropped with them at
    // every rebuild.
    WidgetSubscriptions _builtSubscriptions;
    engine::EventToken _gameDataToken{};
    bool _gameDataSubscribed = false;
};

}  // namespace Valdrenn
