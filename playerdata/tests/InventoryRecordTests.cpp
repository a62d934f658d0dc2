// The inventory table record without a server: the split over groups (and
// its overflow), searches, sorting, equipping, the load rules and the
// repairs after all tables are loaded.

#include "framework/tests/LoggerTestSupport.h"
#include "items/records/ItemPrefabData.h"
#include "items/tests/ItemsTestSupport.h"
#include "playerdata/PlayerDataHooks.h"
#include "playerdata/PlayerTables.h"
#include "framework/DateTimeRange.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

using Json = nlohmann::ordered_json;
using ItemList = InventorySaveData::ItemList;
using VelkoCore::Logger;

// Level 10 is fixed here, so tests that need another level or date set it afterwards. Two items
// built with the same ids compare equal.
ItemData MakeItem(std::int32_t uid, std::int32_t itemId = 1)
{
    ItemData item;
    item.UniqueInstanceId = uid;
    item.ItemId = itemId;
    item.ItemLevel = 10;
    return item;
}

// The ids run on from the first one: ten items from 500 are 500 to 509. This keeps earlier content
// distinguishable from new items.
ItemList Items(int count, int firstUid = 1)
{
    ItemList items;
    for (int i = 0; i < count; ++i) {
        items.push_back(MakeItem(firstUid + i));
    }
    return items;
}

std::vector<std::int32_t> Uids(const ItemList& items)
{
    std::vector<std::int32_t> uids;
    for (const ItemData& item : items) uids.push_back(item.UniqueInstanceId);
    return uids;
}

// A group that does not exist counts as 0, just like an empty one, so a test that cares about the
// difference has to look at the group itself.
std::vector<std::size_t> GroupSizes(InventorySaveData& r)
{
    std::vector<std::size_t> sizes;
    for (int g = 0; g < InventorySaveData::InventoryGroups; ++g) {
        sizes.push_back(r.InventoryGroup(g) ? r.InventoryGroup(g)->size() : 0);
    }
    return sizes;
}

// Tests run on item templates and game settings held in memory. A record comes either from direct
// calls or from stored text, which passes through the table's load step and then, if the test asks
// for it, the repairs after loading.
class InventoryRecord : public LiveItemData {
protected:
    void SetUp() override
    {
        LiveItemData::SetUp();
        // Templates: id 1 a helmet, id 2 a body, id 68 a helmet with stats.
        for (auto [id, type] : {std::pair{1, ItemTypes::Helmet}, std::pair{2, ItemTypes::Body}, std::pair{68, ItemTypes::Helmet}}) {
            auto prefab = std::make_shared<ItemPrefabData>();
            prefab->Id = id;
            prefab->Name = "Template " + std::to_string(id);
            prefab->ItemType = type;
            Item().Items[type].push_back(prefab);
        }
        // Clearing comes after the templates are added, so that lookups cached earlier cannot hide
        // them.
        Item().CachedItemDict.clear();
        // Without defaults a new account starts empty, and a test that wants default items sets
        // its own.
        Game().DefaultEquippedItems.clear();
        Game().DefaultInventory.clear();
    }

    // A table as loaded from `stored` content, load rules applied.
    std::shared_ptr<InventoryDB> Loaded(const Json& stored)
    {
        // The content goes in as text, so parsing is tested too. The repairs in AllDataLoaded are
        // left to the caller.
        auto table = std::make_shared<InventoryDB>();
        table->Data = stored.dump();
        table->Cache();
        return table;
    }
};

// The overflow case shows the rule: 20 slots in 10 groups hold two items each, so 23 items fill
// nine groups with 18 and the tenth takes its own two plus the three left over, which makes 5.
TEST_F(InventoryRecord, SplitFollowsSlotsAndGroupsAndNeverLosesAnItem)
{
    struct Case {
        const char* name;
        std::int32_t maxSlots;
        std::int32_t groups;
        ItemList before;  // the record's inventory before the split
        int items;        // items handed to SetInventory
        std::vector<std::size_t> sizes;
    };
    const Case cases[] = {
        {"100 slots in 11 groups, full", 100, 11, {}, 100, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 0}},
        {"25 items fill three groups", 100, 11, {}, 25, {10, 10, 5, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"105 slots: the last group holds 100 to 104", 105, 11, {}, 105, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 5}},
        {"a shrinking group keeps exactly what it gets", 100, 11, Items(10, 500), 3, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"items past the maximum stay in the last used group", 20, 10, {}, 23, {2, 2, 2, 2, 2, 2, 2, 2, 2, 5, 0}},
        {"stale items of an unused group are cleared", 20, 10, Items(30, 900), 4, {2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings are shared by all records, so each case sets both again and does not
        // inherit them from the one before.
        Game().MaxInventorySlots = c.maxSlots;
        Game().InventoryGroupsCount = c.groups;
        InventorySaveData r;
        // The earlier content sits in group 0 and, past it, in group 10.
        r.Inv0 = c.before;
        // With 10 groups in use, group 10 lies outside them. If the split did not empty it, the
        // read below would return the old items as well.
        r.Inv10 = c.before;
        const ItemList items = Items(c.items);
        VelkoCore::testing::ScopedRecording log;
        r.SetInventory(items);
        // The sizes show where the items went. The id comparison further down shows that none was
        // lost, doubled or moved out of order.
        EXPECT_EQ(GroupSizes(r), c.sizes);
        EXPECT_EQ(r.InventorySize, c.items);
        EXPECT_EQ(Uids(r.GetInventory()), Uids(items)) << "every item once, in order, nothing else";
        // The warning appears once when the items exceed the maximum, as with 23 against 20.
        // Exactly 100 items for 100 slots stay silent.
        EXPECT_EQ(log->Count(Logger::VerboseTypes::Warning, "more than its"), c.items > c.maxSlots ? 1 : 0);
    }
}

// With no group to write to, the split has to give up before it touches anything. The size stays 0
// because the two old items were put into the group directly, without the setter that counts them.
TEST_F(InventoryRecord, GroupCountBelowOneStoresNothingAndSaysSo)
{
    Game().StorageGroupsCount = 0;
    InventorySaveData r;
    r.Sto0 = Items(2);
    VelkoCore::testing::ScopedRecording log;
    r.SetStorage(Items(3, 10));
    EXPECT_EQ(r.StorageSize, 0);
    EXPECT_EQ(Uids(*r.Sto0), (std::vector<std::int32_t>{1, 2})) << "the stored items stay";
    EXPECT_EQ(log->Count(Logger::VerboseTypes::Error, "group count"), 1);
}

TEST_F(InventoryRecord, AddRemoveFindAndLocate)
{
    Game().MaxInventorySlots = 20;
    Game().InventoryGroupsCount = 10;
    InventorySaveData r;
    r.EquippedItems.emplace();
    (*r.EquippedItems)[ItemTypes::Helmet] = MakeItem(1);
    ItemList inventory;
    // The add changes the caller's working list, and the true asks for that list to be written
    // into the record as well. Both lists start empty here, matching the record.
    r.AddItemToInventory(inventory, true, {MakeItem(2), MakeItem(3)});
    ItemList storage;
    r.AddItemToStorage(storage, true, {MakeItem(4)});
    // All items are listed as worn, then inventory, then storage.
    EXPECT_EQ(Uids(r.GetAllItems()), (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(r.GetItemLocation(MakeItem(1)), InventoryItemLocation::Equipped);
    EXPECT_EQ(r.GetItemLocation(MakeItem(3)), InventoryItemLocation::Inventory);
    EXPECT_EQ(r.GetItemLocation(MakeItem(4)), InventoryItemLocation::Storage);
    EXPECT_EQ(r.GetItemLocation(MakeItem(9)), InventoryItemLocation::Unknown);
    EXPECT_FALSE(r.FindItem(MakeItem(9)));
    ASSERT_TRUE(r.FindItemByInstanceId(3));
    EXPECT_EQ(r.FindItemByInstanceId(3)->UniqueInstanceId, 3);
    EXPECT_FALSE(r.FindItemByInstanceId(42));

    EXPECT_FALSE(r.RemoveItemFromInventory(inventory, true, {MakeItem(9)}));
    // One owned item among those named is enough for success, and the absent 9 is passed over.
    // Naming only absent items, as above, returns false.
    EXPECT_TRUE(r.RemoveItemFromInventory(inventory, true, {MakeItem(2), MakeItem(9)}));
    EXPECT_EQ(Uids(r.GetInventory()), (std::vector<std::int32_t>{3}));
    // The result tells that the working list lost the item, even though nothing is written back.
    EXPECT_TRUE(r.RemoveItemFromStorage(storage, false, {MakeItem(4)}));
    EXPECT_EQ(r.GetStorage().size(), 1u) << "without save only the working list changes";
}

TEST_F(InventoryRecord, SortRules)
{
    auto item = [](std::int32_t uid, std::int32_t itemId, Rarities rarity, bool isNew, std::int64_t obtained) {
        ItemData i = MakeItem(uid, itemId);
        i.Rarity = rarity;
        i.IsNew = isNew;
        i.ObtainedAt = engine::DateTime(obtained);
        return i;
    };
    // Two helmets and two bodies, two of each rarity, with a single new item and mixed times. The
    // keys give different orders, so sorting by the wrong one would show.
    const ItemList items = {item(1, 2, Rarities::Common, true, 10), item(2, 1, Rarities::Epic, false, 30),
        item(3, 1, Rarities::Common, false, 20), item(4, 2, Rarities::Epic, false, 5)};
    struct Case {
        InventorySortType type;
        std::vector<std::int32_t> order;
        bool changed;
    };
    // Sorting by rarity does not leave equals in list order: item 3 comes before item 1, though
    // both are common and 1 stood first. An unknown sort type such as 99 acts like None, keeps the
    // order and reports no change.
    const Case cases[] = {
        {InventorySortType::New, {4, 3, 2, 1}, true},
        {InventorySortType::Rarity, {2, 4, 3, 1}, true},
        {InventorySortType::ItemType, {2, 3, 1, 4}, true},  // helmets (id 1) before bodies (id 2), stable
        {InventorySortType::None, {1, 2, 3, 4}, false},
        {static_cast<InventorySortType>(99), {1, 2, 3, 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        ItemList sorted;
        EXPECT_EQ(InventorySaveData::SortItems(c.type, items, sorted), c.changed);
        EXPECT_EQ(Uids(sorted), c.order);
    }
    ItemList sorted;
    // The result tells whether the order changed, not whether a sort was asked for.
    const ItemList settled = {item(1, 1, Rarities::Epic, false, 0), item(2, 1, Rarities::Common, false, 0)};
    EXPECT_FALSE(InventorySaveData::SortItems(InventorySortType::Rarity, settled, sorted)) << "already in order";
}

TEST_F(InventoryRecord, EquipMovesItemsBetweenSlotAndList)
{
    Game().MaxInventorySlots = 20;
    Game().InventoryGroupsCount = 10;
    // Two storage slots hold exactly the two items stored below, so the first swap has to work
    // without a free slot.
    Game().MaxStorageSlots = 2;
    Game().StorageGroupsCount = 2;

    InventorySaveData r;
    r.EquippedItems.emplace();
    r.SetStorage({MakeItem(1), MakeItem(2)});  // storage full
    (*r.EquippedItems)[ItemTypes::Helmet] = MakeItem(5);

    // From a full storage into an occupied slot: the two swap places.
    EXPECT_TRUE(r.TryEquipItem(MakeItem(1)));
    EXPECT_EQ((*r.EquippedItems)[ItemTypes::Helmet]->UniqueInstanceId, 1);
    // Item 1 has left its place, and the replaced helmet 5 stands at the end instead of taking
    // over that place.
    EXPECT_EQ(Uids(r.GetStorage()), (std::vector<std::int32_t>{2, 5}));

    // Into an empty slot: the item leaves the inventory.
    r.SetInventory({MakeItem(7, 2)});
    // Template 2 is a body, and this decides the slot. Nothing was worn there, so nothing goes
    // back to the inventory.
    EXPECT_TRUE(r.TryEquipItem(MakeItem(7, 2)));
    EXPECT_EQ((*r.EquippedItems)[ItemTypes::Body]->UniqueInstanceId, 7);
    EXPECT_TRUE(r.GetInventory().empty());

    // The equipped item again, an unknown item, and an item without template.
    EXPECT_FALSE(r.TryEquipItem(MakeItem(1)));
    EXPECT_FALSE(r.TryEquipItem(MakeItem(40)));
    EXPECT_FALSE(r.TryEquipItem(MakeItem(41, 999)));
    // None of the three refusals may move or drop an item: 1 and 7 are worn, 2 and 5 are stored.
    EXPECT_EQ(Uids(r.GetAllItems()), (std::vector<std::int32_t>{1, 7, 2, 5}));
}

TEST_F(InventoryRecord, NewAccountGetsSlotsDefaultEquipmentAndLoadouts)
{
    Game().StartingInventorySlots = 12;
    Game().StartingStorageSlots = 3;
    Game().StartingLoadouts = 3;
    // The default items carry the instance id 0, so usable ids have to be given when they are
    // copied into the account.
    Game().DefaultEquippedItems[ItemTypes::Helmet] = std::make_shared<ItemData>(MakeItem(0, 1));
    Game().DefaultEquippedItems[ItemTypes::Body] = std::make_shared<ItemData>(MakeItem(0, 2));
    Game().DefaultInventory = {std::make_shared<ItemData>(MakeItem(0, 1)), std::make_shared<ItemData>(MakeItem(0, 2))};
    // Every draw gives the same id: the record must still get distinct ids.
    PlayerDataHooks hooks;
    // A constant draw is the hardest case for the id rule. If the drawn 77 were used as it is,
    // four items would share one id.
    hooks.UniqueItemInstanceId = [](const InventorySaveData&) { return 77; };
    ScopedPlayerDataHooks scoped(std::move(hooks));

    auto table = std::make_shared<InventoryDB>();
    // No text was set, so this takes the path of a new account instead of parsing stored content.
    table->Cache();
    std::shared_ptr<InventorySaveData> r = table->GetData(true);
    ASSERT_TRUE(r);
    // The new record exists only in memory until it is saved, so it has to be marked.
    EXPECT_TRUE(table->GetDirty());
    EXPECT_EQ(r->MaxSlots, InventoryDB::DefaultSlot);
    EXPECT_EQ(r->InventorySlotsUnlocked, 12);
    EXPECT_EQ(r->StorageSlotsUnlocked, 3);
    ASSERT_EQ(r->EquippedItems->size(), 2u);
    const std::int32_t helmet = (*r->EquippedItems)[ItemTypes::Helmet]->UniqueInstanceId;
    const std::int32_t body = (*r->EquippedItems)[ItemTypes::Body]->UniqueInstanceId;
    EXPECT_NE(helmet, body) << "default equipment ids are unique";
    EXPECT_NE(helmet, 0);
    ASSERT_EQ(r->CharacterLoadouts->size(), 3u);
    // Set names count from 1 while the list counts from 0, so the third entry is "Set 3".
    EXPECT_EQ((*r->CharacterLoadouts)[2]["ln"], "Set 3");
    // Every storage group must exist, even when empty, in a fresh record.
    for (int g = 0; g < InventorySaveData::StorageGroups; ++g) EXPECT_TRUE(r->StorageGroup(g));

    // Default inventory is added only in this later step, while the default equipment is already
    // there after Cache.
    table->AllDataLoaded();
    const ItemList inventory = r->GetInventory();
    ASSERT_EQ(inventory.size(), 2u) << "the default inventory is added to an empty one";
    // The set starts with the two worn ids, and each insert fails on a repeat. This proves that
    // all four ids differ across both places, not just within the bag.
    std::set<std::int32_t> ids = {helmet, body};
    for (const ItemData& item : inventory) EXPECT_TRUE(ids.insert(item.UniqueInstanceId).second);
    EXPECT_EQ(r->EquippedItems->size(), 2u) << "no default item was taken for a duplicate";
}

// Each case loads stored content, runs the repairs once and compares all three places. The
// settings give inventory groups of two items, so the three items of the second case end up as two
// in group 0 and one in group 1.
TEST_F(InventoryRecord, AfterLoadRepairs)
{
    Game().MaxInventorySlots = 20;
    Game().InventoryGroupsCount = 10;
    Game().MaxStorageSlots = 20;
    Game().StorageGroupsCount = 20;
    // The level cap applies to items obtained in this range. The default date used below is in
    // 2022 and falls outside it, so a case is capped only if it asks for an older date.
    auto range = std::make_shared<DateTimeRange>();
    range->SetTimeStart(engine::DateTime(2020, 1, 1, engine::DateTimeKind::Utc));
    range->SetTimeEnd(engine::DateTime(2021, 1, 1, engine::DateTimeKind::Utc));
    range->WithYear = true;
    Game().DeleteItemsBeforeDate = range;

    auto stored = [](std::int32_t uid, std::int32_t level = 10, const char* obtained = "2022-06-01T00:00:00Z") {
        return Json{{"uid", uid}, {"item_id", 1}, {"ilvl", level}, {"obt", obtained}};
    };
    struct Case {
        const char* name;
        Json content;
        std::vector<std::int32_t> inventory, storage, equipped;
        // A null text means that the log is not checked, not that it has to be empty.
        const char* logged;
        std::function<void(InventorySaveData&)> check;
    };
    // For duplicates the place decides: a worn item wins over the inventory, and the inventory
    // over the storage. The stored copy of item 5 is removed although its level 20 is higher than
    // the other's 10. The "nisc" mark says that the old lists were already moved, and without it
    // the content of the first case is read from the old lists.
    const Case cases[] = {
        {"old lists move into the groups once", {{"Inventory", {stored(1), stored(2)}}, {"Storage", {stored(3)}}},
            {1, 2}, {3}, {}, nullptr,
            [](InventorySaveData& r) {
                EXPECT_TRUE(r.NewInventoryStorageConversion);
                EXPECT_TRUE(r.OldInventory_DO_NOT_USE->empty());
                EXPECT_TRUE(r.OldStorage_DO_NOT_USE->empty());
            }},
        {"converted groups are split again by the settings", {{"nisc", true}, {"inv9", {stored(1), stored(2), stored(3)}}},
            {1, 2, 3}, {}, {}, nullptr,
            [](InventorySaveData& r) {
                EXPECT_EQ(r.Inv0->size(), 2u);
                EXPECT_EQ(r.Inv1->size(), 1u);
                EXPECT_TRUE(r.Inv9->empty());
            }},
        {"empty old-list items are dropped", {{"Inventory", {stored(1), Json{{"uid", 2}, {"item_id", 0}}}}}, {1}, {},
            {}, nullptr, nullptr},
        {"the later duplicate (storage) is removed", {{"nisc", true}, {"inv0", {stored(5)}}, {"sto0", {stored(5, 20)}}},
            {5}, {}, {}, "Removed duplicate item from Storage", nullptr},
        {"a duplicate of an equipped item leaves the inventory",
            {{"nisc", true}, {"EquippedItems", {{"Helmet", stored(6)}}}, {"inv0", {stored(6), stored(7)}}}, {7}, {},
            {6}, "Removed duplicate item from Inventory", nullptr},
        {"empty equipment slots are dropped",
            {{"nisc", true}, {"EquippedItems", {{"Helmet", {{"uid", 8}, {"item_id", 0}}}}}, {"inv0", {stored(9)}}},
            {9}, {}, {}, nullptr, nullptr},
        {"old high-level items are capped, others keep their level",
            {{"nisc", true}, {"inv0", {stored(10, 170, "2020-06-01T00:00:00Z"), stored(11, 170)}}}, {10, 11}, {}, {},
            nullptr,
            [](InventorySaveData& r) {
                EXPECT_EQ((*r.Inv0)[0].ItemLevel, InventoryDB::CappedItemLevel);
                EXPECT_EQ((*r.Inv0)[1].ItemLevel, 170);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VelkoCore::testing::ScopedRecording log;
        std::shared_ptr<InventoryDB> table = Loaded(c.content);
        // The repairs and the reads below need a parsed record, so a case whose content does not
        // parse stops the test here.
        ASSERT_TRUE(table->Cached);
        table->AllDataLoaded();
        InventorySaveData& r = *table->Cached;
        EXPECT_EQ(Uids(r.GetInventory()), c.inventory);
        EXPECT_EQ(Uids(r.GetStorage()), c.storage);
        std::vector<std::int32_t> equipped;
        // The list stays empty for a dropped slot, so an equipment entry without an item would
        // show up as an extra id.
        for (const auto& [slot, item] : *r.EquippedItems) equipped.push_back(item->UniqueInstanceId);
        EXPECT_EQ(equipped, c.equipped);
        if (c.logged) {
            EXPECT_EQ(log->Count(Logger::VerboseTypes::Default, c.logged), 1);
        }
        if (c.check) c.check(r);
        // This holds for every case, including the one that only splits the groups again.
        EXPECT_TRUE(table->GetDirty()) << "a repaired record is saved";
    }
}

// Loading must settle: if a repaired and written record were changed again on the next load, each
// load would lead to another save.
TEST_F(InventoryRecord, SettledRecordStaysCleanAndBrokenTextGivesNoRecord)
{
    auto first = std::make_shared<InventoryDB>();
    first->Cache();
    first->AllDataLoaded();
    // The text is taken after the repairs, so it is the form that the second table has to accept
    // as it is.
    const std::string settled = InventoryDB::ContentJson(first->Cached);
    std::shared_ptr<InventoryDB> again = Loaded(Json::parse(settled));
    again->AllDataLoaded();
    EXPECT_FALSE(again->GetDirty()) << settled;

    InventoryDB broken;
    // The text is valid JSON, but a number stands where a list belongs, so it fails on the type
    // and not on the syntax.
    broken.Data = R"({"inv0": 5})";
    VelkoCore::testing::ScopedRecording log;
    EXPECT_EQ(broken.GetData(false), nullptr);
    EXPECT_EQ(log->Count(Logger::VerboseTypes::Error, R"({"inv0": 5})"), 1) << "the data text is logged";
    broken.AllDataLoaded();  // no record: nothing runs
    // Unreadable content is not treated as a new account: no default record takes its place.
    EXPECT_FALSE(broken.Cached);
}

TEST_F(InventoryRecord, EquippedItemsKeepTheirWireForm)
{
    InventorySaveData r;
    // The slot map is optional and starts out absent, so it has to be created before a slot is
    // set.
    r.EquippedItems.emplace();
    (*r.EquippedItems)[ItemTypes::Body] = MakeItem(3, 2);
    const Json tree = Json::parse(InventoryDB::ContentJson(std::make_shared<InventorySaveData>(r)));
    ASSERT_TRUE(tree.contains("EquippedItems")) << tree.dump();
    // Slots are written under their names and not as numbers, so the stored text does not depend
    // on the order of the enum.
    ASSERT_TRUE(tree["EquippedItems"].contains("Body")) << tree.dump();
    // Only the filled slot is written. Empty ones leave no key behind.
    EXPECT_EQ(tree["EquippedItems"].size(), 1u);
    EXPECT_EQ(tree["EquippedItems"]["Body"]["uid"], 3);
    const std::shared_ptr<InventorySaveData> back = InventoryDB::Parse(tree.dump());
    ASSERT_TRUE(back && back->EquippedItems);
    // The lookup with at throws if the slot is missing. The index operator would insert an empty
    // one and hide the reason.
    EXPECT_EQ(back->EquippedItems->at(ItemTypes::Body), MakeItem(3, 2)) << "reads back equal";
}

}  // namespace
}  // namespace Valdrenn::testing
