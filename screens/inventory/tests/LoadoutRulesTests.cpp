// The loadout rules over plain records: tabs, the load check, applying,
// repairing, saving and the build of a bought slot.
#include "playerdata/tests/RecordRulesFixture.h"
#include "abilities/talents/StatsUnitTalentAction.h"
#include "screens/hero/tests/TestUtilityTree.h"
#include "screens/inventory/LoadoutRules.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using Json = engine::serializer::Json;

// Calls the loadout rules directly on plain records, with no screen in between. A test puts
// together builds and items, runs rules such as CheckLoad, RepairLoadout, ApplyLoadout or
// StoreLoadout on them, and then compares the changed records. The fixture's inventory is shared
// by the helpers and the rules, so tests that depend on gear call Wear first.
class LoadoutRules : public RecordRulesFixture {
protected:
    // The three lists are set even when they are empty, because a stored slot without its lists
    // reads back as an empty slot. Runes, pet, skin, utilities and paragon points stay unset, so a
    // test can add just the part it is about.
    static CharacterLoadoutData Build(std::string name, std::map<ItemTypes, std::int32_t> items)
    {
        CharacterLoadoutData build;
        build.LoadoutName = std::move(name);
        build.ActiveAbilities = std::vector<std::int32_t>{};
        build.PassiveAbilities = std::vector<std::int32_t>{};
        build.EquippedItems = std::move(items);
        return build;
    }
    // Replaces all gear: the worn map starts afresh and the bag and storage take the given lists,
    // empty by default. An item goes under the slot that SlotOf names, so it must have one, and of
    // two items for the same slot the later one stays.
    void Wear(std::vector<ItemData> worn, std::vector<ItemData> bag = {}, std::vector<ItemData> storage = {})
    {
        inventory->EquippedItems.emplace();
        for (const ItemData& item : worn) (*inventory->EquippedItems)[*InventorySaveData::SlotOf(item)] = item;
        inventory->SetInventory(bag);
        inventory->SetStorage(storage);
    }
};

TEST_F(LoadoutRules, SlotsTabsAndTheTabTheScreenOpensOn)
{
    // Three stored entries shown as five tabs: 0 and 2 are builds, 1 has a name but no lists, and
    // 3 and 4 have no entry and are locked. An empty slot and a locked one are different results.
    const Json stored = Json::array({Build("A", {}).ToStored(), Json{{"ln", "B</color>"}}, Build("C", {}).ToStored()});
    const auto slots = LoadoutSlots(stored, 5);
    ASSERT_EQ(slots.size(), 5u);
    EXPECT_TRUE(slots[1]->IsNull()) << "missing lists: an empty slot";
    EXPECT_EQ(LoadoutTabLabel(slots[1]), "B/color") << "no tag from a stored name";
    EXPECT_EQ(LoadoutTabLabel(slots[3]), "Locked");
    EXPECT_EQ(LoadoutSlots(stored, 2).size(), 2u) << "a longer list shows only the allowed tabs";

    struct Case {
        const char* what;
        std::vector<bool> unlocked, current;
        int expected;
    };
    const Case cases[] = {
        {"none equal: the last unlocked", {true, true, true, false}, {false, false, false, false}, 2},
        {"the second equals", {true, true, true, false}, {false, true, false, false}, 1},
        {"nothing unlocked", {false, false}, {false, false}, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::optional<CharacterLoadoutData>> tabs;
        std::vector<std::string> currentNames;
        // A tab's index serves as its build's name, so the callback below can tell from the name
        // alone whether that build counts as the current setup. A locked tab is nullopt and has no
        // name.
        for (std::size_t i = 0; i < c.unlocked.size(); ++i) {
            if (c.unlocked[i]) tabs.push_back(Build(std::to_string(i), {}));
            else tabs.push_back(std::nullopt);
            if (c.current[i]) currentNames.push_back(std::to_string(i));
        }
        const int tab = InitialLoadoutTab(tabs, [&](const CharacterLoadoutData& b) {
            return std::find(currentNames.begin(), currentNames.end(), *b.LoadoutName) != currentNames.end();
        });
        EXPECT_EQ(tab, c.expected) << c.what;
    }
}

TEST_F(LoadoutRules, LoadIsAppliedRepairedOrRefused)
{
    // The first number is the instance id that builds refer to, the second decides the slot: 1
    // makes a helmet, 2 a body item.
    const ItemData wornHelmet = MakeItem(1, 1), wornBody = MakeItem(2, 2), bagHelmet = MakeItem(3, 1);
    struct Case {
        const char* what;
        std::map<ItemTypes, std::int32_t> items;
        bool bodyWorn;
        LoadCheck expected;
    };
    // The last two rows name the same single helmet. With body item 2 worn the build lacks a
    // filled slot and needs repair; with the body slot empty the check gives Nothing instead.
    const Case cases[] = {
        {"all owned", {{ItemTypes::Helmet, 3}, {ItemTypes::Body, 2}}, true, LoadCheck::Apply},
        {"one sold", {{ItemTypes::Helmet, 99}, {ItemTypes::Body, 2}}, true, LoadCheck::Repair},
        {"saved with fewer slots", {{ItemTypes::Helmet, 3}}, true, LoadCheck::Repair},
        {"an empty worn slot", {{ItemTypes::Helmet, 3}}, false, LoadCheck::Nothing},
    };
    for (const Case& c : cases) {
        Wear({wornHelmet, wornBody}, {bagHelmet});
        // The body key stays in the map with no item in it, unlike the erase further down, which
        // removes the key itself.
        if (!c.bodyWorn) (*inventory->EquippedItems)[ItemTypes::Body] = std::nullopt;
        EXPECT_EQ(CheckLoad(Build("L", c.items), *inventory), c.expected) << c.what;
    }

    // The repair takes the worn helmet for the sold one; fewer slots stay fewer.
    Wear({wornHelmet, wornBody}, {bagHelmet});
    CharacterLoadoutData sold = Build("L", {{ItemTypes::Helmet, 99}, {ItemTypes::Body, 2}});
    ASSERT_TRUE(RepairLoadout(sold, *inventory));
    EXPECT_EQ(sold.EquippedItems->at(ItemTypes::Helmet), 1);
    EXPECT_EQ(CheckLoad(sold, *inventory), LoadCheck::Apply);
    CharacterLoadoutData fewer = Build("L", {{ItemTypes::Helmet, 3}});
    ASSERT_TRUE(RepairLoadout(fewer, *inventory));
    EXPECT_EQ(CheckLoad(fewer, *inventory), LoadCheck::Repair) << "until saved again";
    // Nothing worn in the slot of a sold item: no repair, nothing changed.
    (*inventory->EquippedItems).erase(ItemTypes::Body);
    // Item 77 is not owned and no body item is worn to replace it, so the repair fails and must
    // leave the old id in the build.
    CharacterLoadoutData hopeless = Build("L", {{ItemTypes::Body, 77}});
    EXPECT_FALSE(RepairLoadout(hopeless, *inventory));
    EXPECT_EQ(hopeless.EquippedItems->at(ItemTypes::Body), 77);
}

TEST_F(LoadoutRules, ApplyingSetsSkillsUtilitiesAndGearFromWhereverTheyLie)
{
    // Helmet 3 lies in storage and not in the bag, so applying has to look there too. Body item 2
    // is already worn.
    Wear({MakeItem(1, 1), MakeItem(2, 2)}, {}, {MakeItem(3, 1)});
    UserDataSaveData user;
    user.SelectedPet = 4;
    user.SelectedSkin = 5;
    UserTalentSaveData talentRecord;
    // The build shows three kinds of absence: a passive list that is present but empty, runes that
    // are unset, and a pet and skin that are unset.
    CharacterLoadoutData build = Build("L", {{ItemTypes::Helmet, 3}, {ItemTypes::Body, 2}});
    build.ActiveAbilities = std::vector<std::int32_t>{7, 8, 9};
    build.SpentUtils = CharacterLoadoutData::SpentList{{"u1", 2}};
    build.ParagonAttributes = std::map<ParagonStatsTypes, std::int32_t>{{ParagonStatsTypes::Health, 3}};
    ApplyLoadout(build, user, talentRecord, *inventory);
    // Skill lists are filled up with 0 to four entries, so {7, 8, 9} becomes {7, 8, 9, 0} and an
    // empty list becomes four zeros. Unset runes also become zeros, whereas an unset pet or skin
    // leaves the user's value alone.
    EXPECT_EQ(*user.SelectedActiveSkills, (std::vector<std::int32_t>{7, 8, 9, 0}));
    EXPECT_EQ(*user.SelectedPassiveSkills, (std::vector<std::int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(*user.SelectedActiveRunes, (std::vector<std::int32_t>{0, 0, 0, 0})) << "no runes stored";
    EXPECT_EQ(user.SelectedPet, 4) << "no pet in the build: kept";
    EXPECT_EQ(user.SelectedSkin, 5);
    EXPECT_EQ((*user.ParagonAttributes)["Health"], 3);
    ASSERT_EQ(talentRecord.SpentUtils->size(), 1u);
    EXPECT_EQ(inventory->EquippedItems->at(ItemTypes::Helmet)->UniqueInstanceId, 3);
    EXPECT_EQ(Uids(inventory->GetStorage()), (std::vector<std::int32_t>{1})) << "the replaced helmet goes to storage";
}

TEST_F(LoadoutRules, ApplyingClearsTheCachesOfTheTalentsWhosePointsAreReplaced)
{
    TestUtilityTree tree;
    const auto given = tree.Add("given", std::make_shared<StatsUnitTalentAction>(), 5);
    const auto kept = tree.Add("kept", std::make_shared<StatsUnitTalentAction>(), 5);
    // Both caches are emptied before they are filled, so the sizes checked at the end come from
    // the two entries written here.
    given->TalentAction->ClearCache();
    kept->TalentAction->ClearCache();
    given->TalentAction->InternalRuntimeTalentSpent()["given"] = 3;
    kept->TalentAction->InternalRuntimeTalentSpent()["kept"] = 1;
    UserDataSaveData user;
    UserTalentSaveData talentRecord;
    // The old points name "given" and "gone", the new ones "kept". The cache of "given" must be
    // cleared, "gone" must be passed over without harm, and "kept" stays cached because the old
    // list does not mention it.
    talentRecord.SpentUtils = CharacterLoadoutData::SpentList{{"given", 3}, {"gone", 2}};  // "gone" names no node
    CharacterLoadoutData build = Build("L", {});
    build.SpentUtils = CharacterLoadoutData::SpentList{{"kept", 1}};
    ApplyLoadout(build, user, talentRecord, *inventory);
    EXPECT_TRUE(given->TalentAction->InternalRuntimeTalentSpent().empty());
    EXPECT_EQ(kept->TalentAction->InternalRuntimeTalentSpent().size(), 1u) << "only the points given up";
    ASSERT_EQ(talentRecord.SpentUtils->size(), 1u);
    EXPECT_EQ((*talentRecord.SpentUtils)[0].Key, "kept");
}

TEST_F(LoadoutRules, SavingCopiesTheSetupAndKeepsUnknownStoredMembers)
{
    Wear({MakeItem(1, 1), MakeItem(2, 2)});
    UserDataSaveData user;
    user.SelectedActiveSkills = std::vector<std::int32_t>{1, 2};
    // A pet of 0 is still a value to save, and NoSuchStat matches no paragon stat, so one of the
    // two attributes survives the save.
    user.SelectedPet = 0;
    user.ParagonAttributes = Json{{"Health", 2}, {"NoSuchStat", 1}};
    UserTalentSaveData talentRecord;
    talentRecord.SpentUtils = CharacterLoadoutData::SpentList{{"u", 1}};
    CharacterLoadoutData build;
    SaveSetupInto(build, 2, user, talentRecord, *inventory);
    // The build had no name, so it gets one from its index plus one: index 2 gives "Set 3".
    EXPECT_EQ(build.LoadoutName, "Set 3");
    EXPECT_EQ(*build.ActiveAbilities, (std::vector<std::int32_t>{1, 2})) << "lengths unchanged";
    EXPECT_EQ(build.SelectedPet, 0) << "always stored";
    EXPECT_EQ(build.ParagonAttributes->size(), 1u);
    EXPECT_EQ(*build.EquippedItems, (std::map<ItemTypes, std::int32_t>{{ItemTypes::Helmet, 1}, {ItemTypes::Body, 2}}));

    // The stored entry is updated in place: the name is overwritten while "extra", which the build
    // knows nothing about, stays. Index 1 lies past the single entry and is refused; the list does
    // not grow.
    Json stored = Json::array({Json{{"ln", "Old"}, {"extra", true}}});
    ASSERT_TRUE(StoreLoadout(stored, 0, build));
    EXPECT_EQ(stored[0]["extra"], true);
    EXPECT_EQ(stored[0]["ln"], "Set 3");
    EXPECT_FALSE(CharacterLoadoutData::FromStored(stored[0]).IsNull());
    EXPECT_FALSE(StoreLoadout(stored, 1, build)) << "no entry there";

    // A bought build is named in the same way, index 4 giving "Set 5", but leaves the pet unset
    // even though the user record holds 0, which SaveSetupInto does copy.
    const CharacterLoadoutData bought = BoughtLoadout(4, user, talentRecord, *inventory);
    EXPECT_EQ(bought.LoadoutName, "Set 5");
    EXPECT_FALSE(bought.ActiveRunes.has_value());
    EXPECT_FALSE(bought.SelectedPet.has_value());

    // Just the angle brackets are dropped from the name, so "<b>Mine</b>" reads "bMine/b", and the
    // number in the text is the index plus one.
    CharacterLoadoutData tagged = Build("<b>Mine</b>", {});
    EXPECT_EQ(SaveLoadoutText(tagged, 0),
        "Are you sure you want to save your current loadout to 'bMine/b' (Loadout 1).\nThis will override all data on "
        "the selected loadout.");
}

}  // namespace
}  // namespace Valdrenn::testing
