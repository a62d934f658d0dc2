// Item upgrades through the player's data, learned blueprints, the
// worn-item test and fresh instance ids.

#include "playerdata/tests/RecordRulesFixture.h"

#include "abilities/ItemPerkAction.h"
#include "app/gamedata/GameDataRecords.h"
#include "items/Artifact.h"
#include "items/Blueprint.h"
#include "platform/engine/Debug.h"
#include "playerdata/PlayerDataHooks.h"
#include "playerdata/PlayerRulesHooks.h"
#include "playerdata/UserDataDB.h"
#include "progression/quests/QuestManager.h"
#include "progression/quests/QuestObject.h"

#include <deque>
#include <functional>
#include <string>

namespace Valdrenn::testing {
namespace {

// Upgrade operations run against a loaded player's save, and the tests compare what changed on the
// item, what was announced and whether the table became dirty. The subscriptions made in SetUp
// append quest names and item events to two lists, which tests read after an operation. Tests that
// look at a dirty flag call CleanTables() after arranging their data, so a set flag comes from the
// operation under test. The remaining tests call the item's own methods directly and pin down
// clamping, counters and seeds.
class ItemUpgrades : public RecordRulesFixture {
protected:
    void SetUp() override
    {
        RecordRulesFixture::SetUp();
        subscriptions.push_back(QuestManager::MessageSent().Subscribe(
            [this](const QuestObject& message, bool) { quests.push_back(message.KindName()); }));
        subscriptions.push_back(Save().ItemPowerUpEvent.Subscribe([this](ItemData&) { events.push_back("powerup"); }));
        subscriptions.push_back(Save().ItemReforgeEvent.Subscribe([this](ItemData&) { events.push_back("reforge"); }));
        // This cap is what the clamping test runs into. The upgrade table stays at levels 1 and 2,
        // so its results are not cut.
        Game().MaxUpgradePowerLevel = 5;
    }
    void TearDown() override
    {
        // The handlers capture this fixture and write to its lists, so they are dropped before the
        // base teardown begins.
        subscriptions.clear();
        RecordRulesFixture::TearDown();
    }

    std::vector<std::string> quests;
    std::vector<std::string> events;
    std::vector<engine::EventSubscription> subscriptions;
};

TEST_F(ItemUpgrades, EachUpgradeSendsItsQuestStoresOwnedItemsAndRaisesItsEvent)
{
    // The case lambdas capture the artifact and the perk by reference, so both are declared before
    // the table and must live as long as it does.
    Artifact artifact;
    artifact.ArtifactId = 7;
    ItemPerkAction perk;
    perk.ItemPerkId = 3;
    perk.RollValue = 0.5f;
    struct Case {
        const char* name;
        std::function<void(PlayerSaveData&, ItemData&)> op;
        bool owned;
        // Repeats by hand the store flag that the case's lambda passes to the operation. It is not
        // handed over itself, so a changed lambda needs this value changed with it.
        bool updateInventory;
        std::vector<std::string> quests;
        std::vector<std::string> events;
        // Runs on the copy and again on the bag's item. It must be false for a freshly made item,
        // or the preview case could not show that the bag was left alone.
        std::function<bool(const ItemData&)> upgraded;
    };
    const std::vector<Case> cases = {
        {"power-up preview", [](PlayerSaveData& s, ItemData& i) { s.PowerUpItem(&i, 1, false, false); }, true, false, {}, {},
            [](const ItemData& i) { return i.PowerUpItemLevel == 1; }},
        {"power-up of an item not owned", [](PlayerSaveData& s, ItemData& i) { s.PowerUpItem(&i, 1, true, false); }, false,
            true, {"PowerUpItemQuest"}, {"powerup"}, [](const ItemData& i) { return i.PowerUpItemLevel == 1; }},
        {"power-up of an owned item", [](PlayerSaveData& s, ItemData& i) { s.PowerUpItem(&i, 2, true, false); }, true, true,
            {"PowerUpItemQuest"}, {"powerup"}, [](const ItemData& i) { return i.PowerUpItemLevel == 2; }},
        {"artifact", [&](PlayerSaveData& s, ItemData& i) { s.ApplyArtifactItem(&i, &artifact, true); }, true, true,
            {"ApplyArtifactQuest"}, {"powerup"}, [](const ItemData& i) { return i.ArtifactLinkId == 7 && i.AmountApplyArtifact == 1; }},
        {"reforge declined", [](PlayerSaveData& s, ItemData& i) { s.ReforgeItem(&i, false, true); }, true, true,
            {"ReforgeItemQuest"}, {"reforge"}, [](const ItemData& i) { return i.AmountReforged == 1; }},
        {"reperk", [&](PlayerSaveData& s, ItemData& i) { s.ReperkItem(&i, 0, &perk, true); }, true, true,
            {"ReperkItemQuest"}, {"reforge"}, [](const ItemData& i) { return i.AmountReperked == 1 && i.ReperkIndex == 0; }},
    };
    for (const Case& c : cases) {
        ItemData stored = MakeItem(1);
        // One perk slot gives the reperk case a valid index 0. Without it the operation would be
        // refused, as the missing-slot test shows.
        stored.ItemPerks = {ItemData::PerkSlot(9, 0.1f)};
        inventory->SetInventory(c.owned ? ItemList{stored} : ItemList{});
        CleanTables();
        quests.clear();
        events.clear();
        ItemData copy = stored;  // the screens hold copies of the bag's items
        c.op(Save(), copy);
        EXPECT_TRUE(c.upgraded(copy)) << c.name;
        EXPECT_EQ(quests, c.quests) << c.name;
        EXPECT_EQ(events, c.events) << c.name;
        // An upgrade reaches the bag when the item is owned and storing was asked for. The preview
        // is owned but passes false: the copy reaches level 1, while the bag's item stays at 0 and
        // the table stays clean.
        const bool stores = c.owned && c.updateInventory;
        EXPECT_EQ(inventoryTable->GetDirty(), stores) << c.name;
        if (c.owned) {
            // Guards the index below, and also shows that storing replaced the bag's entry instead
            // of adding a second one.
            ASSERT_EQ(inventory->GetInventory().size(), 1u) << c.name;
            EXPECT_EQ(c.upgraded(inventory->GetInventory()[0]), stores) << c.name << ": the bag's item";
        }
    }
}

TEST_F(ItemUpgrades, AnEquippedItemChangedInPlaceIsStored)
{
    (*inventory->EquippedItems)[ItemTypes::Helmet] = MakeItem(4);
    CleanTables();
    // This refers to the stored item itself, unlike the copies in the table above. Comparing the
    // argument with the stored item would find no difference, so the table has to become dirty
    // without relying on one.
    ItemData& worn = *(*inventory->EquippedItems)[ItemTypes::Helmet];
    Save().PowerUpItem(&worn, 1, true, false);
    EXPECT_EQ((*inventory->EquippedItems)[ItemTypes::Helmet]->PowerUpItemLevel, 1);
    EXPECT_TRUE(inventoryTable->GetDirty());
}

TEST_F(ItemUpgrades, PowerUpStaysWithinZeroAndTheMaximum)
{
    struct Case {
        std::int32_t start, amount, expected;
    };
    // With the maximum at 5, 4 + 9 = 13 is cut to 5 and 2 - 7 = -5 is raised to 0. The last case
    // exceeds 32 bits: a sum that wrapped to a negative number would end at 0 instead of 5.
    for (const Case& c : {Case{0, 3, 3}, Case{4, 9, 5}, Case{2, -7, 0}, Case{1, 2147483647, 5}}) {
        ItemData item = MakeItem(1);
        item.PowerUpItemLevel = c.start;
        item.PowerUp(c.amount, false);
        EXPECT_EQ(item.PowerUpItemLevel, c.expected) << c.start << " + " << c.amount;
    }
}

TEST_F(ItemUpgrades, ArtifactsCountRepeatsAndResetOnAnother)
{
    Artifact first, second;
    first.ArtifactId = 1;
    second.ArtifactId = 2;
    ItemData item = MakeItem(1);
    item.ApplyArtifact(first);
    item.ApplyArtifact(first);
    EXPECT_EQ(item.AmountApplyArtifact, 2);
    // A different artifact takes over the link and starts its own count at 1, so the two earlier
    // applications are not carried along.
    item.ApplyArtifact(second);
    EXPECT_EQ(item.ArtifactLinkId, 2);
    EXPECT_EQ(item.AmountApplyArtifact, 1);
}

TEST_F(ItemUpgrades, ReforgeSeedWrapsAndEveryReforgeCounts)
{
    ItemData item = MakeItem(1 << 30);
    item.AmountReforged = 3;
    EXPECT_EQ(item.ReforgeSeed(), 0) << "2^30 x 4 wraps to 0 in 32 bits";
    item.AmountReforged = 2;
    // The seed is the instance id times one more than the reforge count: 2^30 x 3 = 3221225472,
    // which is 0xC0000000 and reads as a negative number in a signed 32-bit integer.
    EXPECT_EQ(item.ReforgeSeed(), static_cast<std::int32_t>(0xC0000000u));
    // The copy is taken before either reforge, so both start from the same id and count and
    // therefore from the same seed.
    ItemData preview = item;
    preview.Reforge(true);
    item.Reforge(true);
    EXPECT_EQ(item.SubStats, preview.SubStats) << "a preview equals the result";
    EXPECT_EQ(item.AmountReforged, 3);
    EXPECT_EQ(item.ReperkIndex, -1);
}

TEST_F(ItemUpgrades, AReperkOfAMissingSlotIsRefused)
{
    // The capture has to exist before the refused call, since the test counts the error that call
    // logs.
    engine::LogCapture log;
    ItemPerkAction perk;
    perk.ItemPerkId = 3;
    ItemData item = MakeItem(1);
    Save().ReperkItem(&item, 2, &perk, true);
    EXPECT_EQ(item.AmountReperked, 0);
    EXPECT_TRUE(quests.empty());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(log.Count(engine::LogType::Error, "perk slot 2 does not exist"), 1);
    Save().PowerUpItem(nullptr, 1, true, true);
    Save().ReforgeItem(nullptr, true, true);
    EXPECT_TRUE(events.empty()) << "a missing item does nothing";
}

TEST_F(ItemUpgrades, BlueprintsStackUpToTheirRarityLimit)
{
    auto craftData = std::make_shared<CraftManagerData>();
    // Only Common gets a limit. Epic is absent from the map, which must mean unlimited and not
    // zero, so its stack may grow from 4 to 5.
    craftData->MaxBlueprintStackByRarity = {{Rarities::Common, 2}};
    manager->InternalUpdate(craftData);
    struct Case {
        const char* name;
        std::int32_t id;
        Rarities rarity;
        std::vector<std::pair<std::int32_t, std::int32_t>> before, after;
        bool dirty;
    };
    const std::vector<Case> cases = {
        {"a first copy", 5, Rarities::Common, {}, {{5, 1}}, true},
        {"below the limit", 5, Rarities::Common, {{5, 1}}, {{5, 2}}, true},
        {"at the limit", 5, Rarities::Common, {{5, 2}}, {{5, 2}}, false},
        {"a rarity without a limit does not block", 6, Rarities::Epic, {{6, 4}}, {{6, 5}}, true},
    };
    for (const Case& c : cases) {
        // Starts each case with a new list, so stacks from the case before do not count towards
        // the limit.
        craft->CraftBlueprintList.emplace();
        for (auto [id, count] : c.before) craft->CraftBlueprintList->emplace_back(id, count);
        CleanTables();
        Blueprint blueprint;
        blueprint.InternalBlueprintId = c.id;
        blueprint.Rarity = c.rarity;
        Save().CraftAddBlueprint(&blueprint);
        std::vector<std::pair<std::int32_t, std::int32_t>> after;
        // The whole list is compared, so a second entry for the same blueprint fails just as a
        // wrong count does.
        for (const auto& pair : *craft->CraftBlueprintList) after.emplace_back(pair.Key, pair.Value);
        EXPECT_EQ(after, c.after) << c.name;
        EXPECT_EQ(craftTable->GetDirty(), c.dirty) << c.name;
    }
}

TEST_F(ItemUpgrades, HasItemEquippedComparesWithTheWornItem)
{
    std::optional<ItemData> worn;
    EXPECT_FALSE(Save().HasItemEquipped(MakeItem(1), worn));
    EXPECT_FALSE(worn.has_value()) << "empty slot";

    (*inventory->EquippedItems)[ItemTypes::Helmet] = MakeItem(1);
    EXPECT_TRUE(Save().HasItemEquipped(MakeItem(1), worn));
    EXPECT_FALSE(Save().HasItemEquipped(MakeItem(2), worn));
    // After the miss for item 2, the output still describes item 1 from the slot, not the item
    // that was asked about.
    ASSERT_TRUE(worn.has_value());
    EXPECT_EQ(worn->UniqueInstanceId, 1);
}

TEST_F(ItemUpgrades, InstanceIdsNeverRepeatAHeldItem)
{
    (*inventory->EquippedItems)[ItemTypes::Helmet] = MakeItem(11);
    inventory->SetInventory({MakeItem(12)});
    inventory->SetStorage({MakeItem(13)});
    // The hook's copies share this queue, so refilling it later also changes what the installed
    // hook hands out. Each script must end with a free id, because reading the front of an empty
    // deque is undefined.
    auto draws = std::make_shared<std::deque<std::int32_t>>(std::deque<std::int32_t>{11, 12, 13, 14});
    PlayerDataHooks hooks;
    hooks.UniqueItemInstanceId = [draws](const InventorySaveData&) {
        const std::int32_t id = draws->front();
        draws->pop_front();
        return id;
    };
    ScopedPlayerDataHooks scoped(hooks);
    EXPECT_EQ(Save().GetUniqueItemInstanceId(), 14) << "worn, bag and storage ids are skipped";

    // A record the table does not hold yet (the load rules' default gear)
    // is checked too.
    Save().Inventory().SetCurrentData(nullptr);
    InventorySaveData loading;
    loading.SetInventory({MakeItem(21)});
    // The first part used up all four draws. Now 21 is rejected because the passed record holds
    // it, and 22 is accepted.
    draws->assign({21, 22});
    EXPECT_EQ(Save().GetUniqueItemInstanceId(&loading), 22);
}

}  // namespace
}  // namespace Valdrenn::testing
