// LevelUpRewardsMenu: the overview of what each hero level grants, one row
// per rewarded level of the design data (Game.LevelUpRewards, in the map's
// order) with its reward tiles, every level the player reached marked, and
// the list scrolled sideways so that the current level's row sits about 30 %
// of the screen width from the left. The hub opens it from the experience
// bar when the design switch allows it. Main thread only.
#pragma once

#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::ui {
class Button;
class ScrollRect;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

class IDropable;
class RewardPanelEntry;

class LevelUpRewardEntry final : public engine::CopyableComponent<LevelUpRewardEntry> {
public:
    engine::Ref<engine::ui::TextLabel> LevelText;
    engine::Ref<engine::GameObject> ClaimedRoot;
    engine::Ref<engine::Transform> ContentTransform;
    engine::Prefab RewardPanelEntryPrefab;
    std::vector<engine::Ref<RewardPanelEntry>> Entries;
    std::int32_t Level = 0;

    void SetData(std::int32_t level, const std::vector<std::shared_ptr<IDropable>>& rewards);
    // The reached mark: shown from `Level` on.
    void UpdateEntry(std::int32_t currentLevel);
};

class LevelUpRewardsMenu final : public engine::CopyableComponent<LevelUpRewardsMenu, UIMenu> {
public:
    engine::Prefab LevelUpRewardEntryPrefab;
    engine::Ref<engine::Transform> ContentTransform;
    engine::Ref<engine::ui::Button> BackButton;
    engine::Ref<engine::ui::ScrollRect> ScrollView;

    bool ReportAnalytics() const override { return true; }
    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;

    const std::vector<engine::Ref<LevelUpRewardEntry>>& Entries() const { return _entries; }

private:
    void LoadEntries();
    void ShowCurrentLevel();
    void ClearEntries();
    void SnapTo(const LevelUpRewardEntry& row);

    std::vector<engine::Ref<LevelUpRewardEntry>> _entries;
    WidgetSubscriptions _subscriptions;
};

}  // namespace Valdrenn
