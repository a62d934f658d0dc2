// The load and after-load rules of the player tables other than user data
// and the inventory (InventoryTableRules.cpp).
#include "playerdata/PlayerTables.h"

#include "framework/Seam.h"
#include "framework/Logger.h"
#include "framework/VelkoTime.h"
#include "app/GameDataManager.h"
#include "playerdata/PlayerDataHooks.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/TableRuleHelpers.h"
#include "playerdata/UserDataDB.h"
#include "framework/DateTimeRange.h"
#include "progression/quests/GameEventManager.h"
#include "progression/quests/QuestEntries.h"
#include "progression/quests/QuestManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace Valdrenn {

using table_rules::EnsureArray;

namespace {

engine::DateTime ServerNow()
{
    return ::VelkoTime::CurrentServerTime().ToUniversalTime();
}

// Adds up the Value members of a points list in raw JSON. Entries without an integer Value are
// passed over, and anything but a list gives 0, so an odd loadout counts as nothing spent.
std::int32_t SpentTotal(const TableJson& utils)
{
    std::int64_t total = 0;
    if (utils.is_array()) {
        for (const TableJson& entry : utils) {
            if (entry.is_object() && entry.contains("Value") && entry["Value"].is_number_integer()) {
                total += entry["Value"].get<std::int64_t>();
            }
        }
    }
    // The sum runs in 64 bits and is cut only here: two entries of 2,000,000,000 give 2147483647
    // instead of wrapping to a negative number.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
}

}  // namespace

void table_rules::EnsureArray(std::optional<TableJson>& value)
{
    if (!value || value->is_null()) {
        value = TableJson::array();
    }
}

// ------------------------------------------------------------------ talents

std::int32_t UserTalentSaveData::GetTotalSpendUtilityPoint() const
{
    std::int64_t total = 0;
    if (SpentUtils) {
        for (const auto& entry : *SpentUtils) {
            total += entry.Value;
        }
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
}

// Drops entries at or below 0, so points of 3, 0 and -2 total 3 in GetTotalSpendUtilityPoint. An
// absent list becomes an empty one.
void UserTalentDB::ApplyLoadRules(UserTalentSaveData& record)
{
    if (record.SpentUtils) {
        std::erase_if(*record.SpentUtils, [](const auto& entry) { return entry.Value <= 0; });
    } else {
        record.SpentUtils.emplace();
    }
}

// Fills in MaxUtilityPoints for a record that has none, from the largest amount known to have been
// spent: this table's own points or those of one stored loadout. Own points of 4 and loadouts of 6
// and 3 give 6.
void UserTalentDB::AllDataLoaded()
{
    AfterLoad([](UserTalentSaveData& record) {
        // 0 means not set yet. If no spent points are found the value stays 0, and the rule does
        // its work again at the next load.
        if (record.MaxUtilityPoints != 0) {
            return;
        }
        std::int32_t spent = record.GetTotalSpendUtilityPoint();
        // Another table is read here, so each step to its list is checked; without a cached
        // inventory the points of this table decide alone.
        if (const std::shared_ptr<InventoryDB> inventory = PlayerSaveData::Instance().Inventory().CurrentData();
            inventory && inventory->Cached && inventory->Cached->CharacterLoadouts
            && inventory->Cached->CharacterLoadouts->is_array()) {
            for (const TableJson& loadout : *inventory->Cached->CharacterLoadouts) {
                // Builds of earlier clients store the list under its member name.
                for (const char* key : {"sput", "SpentUtils"}) {
                    if (loadout.is_object() && loadout.contains(key)) {
                        spent = std::max(spent, SpentTotal(loadout[key]));
                        // The first key found wins, so a loadout holding both names is counted by
                        // its sput list.
                        break;
                    }
                }
            }
        }
        record.MaxUtilityPoints = spent;
        VelkoCore::Logger::Core().Log(fmt::format("Set Max utility: {}", spent));
    });
}

// ------------------------------------------------------------------ mailbox

void MailboxDB::ApplyLoadRules(MailboxSaveData& record)
{
    if (!record.Entries || record.Entries->is_null()) {
        record.Entries = TableJson::array();
        return;
    }
    // A value of another shape is kept as stored, since the filter below is meant for the entries
    // of a list.
    if (!record.Entries->is_array()) {
        return;
    }
    if (!PlayerDataHooks::Current().MailExpired) {
        VelkoCore::SeamNotBuilt("PlayerDataHooks::MailExpired", "the social screens (the mailbox)");
    }
    if (const auto& expired = PlayerDataHooks::Current().MailExpired) {
        TableJson kept = TableJson::array();
        for (TableJson& entry : *record.Entries) {
            if (!expired(entry)) {
                // Moving works because the predicate has already looked at the entry and the old
                // list is replaced after the loop. The kept mails stay in their stored order.
                kept.push_back(std::move(entry));
            }
        }
        record.Entries = std::move(kept);
    }
}

// ------------------------------------------------------------- daily quests

void UserDailyQuestDataDB::ApplyLoadRules(UserDailyQuestSaveData& record)
{
    EnsureArray(record.DailyLoginTimes);
}

void UserDailyQuestDataDB::AllDataLoaded()
{
    AfterLoad([](UserDailyQuestSaveData& record) {
        // The new set and its time are written together, as DailySetStale judges the record that
        // holds them both.
        if (QuestManager::DailySetStale(record)) {
            record.Entries = QuestManager::GenerateDailyQuests();
            record.GeneratedAt = ServerNow();
        }
        EnsureArray(record.Entries);
        if (!record.Entries->is_array()) {
            VelkoCore::Logger::Core().LogError(fmt::format(
                "[QuestEntry] quest_dataV2 \"ent\": {} is not a list; left as stored", record.Entries->dump()));
            return;  // a shape this client does not know: left as it is
        }
        bool hasCompleteAll = false;
        for (const TableJson& stored : *record.Entries) {
            // An entry that cannot be decoded counts as not being the complete-all quest and stays
            // in the list.
            const std::optional<QuestEntry> entry = quest_entries::Decode(stored, "quest_dataV2", "ent", true);
            hasCompleteAll = hasCompleteAll || (entry && entry->QuestIndex == QuestEntry::CompleteAllQuestId);
        }
        if (!hasCompleteAll) {
            // Appended only when missing, so repeated loads do not add a second one; when
            // CompleteAllQuestEntry gives nothing, the list stays without it.
            if (std::optional<TableJson> entry = QuestManager::CompleteAllQuestEntry()) {
                record.Entries->push_back(std::move(*entry));
            }
        }
    });
}

// -------------------------------------------------------------- game events

void UserGameEventDataDB::ApplyLoadRules(UserGameEventSaveData& record)
{
    EnsureArray(record.GameEventEntries);
}

void UserGameEventDataDB::AllDataLoaded()
{
    AfterLoad([](UserGameEventSaveData& record) {
        if (record.GameEventEntries && record.GameEventEntries->is_array()) {
            // Finds repeated events for the log only; nothing is removed. Indexes 5, 7, 5 log one
            // error, for the last entry.
            std::set<std::int32_t> seen;
            for (const TableJson& stored : *record.GameEventEntries) {
                const std::optional<GameEventEntryData> entry = quest_entries::DecodeEvent(stored, true);
                if (entry && entry->EventEntry && !seen.insert(entry->EventEntry->QuestIndex).second) {
                    VelkoCore::Logger::Core().LogError(fmt::format(
                        "[GameEvent] game_eventV2 \"gee\": event {} has a second entry; skipped and kept as stored",
                        entry->EventEntry->QuestIndex));
                }
            }
        } else if (record.GameEventEntries) {
            VelkoCore::Logger::Core().LogError(fmt::format(
                "[GameEvent] game_eventV2 \"gee\": {} is not a list; left as stored", record.GameEventEntries->dump()));
            return;
        }
        // Reached with a list, or with no value at all; a stored value of another shape has
        // returned above.
        GameEventManager::GetActiveEvents(&record);
    });
}

// ---------------------------------------------------------------- dimension

namespace {

void LogUnreadableDimensionTable(const std::exception& error, const std::optional<std::string>& data)
{
    VelkoCore::Logger::Core().LogError(fmt::format("The dimension table could not be read ({}); a new record replaces it: {}",
        error.what(), data ? *data : std::string("<no data>")));
}

}  // namespace

// Loads the table through the base class. If that throws, the exception ends here, and a new
// record with the load rules applied is saved in place of the unreadable one.
void UserDimensionDB::Cache()
{
    try {
        PlayerTableDB<UserDimensionSaveData>::Cache();
        return;
    } catch (const std::exception& error) {
        LogUnreadableDimensionTable(error, Data);
    }
    // Both members are emptied before SaveData, so the new record is not saved with leftovers of
    // an earlier load in them.
    ObjectSinceLastSave.reset();
    OriginalSaveDataObject.reset();
    auto record = std::make_shared<UserDimensionSaveData>();
    ApplyLoadRules(*record);
    SaveData(record);
}

// Answers with a record even when the base class throws: the replacement gets its load rules, is
// saved and then returned, so callers need no path of their own for unreadable data.
std::shared_ptr<UserDimensionSaveData> UserDimensionDB::GetData(bool fromCache)
{
    try {
        return PlayerTableDB<UserDimensionSaveData>::GetData(fromCache);
    } catch (const std::exception& error) {
        LogUnreadableDimensionTable(error, Data);
    }
    auto record = std::make_shared<UserDimensionSaveData>();
    ApplyLoadRules(*record);
    SaveData(record);
    return record;
}

void UserDimensionDB::ApplyLoadRules(UserDimensionSaveData& record)
{
    record.OnDeserializedMethod();
}

// Fills the player's unstable energy to its maximum once. UnstableEnergyLastClaimTicks at 0 marks
// a record that has not had this, and the return for an unknown maximum leaves it at 0 for another
// try.
void UserDimensionDB::AllDataLoaded()
{
    AfterLoad([](UserDimensionSaveData& record) {
        if (record.UnstableEnergyLastClaimTicks != 0) {
            return;
        }
        const PlayerDataHooks& hooks = PlayerDataHooks::Current();
        PlayerSaveData& save = PlayerSaveData::Instance();
        UserDataDB* userTable = save.UserData_();
        // The energy rule answers unless the composition root or a test
        // overrides it; it needs the dimension design data.
        GameDataManager* design = GameDataManager::RuntimeInstance();
        const bool maximumKnown = hooks.MaxUnstableEnergy || (design != nullptr && design->DimensionManager());
        if (userTable == nullptr || !userTable->Cached || !maximumKnown) {
            return;  // refilled at a later sign-in, once the maximum is known
        }
        const std::shared_ptr<UserDataSaveData> user = userTable->Cached;
        const std::int32_t amount = hooks.MaxUnstableEnergy ? hooks.MaxUnstableEnergy(*user, record)
                                                            : save.GetUserMaxUnstableEnergy(user.get(), &record);
        // The amount lives in the user table, not in the record handed to this rule, so that table
        // is saved explicitly. Setting the claim time afterwards keeps the refill from running
        // again.
        user->UnstableEnergy = amount;
        userTable->SaveData(user);
        record.UnstableEnergyLastClaimTicks = ServerNow().Ticks();
        VelkoCore::Logger::Core().Log(fmt::format("Set unstable energy to {}", amount));
    });
}

}  // namespace Valdrenn
