// The player's tables besides user data (UserDataDB): one server-backed
// record class per table over its content record.
//
//   table            class                  content record
//   talentV2         UserTalentDB           UserTalentSaveData
//   mailboxV2        MailboxDB              MailboxSaveData
//   quest_dataV2     UserDailyQuestDataDB   UserDailyQuestSaveData
//   game_eventV2     UserGameEventDataDB    UserGameEventSaveData
//   inventoryV2      InventoryDB            InventorySaveData
//   arena/me         UserArenaDB            UserArenaSaveData (loaded, never saved)
//   craftV2          UserCraftDB            UserCraftSaveData
//   dimensionV2      UserDimensionDB        UserDimensionSaveData
//
// The content records hold what the client reads of each table so far;
// nested records whose rules belong to other parts of the client (quests,
// events, mails, loadouts, equipped items) are kept as raw JSON values, read
// and written as they stand, so a save never loses a member the server
// stores. Main thread, like every table record.
#pragma once

#include "dimensions/UserDimensionSaveData.h"
#include "framework/VelkoPair.h"
#include "items/ItemData.h"
#include "items/ItemEnums.h"
#include "playerdata/VelkoDatabaseObject.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

using TableJson = engine::serializer::Json;

struct UserTalentSaveData {
    std::int32_t PointsLeftToSpend = 0;         // "pts"
    std::int32_t UtilityPointsLeftToSpend = 0;  // "upts"
    std::int32_t MaxUtilityPoints = 0;          // "mupts"
    std::optional<std::vector<VelkoCore::VelkoPair<std::string, std::int32_t>>> OldSpentTalents;  // "stp"
    std::optional<std::vector<VelkoCore::VelkoPair<std::string, std::int32_t>>> SpentUtils;       // "util"
};
BOOST_DESCRIBE_STRUCT(UserTalentSaveData, (), (PointsLeftToSpend, UtilityPointsLeftToSpend, MaxUtilityPoints,
    OldSpentTalents, SpentUtils))
void DescribeMarks(engine::serializer::Marks<UserTalentSaveData>& m);

struct UserDailyQuestSaveData {
    std::optional<TableJson> Entries;                    // "ent"
    std::optional<TableJson> GeneratedAt;                // "gen"
    std::optional<TableJson> DailyLoginFirstDayOfMonth;  // "dlm"
    std::optional<TableJson> DailyLoginTimes;            // "dlt"
};
BOOST_DESCRIBE_STRUCT(UserDailyQuestSaveData, (), (Entries, GeneratedAt, DailyLoginFirstDayOfMonth, DailyLoginTimes))
void DescribeMarks(engine::serializer::Marks<UserDailyQuestSaveData>& m);

struct UserGameEventSaveData {
    std::optional<TableJson> GameEventEntries;  // "gee"
};
BOOST_DESCRIBE_STRUCT(UserGameEventSaveData, (), (GameEventEntries))
void DescribeMarks(engine::serializer::Marks<UserGameEventSaveData>& m);

struct MailboxSaveData {
    std::optional<TableJson> Entries;  // "entries": the mails, oldest first
};
BOOST_DESCRIBE_STRUCT(MailboxSaveData, (), (Entries))
void DescribeMarks(engine::serializer::Marks<MailboxSaveData>& m);

struct UserCraftSaveData {
    // One entry per stored blueprint: its id and the copies owned.
    std::optional<std::vector<VelkoCore::VelkoPair<std::int32_t, std::int32_t>>> CraftBlueprintList;  // "crl"
};
BOOST_DESCRIBE_STRUCT(UserCraftSaveData, (), (CraftBlueprintList))
void DescribeMarks(engine::serializer::Marks<UserCraftSaveData>& m);

struct UserArenaSaveData {
    std::int32_t Rating = 0;                   // "rating"
    std::optional<std::string> BattleSession;  // "battle_session"
};
BOOST_DESCRIBE_STRUCT(UserArenaSaveData, (), (Rating, BattleSession))
void DescribeMarks(engine::serializer::Marks<UserArenaSaveData>& m);

// The inventory in its two parts (the description takes a limited number of
// members): the settings and the groups the items are split over.
struct InventorySettings {
    std::optional<TableJson> EquippedItems;            // "EquippedItems": slot → item
    std::int32_t MaxSlots = 0;                         // "MaxSlots"
    std::int32_t InventorySlotsUnlocked = 0;           // "isu"
    std::int32_t StorageSlotsUnlocked = 0;             // "StorageSlots"
    std::optional<std::vector<ItemData>> OldInventory_DO_NOT_USE;  // "Inventory"
    std::optional<std::vector<ItemData>> OldStorage_DO_NOT_USE;    // "Storage"
    bool NewInventoryStorageConversion = false;        // "nisc"
    std::optional<TableJson> CharacterLoadouts;        // "cl"
    std::optional<std::int32_t> ArenaDefenseLoadout;   // "defal"
    std::optional<std::int32_t> SquadLoadout;          // "sqload"
    std::int32_t InventorySortType = 0;                // "inv_st"
    std::int32_t StorageSortType = 0;                  // "sto_st"
    Rarities AutoRaritySelection = Rarities::None;     // "ars"
    bool DisableLoadoutSellProtection = false;         // "lsp"
};
BOOST_DESCRIBE_STRUCT(InventorySettings, (), (EquippedItems, MaxSlots, InventorySlotsUnlocked, StorageSlotsUnlocked,
    OldInventory_DO_NOT_USE, OldStorage_DO_NOT_USE, NewInventoryStorageConversion, CharacterLoadouts,
    ArenaDefenseLoadout, SquadLoadout, InventorySortType, StorageSortType, AutoRaritySelection,
    DisableLoadoutSellProtection))
void DescribeMarks(engine::serializer::Marks<InventorySettings>& m);

struct InventorySaveData : InventorySettings {
    using Items = std::optional<std::vector<ItemData>>;
    static constexpr int InventoryGroups = 11;
    static constexpr int StorageGroups = 20;
    Items Inv0, Inv1, Inv2, Inv3, Inv4, Inv5, Inv6, Inv7, Inv8, Inv9, Inv10;  // "inv0" … "inv10"
    Items Sto0, Sto1, Sto2, Sto3, Sto4, Sto5, Sto6, Sto7, Sto8, Sto9, Sto10, Sto11, Sto12, Sto13, Sto14, Sto15,
        Sto16, Sto17, Sto18, Sto19;  // "sto0" … "sto19"

    // The group lists in order (inventory, then storage).
    Items& InventoryGroup(int index);
    Items& StorageGroup(int index);
};
BOOST_DESCRIBE_STRUCT(InventorySaveData, (InventorySettings), (Inv0, Inv1, Inv2, Inv3, Inv4, Inv5, Inv6, Inv7, Inv8,
    Inv9, Inv10, Sto0, Sto1, Sto2, Sto3, Sto4, Sto5, Sto6, Sto7, Sto8, Sto9, Sto10, Sto11, Sto12, Sto13, Sto14, Sto15,
    Sto16, Sto17, Sto18, Sto19))
void DescribeMarks(engine::serializer::Marks<InventorySaveData>& m);

// A table record whose load parses its data text (an empty record when there
// is none or it is the JSON literal null) and stores the result with
// SaveData (dirty) when it differs from the copy parsed at load or there is
// none, as every table's GetData does. Table classes with defaults or
// migrations of their own add them in ApplyLoadRules.
template <class T>
class PlayerTableDB : public VelkoDatabaseObject<T> {
public:
    std::shared_ptr<T> GetData(bool fromCache) override
    {
        if (std::shared_ptr<T> cached = VelkoDatabaseObject<T>::GetData(fromCache)) {
            return cached;
        }
        std::shared_ptr<T> record;
        if (this->Data && !this->Data->empty()) {
            record = this->Parse(*this->Data);
        }
        if (!record) {
            record = std::make_shared<T>();
        }
        ApplyLoadRules(*record);
        if (this->DiffersFromOriginal(*record)) {
            this->SaveData(record);
        }
        return record;
    }

protected:
    virtual void ApplyLoadRules(T& record) { (void)record; }
};

class UserTalentDB final : public PlayerTableDB<UserTalentSaveData> {};
class MailboxDB final : public PlayerTableDB<MailboxSaveData> {};
class UserDailyQuestDataDB final : public PlayerTableDB<UserDailyQuestSaveData> {};
class UserGameEventDataDB final : public PlayerTableDB<UserGameEventSaveData> {};
class UserCraftDB final : public PlayerTableDB<UserCraftSaveData> {};
class UserArenaDB final : public PlayerTableDB<UserArenaSaveData> {};
class UserDimensionDB final : public PlayerTableDB<UserDimensionSaveData> {
protected:
    // Both hub hunters' records exist and carry their hunter's id.
    void ApplyLoadRules(UserDimensionSaveData& record) override { record.OnDeserializedMethod(); }
};
class InventoryDB final : public PlayerTableDB<InventorySaveData> {
public:
    // Slots a stored maximum of 0 stands for.
    static constexpr std::int32_t DefaultSlot = 20;

protected:
    // A stored maximum of 0 becomes DefaultSlot.
    void ApplyLoadRules(InventorySaveData& record) override;
};

BOOST_DESCRIBE_STRUCT(UserTalentDB, (VelkoDatabaseObject<UserTalentSaveData>), ())
BOOST_DESCRIBE_STRUCT(MailboxDB, (VelkoDatabaseObject<MailboxSaveData>), ())
BOOST_DESCRIBE_STRUCT(UserDailyQuestDataDB, (VelkoDatabaseObject<UserDailyQuestSaveData>), ())
BOOST_DESCRIBE_STRUCT(UserGameEventDataDB, (VelkoDatabaseObject<UserGameEventSaveData>), ())
BOOST_DESCRIBE_STRUCT(UserCraftDB, (VelkoDatabaseObject<UserCraftSaveData>), ())
BOOST_DESCRIBE_STRUCT(UserArenaDB, (VelkoDatabaseObject<UserArenaSaveData>), ())
BOOST_DESCRIBE_STRUCT(UserDimensionDB, (VelkoDatabaseObject<UserDimensionSaveData>), ())
BOOST_DESCRIBE_STRUCT(InventoryDB, (VelkoDatabaseObject<InventorySaveData>), ())

}  // namespace Valdrenn

// Type tables built once, in PlayerTables.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::UserTalentSaveData, Valdrenn::UserDailyQuestSaveData, Valdrenn::UserGameEventSaveData,
    Valdrenn::MailboxSaveData, Valdrenn::UserCraftSaveData, Valdrenn::UserArenaSaveData, Valdrenn::InventorySettings,
    Valdrenn::InventorySaveData)
