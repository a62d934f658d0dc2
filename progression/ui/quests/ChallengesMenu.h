// ChallengesMenu: the daily quests screen. One row per entry of today's
// daily set with its description and reward (the claim reward at the row's
// position; an arena ticket becomes the replacement reward while the arena
// is unlocked), a claim button for a completed quest and a paid reset for
// an unfinished one (never for the complete-all quest), and a countdown to
// the next server midnight, when the set is drawn anew while the screen
// stays open.
//
// A reset draws its new quest before anything is paid: with no other quest
// to draw, a one-button notice says so and nothing is taken.
// Routines run on the game manager's object. Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "progression/quests/QuestRecords.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class TextLabel;
} // namespace engine::ui

namespace Valdrenn {

class ChallengesMenu;
class RewardPanelEntry;

class ChallengesEntryPanel final : public engine::CopyableComponent<ChallengesEntryPanel> {
public:
    static constexpr const char* NoOtherQuestText = "No other daily quest is available right now.";

    QuestEntry Data;
    engine::Ref<engine::ui::TextLabel> DescriptionText;       // "Description"
    engine::Ref<Valdrenn::RewardPanelEntry> RewardEntry;       // "RewardPanelEntry"
    engine::Ref<engine::ui::Button> ClaimButton;               // "ClaimButton"
    engine::Ref<engine::GameObject> ClaimedText;               // "Claimed"
    engine::Ref<engine::ui::Button> RefreshButton;             // "RefreshButton"
    engine::Ref<ChallengesMenu> Menu;

    void Awake() override;
    void SetEntry(const QuestEntry& entry, std::int32_t index);
    void Claim();
    void Refresh();

private:
    WidgetSubscriptions _subscriptions;
};

class ChallengesMenu final : public engine::CopyableComponent<ChallengesMenu, UIMenu> {
public:
    static constexpr const char* ResetDailyQuestEvent = "reset_daily_quest";
    static constexpr const char* ClaimDailyQuestEvent = "claim_reward_daily_quest";

    engine::Prefab EntryPrefab;
    engine::Ref<engine::Transform> ContentTransform;   // "Content"
    engine::Ref<engine::ui::TextLabel> ResetText;      // "ResetText"
    engine::Ref<engine::ui::Button> CloseButton;       // "CloseButton"
    std::vector<engine::Ref<ChallengesEntryPanel>> Entries;

    ChallengesMenu() { ScaleWithScreen = true; }
    bool ReportAnalytics() const override { return true; }
    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;
    void Close() { Hide(); }
    void RefreshView();
    void TryClaimTickets();

    // The reward of the row at `index` (none outside the claim rewards).
    static std::shared_ptr<IDropable> RowReward(std::int32_t index);
    // "hh:mm:ss" from `serverNow` to the next server midnight.
    static std::string CountdownText(const engine::DateTime& serverNow);

private:
    void RemoveRows();
    static engine::Routine Countdown(engine::Ref<ChallengesMenu> self);
    WidgetSubscriptions _subscriptions;
};

engine::Prefab ChallengesEntryPanelTemplate();
engine::Prefab ChallengesMenuTemplate();
std::vector<engine::AssetReferenceGameObjectPtr> RegisterChallengesMenuTemplates();

} // namespace Valdrenn
