// Story and account progress: the story chapter, cleared dungeon floors,
// the daily login and its reward, the vendor shop refresh, artifacts, the
// automatic-battle repeat count and the arena unlock.
#include "playerdata/PlayerSaveData.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/SubsystemSeams.h"
#include "dimensions/DimensionIds.h"
#include "dimensions/DimensionRecords.h"
#include "dimensions/DungeonFloor.h"
#include "framework/Logger.h"
#include "framework/SeedRandom.h"
#include "framework/VelkoTime.h"
#include "items/Artifact.h"
#include "platform/serializer/Json.h"
#include "playerdata/PlayerRuleServices.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace Valdrenn {

namespace {

using Json = engine::serializer::Json;

// Moves the player's progress forward in the user record and the daily login table, and answers
// questions about it. The daily login has two routes through RegisterDailyLogin:
// TryRegisterDailyLogin writes at once, while PrepareDailyLogin only works out the reward and
// keeps the day in _pendingDailyLogin until CommitDailyLogin writes it. Settings come from the
// live config group, or from a default-built group when there is none, so their readers need no
// null test.
std::shared_ptr<GameManagerData::GameGroup> GameSettings()
{
    std::shared_ptr<GameManagerData::GameGroup> game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    return game ? game : std::make_shared<GameManagerData::GameGroup>();
}

// Catching the error here keeps one malformed entry from breaking off the scan of the whole login
// list; callers simply pass over it.
std::optional<engine::DateTime> ReadDate(const Json& value)
{
    try {
        return engine::serializer::FromJson<engine::DateTime>(value);
    } catch (const std::exception&) {
        return std::nullopt;  // an unreadable date matches no day
    }
}

std::int32_t EntriesOfMonth(const Json& list, const engine::DateTime& today)
{
    std::int32_t count = 0;
    for (const Json& entry : list) {
        if (const std::optional<engine::DateTime> date = ReadDate(entry); date && date->Month() == today.Month()) {
            ++count;
        }
    }
    return count;
}

}  // namespace

void PlayerSaveData::AdvanceChapter()
{
    const std::shared_ptr<UserDataSaveData> record = UserRecord();
    if (!record) {
        return;
    }
    // Chapters count from 0, so the last one is the count less one. With 5 chapters, chapter 3
    // moves to 4, while 4 stays at 4 and ends in the log line below.
    const std::int32_t chapters = Subsystem<IPlayerRuleServices>().StoryChapterCount();
    const std::int32_t old = record->CurrentChapter;
    // Without chapters in the design there is nothing to advance to (the
    // chapter never drops below the first).
    const std::int32_t next = chapters <= 0 ? old : std::min(chapters - 1, old + 1);
    if (next == old) {
        VelkoCore::Logger::Core().Log(fmt::format("No chapter to advance to. Current chapter is {}", old));
        return;
    }
    record->CurrentChapter = next;
    VelkoCore::Logger::Core().Log(fmt::format("Advanced to chapter {} from {}", next, old));
    StoreUserRecord();
}

bool PlayerSaveData::HasCleared(const VelkoDimensionStageId& stage, std::int32_t floorLevel,
    const UserDataSaveData* data) const
{
    const std::shared_ptr<UserDataSaveData> live = UserRecord();
    const UserDataSaveData* record = data ? data : live.get();
    for (const StageClearData& clear : DungeonFloor::ClearRecords(record)) {
        // Clearing a floor counts for the lower floors of the same stage: a record of floor 7
        // answers true for floor 5 and false for floor 8.
        if (clear.StageId == stage.DimensionStageId && clear.FloorLevel >= floorLevel) {
            return true;
        }
    }
    return false;
}

namespace {

// The registration of the login on `day` (00:00 server date): the login
// count of the month and the day's reward; false (count only) when the day
// is listed or there is no record. Written to the record only with `write`.
bool RegisterDailyLogin(UserDailyQuestDataDB* table, const engine::DateTime& day, bool write,
    std::int32_t& numDailyLogins, std::shared_ptr<IDropable>& reward)
{
    // Both outputs are reset first, so a false result cannot leave the caller with the count or
    // reward of an earlier call.
    numDailyLogins = 0;
    reward = nullptr;
    const std::shared_ptr<UserDailyQuestSaveData> record = table ? table->Cached : nullptr;
    if (!record) {
        return false;
    }
    // This is a copy, so without `write` the record stays as it was, whatever is done to the list
    // below. A missing value or one that is no array starts as an empty list.
    Json times = record->DailyLoginTimes && record->DailyLoginTimes->is_array() ? *record->DailyLoginTimes : Json::array();
    const bool listed = std::any_of(times.begin(), times.end(), [&](const Json& entry) {
        const std::optional<engine::DateTime> date = ReadDate(entry);
        // The time of day is cut from the entry but not from `day`, which therefore has to be at
        // 00:00 already.
        return date && date->Date().Ticks() == day.Ticks();
    });
    if (listed) {
        numDailyLogins = EntriesOfMonth(times, day);
        return false;
    }
    const engine::DateTime first(day.Year(), day.Month(), 1, day.Kind());
    const std::optional<engine::DateTime> stored =
        record->DailyLoginFirstDayOfMonth ? ReadDate(*record->DailyLoginFirstDayOfMonth) : std::nullopt;
    // The stored first day tells which month the list belongs to. If it is missing, unreadable or
    // from another month, the list starts again from empty.
    const bool newMonth = !stored || stored->Ticks() != first.Ticks();
    if (newMonth) {
        times = Json::array();
    }
    times.push_back(engine::serializer::ToJson(day));
    // Counted after the push, so this login is included: two earlier logins in the month give 3.
    numDailyLogins = EntriesOfMonth(times, day);
    // Rewards go by the number of logins in the list, not by the calendar day: a first login on
    // the 10th gets reward 0. Once the list of rewards is used up, the fill reward is given.
    const std::size_t index = times.size() - 1;
    std::shared_ptr<QuestManagerData> quests;
    if (GameDataManager* manager = GameDataManager::RuntimeInstance()) {
        quests = manager->QuestManager();
    }
    if (quests) {
        reward = index < quests->DailyLoginRewards.size() ? quests->DailyLoginRewards[index] : quests->DailyLoginFillReward;
    }
    if (write) {
        if (newMonth) {
            record->DailyLoginFirstDayOfMonth = engine::serializer::ToJson(first);
        }
        // Moved only now, because the count and the index above are taken from the list.
        record->DailyLoginTimes = std::move(times);
        table->SaveData(record);
    }
    return true;
}

}  // namespace

bool PlayerSaveData::TryRegisterDailyLogin(std::int32_t& numDailyLogins, std::shared_ptr<IDropable>& reward)
{
    const engine::DateTime today = ::VelkoTime::CurrentServerTime().Date();
    const bool registered = RegisterDailyLogin(_dailyQuest.CurrentData().get(), today, true, numDailyLogins, reward);
    // This call has dealt with today, so an offer prepared for today is dropped. An offer for
    // another day stays.
    if (_pendingDailyLogin && _pendingDailyLogin->Ticks() == today.Ticks()) {
        _pendingDailyLogin.reset();
    }
    return registered;
}

bool PlayerSaveData::PrepareDailyLogin(std::int32_t& numDailyLogins, std::shared_ptr<IDropable>& reward)
{
    const engine::DateTime today = ::VelkoTime::CurrentServerTime().Date();
    const bool offered = RegisterDailyLogin(_dailyQuest.CurrentData().get(), today, false, numDailyLogins, reward);
    // Only the day is kept, not the reward, which CommitDailyLogin works out again from the table.
    if (offered) {
        _pendingDailyLogin = today;
    } else {
        _pendingDailyLogin.reset();
    }
    return offered;
}

bool PlayerSaveData::CommitDailyLogin(std::int32_t& numDailyLogins, std::shared_ptr<IDropable>& reward)
{
    numDailyLogins = 0;
    reward = nullptr;
    if (!_pendingDailyLogin) {
        return false;
    }
    // The pending day is cleared before the write, so a second commit returns false. The kept day
    // is used rather than the current date, so an offer prepared just before midnight still counts
    // for its own day.
    const engine::DateTime day = *std::exchange(_pendingDailyLogin, std::nullopt);
    return RegisterDailyLogin(_dailyQuest.CurrentData().get(), day, true, numDailyLogins, reward);
}

void PlayerSaveData::ResetVendorShop(UserDataSaveData* data)
{
    const std::shared_ptr<UserDataSaveData> live = UserRecord();
    UserDataSaveData* record = data ? data : live.get();
    if (record == nullptr) {
        return;
    }
    record->VendorRefreshTime = ::VelkoTime::CurrentServerTime().AddSeconds(GameSettings()->VendorItemRefreshTimeSeconds);
    if (record->ShopPurchasesCooldowns && record->ShopPurchasesCooldowns->is_array()) {
        Json kept = Json::array();
        for (Json& pair : *record->ShopPurchasesCooldowns) {
            // Only entries whose text key starts with vs_ are dropped. Entries of another shape
            // are kept as they are, and `find` is not called on an entry that is no object.
            const auto key = pair.is_object() ? pair.find("Key") : pair.end();
            const bool vendor = pair.is_object() && key != pair.end() && key->is_string()
                && key->get<std::string>().starts_with("vs_");
            if (!vendor) {
                kept.push_back(std::move(pair));
            }
        }
        record->ShopPurchasesCooldowns = std::move(kept);
    }
    // The shared source gives up one roll here, which shifts the draws that others make from it
    // afterwards.
    record->VendorRandom = VelkoCore::SeedRandom::Default().Next(0, 2147483647);
    const glm::ivec2 range = GetItemLevelRangeFromProgression();
    // Stored as text, x before y with a comma and no space: 10 and 20 become 10,20.
    record->VendorLevelRange = fmt::format("{},{}", range.x, range.y);
    // A record handed in that is not the live one is the caller's to store.
    if (live && record == live.get()) {
        StoreUserRecord();
    }
    SaveDirtyData();
    Subsystem<IPlayerRuleServices>().SubmitAnalyticsEvent("shop_vendor_refresh");
}

bool PlayerSaveData::CanObtainArtifact(const Artifact* artifact) const
{
    if (artifact == nullptr) {
        return false;
    }
    const std::shared_ptr<UserDataSaveData> record = UserRecord();
    // A record without a list means that no artifact is owned yet, so the artifact can be
    // obtained; without a record it cannot.
    if (!record || !record->Artifacts) {
        return record != nullptr;
    }
    return std::none_of(record->Artifacts->begin(), record->Artifacts->end(),
        [&](const VelkoArtifactId& owned) { return owned.ArtifactId == artifact->ArtifactId; });
}

void PlayerSaveData::AddArtifact(const Artifact* artifact)
{
    const std::shared_ptr<UserDataSaveData> record = UserRecord();
    // CanObtainArtifact also turns down null and artifacts already owned, so the pointer can be
    // used below and the list gets no duplicates.
    if (!record || !CanObtainArtifact(artifact)) {
        return;
    }
    if (!record->Artifacts) {
        record->Artifacts.emplace();
    }
    record->Artifacts->push_back(VelkoArtifactId(artifact->ArtifactId));
    StoreUserRecord();
    SaveDirtyData();
}

// The talent amount is added only on request: a setting of 10 and talents worth 5 give 15 with
// utility and 10 without.
std::int32_t PlayerSaveData::GetGPSRepeatAmount(bool withUtility) const
{
    std::int32_t amount = GameSettings()->GPSMaxRepeatCount;
    if (withUtility) {
        amount += Subsystem<IPlayerRuleServices>().RepeatCountTalentAmount();
    }
    return amount;
}

bool PlayerSaveData::IsArenaUnlocked() const
{
    const std::optional<LevelUnlock> unlock = Subsystem<IPlayerRuleServices>().ArenaStageUnlock();
    // With no unlock defined, the arena counts as locked.
    return unlock && unlock->IsUnlocked();
}

}  // namespace Valdrenn
