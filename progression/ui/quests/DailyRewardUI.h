// DailyRewardUI: the reward-grid screen of the daily login bonus and of a
// subscription card's daily rewards.
//
// Login grid (ShowDailyRewards): one box per login reward of the month;
// days before today are cleared, tomorrow is focused, and today's box is
// cleared after 1 s and granted 0.2 s later through the claim road. The
// grant is not lost to an early close: when today's box or the screen goes
// before the grant, the same claim is granted at once. A login day the hub
// only prepared (PlayerSaveData::PrepareDailyLogin) is registered in the
// frame of its grant, once no other grant is on the reward screen: a client
// that stops before then has neither, and is offered the day again. A login day past the
// reward list has no box; the reward the registration returned (the fill
// reward) is granted at once under the same title.
//
// Card grid (ShowSubscriptionRewards): one box per card day; every day
// reached and not yet claimed can be tapped once to register and grant it.
//
// DailyRewardEntry is one box; DailyLoginRewardMenu a screen type without
// behaviour of its own. Routines run on the game manager's object.
// Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/system/DateTime.h"
#include "playerdata/SubscriptionCardData.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class TextLabel;
} // namespace engine::ui

namespace Valdrenn {

class GridScaler;
class IDropable;
class RewardPanelEntry;

class DailyRewardEntry final : public engine::CopyableComponent<DailyRewardEntry> {
public:
    engine::Ref<engine::GameObject> Focus;         // "Focus"
    engine::Ref<engine::ui::TextLabel> DayText;    // "DayText"
    engine::Ref<engine::GameObject> Clear;         // "Clear"
    engine::Ref<Valdrenn::RewardPanelEntry> RewardPanelEntry;  // "RewardPanelEntry"
    // The tap of a claimable card day (added by the card grid) and whether
    // the box's attention animation plays.
    engine::Ref<engine::ui::Button> ClaimButton;
    bool Animating = false;

    void Awake() override;
    void SetData(std::int32_t day, bool isCleared, bool isNextDay, std::shared_ptr<IDropable> iDropable);
    std::shared_ptr<IDropable> Reward() const { return _reward; }

private:
    std::shared_ptr<IDropable> _reward;
};

class DailyRewardUI final : public engine::CopyableComponent<DailyRewardUI, UIMenu> {
public:
    // ---- widgets (found by child name) ----
    engine::Ref<engine::ui::Button> CloseButton;               // "CloseButton"
    engine::Ref<engine::ui::TextLabel> TitleText;              // "Title"
    engine::Ref<engine::Transform> RewardContentRectTransform; // "Grid"
    engine::Ref<engine::ui::TextLabel> ResetTextTime;          // "ResetTime"
    engine::Prefab RewardEntryPrefab;
    std::vector<engine::Ref<DailyRewardEntry>> DailyRewardEntries;
    std::function<void()> OnClose;

    // The screen: the menu manager's instance when it was created; else null.
    static DailyRewardUI* Current();

    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;

    void ShowDailyRewards(std::int32_t currentDay, std::shared_ptr<IDropable> dropable);
    void ShowSubscriptionRewards(const SubscriptionCardData& cardData);
    void ClaimReward(DailyRewardEntry& box, const SubscriptionCardData& cardData, std::int32_t day);

    // "{0}{1} Card Reward": "Deluxe " for a deluxe card, then the reset
    // period's name.
    static std::string CardTitle(const SubscriptionCardData& cardData);
    // The countdown text at `serverNow`: the time to the first day of the
    // next month, 00:00.
    static std::string ResetText(const engine::DateTime& serverNow);

    // The boxes of the grid now (read by tests).
    std::vector<DailyRewardEntry*> Boxes() const;
    // Refreshes the contract board's lock buttons and badges after a card
    // claim; bound by the contract board.
    static inline std::function<void()> UpdateContractBoardLocks;

private:
    struct LoginClaim;
    void DestroyBoxes();
    DailyRewardEntry* CreateBox();
    void GrantPendingLogin();
    static void GrantLogin(const std::shared_ptr<LoginClaim>& claim);
    static engine::Routine ClaimLoginBox(std::shared_ptr<LoginClaim> claim);
    static engine::Routine RegisterAndGrantLogin(std::shared_ptr<LoginClaim> claim);
    static engine::Routine Countdown(engine::Ref<DailyRewardUI> self);

    std::shared_ptr<LoginClaim> _pendingLogin;
    engine::Ref<GridScaler> _gridScaler;
    WidgetSubscriptions _subscriptions;
};

class DailyLoginRewardMenu final : public engine::CopyableComponent<DailyLoginRewardMenu, UIMenu> {};

// The box template and the screen's template ("UI/DailyRewardUI", GUID
// "ui-DailyRewardUI"); the registration answers the references for
// UIManager::UIMenuAssetReferences.
engine::Prefab DailyRewardEntryTemplate();
engine::Prefab DailyRewardUITemplate();
std::vector<engine::AssetReferenceGameObjectPtr> RegisterDailyRewardTemplates();

} // namespace Valdrenn
