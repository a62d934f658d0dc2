// GameEventUI: the running timed game events. One tab per event; for the
// selected event its title and texts, its daily and total goal lines, the
// daily-limit reward slots and one goal row per threshold; a countdown to the
// event's end, after which the screen redraws on the events that run then.
// The selected event survives hiding. Routines run on the game manager's
// object. Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <any>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine::ui {
class Button;
class TextLabel;
} // namespace engine::ui

namespace Valdrenn {

class GameEventData;
class GameEventEntryPanel;
class IDropable;
class RewardPanelEntry;
class TabButtonEntry;

class GameEventUI final : public engine::CopyableComponent<GameEventUI, UIMenu> {
public:
    static constexpr const char* EndedText = "EVENT HAS ENDED";

    engine::Prefab DailyLimitPrefab;
    engine::Ref<engine::Transform> DailyLimitRewardContentTransform;  // "DailyLimit/Content"
    engine::Ref<engine::GameObject> DailyLimitRewardRoot;             // "DailyLimit"
    engine::Prefab EntryPrefab;
    engine::Ref<engine::Transform> ContentTransform;                  // "Content"
    engine::Ref<engine::ui::TextLabel> ResetText;                     // "ResetText"
    engine::Ref<engine::ui::Button> CloseButton;                      // "CloseButton"
    engine::Prefab GameEventTabButtonPrefab;
    engine::Ref<engine::Transform> GameEventTabButtonContentTransform;  // "Tabs"
    engine::Ref<engine::ui::TextLabel> EventTitleText;                // "EventTitle"
    engine::Ref<engine::ui::TextLabel> EventInfoText;                 // "EventInfo"
    engine::Ref<engine::ui::TextLabel> EventGoalDailyText;            // "EventGoalDaily"
    engine::Ref<engine::ui::TextLabel> EventGoalTotalText;            // "EventGoalTotal"

    std::vector<engine::Ref<TabButtonEntry>> TabEntries;
    std::vector<engine::Ref<GameEventEntryPanel>> Entries;
    std::vector<engine::Ref<RewardPanelEntry>> DailyLimitEntries;
    std::int32_t EventId = 0;

    GameEventUI() { ScaleWithScreen = true; }
    bool ReportAnalytics() const override { return true; }
    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;
    void Close() { Hide(); }
    void RefreshView();
    void OnTabSelected(TabButtonEntry* tab, const std::any& data);
    void ClaimDailyReward(RewardPanelEntry* reward);

    static std::vector<std::shared_ptr<IDropable>> GetDailyLimitReward(const GameEventData* event);

private:
    void RemoveAll();
    void CreateTabs(const std::vector<std::shared_ptr<GameEventData>>& events);
    void MarkTabs();
    void UpdateEventGoal(const std::vector<std::shared_ptr<GameEventData>>& events);
    static engine::Routine Countdown(engine::Ref<GameEventUI> self);

    engine::Coroutine _countdown;
    WidgetSubscriptions _subscriptions;
};

engine::Prefab GameEventUITemplate();
std::vector<engine::AssetReferenceGameObjectPtr> RegisterGameEventMenuTemplates();

} // namespace Valdrenn
