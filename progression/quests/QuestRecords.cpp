// The quest entry's look-ups, completion tests, contract rewards and texts,
// the contract and daily quest definitions' entries, and the type tables of
// QuestRecords.h.
#include "progression/quests/QuestRecords.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/VelkoTime.h"
#include "items/records/ItemEnums.h"
#include "progression/quests/GameEventManager.h"

#include <algorithm>

namespace Valdrenn {

namespace {

// Null while no GameDataManager exists; the look-ups below then find no quest instead of failing.
std::shared_ptr<QuestManagerData> QuestRecordsDesign()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager ? manager->QuestManager() : nullptr;
}

void ReplaceAll(std::string& text, const std::string& placeholder, const std::string& value)
{
    // The search resumes behind the inserted value, so a value that itself contains the
    // placeholder is not replaced again and the loop ends. The placeholder must not be empty,
    // since an empty one matches at every position.
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
}

}  // namespace

// These short keys are the stored format, so renaming one would leave existing entries unread.
// "pr" is also written by hand in UserDailyQuestSaveData::UpdateQuest and
// QuestManager::UpdateBountyQuest and has to change there too.
void DescribeMarks(engine::serializer::Marks<QuestEntry>& m)
{
    m["QuestIndex"].JsonProperty("qi");
    m["Progress"].JsonProperty("pr");
    m["Claimed"].JsonProperty("cl");
    m["Rarity"].JsonProperty("rar");
    m["RewardIndex"].JsonProperty("ri");
}

void DescribeMarks(engine::serializer::Marks<BountyData>& m)
{
    // QuestManager::UpdateBountyQuest looks this key up directly in the stored slot.
    m["BountyEntry"].JsonProperty("be");
    m["RefreshTicks"].JsonProperty("et");
}

void DescribeMarks(engine::serializer::Marks<GameEventEntryData>& m)
{
    m["EventEntry"].JsonProperty("ent");
    m["CurrentDailyLimit"].JsonProperty("cdl");
    m["DailyLimitRewardClaimed"].JsonProperty("dlrc");
    m["DailyLimitDay"].JsonProperty("gen");
    m["ClaimEntries"].JsonProperty("ce");
    m["EventYearStart"].JsonProperty("eys");
    m["EventYearEnd"].JsonProperty("eye");
}

// Mixes index, progress and claimed flag in unsigned arithmetic, where overflow wraps without
// undefined behaviour. Index 2, progress 3, claimed: 2 * 397 ^ 3 = 793, then 793 * 397 ^ 1 =
// 314820. Rarity and RewardIndex are left out, so entries that differ only in those share a hash.
// Progress is part of it, so the hash changes as the quest advances.
std::int32_t QuestEntry::GetHashCode() const
{
    std::uint32_t hash = static_cast<std::uint32_t>(QuestIndex);
    hash = hash * 397u ^ static_cast<std::uint32_t>(Progress);
    hash = hash * 397u ^ static_cast<std::uint32_t>(Claimed ? 1 : 0);
    return static_cast<std::int32_t>(hash);
}

std::shared_ptr<DailyQuest> QuestEntry::GetDailyQuest() const
{
    const std::shared_ptr<QuestManagerData> design = QuestRecordsDesign();
    if (!design) {
        return nullptr;
    }
    // The sign test must come before the cast, which would turn a negative index into a huge one.
    // Any index outside the list that is not the complete-all id gives null.
    if (QuestIndex >= 0 && static_cast<std::size_t>(QuestIndex) < design->DailyQuests.size()) {
        return design->DailyQuests[static_cast<std::size_t>(QuestIndex)];
    }
    return QuestIndex == CompleteAllQuestId ? design->CompleteAllMissionQuest : nullptr;
}

bool QuestEntry::DailyQuestCompleted() const
{
    const std::shared_ptr<DailyQuest> quest = GetDailyQuest();
    // An entry whose quest or target cannot be found is not completed. The goal is read from the
    // design, not from the entry, and asking for it may roll a MinMax target.
    return quest && quest->Target && Progress >= quest->Target->GetTargetValue();
}

std::shared_ptr<BountyQuest> QuestEntry::GetBountyQuest() const
{
    const std::shared_ptr<QuestManagerData> design = QuestRecordsDesign();
    if (!design) {
        return nullptr;
    }
    // Regular contracts are tried first, then the intro range. With 40 contracts, a base of 1000
    // and 3 intros, 39 is the last regular contract, 40 gives null, 1002 is the third intro and
    // 1003 gives null again. The base has to stay at or above the number of regular contracts, or
    // the first intros would be hidden behind them.
    if (QuestIndex >= 0 && static_cast<std::size_t>(QuestIndex) < design->BountyQuests.size()) {
        return design->BountyQuests[static_cast<std::size_t>(QuestIndex)];
    }
    if (QuestIndex >= design->BaseIntroBountyIndex) {
        // Subtracted in 64 bits so that a negative base cannot overflow. The test above makes the
        // result at least 0, so only the upper end needs checking.
        const std::int64_t intro = static_cast<std::int64_t>(QuestIndex) - design->BaseIntroBountyIndex;
        if (intro < static_cast<std::int64_t>(design->IntroBountyQuests.size())) {
            return design->IntroBountyQuests[static_cast<std::size_t>(intro)];
        }
    }
    return nullptr;
}

bool QuestEntry::IsIntroBountyQuest() const
{
    const std::shared_ptr<QuestManagerData> design = QuestRecordsDesign();
    // Without a design, the base a default-constructed QuestManagerData carries is used. Only the
    // lower bound is tested, so an index past the last intro also answers true although
    // GetBountyQuest finds nothing for it.
    return QuestIndex >= (design ? design->BaseIntroBountyIndex : QuestManagerData().BaseIntroBountyIndex);
}

bool QuestEntry::BountyQuestCompleted() const
{
    const std::shared_ptr<BountyQuest> bounty = GetBountyQuest();
    const std::shared_ptr<QuestObject> target = bounty ? bounty->GetTarget(static_cast<Rarities>(Rarity)) : nullptr;
    return target && Progress >= target->GetTargetValue();
}

std::vector<std::shared_ptr<IDropable>> QuestEntry::BountyQuestRewards() const
{
    std::vector<std::shared_ptr<IDropable>> rewards;
    const std::shared_ptr<BountyQuest> bounty = GetBountyQuest();
    const std::shared_ptr<QuestManagerData> design = QuestRecordsDesign();
    if (!bounty || !design) {
        return rewards;
    }
    const auto rarity = static_cast<Rarities>(Rarity);
    // The default rewards of the rarity are gathered first because both paths below add them, at
    // different places in the list.
    if (const auto row = design->BountyQuestsDefaultRewards.find(rarity); row != design->BountyQuestsDefaultRewards.end()) {
        for (const auto& pair : row->second) {
            rewards.insert(rewards.end(), pair.Key.begin(), pair.Key.end());
        }
    }
    // An override replaces the rarity's reward row, not the defaults: defaults A and override B
    // give A, B, and RewardIndex plays no part. An empty override list counts as none.
    if (bounty->OverrideRewards && !bounty->OverrideRewards->empty()) {
        rewards.insert(rewards.end(), bounty->OverrideRewards->begin(), bounty->OverrideRewards->end());
        return rewards;
    }
    const auto row = design->BountyQuestsRewards.find(rarity);
    if (row == design->BountyQuestsRewards.end()) {
        return {};
    }
    std::vector<std::shared_ptr<IDropable>> result;
    // The reward chosen by RewardIndex goes ahead of the defaults: choice C and default A give C,
    // A. An index outside the row leaves just the defaults.
    if (RewardIndex >= 0 && static_cast<std::size_t>(RewardIndex) < row->second.size()) {
        const auto& chosen = row->second[static_cast<std::size_t>(RewardIndex)].Key;
        result.insert(result.end(), chosen.begin(), chosen.end());
    }
    result.insert(result.end(), rewards.begin(), rewards.end());
    return result;
}

std::shared_ptr<GameEventData> QuestEntry::GetGameEvent() const
{
    for (const std::shared_ptr<GameEventData>& event : GameEventManager::GetActiveEvents(nullptr)) {
        // For an event entry QuestIndex holds the event's id, not a list position. Only active
        // events are searched, so the entry of an event that has ended gives null and its
        // descriptions come out empty.
        if (event && event->EventId == QuestIndex) {
            return event;
        }
    }
    return nullptr;
}

std::string QuestEntry::GetDailyQuestRuntimeDescription() const
{
    const std::shared_ptr<DailyQuest> quest = GetDailyQuest();
    if (!quest) {
        return {};
    }
    std::string text = quest->Description;
    ReplaceAll(text, "{CurrentValue}", std::to_string(Progress));
    ReplaceAll(text, "{TargetValue}", std::to_string(quest->Target ? quest->Target->GetTargetValue() : 0));
    return text;
}

std::string QuestEntry::GetBountyQuestRuntimeDescription() const
{
    const std::shared_ptr<BountyQuest> bounty = GetBountyQuest();
    if (!bounty || bounty->Targets.empty()) {
        return "Bounty Load Failure";
    }
    std::shared_ptr<QuestObject> target = bounty->GetTarget(static_cast<Rarities>(Rarity));
    // A rarity without a target falls back to the contract's first one so that some text can be
    // shown. BountyQuestCompleted has no such fallback and answers false for the same entry.
    if (!target) {
        target = bounty->Targets.begin()->second;
    }
    if (!target) {
        return "Bounty Load Failure";
    }
    // The kind fills in its own placeholders first, so a {CurrentValue} or {TargetValue} it puts
    // into the text is still replaced below.
    std::string text = target->HandleRuntimeDescription(bounty->Description);
    ReplaceAll(text, "{CurrentValue}", std::to_string(Progress));
    ReplaceAll(text, "{TargetValue}", std::to_string(target->GetTargetValue()));
    return text;
}

std::string QuestEntry::GetEventTotalRuntimeDescription() const
{
    const std::shared_ptr<GameEventData> event = GetGameEvent();
    if (!event) {
        return {};
    }
    std::string text = event->TotalDescription.value_or("");
    ReplaceAll(text, "{CurrentValue}", std::to_string(Progress));
    ReplaceAll(text, "{TargetValue}", std::to_string(event->Target ? event->Target->GetTargetValue() : 0));
    return text;
}

std::string QuestEntry::GetEventDailyRuntimeDescription(std::int32_t currentDailyLimit) const
{
    const std::shared_ptr<GameEventData> event = GetGameEvent();
    if (!event) {
        return {};
    }
    std::string text = event->DailyDescription.value_or("");
    ReplaceAll(text, "{CurrentValue}", std::to_string(Progress));
    ReplaceAll(text, "{TargetValue}", std::to_string(event->Target ? event->Target->GetTargetValue() : 0));
    // The opening brace is part of the search text, so {DailyLimit} does not match inside
    // {CurrentDailyLimit} and the order of these two calls is free.
    ReplaceAll(text, "{CurrentDailyLimit}", std::to_string(currentDailyLimit));
    ReplaceAll(text, "{DailyLimit}", std::to_string(event->DailyLimit));
    return text;
}

std::optional<QuestEntry> DailyQuest::ToEntry() const
{
    const std::shared_ptr<QuestManagerData> design = QuestRecordsDesign();
    if (!design) {
        return std::nullopt;
    }
    QuestEntry entry;
    for (std::size_t i = 0; i < design->DailyQuests.size(); ++i) {
        // Compares addresses, so this has to be called on the object the design holds; an equal
        // copy is not found and gives nullopt.
        if (design->DailyQuests[i].get() == this) {
            entry.QuestIndex = static_cast<std::int32_t>(i);
            return entry;
        }
    }
    if (design->CompleteAllMissionQuest.get() == this) {
        entry.QuestIndex = QuestEntry::CompleteAllQuestId;
        return entry;
    }
    return std::nullopt;
}

QuestEntry BountyQuest::ToEntry(Rarities rarity) const
{
    QuestEntry entry;
    entry.Rarity = static_cast<std::int32_t>(rarity);
    const std::shared_ptr<QuestManagerData> design = QuestRecordsDesign();
    if (!design) {
        return entry;
    }
    for (std::size_t i = 0; i < design->IntroBountyQuests.size(); ++i) {
        if (design->IntroBountyQuests[i].get() == this) {
            entry.QuestIndex = design->BaseIntroBountyIndex + static_cast<std::int32_t>(i);
            // Intro contracts may not have a target for the rarity asked for, and GetTarget would
            // then find none and the contract could not progress. The first rarity in Targets is
            // stored in its place: asked for 3 with only 1 present, the entry holds 1. Regular
            // contracts keep the rarity they were given.
            if (!Targets.contains(rarity)) {
                entry.Rarity = Targets.empty() ? 0 : static_cast<std::int32_t>(Targets.begin()->first);
            }
            return entry;
        }
    }
    // If the contract is in neither list, the entry is still returned, with its QuestIndex as
    // constructed; unlike DailyQuest::ToEntry there is no empty result to test for.
    for (std::size_t i = 0; i < design->BountyQuests.size(); ++i) {
        if (design->BountyQuests[i].get() == this) {
            entry.QuestIndex = static_cast<std::int32_t>(i);
            break;
        }
    }
    return entry;
}

std::shared_ptr<QuestObject> BountyQuest::GetTarget(Rarities rarity) const
{
    // Exact match only; falling back to another rarity is left to the caller.
    const auto found = Targets.find(rarity);
    return found != Targets.end() ? found->second : nullptr;
}

BountyData BountyData::None()
{
    BountyData slot;
    slot.BountyEntry = QuestEntry{};
    // -1 lies outside the regular contract list, so the slot holds an entry object without naming
    // a regular contract.
    slot.BountyEntry->QuestIndex = -1;
    // UTC ticks of the current server time, taken when the slot is made.
    slot.RefreshTicks = ::VelkoTime::CurrentServerTime().ToUniversalTime().Ticks();
    return slot;
}

std::shared_ptr<BountyQuest> BountyData::GetBountyQuest() const
{
    return BountyEntry ? BountyEntry->GetBountyQuest() : nullptr;
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::QuestEntry, Valdrenn::DailyQuest, Valdrenn::BountyQuest, Valdrenn::BountyData,
    Valdrenn::GameEventData, Valdrenn::GameEventEntryData)
