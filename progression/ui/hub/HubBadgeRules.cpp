/*
 * Decides whether each hub badge shows by reading the save data, menus and events at the time of
 * the call. RegisterHubBadgeRules ties each predicate to its notification kind and passes the
 * notification's Data on to the event and chat rules. The summon and base badges share
 * HubBlueprintOpen, which is false until the hub menu can be found. A missing manager, menu or
 * record counts as nothing to show.
 */
#include "progression/ui/hub/HubBadgeRules.h"

#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/SubscriptionCardData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/contracts/BountySlots.h"
#include "progression/quests/GameEventManager.h"
#include "progression/quests/QuestRecords.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/pass/PassUI.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "social/ui/ChatMenu.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/GameLockButton.h"
#include "ui/widgets/GameNotification.h"

#include <algorithm>
#include <charconv>
#include <typeindex>

namespace Valdrenn {

namespace {

// A currency without a helper in the save counts as 0, so it lights no badge.
std::int32_t BadgeCurrency(std::type_index type)
{
    const ICurrencySaveDataHelper* currency = PlayerSaveData::Instance().GetCurrency(type);
    return currency != nullptr ? currency->GetValue() : 0;
}

// Answers a kind the badge rule itself reads (utility points, paragon).
bool OwnKind(GameNotificationType kind)
{
    bool shown = false;
    // The callback writes to a local variable, so this works only for kinds that answer before
    // UpdateNotification returns.
    GameNotification{kind, {}}.UpdateNotification([&shown](bool value) { shown = value; });
    return shown;
}

// Some reward tier of `event` is reached and not claimed.
bool ClaimableTier(const GameEventData& event, const GameEventEntryData& entry)
{
    // With goals 10, 20 and 30, progress 20 and goal 10 claimed, goal 20 gives true. Once 20 is
    // claimed too the answer is false, because 30 is not reached. Without an EventEntry the
    // progress is 0.
    const std::int32_t progress = entry.EventEntry ? entry.EventEntry->Progress : 0;
    for (const auto& [goal, rewards] : event.RewardDictionary) {
        (void)rewards;
        if (goal <= progress
            && std::find(entry.ClaimEntries.begin(), entry.ClaimEntries.end(), goal) == entry.ClaimEntries.end()) {
            return true;
        }
    }
    return false;
}

} // namespace

bool HubBlueprintOpen()
{
    UIManager* manager = UIManager::Instance();
    const QuestSelectMenu* hub = manager != nullptr ? manager->GetMenu<QuestSelectMenu>() : nullptr;
    if (hub == nullptr || !hub->BlueprintButton) return false;
    const GameLockButton* lock = hub->BlueprintButton->gameObject()->GetComponent<GameLockButton>();
    return lock == nullptr || lock->IsUnlocked();
}

bool BlueprintSummonBadge()
{
    // Only the common key depends on the blueprint button being open; any of the other keys lights
    // the badge even while it is locked.
    return (HubBlueprintOpen() && BadgeCurrency(typeid(CommonKey)) > 0) || BadgeCurrency(typeid(SpikedKey)) > 0
        || BadgeCurrency(typeid(AncientKey)) > 0 || BadgeCurrency(typeid(MasterworkKey)) > 0
        || BadgeCurrency(typeid(MasterworkPickerKey)) > 0;
}

bool BaseBadge()
{
    return HubBlueprintOpen() && (OwnKind(GameNotificationType::Utility) || OwnKind(GameNotificationType::Paragon));
}

bool GameEventBadge(const std::string& data)
{
    const std::vector<std::shared_ptr<GameEventData>> active = GameEventManager::GetActiveEvents();
    std::int32_t id = 0;
    const char* end = data.data() + data.size();
    const auto parsed = std::from_chars(data.data(), end, id);
    // The whole text must be a number that fits: "12" asks about event 12, while "12a" stops
    // before the end and falls through to the check of all active events, as does a number too
    // large for 32 bits.
    if (!data.empty() && parsed.ec == std::errc() && parsed.ptr == end) {
        const auto found = std::find_if(active.begin(), active.end(),
            [id](const std::shared_ptr<GameEventData>& event) { return event && event->EventId == id; });
        if (found == active.end()) return false;
        const std::optional<GameEventEntryData> entry = GameEventManager::GetUserEventData(**found);
        if (!entry) return false;
        if (ClaimableTier(**found, *entry)) return true;
        // The daily reward counts only when one event is named; the check of all events below
        // looks at tiers alone. With a DailyLimit of 5, a count of 5 lights the badge until the
        // reward is claimed.
        if (entry->DailyLimitRewardClaimed) return false;
        return entry->CurrentDailyLimit >= (*found)->DailyLimit;
    }
    // Every active event: a claimable tier of any one of them.
    return std::any_of(active.begin(), active.end(), [](const std::shared_ptr<GameEventData>& event) {
        if (!event) return false;
        const std::optional<GameEventEntryData> entry = GameEventManager::GetUserEventData(*event);
        return entry && ClaimableTier(*event, *entry);
    });
}

bool BountyBadge()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    // Without a user record only the contracts are skipped; the cards and the pass are still
    // asked. The time is read once, so that each slot is judged at the same moment.
    if (const std::shared_ptr<UserDataSaveData> user = save.UserRecord()) {
        const engine::DateTime now = ::VelkoTime::CurrentServerTime();
        for (std::int32_t i = 0, n = BountySlots::Count(*user); i < n; ++i) {
            if (BountySlots::State(*user, i, now) == BountySlotState::Complete) return true;
        }
    }
    for (const SubscriptionCardData& card : save.GetActiveSubscriptionCards()) {
        if (card.CanClaimAnyReward()) return true;
    }
    return PassUI::CanClaimAnyReward();
}

bool ChatBadge(const std::string& channel)
{
    UIManager* manager = UIManager::Instance();
    const ChatMenu* chat = manager != nullptr ? manager->FindInstantiatedMenu<ChatMenu>() : nullptr;
    return chat != nullptr && chat->HasUnreadMessages(channel);
}

void RegisterHubBadgeRules()
{
    using K = GameNotificationType;
    using Answer = GameNotification::Answer;
    GameNotification::SetKindRule(K::BlueprintSummon, [](const GameNotification&, const Answer& answer) { answer(BlueprintSummonBadge()); });
    GameNotification::SetKindRule(K::Base, [](const GameNotification&, const Answer& answer) { answer(BaseBadge()); });
    GameNotification::SetKindRule(K::GameEvent,
        [](const GameNotification& rule, const Answer& answer) { answer(GameEventBadge(rule.Data)); });
    GameNotification::SetKindRule(K::Bounty, [](const GameNotification&, const Answer& answer) { answer(BountyBadge()); });
    GameNotification::SetKindRule(K::Chat,
        [](const GameNotification& rule, const Answer& answer) { answer(ChatBadge(rule.Data)); });
}

}  // namespace Valdrenn
