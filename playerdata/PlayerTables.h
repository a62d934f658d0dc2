// The player's tables besides user data (UserDataDB): one server-backed
// record class per table over its content record.
//
//   table            class                  content record
//   talentV2         UserTalentDB           UserTalentSaveData
//   mailboxV2        MailboxDB              MailboxSaveData
//   quest_dataV2     UserDailyQuestDataDB   UserDailyQuestSaveData
//   game_eventV2     UserGameEventDataDB    UserGameEventSaveData
//   inventoryV2      InventoryDB            InventorySaveData
//   craftV2          UserCraftDB            UserCraftSaveData
//   dimensionV2      UserDimensionDB        UserDimensionSaveData
//
// The arena's "v2/user/arena/me" answers the player's own arena snapshot
// (UserArenaDB, social/PlayerSnapshots.h), loaded and never saved.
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
#include "items/records/ItemEnums.h"
#include "playerdata/VelkoDatabaseObject.h"
#include "platform/serializer/Describe.h"
#include "platform/serializer/Json.h"
#include "platform/system/DateTime.h"
#include "items/Fwd.h"
#include "screens/shop/Fwd.h"
#include "social/Fwd.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace VelkoCore {
class IRandomizer;
}

namespace Valdrenn {

using TableJson = engine::serializer::Json;

struct UserTalentSaveData {
    std::int32_t PointsLeftToSpend = 0;         // "pts"
    std::int32_t UtilityPointsLeftToSpend = 0;  // "upts"
    std::int32_t MaxUtilityPoints = 0;          // "mupts"
    std::optional<std::vector<VelkoCore::VelkoPair<std::string, std::int32_t>>> OldSpentTalents;  // "stp"
    std::optional<std::vector<VelkoCore::VelkoPair<std::string, std::int32_t>>> SpentUtils;       // "util"

    // Utility points spent in all (the SpentUtils values summed).
    std::int32_t GetTotalSpendUtilityPoint() const;
    // MaxUtilityPoints less what was spent.
    std::int32_t UnspentUtilityPoints() const { return MaxUtilityPoints - GetTotalSpendUtilityPoint(); }
};
BOOST_DESCRIBE_STRUCT(UserTalentSaveData, (), (PointsLeftToSpend, UtilityPointsLeftToSpend, MaxUtilityPoints,
    OldSpentTalents, SpentUtils))
void DescribeMarks(engine::serializer::Marks<UserTalentSaveData>& m);

class QuestObject;

// The lists keep their stored JSON: the quest rules (progression/quests/)
// read one entry at a time as a QuestEntry or GameEventEntryData, so an
// entry this client cannot read stays exactly as stored.
struct UserDailyQuestSaveData {
    std::optional<TableJson> Entries;                    // "ent": QuestEntry list
    std::optional<engine::DateTime> GeneratedAt;         // "gen"
    std::optional<TableJson> DailyLoginFirstDayOfMonth;  // "dlm"
    std::optional<TableJson> DailyLoginTimes;            // "dlt"

    // Advances the daily entries; true when any progress changed. In
    // progression/quests/QuestManager.cpp.
    bool UpdateQuest(QuestObject& questObject);
};
BOOST_DESCRIBE_STRUCT(UserDailyQuestSaveData, (), (Entries, GeneratedAt, DailyLoginFirstDayOfMonth, DailyLoginTimes))
void DescribeMarks(engine::serializer::Marks<UserDailyQuestSaveData>& m);

struct UserGameEventSaveData {
    std::optional<TableJson> GameEventEntries;  // "gee": GameEventEntryData list

    // Applies a message to the running events' entries; true when any entry
    // changed. In progression/quests/GameEventManager.cpp.
    bool UpdateGameEvent(QuestObject& questObject);
};
BOOST_DESCRIBE_STRUCT(UserGameEventSaveData, (), (GameEventEntries))
void DescribeMarks(engine::serializer::Marks<UserGameEventSaveData>& m);

// The mailbox: its entries are kept as stored (MailBoxEntry JSON, see
// social/MailboxRecords.h), so an entry this client cannot read stays as it is.
struct MailboxSaveData {
    std::optional<TableJson> Entries;  // "entries": the mails, oldest first

    // Both make an entry, append it to Entries (creating the list) and
    // return it; the caller hands the record to the table's SaveData. In
    // social/MailboxRecords.cpp, where they are described.
    MailBoxEntry CreateEntry(const std::optional<std::string>& entryName, VelkoCore::IRandomizer* randomizer,
        const std::vector<std::shared_ptr<IDropable>>& objs, engine::TimeSpan expiryTime);
    MailBoxEntry CreateEntry(const ShopProductData& shopProduct, engine::TimeSpan expiryTime);
};
BOOST_DESCRIBE_STRUCT(MailboxSaveData, (), (Entries))
void DescribeMarks(engine::serializer::Marks<MailboxSaveData>& m);

struct UserCraftSaveData {
    using BlueprintCount = VelkoCore::VelkoPair<std::int32_t, std::int32_t>;

    // One entry per stored blueprint: its id and the copies owned.
    std::optional<std::vector<BlueprintCount>> CraftBlueprintList;  // "crl"

    // (blueprint id, copies) of every blueprint the player holds, as a new
    // list: the stored entries, then each default blueprint not stored once,
    // then the blueprints pulled in the current batch (one copy more each;
    // this count may pass the stack limit). The record is not changed.
    std::vector<BlueprintCount> GetAllOwnedBlueprints(
        const std::vector<std::shared_ptr<Blueprint>>* prePulledBlueprints = nullptr) const;
    // (lowest, highest) item level of crafting at `rarity` for the player:
    // from the current stage level, or past stage 99 from the rarity's
    // crafting curve over the highest item level; both ends at least 1.
    static glm::ivec2 GetCraftingLevel(Rarities rarity);
    // The player's craft record, or none before the table loaded.
    static std::shared_ptr<UserCraftSaveData> Current();
};
BOOST_DESCRIBE_STRUCT(UserCraftSaveData, (), (CraftBlueprintList))
void DescribeMarks(engine::serializer::Marks<UserCraftSaveData>& m);

// The inventory in its two parts (the description takes a limited number of
// members): the settings and the groups the items are split over.
struct InventorySettings {
    // The equipped item of each slot; an entry may be none.
    std::optional<std::map<ItemTypes, std::optional<ItemData>>> EquippedItems;  // "EquippedItems"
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

enum class InventorySortType : std::int32_t { None = 0, New = 1, ItemLevel = 2, ItemType = 3, Rarity = 4, GearPower = 5 };
enum class InventoryItemLocation : std::int32_t { Unknown = 0, Inventory = 1, Storage = 2, Equipped = 3 };

// The inventory table's content. The inventory and the storage are each kept
// split over fixed group lists (a partial save then carries only the groups
// that changed); Get… joins them, Set… splits a whole list over them.
struct InventorySaveData : InventorySettings {
    using Items = std::optional<std::vector<ItemData>>;
    using ItemList = std::vector<ItemData>;
    static constexpr int InventoryGroups = 11;
    static constexpr int StorageGroups = 20;
    Items Inv0, Inv1, Inv2, Inv3, Inv4, Inv5, Inv6, Inv7, Inv8, Inv9, Inv10;  // "inv0" … "inv10"
    Items Sto0, Sto1, Sto2, Sto3, Sto4, Sto5, Sto6, Sto7, Sto8, Sto9, Sto10, Sto11, Sto12, Sto13, Sto14, Sto15,
        Sto16, Sto17, Sto18, Sto19;  // "sto0" … "sto19"
    // Item counts found by the last join or split (not stored).
    std::int32_t InventorySize = 0;
    std::int32_t StorageSize = 0;

    // The group lists in order (inventory, then storage).
    Items& InventoryGroup(int index);
    Items& StorageGroup(int index);

    // The groups joined in order; sets the size.
    ItemList GetInventory();
    ItemList GetStorage();
    // Splits `items` over the groups (Game group: MaxInventorySlots or
    // MaxStorageSlots over InventoryGroupsCount or StorageGroupsCount),
    // ceil(max / groups) per group. Every item is stored exactly once and
    // nothing else stays: items past the slot maximum or past the last group
    // go to the end of the last group (logged, kept for the player to move)
    // and the unused rest of every group is cleared. A group count below 1
    // stores nothing (logged) and reports size 0.
    void SetInventory(const ItemList& items);
    void SetStorage(const ItemList& items);
    // Appends to the working list; with save, splits it into the record.
    void AddItemToInventory(ItemList& working, bool save, const ItemList& items);
    void AddItemToStorage(ItemList& working, bool save, const ItemList& items);
    // Removes the first equal occurrence of each item from the working list;
    // with save and at least one removed, splits it into the record. Whether
    // any was removed.
    bool RemoveItemFromInventory(ItemList& working, bool save, const ItemList& items);
    bool RemoveItemFromStorage(ItemList& working, bool save, const ItemList& items);

    // The first item with the instance id: equipped, inventory, storage.
    std::optional<ItemData> FindItemByInstanceId(std::int32_t instanceId);
    bool FindItem(const ItemData& item);
    InventoryItemLocation GetItemLocation(const ItemData& item);
    // Equipped items (slot order), then inventory, then storage.
    ItemList GetAllItems();
    // Stable sort of `items` by `sortType` into `sorted`; whether the order
    // changed. An unknown type (None included) gives the list as it is and
    // false.
    static bool SortItems(Valdrenn::InventorySortType sortType, const ItemList& items, ItemList& sorted);
    // Equips `item` in its template's slot, moving it out of the inventory
    // or the storage and the replaced item into the list it came from.
    // Refused moves change nothing: the item it would replace is never lost
    // (a full list keeps both where they were). The list keeps its sort
    // order and the list's removed and added item events are raised.
    // Whether it was equipped.
    bool TryEquipItem(const ItemData& item);
    // A fresh instance id, unused by any item of the record (never 0).
    std::int32_t NewUniqueInstanceId();
    std::string ToString() const { return "InventorySaveData"; }

    // The slot of an item: its template's type, else its fallback type.
    static std::optional<ItemTypes> SlotOf(const ItemData& item);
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

    // Table classes with defaults or migrations of their own add them here
    // (exposed for tests).
    virtual void ApplyLoadRules(T& record) { (void)record; }

protected:
    // The after-load pattern: the cached record (none: a table whose load
    // failed; nothing runs and nothing is parsed again), fixed by `fix`,
    // stored dirty when it now differs from the loaded copy (none counts as
    // no difference).
    template <class Fix>
    void AfterLoad(Fix&& fix)
    {
        if (!this->Cached) {
            return;
        }
        const std::shared_ptr<T> record = this->Cached;
        fix(*record);
        if (this->OriginalSaveDataObject && this->DiffersFromOriginal(*record)) {
            this->SaveData(record);
        }
    }
};

// Every table's record class is instantiated once, in PlayerTableInstances.cpp,
// rather than in each unit that includes this header.
extern template class VelkoDatabaseObject<UserTalentSaveData>;
extern template class VelkoDatabaseObject<MailboxSaveData>;
extern template class VelkoDatabaseObject<UserDailyQuestSaveData>;
extern template class VelkoDatabaseObject<UserGameEventSaveData>;
extern template class VelkoDatabaseObject<UserCraftSaveData>;
extern template class VelkoDatabaseObject<UserDimensionSaveData>;
extern template class VelkoDatabaseObject<InventorySaveData>;
extern template class PlayerTableDB<UserTalentSaveData>;
extern template class PlayerTableDB<MailboxSaveData>;
extern template class PlayerTableDB<UserDailyQuestSaveData>;
extern template class PlayerTableDB<UserGameEventSaveData>;
extern template class PlayerTableDB<UserCraftSaveData>;
extern template class PlayerTableDB<UserDimensionSaveData>;
extern template class PlayerTableDB<InventorySaveData>;

// Spent utility entries of 0 points or less are dropped at load; after load
// a missing utility maximum is rebuilt from what was spent (the record's
// own list or the largest loadout's).
class UserTalentDB final : public PlayerTableDB<UserTalentSaveData> {
public:
    void AllDataLoaded() override;
    void ApplyLoadRules(UserTalentSaveData& record) override;
};
// Expired mail is dropped at load.
class MailboxDB final : public PlayerTableDB<MailboxSaveData> {
public:
    void ApplyLoadRules(MailboxSaveData& record) override;
};
// After load the day's quests are drawn on a new UTC day (or when there are
// none) and the complete-all entry is kept present.
class UserDailyQuestDataDB final : public PlayerTableDB<UserDailyQuestSaveData> {
public:
    void AllDataLoaded() override;
    void ApplyLoadRules(UserDailyQuestSaveData& record) override;
};
// After load the entries follow the active events.
class UserGameEventDataDB final : public PlayerTableDB<UserGameEventSaveData> {
public:
    void AllDataLoaded() override;
    void ApplyLoadRules(UserGameEventSaveData& record) override;
};
// At load a missing list becomes empty and the copies of the retired
// blueprint 54 move to its replacement 73.
class UserCraftDB final : public PlayerTableDB<UserCraftSaveData> {
public:
    static constexpr std::int32_t RetiredBlueprintId = 54;
    static constexpr std::int32_t ReplacementBlueprintId = 73;

    void ApplyLoadRules(UserCraftSaveData& record) override;
};
// Both hub hunters' records exist and carry their hunter's id; the first
// sign-in of an account fills the unstable energy once.
class UserDimensionDB final : public PlayerTableDB<UserDimensionSaveData> {
public:
    // Stored content that cannot be read gives a new record (logged with
    // the text), stored back as the table's content.
    void Cache() override;
    std::shared_ptr<UserDimensionSaveData> GetData(bool fromCache) override;
    void AllDataLoaded() override;
    void ApplyLoadRules(UserDimensionSaveData& record) override;
};
class InventoryDB final : public PlayerTableDB<InventorySaveData> {
public:
    // Slots a stored maximum of 0 stands for.
    static constexpr std::int32_t DefaultSlot = 20;
    // Item level items obtained inside the Game group's deletion window are
    // brought down to.
    static constexpr std::int32_t CappedItemLevel = 160;

    // Any error of the parse or the load rules is logged with the data text
    // and gives no record.
    std::shared_ptr<InventorySaveData> GetData(bool fromCache) override;
    // Groups re-split (or the old lists moved in once), empty equipment
    // slots dropped, duplicate instance ids removed, the default inventory
    // for an empty one, derived data refreshed, old items capped.
    void AllDataLoaded() override;

    // Slot counts, default equipment (fresh unique ids), emptied old lists,
    // starting loadouts and the old-skill loadout migration.
    void ApplyLoadRules(InventorySaveData& record) override;
};

BOOST_DESCRIBE_STRUCT(UserTalentDB, (VelkoDatabaseObject<UserTalentSaveData>), ())
BOOST_DESCRIBE_STRUCT(MailboxDB, (VelkoDatabaseObject<MailboxSaveData>), ())
BOOST_DESCRIBE_STRUCT(UserDailyQuestDataDB, (VelkoDatabaseObject<UserDailyQuestSaveData>), ())
BOOST_DESCRIBE_STRUCT(UserGameEventDataDB, (VelkoDatabaseObject<UserGameEventSaveData>), ())
BOOST_DESCRIBE_STRUCT(UserCraftDB, (VelkoDatabaseObject<UserCraftSaveData>), ())
BOOST_DESCRIBE_STRUCT(UserDimensionDB, (VelkoDatabaseObject<UserDimensionSaveData>), ())
BOOST_DESCRIBE_STRUCT(InventoryDB, (VelkoDatabaseObject<InventorySaveData>), ())

}  // namespace Valdrenn

// Type tables built once, in PlayerTables.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::UserTalentSaveData, Valdrenn::UserDailyQuestSaveData, Valdrenn::UserGameEventSaveData,
    Valdrenn::MailboxSaveData, Valdrenn::UserCraftSaveData, Valdrenn::InventorySettings,
    Valdrenn::InventorySaveData)
