// The player's inventory and storage operations over small records: room,
// sort order, item events, locking, the dirty flag and equipping the best
// gear.


#include "playerdata/UserDataDB.h"
#include "playerdata/tests/RecordRulesFixture.h"

#include <algorithm>
#include <functional>
#include <string>

namespace Valdrenn::testing {
namespace {

// Item events are written as short texts into one shared list, so a test can compare their order
// across all four events as well as their number. Tests fill the record directly, run one
// operation and then check its result, the lists, the events and the dirty flag.
class InventoryOperations : public RecordRulesFixture {
protected:
    void SetUp() override
    {
        RecordRulesFixture::SetUp();
        subscriptions.push_back(Save().InventoryItemAddedEvent.Subscribe(
            [this](InventorySaveData&, ItemData& item) { events.push_back("inv+" + std::to_string(item.UniqueInstanceId)); }));
        subscriptions.push_back(Save().InventoryItemRemovedEvent.Subscribe(
            [this](InventorySaveData&, ItemData& item) { events.push_back("inv-" + std::to_string(item.UniqueInstanceId)); }));
        // The number after the @ is the storage count the listener sees in the record. Adding item
        // 2 to a storage of one item gives "sto+2@1", not "@2".
        subscriptions.push_back(Save().StorageItemAddedEvent.Subscribe([this](InventorySaveData& r, ItemData& item) {
            // Storage listeners hear before the bag is re-sorted and written.
            events.push_back("sto+" + std::to_string(item.UniqueInstanceId) + "@" + std::to_string(r.GetStorage().size()));
        }));
        subscriptions.push_back(Save().StorageItemRemovedEvent.Subscribe(
            [this](InventorySaveData&, ItemData& item) { events.push_back("sto-" + std::to_string(item.UniqueInstanceId)); }));
    }

    void TearDown() override
    {
        subscriptions.clear();  // before the events' owner goes
        RecordRulesFixture::TearDown();
    }

    // Tables are cleaned last, so that a dirty flag seen later comes from the operation under
    // test. Worn items are left alone here and have to be set separately.
    void Fill(const ItemList& inv, const ItemList& sto = {})
    {
        inventory->SetInventory(inv);
        inventory->SetStorage(sto);
        CleanTables();
    }

    std::vector<std::string> events;
    // The handles are kept for the whole test, because clearing them is what ends the listening.
    std::vector<engine::EventSubscription> subscriptions;
};

// The rows rely on three unlocked inventory slots and two storage slots: a third item is still
// accepted by the inventory, a third one in the storage is refused.
TEST_F(InventoryOperations, AddAndRemoveFollowRoomAndMarkTheTable)
{
    struct Case {
        const char* name;
        ItemList inventory;
        ItemList storage;
        std::function<bool(PlayerSaveData&)> op;
        bool result;
        std::vector<std::int32_t> inventoryAfter;
        std::vector<std::int32_t> storageAfter;
        std::vector<std::string> events;
        bool dirty;
    };
    const ItemData a = MakeItem(1), b = MakeItem(2), c = MakeItem(3), d = MakeItem(4);
    // Removing several items succeeds when at least one was owned. Asking for 3, 4 and 1 from a
    // bag of 1, 2 and 3 leaves 2, and the events follow the order of the request: "inv-3", then
    // "inv-1".
    const std::vector<Case> cases = {
        {"add with room", {a}, {}, [&](PlayerSaveData& s) { return s.InventoryAddItem(b); }, true, {1, 2}, {}, {"inv+2"}, true},
        {"add to a full inventory", {a, b, c}, {}, [&](PlayerSaveData& s) { return s.InventoryAddItem(d); }, false,
            {1, 2, 3}, {}, {}, false},
        {"remove an owned item", {a, b}, {}, [&](PlayerSaveData& s) { return s.InventoryRemoveItem(a); }, true, {2}, {},
            {"inv-1"}, true},
        {"remove an absent item", {a}, {}, [&](PlayerSaveData& s) { return s.InventoryRemoveItem(b); }, false, {1}, {},
            {}, false},
        {"remove several, one absent", {a, b, c}, {}, [&](PlayerSaveData& s) { return s.InventoryRemoveItems({c, d, a}); },
            true, {2}, {}, {"inv-3", "inv-1"}, true},
        {"remove several, none owned", {a}, {}, [&](PlayerSaveData& s) { return s.InventoryRemoveItems({c, d}); }, false,
            {1}, {}, {}, false},
        {"store with room", {}, {a}, [&](PlayerSaveData& s) { return s.StorageAddItem(b); }, true, {}, {1, 2},
            {"sto+2@1"}, true},
        {"store into a full storage", {}, {a, b}, [&](PlayerSaveData& s) { return s.StorageAddItem(c); }, false, {},
            {1, 2}, {}, false},
        {"take from storage", {}, {a, b}, [&](PlayerSaveData& s) { return s.StorageRemoveItem(b); }, true, {}, {1},
            {"sto-2"}, true},
        {"take an item the storage lacks", {a}, {b}, [&](PlayerSaveData& s) { return s.StorageRemoveItem(a); }, false,
            {1}, {2}, {}, false},
    };
    // The loop's c hides the item c only inside this loop. The operations captured the items by
    // reference when the table was built, so they still use the outer ones.
    for (const Case& c : cases) {
        Fill(c.inventory, c.storage);
        // Clearing after the fill keeps anything announced during preparation out of the
        // comparison.
        events.clear();
        EXPECT_EQ(c.op(Save()), c.result) << c.name;
        EXPECT_EQ(Uids(inventory->GetInventory()), c.inventoryAfter) << c.name;
        EXPECT_EQ(Uids(inventory->GetStorage()), c.storageAfter) << c.name;
        EXPECT_EQ(events, c.events) << c.name;
        // In every row the flag equals the result: a refused operation must not cause a save.
        EXPECT_EQ(inventoryTable->GetDirty(), c.dirty) << c.name;
    }
}

// Adding a list marks the table even when a record is passed, unlike the single add, which leaves
// it clean for a passed record. The record passed here is the current one.
TEST_F(InventoryOperations, AddItemsAddsWhatFitsAndStaysDirtyWithAPassedRecord)
{
    inventory->InventorySlotsUnlocked = 2;
    CleanTables();
    // Five items, room for two: the first two are added, the rest dropped.
    EXPECT_TRUE(Save().InventoryAddItems({MakeItem(1), MakeItem(2), MakeItem(3), MakeItem(4), MakeItem(5)}, inventory.get()));
    EXPECT_EQ(Uids(inventory->GetInventory()), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(events, (std::vector<std::string>{"inv+1", "inv+2"}));
    EXPECT_TRUE(inventoryTable->GetDirty()) << "marked dirty even with a passed record";

    // Nothing fits and the order stays: no change.
    CleanTables();
    // Both slots were taken by the call above, so item 6 finds no room.
    EXPECT_FALSE(Save().InventoryAddItems({MakeItem(6)}));
    EXPECT_FALSE(inventoryTable->GetDirty());
}

// The result means "the bag changed", not "items were added". An empty list can therefore still
// return true if the sort moves something.
TEST_F(InventoryOperations, AddItemsWithNothingToAddReportsOnlyAReorder)
{
    inventory->InventorySortType = static_cast<std::int32_t>(InventorySortType::ItemLevel);
    // The fill stores the list as given, so levels 5 and 9 stay in the wrong order until the add
    // sorts them.
    Fill({MakeItem(1, 1, 5), MakeItem(2, 1, 9)});
    EXPECT_TRUE(Save().InventoryAddItems({})) << "the re-sort moved the higher level first";
    EXPECT_EQ(Uids(inventory->GetInventory()), (std::vector<std::int32_t>{2, 1}));
    EXPECT_TRUE(inventoryTable->GetDirty());

    CleanTables();
    EXPECT_FALSE(Save().InventoryAddItems({})) << "already in order";
    EXPECT_FALSE(inventoryTable->GetDirty());
}

TEST_F(InventoryOperations, AddKeepsTheBagSorted)
{
    inventory->InventorySortType = static_cast<std::int32_t>(InventorySortType::ItemLevel);
    Fill({MakeItem(1, 1, 20), MakeItem(2, 1, 5)});
    // Level 12 belongs between 20 and 5, so item 3 lands in the middle instead of at the end.
    EXPECT_TRUE(Save().InventoryAddItem(MakeItem(3, 1, 12)));
    EXPECT_EQ(Uids(inventory->GetInventory()), (std::vector<std::int32_t>{1, 3, 2}));
}

TEST_F(InventoryOperations, APassedRecordLeavesTheTableClean)
{
    // This is a copy, so changes to it must not show up in the current record.
    InventorySaveData other = *inventory;
    EXPECT_TRUE(Save().InventoryAddItem(MakeItem(9), &other));
    EXPECT_TRUE(Save().StorageAddItem(MakeItem(8), &other));
    EXPECT_EQ(Uids(other.GetInventory()), (std::vector<std::int32_t>{9}));
    EXPECT_TRUE(inventory->GetInventory().empty()) << "only the passed record changed";
    EXPECT_FALSE(inventoryTable->GetDirty());
}

TEST_F(InventoryOperations, EveryOperationRefusesWithoutARecord)
{
    // With no current record every query and change has to answer false.
    Save().Inventory().SetCurrentData(nullptr);
    const ItemData item = MakeItem(1);
    EXPECT_FALSE(Save().HasInventorySpace());
    EXPECT_FALSE(Save().HasStorageSpace());
    EXPECT_FALSE(Save().InventoryAddItem(item));
    EXPECT_FALSE(Save().InventoryAddItems({item}));
    EXPECT_FALSE(Save().InventoryRemoveItem(item));
    EXPECT_FALSE(Save().InventoryRemoveItems({item}));
    EXPECT_FALSE(Save().StorageAddItem(item));
    EXPECT_FALSE(Save().StorageRemoveItem(item));
    EXPECT_FALSE(Save().InventoryLockItem(item, true));
    EXPECT_FALSE(Save().HasItemToOptimize());
    // This call returns nothing, so the checks are that it comes back and that no event was
    // raised.
    Save().OptimizeItems();
    EXPECT_TRUE(events.empty());
}

TEST_F(InventoryOperations, SpaceFollowsTheUnlockedSlots)
{
    // Two items sit on each side: that leaves one of the three inventory slots free but fills both
    // storage slots.
    Fill({MakeItem(1), MakeItem(2)}, {MakeItem(3), MakeItem(4)});
    EXPECT_TRUE(Save().HasInventorySpace());
    EXPECT_FALSE(Save().HasStorageSpace());
}

TEST_F(InventoryOperations, LockingFindsTheItemWhereverItIs)
{
    (*inventory->EquippedItems)[ItemTypes::Body] = MakeItem(1, 2);
    Fill({MakeItem(2)}, {MakeItem(3)});
    struct Case {
        ItemData item;
        bool owned;
    };
    // The items are built afresh, so the lookup has to match by value and not by address. Cleaning
    // before each one ties the dirty flag to that single call, and the unowned item 4 must leave
    // it clear.
    for (const Case& c : {Case{MakeItem(1, 2), true}, Case{MakeItem(2), true}, Case{MakeItem(3), true}, Case{MakeItem(4), false}}) {
        CleanTables();
        EXPECT_EQ(Save().InventoryLockItem(c.item, true), c.owned) << c.item.UniqueInstanceId;
        EXPECT_EQ(inventoryTable->GetDirty(), c.owned) << c.item.UniqueInstanceId;
    }
    EXPECT_TRUE((*inventory->EquippedItems)[ItemTypes::Body]->IsLocked);
    EXPECT_TRUE(inventory->GetInventory()[0].IsLocked);
    EXPECT_TRUE(inventory->GetStorage()[0].IsLocked);

    // Unlocking takes the item as last read (locked).
    ItemData locked = inventory->GetStorage()[0];
    EXPECT_TRUE(Save().InventoryLockItem(locked, false));
    EXPECT_FALSE(inventory->GetStorage()[0].IsLocked);
}

TEST_F(InventoryOperations, OptimizeEquipsTheBestOfEverySlot)
{
    // Helmet worn at level 10, a better one in the full inventory; the body
    // slot is empty and a body waits in the storage.
    (*inventory->EquippedItems)[ItemTypes::Helmet] = MakeItem(5, 1, 10);
    // The helmets in the bag have levels 30, 3 and 4 against the worn 10, so only item 1 is an
    // improvement. The body in the storage has level 1, which is enough for an empty slot.
    Fill({MakeItem(1, 1, 30), MakeItem(2, 1, 3), MakeItem(3, 1, 4)}, {MakeItem(4, 2, 1)});
    // A bag with a free slot would not test the swap, so the test stops if the slot count ever
    // changes.
    ASSERT_EQ(inventory->GetInventory().size(), static_cast<std::size_t>(inventory->InventorySlotsUnlocked));

    EXPECT_TRUE(Save().HasItemToOptimize());
    Save().OptimizeItems();
    EXPECT_EQ((*inventory->EquippedItems)[ItemTypes::Helmet]->UniqueInstanceId, 1);
    EXPECT_EQ((*inventory->EquippedItems)[ItemTypes::Body]->UniqueInstanceId, 4);
    // The replaced helmet takes the freed place: nothing is lost from a full bag.
    std::vector<std::int32_t> inv = Uids(inventory->GetInventory());
    // Sorting the ids leaves open where in the bag the replaced helmet ends up.
    std::sort(inv.begin(), inv.end());
    EXPECT_EQ(inv, (std::vector<std::int32_t>{2, 3, 5}));
    EXPECT_TRUE(inventory->GetStorage().empty());
    // Two worn and three in the bag make five, the same as one worn, three in the bag and one
    // stored before.
    EXPECT_EQ(inventory->GetAllItems().size(), 5u);
    EXPECT_TRUE(inventoryTable->GetDirty());
    // Once everything is equipped, a second look must find nothing more to improve.
    EXPECT_FALSE(Save().HasItemToOptimize());
}

TEST_F(InventoryOperations, OptimizeKeepsTheWornItemAmongEquals)
{
    (*inventory->EquippedItems)[ItemTypes::Helmet] = MakeItem(5, 1, 10);
    Fill({MakeItem(1, 1, 10)});
    // Only a strictly better item counts. If an equal level were enough, two helmets of level 10
    // could replace each other on every call and each time mark the table for saving.
    EXPECT_FALSE(Save().HasItemToOptimize());
    Save().OptimizeItems();
    EXPECT_EQ((*inventory->EquippedItems)[ItemTypes::Helmet]->UniqueInstanceId, 5);
    EXPECT_FALSE(inventoryTable->GetDirty());
}


TEST_F(InventoryOperations, EquippingFromAnOverfullBagLosesNothing)
{
    // The storage holds more than its unlocked slots (kept from an older
    // record): the worn item still finds its place in the swap.
    (*inventory->EquippedItems)[ItemTypes::Helmet] = MakeItem(9, 1, 5);
    Fill({}, {MakeItem(1, 1, 30), MakeItem(2), MakeItem(3)});
    // Three items lie in a storage with two unlocked slots. Without this excess the test would not
    // show that the swap ignores the slot limit.
    ASSERT_GT(inventory->GetStorage().size(), static_cast<std::size_t>(inventory->StorageSlotsUnlocked));
    EXPECT_TRUE(inventory->TryEquipItem(MakeItem(1, 1, 30)));
    EXPECT_EQ((*inventory->EquippedItems)[ItemTypes::Helmet]->UniqueInstanceId, 1);
    std::vector<std::int32_t> storage = Uids(inventory->GetStorage());
    std::sort(storage.begin(), storage.end());
    EXPECT_EQ(storage, (std::vector<std::int32_t>{2, 3, 9}));
    // The equipped item leaves before the worn one arrives. Equipping through the record itself
    // still reaches the listeners on the save data.
    EXPECT_EQ(events, (std::vector<std::string>{"sto-1", "sto+9@3"})) << "both moves are announced";
}

}  // namespace
}  // namespace Valdrenn::testing
