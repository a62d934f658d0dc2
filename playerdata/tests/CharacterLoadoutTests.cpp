// Saved builds: the stored forms (short keys, and the member names earlier
// clients wrote), the loader's starting slots and migration, and the four
// queries against the player's current setup.
#include "playerdata/tests/RecordRulesFixture.h"

#include "playerdata/CharacterLoadouts.h"
#include "playerdata/PlayerDataHooks.h"
#include "platform/serializer/Json.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using Json = engine::serializer::Json;

// The same build in short keys. Slot lists are padded with 0 to four entries, and the spent points
// are a list of Key and Value objects, so their order is part of the data.
const char* kShortForm = R"({"ln":"Farm","ac":[11,12,0,0],"pa":[31,0,0,0],"aru":[5,0,0,0],"pru":[0,0,0,0],"pet":2,
    "ei":{"Helmet":7,"Body":8},"par_att":{"Armor":3},"spta":[],"sput":[{"Key":"n1","Value":2}]})";
// The same contents under the member names. A value changed here must be changed in the other two
// texts as well, because one set of expectations is checked against the three.
const char* kMemberForm = R"({"LoadoutName":"Farm","ActiveAbilities":[11,12,0,0],"PassiveAbilities":[31,0,0,0],
    "ActiveRunes":[5,0,0,0],"PassiveRunes":[0,0,0,0],"SelectedPet":2,"EquippedItems":{"Helmet":7,"Body":8},
    "ParagonAttributes":{"Armor":3},"OldSpentTalents":[],"SpentUtils":[{"Key":"n1","Value":2}]})";
// Short keys and member names side by side in one object. It leaves out the old talent list, which
// the two other texts hold as an empty array.
const char* kMixedForm = R"({"ln":"Farm","ActiveAbilities":[11,12,0,0],"pa":[31,0,0,0],"ActiveRunes":[5,0,0,0],
    "pru":[0,0,0,0],"pet":2,"EquippedItems":{"Helmet":7,"Body":8},"par_att":{"Armor":3},"SpentUtils":[{"Key":"n1","Value":2}]})";

// Reads each form with FromStored and writes it back with ToStored, so a build saved under member
// names comes out under short keys with its contents unchanged.
TEST(CharacterLoadoutForms, EveryStoredFormKeepsItsContents)
{
    for (const char* stored : {kShortForm, kMemberForm, kMixedForm}) {
        const CharacterLoadoutData build = CharacterLoadoutData::FromStored(Json::parse(stored));
        SCOPED_TRACE(stored);
        EXPECT_EQ(build.LoadoutName, std::optional<std::string>("Farm"));
        EXPECT_EQ(build.ActiveAbilities, (std::optional<std::vector<std::int32_t>>{{11, 12, 0, 0}}));
        EXPECT_EQ(build.PassiveAbilities, (std::optional<std::vector<std::int32_t>>{{31, 0, 0, 0}}));
        EXPECT_EQ(build.ActiveRunes, (std::optional<std::vector<std::int32_t>>{{5, 0, 0, 0}}));
        EXPECT_EQ(build.SelectedPet, std::optional<std::int32_t>(2));
        // Stops here if the map is missing, since the next lines dereference it.
        ASSERT_TRUE(build.EquippedItems);
        EXPECT_EQ(build.EquippedItems->at(ItemTypes::Body), 8);
        EXPECT_EQ(build.ParagonAttributes->at(ParagonStatsTypes::Armor), 3);
        ASSERT_TRUE(build.SpentUtils);
        ASSERT_EQ(build.SpentUtils->size(), 1u);
        EXPECT_EQ(build.SpentUtils->front().Key, "n1");
        EXPECT_FALSE(build.IsNull());
        const Json written = build.ToStored();
        // The output must hold the short keys and none of the checked member names. Otherwise a
        // build read from kMemberForm would carry the same list twice.
        for (const char* key : {"ln", "ac", "pa", "aru", "ei", "par_att", "sput", "pet"}) EXPECT_TRUE(written.contains(key)) << key;
        for (const char* key : {"LoadoutName", "ActiveAbilities", "SpentUtils"}) EXPECT_FALSE(written.contains(key)) << key;
    }
    // With both spellings of one member present, the member name is removed and its value dropped,
    // so "Old" does not overwrite "New".
    Json both = Json::parse(R"({"ln":"New","LoadoutName":"Old"})");
    CharacterLoadoutData::NormalizeStoredKeys(both);
    EXPECT_EQ(both, Json::parse(R"({"ln":"New"})")) << "the short key wins";
}

// Loading is lenient about contents but not about shape: long lists and unknown names are
// tolerated, while a value of the wrong kind makes the whole record read as an empty slot.
TEST(CharacterLoadoutForms, SnapshotsOfOtherPlayersReadWhatTheyCan)
{
    const CharacterLoadoutData build = CharacterLoadoutData::FromStored(
        Json::parse(R"({"ac":[1,2,3,4,5,6],"pa":[],"ei":{"Weapon":3,"Helmet":9},"par_att":{"Luck":4,"Health":1},"sput":[]})"));
    EXPECT_EQ(build.ActiveAbilities->size(), 6u) << "lists of any length";
    EXPECT_EQ(build.EquippedItems->size(), 1u) << "item types that are not slots are dropped";
    // Two attributes are stored and one is kept, so an unsupported name costs its own entry and
    // not the rest of the map.
    EXPECT_EQ(build.ParagonAttributes->size(), 1u);
    EXPECT_TRUE(CharacterLoadoutData::FromStored(Json::parse(R"({"ac":"x"})")).IsNull()) << "unreadable: an empty slot";
    // A stored value that is not an object is accepted too and gives an empty slot.
    EXPECT_TRUE(CharacterLoadoutData::FromStored(Json(5)).IsNull());
}

// Gives the player a known setup: items 1 and 2 worn, 3 in the bag, 4 in storage, with skills and
// spent points set. Current() builds the loadout that matches it, and the tests change one side or
// the other.
class CharacterLoadoutQueries : public RecordRulesFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the lines below write through members inherited from
        // it.
        RecordRulesFixture::SetUp();
        Own({MakeItem(3, 1)}, {MakeItem(4, 2)}, {MakeItem(1, 1), MakeItem(2, 2)});
        user->SelectedActiveSkills = std::vector<std::int32_t>{11, 12, 0, 0};
        user->SelectedPassiveSkills = std::vector<std::int32_t>{31, 0, 0, 0};
        talent->SpentUtils = CharacterLoadoutData::SpentList{{"n1", 2}, {"n2", 1}};
    }
    // Replaces the three places an item can be in. The emplace call starts a new worn map, so
    // items from an earlier call do not stay on. Each worn item must have a slot, as the result of
    // SlotOf is dereferenced, and a second item for the same slot would replace the first.
    void Own(std::vector<ItemData> bag, std::vector<ItemData> storage, std::vector<ItemData> worn)
    {
        inventory->SetInventory(bag);
        inventory->SetStorage(storage);
        inventory->EquippedItems.emplace();
        for (const ItemData& item : worn) (*inventory->EquippedItems)[*InventorySaveData::SlotOf(item)] = item;
    }
    // A build saved from the current setup.
    CharacterLoadoutData Current() const
    {
        // Copies the skills and spent points out of the records, which must be set because they
        // are dereferenced. The item ids are written by hand and match what SetUp puts on. Name,
        // pet, skin and paragon points stay unset, which the comparison has to tolerate.
        CharacterLoadoutData build;
        build.ActiveAbilities = *user->SelectedActiveSkills;
        build.PassiveAbilities = *user->SelectedPassiveSkills;
        build.ActiveRunes = std::vector<std::int32_t>{0, 0, 0, 0};
        build.SpentUtils = *talent->SpentUtils;
        build.EquippedItems = std::map<ItemTypes, std::int32_t>{{ItemTypes::Helmet, 1}, {ItemTypes::Body, 2}};
        return build;
    }
};

// A default record counts as null and equals no setup, yet asking for its items falls back to what
// the player wears, here the items 1 and 2.
TEST_F(CharacterLoadoutQueries, ANewRecordIsAnEmptySlot)
{
    const CharacterLoadoutData build;
    EXPECT_TRUE(build.IsNull());
    EXPECT_FALSE(IsSameAsOriginal(build));
    // Item 1 is worn by the player, but the build itself names no items, so the answer is false.
    // The fallback of GetEquippedItems does not apply here.
    EXPECT_FALSE(HasEquippedItem(build, MakeItem(1, 1)));
    const auto items = GetEquippedItems(build);
    ASSERT_EQ(items.size(), 2u) << "the player's current equipped items";
    EXPECT_EQ(items.at(ItemTypes::Helmet)->UniqueInstanceId, 1);
}

TEST_F(CharacterLoadoutQueries, SameSetupIgnoresRunesPetSkinAndParagon)
{
    // Each row makes one kind of change to a matching build and says whether it still counts as
    // the same setup. Order matters for skills and spent points, so swapping two entries is a
    // difference.
    struct Case {
        const char* name;
        std::function<void(CharacterLoadoutData&)> change;
        bool same;
    } cases[] = {
        {"saved from the current setup", [](CharacterLoadoutData&) {}, true},
        {"another rune", [](CharacterLoadoutData& b) { (*b.ActiveRunes)[0] = 9; }, true},
        {"another pet and skin", [](CharacterLoadoutData& b) { b.SelectedPet = 4, b.SelectedSkin = 2; }, true},
        {"paragon points", [](CharacterLoadoutData& b) { b.ParagonAttributes = {{{ParagonStatsTypes::Armor, 3}}}; }, true},
        {"two active skills swapped", [](CharacterLoadoutData& b) { std::swap((*b.ActiveAbilities)[0], (*b.ActiveAbilities)[1]); }, false},
        {"another passive", [](CharacterLoadoutData& b) { (*b.PassiveAbilities)[0] = 32; }, false},
        {"talent points in another order", [](CharacterLoadoutData& b) { std::swap((*b.SpentUtils)[0], (*b.SpentUtils)[1]); }, false},
        {"another item", [](CharacterLoadoutData& b) { (*b.EquippedItems)[ItemTypes::Body] = 4; }, false},
        {"an item fewer", [](CharacterLoadoutData& b) { b.EquippedItems->erase(ItemTypes::Body); }, false},
        {"no SpentUtils", [](CharacterLoadoutData& b) { b.SpentUtils.reset(); }, false},
    };
    for (const Case& c : cases) {
        // A new matching build for each row, so that one row's change cannot carry over into the
        // next.
        CharacterLoadoutData build = Current();
        c.change(build);
        EXPECT_EQ(IsSameAsOriginal(build), c.same) << c.name;
    }
    // Here the record changes as well: the build has an empty list and the player's list is unset.
    // The row without SpentUtils above is the other way round, with points in the record and none
    // in the build, and that one differs.
    CharacterLoadoutData build = Current();
    build.SpentUtils = CharacterLoadoutData::SpentList{};
    talent->SpentUtils.reset();
    EXPECT_TRUE(IsSameAsOriginal(build)) << "an empty list matches a record without spending";
}

TEST_F(CharacterLoadoutQueries, TheSameItemsInTheSameSlotsAreTheSameSetupInAnyFillingOrder)
{
    // Kept by slot on purpose: a setup is which item sits in which slot.
    // Builds stored with their slots in either order, and worn items put on
    // in either order, all read as the current setup and as one another.
    const Json helmetFirst = Json::parse(R"({"ac":[11,12,0,0],"pa":[31,0,0,0],"ei":{"Helmet":1,"Body":2},
        "sput":[{"Key":"n1","Value":2},{"Key":"n2","Value":1}]})");
    // The same build as helmetFirst with the two slots written in reverse.
    const Json bodyFirst = Json::parse(R"({"ac":[11,12,0,0],"pa":[31,0,0,0],"ei":{"Body":2,"Helmet":1},
        "sput":[{"Key":"n1","Value":2},{"Key":"n2","Value":1}]})");
    const CharacterLoadoutData a = CharacterLoadoutData::FromStored(helmetFirst);
    const CharacterLoadoutData b = CharacterLoadoutData::FromStored(bodyFirst);
    // Each pass puts the same two items on in another order. Own() clears the worn map first, so
    // the second pass does not just write over the first.
    for (const auto& worn : {std::vector<ItemData>{MakeItem(1, 1), MakeItem(2, 2)}, std::vector<ItemData>{MakeItem(2, 2), MakeItem(1, 1)}}) {
        Own({MakeItem(3, 1)}, {MakeItem(4, 2)}, worn);
        EXPECT_TRUE(IsSameAsOriginal(a)) << "worn from uid " << worn.front().UniqueInstanceId;
        EXPECT_TRUE(IsSameAsOriginal(b)) << "worn from uid " << worn.front().UniqueInstanceId;
    }
    // Both builds hold a map keyed by slot, so they compare equal whatever the order of the text.
    EXPECT_EQ(a.EquippedItems, b.EquippedItems);
    // One stored form, whatever order was read: the server keeps what it kept.
    EXPECT_EQ(a.ToStored()["ei"].dump(), R"({"Helmet":1,"Body":2})");
    EXPECT_EQ(b.ToStored()["ei"].dump(), a.ToStored()["ei"].dump());
    // Swapping the items between slots is another setup.
    Json swapped = helmetFirst;
    // Both item ids are still present, so a comparison of ids without their slots would wrongly
    // accept this build.
    swapped["ei"] = Json::parse(R"({"Helmet":2,"Body":1})");
    EXPECT_FALSE(IsSameAsOriginal(CharacterLoadoutData::FromStored(swapped)));
}

// A build stores instance ids, not items. Resolving one looks beyond the worn items, and an id the
// player no longer has keeps its slot with an empty result.
TEST_F(CharacterLoadoutQueries, EquippedItemsResolveByInstanceId)
{
    CharacterLoadoutData build = Current();
    (*build.EquippedItems)[ItemTypes::Body] = 4;    // in storage
    (*build.EquippedItems)[ItemTypes::Helmet] = 99;  // no longer owned
    // Item 4 is in the build although it lies in storage. Item 1 is worn, but 99 has taken its
    // place in the build, so the answer follows the build and not the player.
    EXPECT_TRUE(HasEquippedItem(build, MakeItem(4, 2)));
    EXPECT_FALSE(HasEquippedItem(build, MakeItem(1, 1)));
    const auto items = GetEquippedItems(build);
    // Still two entries: the lost helmet must show up as a null item and not as a missing slot, or
    // the at() call for it below would throw.
    ASSERT_EQ(items.size(), 2u);
    ASSERT_TRUE(items.at(ItemTypes::Body));
    EXPECT_EQ(items.at(ItemTypes::Body)->UniqueInstanceId, 4);
    EXPECT_FALSE(items.at(ItemTypes::Helmet)) << "an item the player no longer owns";
}

// Two saved builds and three starting slots: the first build changes its keys, the second has its
// old skills turned into abilities, and the third slot is filled in by the loader.
TEST_F(CharacterLoadoutQueries, TheLoaderWritesShortKeysAndKeepsOlderBuilds)
{
    Game().StartingLoadouts = 3;
    PlayerDataHooks hooks;
    // Returns one 7 for each old skill name, so the two names "a" and "b" must show up as [7,7].
    // That proves the list came from this hook.
    hooks.OldSkillAbilities = [](const std::vector<std::string>& names, const UserDataSaveData&, bool) {
        return std::vector<std::int32_t>(names.size(), 7);
    };
    // Installed before Cache() is called, because the migration of the second build asks this hook
    // for its abilities.
    ScopedPlayerDataHooks scoped(std::move(hooks));
    auto table = std::make_shared<InventoryDB>();
    table->Data = Json{{"cl", Json::array({Json::parse(kMemberForm), Json::parse(R"({"LoadoutName":"Old","OldSkills":["a","b"]})")})}}.dump();
    table->Cache();  // read from the stored text, through the load rules
    const auto& stored = *table->GetData(true)->CharacterLoadouts;
    // Stops on a wrong count, since the checks below index up to entry 2.
    ASSERT_EQ(stored.size(), 3u) << stored.dump();
    EXPECT_FALSE(stored[0].contains("SpentUtils"));
    EXPECT_EQ(stored[0]["sput"], Json::parse(R"([{"Key":"n1","Value":2}])")) << "contents kept";
    EXPECT_EQ(stored[0]["ei"]["Body"], 8);
    EXPECT_EQ(stored[1]["ac"], Json::parse("[7,7]")) << "migrated from the older skill list";
    // The old skill list supplies active abilities only; the passive list starts as four empty
    // slots.
    EXPECT_EQ(stored[1]["pa"], Json::parse("[0,0,0,0]"));
    // The added slot is named after its position counted from one. A name alone does not make it
    // used: IsNull still holds for it below.
    EXPECT_EQ(stored[2]["ln"], "Set 3");
    EXPECT_EQ(stored[2]["sput"], Json::array());
    EXPECT_TRUE(CharacterLoadoutData::FromStored(stored[2]).IsNull()) << "a starting slot is empty";
}

}  // namespace
}  // namespace Valdrenn::testing
