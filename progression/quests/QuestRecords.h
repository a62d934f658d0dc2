// The quest design records (daily quests, contracts, game events) and the
// saved progress records of the player's tables, with their JSON keys. The
// player tables keep their lists as stored JSON and the rules decode one
// entry at a time (QuestEntries.h), so an entry this client cannot read is
// skipped and written back exactly as the server stored it.
#pragma once

#include "items/IDropable.h"
#include "items/records/ItemEnums.h"
#include "platform/serializer/Describe.h"
#include "platform/serializer/InsertionOrderedMap.h"
#include "platform/system/DateTime.h"
#include "framework/DateTimeRange.h"
#include "progression/quests/QuestObject.h"
#include "playerdata/LevelUnlock.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class DailyQuest;
class BountyQuest;
class GameEventData;

// Saved progress of one daily quest, contract or game event.
struct QuestEntry {
    // The QuestIndex of the complete-all daily quest.
    static constexpr std::int32_t CompleteAllQuestId = -2;

    std::int32_t QuestIndex = 0;  // "qi"
    std::int32_t Progress = 0;    // "pr"
    bool Claimed = false;         // "cl"
    std::int32_t Rarity = 0;      // "rar": the contract's Rarities value
    std::int32_t RewardIndex = 0; // "ri"

    std::shared_ptr<DailyQuest> GetDailyQuest() const;
    bool DailyQuestCompleted() const;
    std::shared_ptr<BountyQuest> GetBountyQuest() const;
    bool IsIntroBountyQuest() const;
    bool BountyQuestCompleted() const;
    std::vector<std::shared_ptr<IDropable>> BountyQuestRewards() const;
    // The first running event whose EventId is QuestIndex.
    std::shared_ptr<GameEventData> GetGameEvent() const;

    std::string GetDailyQuestRuntimeDescription() const;
    std::string GetBountyQuestRuntimeDescription() const;
    std::string GetEventTotalRuntimeDescription() const;
    // `currentDailyLimit`: the player's counter for the event today.
    std::string GetEventDailyRuntimeDescription(std::int32_t currentDailyLimit) const;

    // Equal by QuestIndex, Progress and Claimed (not Rarity, RewardIndex).
    friend bool operator==(const QuestEntry& a, const QuestEntry& b)
    {
        return a.QuestIndex == b.QuestIndex && a.Progress == b.Progress && a.Claimed == b.Claimed;
    }
    std::int32_t GetHashCode() const;
};
BOOST_DESCRIBE_STRUCT(QuestEntry, (), (QuestIndex, Progress, Claimed, Rarity, RewardIndex))
void DescribeMarks(engine::serializer::Marks<QuestEntry>& m);

// A daily quest of the pool.
class DailyQuest {
public:
    bool CanBePicked = true;
    std::shared_ptr<QuestObject> Target;
    // "{CurrentValue}" and "{TargetValue}" are filled in.
    std::string Description;

    // An entry of this quest (its position in DailyQuests, -2 for the
    // complete-all quest); none when it is in neither.
    std::optional<QuestEntry> ToEntry() const;
};
BOOST_DESCRIBE_STRUCT(DailyQuest, (), (CanBePicked, Target, Description))

// A contract of the pool: one target per rarity it can have.
class BountyQuest {
public:
    bool CanBePicked = true;
    // In design order: the first one stands in for a rarity it lacks.
    engine::InsertionOrderedMap<Rarities, std::shared_ptr<QuestObject>> Targets;
    std::string Description;
    LevelUnlock AvailableAt = LevelUnlock::None();
    // When non-empty, replaces the rolled rewards of the rarity.
    std::optional<std::vector<std::shared_ptr<IDropable>>> OverrideRewards;

    QuestEntry ToEntry(Rarities rarity) const;
    std::shared_ptr<QuestObject> GetTarget(Rarities rarity) const;
};
BOOST_DESCRIBE_STRUCT(BountyQuest, (), (CanBePicked, Targets, Description, AvailableAt, OverrideRewards))

// One contract slot of the user data ("bdata").
struct BountyData {
    std::optional<QuestEntry> BountyEntry;  // "be": QuestIndex -1 for an empty slot
    std::int64_t RefreshTicks = 0;          // "et"

    // A new empty slot that may be filled at once (server now).
    static BountyData None();
    std::shared_ptr<BountyQuest> GetBountyQuest() const;
    bool HasBounty() const { return GetBountyQuest() != nullptr; }
};
BOOST_DESCRIBE_STRUCT(BountyData, (), (BountyEntry, RefreshTicks))
void DescribeMarks(engine::serializer::Marks<BountyData>& m);

// One timed game event definition. EventId and TimeRange are written at run
// time by the rotation (GameEventManager::GetActiveEvents).
class GameEventData {
public:
    std::optional<std::string> EventName;
    std::int32_t EventId = 0;
    ::Valdrenn::LevelUnlock LevelUnlock = ::Valdrenn::LevelUnlock::None();
    std::shared_ptr<DateTimeRange> TimeRange = std::make_shared<DateTimeRange>();
    std::map<std::int32_t, std::vector<std::shared_ptr<IDropable>>> RewardDictionary;
    std::vector<std::shared_ptr<IDropable>> DailyLimitRewards;
    std::shared_ptr<QuestObject> Target;
    std::optional<std::string> TotalDescription;
    std::optional<std::string> DailyDescription;
    std::int32_t DailyLimit = 0;
    std::optional<std::string> EventInfoDescription;
};
BOOST_DESCRIBE_STRUCT(GameEventData, (), (EventName, EventId, LevelUnlock, TimeRange, RewardDictionary,
    DailyLimitRewards, Target, TotalDescription, DailyDescription, DailyLimit, EventInfoDescription))

// The player's state in one event.
struct GameEventEntryData {
    std::optional<QuestEntry> EventEntry;          // "ent"
    std::int32_t CurrentDailyLimit = 0;            // "cdl"
    bool DailyLimitRewardClaimed = false;          // "dlrc"
    std::optional<engine::DateTime> DailyLimitDay; // "gen"
    std::vector<std::int32_t> ClaimEntries;        // "ce"
    std::int32_t EventYearStart = 0;               // "eys"
    std::int32_t EventYearEnd = 0;                 // "eye"
};
BOOST_DESCRIBE_STRUCT(GameEventEntryData, (), (EventEntry, CurrentDailyLimit, DailyLimitRewardClaimed,
    DailyLimitDay, ClaimEntries, EventYearStart, EventYearEnd))
void DescribeMarks(engine::serializer::Marks<GameEventEntryData>& m);

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::QuestEntry, Valdrenn::DailyQuest, Valdrenn::BountyQuest, Valdrenn::BountyData,
    Valdrenn::GameEventData, Valdrenn::GameEventEntryData)
