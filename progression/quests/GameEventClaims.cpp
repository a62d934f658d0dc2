/*
 * Checks and records claims against the JSON entries of the player's game event table, then passes
 * the rewards to RewardMenu. A claim first looks up the running event, which also brings the table
 * up to date, and then finds the stored entry, tests it, writes the changed key into the JSON,
 * saves and grants. That order matters because the lookup can replace the array that the found
 * entry points into. The read-only queries decode the stored entry without this upkeep.
 */
#include "progression/quests/GameEventClaims.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/SeedRandom.h"
#include "framework/VelkoTime.h"
#include "items/IDropableExtensions.h"
#include "online/AnalyticsManager.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "progression/quests/GameEventManager.h"
#include "progression/quests/QuestEntries.h"
#include "progression/quests/QuestRecords.h"
#include "rewards/RewardClaimSettings.h"
#include "rewards/RewardMenu.h"

#include <algorithm>

namespace Valdrenn {

namespace {

// Ties a decoded entry to the place it came from. The json pointer leads into the array inside
// record, so it holds only while record is alive and the array is not rebuilt or resized. The
// entry member is a separate copy, so a change to it reaches storage only when it is also written
// through json.
struct StoredEntry {
    std::shared_ptr<UserGameEventDataDB> table;
    std::shared_ptr<UserGameEventSaveData> record;
    TableJson* json = nullptr;
    GameEventEntryData entry;
};

// The first readable stored entry of the event.
std::optional<StoredEntry> FindStored(std::int32_t eventId)
{
    StoredEntry found;
    found.table = PlayerSaveData::Instance().GameEvent().CurrentData();
    found.record = found.table ? found.table->GetData(true) : nullptr;
    if (!found.record || !found.record->GameEventEntries || !found.record->GameEventEntries->is_array()) {
        return std::nullopt;
    }
    // Iterates by non-const reference because the address of the matching element is kept for the
    // later write. Entries that do not decode or carry no event entry are passed over.
    for (TableJson& stored : *found.record->GameEventEntries) {
        std::optional<GameEventEntryData> entry = quest_entries::DecodeEvent(stored, false);
        if (entry && entry->EventEntry && entry->EventEntry->QuestIndex == eventId) {
            found.json = &stored;
            found.entry = std::move(*entry);
            return found;
        }
    }
    return std::nullopt;
}

RewardClaimSettings EventSettings(const GameEventData& event)
{
    RewardClaimSettings settings;
    settings.Title = event.EventName.value_or("");
    settings.ClaimType = RewardClaimSettings::RewardClaimType::Default;
    // Points at the default generator without owning it, so destroying the settings does not
    // delete it.
    settings.Randomizer = std::shared_ptr<VelkoCore::IRandomizer>(std::shared_ptr<void>(), &VelkoCore::SeedRandom::Default());
    settings.BroadcastToChat = true;
    return settings;
}

// The same callback goes into both callback slots, so the caller's action is run through whichever
// of them RewardMenu invokes.
void Grant(const GameEventData& event, const GameEventClaims::DropList& rewards, GameEventClaims::Action granted)
{
    RewardMenu::Action done = [granted] {
        if (granted) granted();
    };
    RewardMenu::TryClaimReward(EventSettings(event), rewards, done, done);
}

}  // namespace

// GetActiveEvents does more than list events: it drops entries of ended events, adds missing ones
// and restarts daily counters on a new server day. Claims call this before FindStored so that they
// test today's counters. An event whose level is not unlocked is not found.
std::shared_ptr<GameEventData> GameEventClaims::FindActive(std::int32_t eventId)
{
    for (const std::shared_ptr<GameEventData>& event : GameEventManager::GetActiveEvents()) {
        if (event && event->EventId == eventId) {
            return event;
        }
    }
    return nullptr;
}

std::optional<GameEventEntryData> GameEventClaims::Entry(std::int32_t eventId)
{
    std::optional<StoredEntry> stored = FindStored(eventId);
    return stored ? std::optional<GameEventEntryData>(std::move(stored->entry)) : std::nullopt;
}

// The default list replaces an empty event list, whereas the rotation reward is added on top of
// either one. Without design data only the event's own rewards remain.
GameEventClaims::DropList GameEventClaims::GetDailyLimitReward(const GameEventData* event)
{
    if (event == nullptr) {
        return {};
    }
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<GameEventManagerData> design = manager != nullptr ? manager->GameEventManager() : nullptr;
    DropList list = event->DailyLimitRewards;
    if (list.empty() && design) {
        list = design->DailyLimitRewardsDefault;
    }
    if (design && !design->DailyLimitRewardsRotation.empty()) {
        const auto size = static_cast<std::int64_t>(design->DailyLimitRewardsRotation.size());
        const std::int64_t day = VelkoTime::CurrentServerTime().DayOfYear();
        // Moves one slot further each day, and the event id shifts the starting slot. Day 200 with
        // event 10005 and 7 slots gives 10205 % 7 = 6. Adding size and taking the remainder again
        // keeps the index in range when the sum is negative.
        const std::int64_t at = ((day + event->EventId) % size + size) % size;
        list.push_back(design->DailyLimitRewardsRotation[static_cast<std::size_t>(at)]);
    }
    // Empty slots are removed first, so the merge receives real drops only, and a list of nothing
    // but empty slots comes back to ClaimDailyLimit as no reward.
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    return IDropableExtensions::MergeObjectsTogether(list, false);
}

bool GameEventClaims::IsGoalClaimed(std::int32_t eventId, std::int32_t threshold)
{
    const std::optional<GameEventEntryData> entry = Entry(eventId);
    return !entry || std::find(entry->ClaimEntries.begin(), entry->ClaimEntries.end(), threshold) != entry->ClaimEntries.end();
}

bool GameEventClaims::ClaimGoal(std::int32_t eventId, std::int32_t threshold, Action granted)
{
    const std::shared_ptr<GameEventData> event = FindActive(eventId);
    std::optional<StoredEntry> stored = event ? FindStored(eventId) : std::nullopt;
    // FindStored runs only when the event was found, so a filled stored also means that event is
    // not null in the code below.
    if (!stored || !stored->entry.EventEntry || stored->entry.EventEntry->Progress < threshold) {
        return false;
    }
    std::vector<std::int32_t>& claimed = stored->entry.ClaimEntries;
    if (std::find(claimed.begin(), claimed.end(), threshold) != claimed.end()) {
        return false;
    }
    // This extends the decoded copy. The following assignment to "ce" carries the list into the
    // stored JSON, and without it the save would not contain the claim.
    claimed.push_back(threshold);
    (*stored->json)["ce"] = claimed;
    stored->table->SaveData(stored->record);
    PlayerSaveData::Instance().SaveDirtyData();
    const auto rewards = event->RewardDictionary.find(threshold);
    // A reached threshold without a reward row is still recorded and returns true, but then
    // nothing is granted, no analytics event is sent and the granted action does not run.
    if (rewards != event->RewardDictionary.end()) {
        Grant(*event, rewards->second, std::move(granted));
        AnalyticsManager::Parameters parameters = AnalyticsManager::Parameters::object();
        parameters["game_event_name"] = event->EventName.value_or("");
        parameters["game_event_claim_goal"] = threshold;
        AnalyticsManager::SubmitEvent("claim_reward_game_event", parameters);
    }
    return true;
}

bool GameEventClaims::ClaimDailyLimit(std::int32_t eventId, Action granted)
{
    const std::shared_ptr<GameEventData> event = FindActive(eventId);
    std::optional<StoredEntry> stored = event ? FindStored(eventId) : std::nullopt;
    if (!stored || stored->entry.DailyLimitRewardClaimed || stored->entry.CurrentDailyLimit < event->DailyLimit) {
        return false;
    }
    // The list is built before the claimed flag is written, so an empty list leaves the day's
    // claim open.
    const DropList rewards = GetDailyLimitReward(event.get());
    if (rewards.empty()) {
        return false;
    }
    (*stored->json)["dlrc"] = true;
    stored->table->SaveData(stored->record);
    PlayerSaveData::Instance().SaveDirtyData();
    Grant(*event, rewards, std::move(granted));
    return true;
}

// With a previous goal of 20 and a target of 60, progress 30 gives 10 / 40 = 0.25, and progress 80
// is clamped to 1.
float GameEventClaims::GoalFill(std::int32_t progress, std::int32_t previousGoal, std::int32_t targetGoal)
{
    if (progress < previousGoal) {
        return 0.0f;
    }
    // Catches a step without width before it becomes a division by zero. For a step from 50 to 50,
    // progress 50 gives 1.
    if (targetGoal <= previousGoal) {
        return progress >= targetGoal ? 1.0f : 0.0f;
    }
    const float fill = static_cast<float>(static_cast<double>(progress - previousGoal) / (targetGoal - previousGoal));
    return std::clamp(fill, 0.0f, 1.0f);
}

}  // namespace Valdrenn
