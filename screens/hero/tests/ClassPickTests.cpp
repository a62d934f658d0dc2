// The first-run class pick over the records: who may pick, the skill lists
// padded and never shortened, fresh instance ids, and the items worn
// before kept (inventory first, the mailbox when it is full).
#include "framework/tests/LoggerTestSupport.h"
#include "items/ItemData.h"
#include "rewards/tests/RewardFixture.h"
#include "screens/hero/ClassPick.h"
#include "screens/hero/SkillLoadoutData.h"

#include <gtest/gtest.h>

#include <set>

namespace Valdrenn::testing {
namespace {

// The fixture prepares a player who may pick a class and a loadout to pick. Tests for refusals
// take one of the conditions away again.
class ClassPickTest : public RewardFixture {
protected:
    void SetUp() override
    {
        RewardFixture::SetUp();
        // The two conditions of a pick: the flag is set and the active skills are exactly four
        // zeros.
        user->RequireAutoSetTalent = true;
        user->SelectedActiveSkills = std::vector<std::int32_t>{0, 0, 0, 0};
        userTable->SaveData(user);
        loadout.Name = "Gunslinger";
        // Both skill lists are shorter than four, so that the padding can be seen.
        loadout.StartingActiveAbilities = {11, 12};
        loadout.StartingPassivesAbilities = {31};
        // The two items differ in item id, 1 and 2, but share the instance id 7. A copy that kept
        // its id would be caught by that number.
        loadout.StartingItemLoadout[ItemTypes::Helmet] = MakeItem(7, 1, 1);
        loadout.StartingItemLoadout[ItemTypes::Body] = MakeItem(7, 2, 1);
        CleanTables();
    }
    // Puts on the same two item ids as the loadout, under instance ids of the caller's choice, so
    // worn and starting items can be told apart by instance id alone. The record is saved before
    // the tables are cleaned, so a test starts from a stored state.
    void Wear(std::int32_t helmetUid, std::int32_t bodyUid)
    {
        (*inventory->EquippedItems)[ItemTypes::Helmet] = MakeItem(helmetUid, 1);
        (*inventory->EquippedItems)[ItemTypes::Body] = MakeItem(bodyUid, 2);
        inventoryTable->SaveData(inventory);
        CleanTables();
    }
    // Asks the table at each call instead of using the fixture's pointer, so tests see the record
    // as it is after the pick.
    std::shared_ptr<InventorySaveData> Inventory() { return inventoryTable->GetData(true); }

    SkillLoadoutData loadout;
};

TEST_F(ClassPickTest, PickIsAllowedOnlyWhileTheRecordAsksForIt)
{
    // The first row is the one that passes. The others each break one thing: the flag is off, one
    // skill is already set, the list has three entries, or there is no list.
    struct Case {
        bool require;
        std::optional<std::vector<std::int32_t>> active;
        bool allowed;
    } cases[] = {
        {true, std::vector<std::int32_t>{0, 0, 0, 0}, true},
        {false, std::vector<std::int32_t>{0, 0, 0, 0}, false},
        {true, std::vector<std::int32_t>{0, 5, 0, 0}, false},
        {true, std::vector<std::int32_t>{0, 0, 0}, false},
        {true, std::nullopt, false},
    };
    for (const Case& c : cases) {
        UserDataSaveData record;
        record.RequireAutoSetTalent = c.require;
        record.SelectedActiveSkills = c.active;
        EXPECT_EQ(ClassPick::PickAllowed(record), c.allowed);
    }
    // A refused pick must leave both tables unmarked, not merely return false.
    user->RequireAutoSetTalent = false;
    EXPECT_FALSE(ClassPick::PickClass(loadout));
    EXPECT_FALSE(userTable->IsDirty);
    EXPECT_FALSE(inventoryTable->IsDirty);
}

TEST_F(ClassPickTest, SkillListsArePaddedToFourAndNeverShortened)
{
    ASSERT_TRUE(ClassPick::PickClass(loadout));
    EXPECT_EQ(*user->SelectedActiveSkills, (std::vector<std::int32_t>{11, 12, 0, 0}));
    EXPECT_EQ(*user->SelectedPassiveSkills, (std::vector<std::int32_t>{31, 0, 0, 0}));
    EXPECT_FALSE(user->RequireAutoSetTalent);
    EXPECT_TRUE(userTable->IsDirty);
    // The first pick has cleared the flag and filled the skills, so either condition now refuses a
    // second one.
    EXPECT_FALSE(ClassPick::PickClass(loadout)) << "the pick happens once";

    // Both conditions are restored by hand to allow another pick. Five skills go in and five come
    // out: four is the least length, not a limit.
    user->RequireAutoSetTalent = true;
    user->SelectedActiveSkills = std::vector<std::int32_t>{0, 0, 0, 0};
    loadout.StartingActiveAbilities = {1, 2, 3, 4, 5};
    ASSERT_TRUE(ClassPick::PickClass(loadout));
    EXPECT_EQ(*user->SelectedActiveSkills, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
}

TEST_F(ClassPickTest, StartingItemsAreFreshCopiesWithNewInstanceIds)
{
    Wear(500, 501);
    ASSERT_TRUE(ClassPick::PickClass(loadout));
    const auto record = Inventory();
    ASSERT_TRUE(record->EquippedItems);
    std::set<std::int32_t> uids;
    for (ItemTypes type : {ItemTypes::Helmet, ItemTypes::Body}) {
        const auto& item = record->EquippedItems->at(type);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->ItemId, loadout.StartingItemLoadout.at(type).ItemId);
        EXPECT_NE(item->UniqueInstanceId, 7) << "the design data's object is never reused";
        uids.insert(item->UniqueInstanceId);
    }
    // Both starting items came with id 7, so two different ids show that each copy was numbered by
    // itself.
    EXPECT_EQ(uids.size(), 2u);
    // The new ids must also differ from those of the items worn before, which the player still
    // keeps.
    EXPECT_EQ(uids.count(500) + uids.count(501), 0u);
    EXPECT_EQ(loadout.StartingItemLoadout.at(ItemTypes::Body).UniqueInstanceId, 7);
}

TEST_F(ClassPickTest, ItemsWornBeforeMoveIntoTheInventory)
{
    FillInventory(3);
    Wear(500, 501);
    ASSERT_TRUE(ClassPick::PickClass(loadout));
    const auto bag = Uids(Inventory()->GetInventory());
    // Compared as sets, since the order in the bag does not matter. The equality also means that
    // the starting items do not end up in the bag as well.
    EXPECT_EQ(std::set<std::int32_t>(bag.begin(), bag.end()), (std::set<std::int32_t>{500, 501}));
    EXPECT_TRUE(Mails().empty());
}

TEST_F(ClassPickTest, ItemsThatDoNotFitGoToTheMailbox)
{
    FillInventory(1);
    Wear(500, 501);
    ASSERT_TRUE(ClassPick::PickClass(loadout));
    const auto bag = Uids(Inventory()->GetInventory());
    // Counts the two worn items by instance id, so anything else in the bag is left out.
    const std::size_t inBag = std::count(bag.begin(), bag.end(), 500) + std::count(bag.begin(), bag.end(), 501);
    const auto mails = Mails();
    ASSERT_EQ(mails.size(), 1u) << "what does not fit is mailed, not lost";
    // Bag and mail together must hold two items, whichever of them was mailed. With one in the
    // bag, the mail has to carry exactly one, so nothing is lost or doubled.
    EXPECT_EQ(inBag + mails[0].Content.size(), 2u);
    EXPECT_EQ(mails[0].EntryName.value_or(""), "Previous equipment");
}

TEST_F(ClassPickTest, ClassButtonsSkipALoadoutOfAnUnknownWeaponType)
{
    // Four loadouts give two buttons. None gets no button, 16 is skipped with an error, and Sniper
    // keeps its button although its loadout is empty.
    std::map<WeaponTypes, SkillLoadoutData> loadouts;
    loadouts[WeaponTypes::None] = loadout;
    loadouts[WeaponTypes::Pistol] = loadout;
    loadouts[WeaponTypes::Sniper] = SkillLoadoutData{};
    loadouts[static_cast<WeaponTypes>(16)] = loadout;
    // Recording has to start before ClassButtons runs, as the error is logged during that call.
    VelkoCore::testing::ScopedRecording log;
    const auto buttons = ClassPick::ClassButtons(loadouts);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].Weapon, WeaponTypes::Pistol);
    // The item id of the loadout's Body item, not its instance id 7.
    EXPECT_EQ(buttons[0].BodyItemId, 2);
    EXPECT_EQ(buttons[1].Weapon, WeaponTypes::Sniper);
    EXPECT_EQ(buttons[1].BodyItemId, 0) << "no Body item";
    EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Error,
                  "A starting loadout is keyed by weapon type 16, which has no class button; it is skipped."),
        1);
}

}  // namespace
}  // namespace Valdrenn::testing
