// Other players' snapshots: key spellings per class, the getters' stored
// values and their fallback on the saved build with write-back, and the
// do-nothing record interface.

#include "framework/JsonExtensions.h"
#include "social/PlayerSnapshots.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Valdrenn {
namespace {

using VelkoCore::JsonExtensions;

// Parses the text into a fresh snapshot and returns it by value, so each call starts from new
// content and a getter's write-back in one check can't leak into the next. Parse failures pass
// through as exceptions, which the last test depends on.
template <class T>
T Read(const std::string& json)
{
    return JsonExtensions::DeserializeJson<T>(json);
}

// Feeds the same two objects to the classes under both spellings. The skin and pet blocks are
// separate keys, so each spelling needs a check of both.
TEST(PlayerSnapshotTest, SkinAndPetKeysDifferBetweenArenaAndTheOthers)
{
    const std::string arenaKeys = R"({"skindata":{"s_id":4},"petdata":{"p_id":2}})";
    const std::string otherKeys = R"({"skin_data":{"s_id":4},"pet_data":{"p_id":2}})";
    const auto arena = Read<UserArenaDB>(arenaKeys);
    ASSERT_TRUE(arena.GetSelectedSkinData());
    EXPECT_EQ(arena.GetSelectedSkinData()->SkinId, 4);
    ASSERT_TRUE(arena.GetSelectedPetData());
    EXPECT_EQ(arena.GetSelectedPetData()->PetId, 2);
    // The negative half matters as much as the positive one: a reader that accepted either
    // spelling would pass the checks above and fail here.
    EXPECT_FALSE(Read<UserArenaDB>(otherKeys).GetSelectedSkinData()) << "the arena reads only \"skindata\"";
    EXPECT_FALSE(Read<UserArenaDB>(otherKeys).GetSelectedPetData());
    EXPECT_FALSE(Read<UserProfileInfoDB>(arenaKeys).GetSelectedSkinData()) << "a profile reads only \"skin_data\"";
    EXPECT_FALSE(Read<UserSquadInfoDB>(arenaKeys).GetSelectedPetData());
    EXPECT_EQ(Read<UserProfileInfoDB>(otherKeys).GetSelectedSkinData()->SkinId, 4);
    EXPECT_EQ(Read<UserSquadInfoDB>(otherKeys).GetSelectedPetData()->PetId, 2);
}

// Ties the short wire keys to the members they fill, for example "place" to Rank, "plvl" to
// ParagonLevel and "sr" to SquadRank. Renaming a key breaks the match with stored data even though
// the code still compiles.
TEST(PlayerSnapshotTest, SharedAndProfileKeysRead)
{
    auto profile = Read<UserProfileInfoDB>(R"({"id":3,"user_id":12,"rating":1400,"place":2,"item_len":6,
        "loadout_len":2,"name":"Mira","skin":5,"pet":1,"skinvar":2,"skills":["a"],"talents":[{"Key":"t","Value":2}],
        "newUser":true,"seasonEndTime":"2026-12-26T21:00:00Z","lvl":40,"plvl":3,"pattri":{"1":4},
        "sps":7,"spu":true,"spu_a":false,"spp":11,"time":12.5,"st_br":1,"st_ibc":2,"st_bc":3,"st_zk":400,
        "st_dd":1.5,"st_dt":2.5,"st_ct":60.25,"st_sf":900,"csl":-1,"hdl":8,"lar":-1,"sr":4})");
    EXPECT_EQ(profile.Id, 3);
    EXPECT_EQ(profile.UserId, 12);
    EXPECT_EQ(profile.Rank, 2);
    EXPECT_EQ(profile.ItemLength, 6);
    EXPECT_EQ(profile.LoadoutLength, 2);
    EXPECT_EQ(profile.Name.value_or(""), "Mira");
    EXPECT_EQ(profile.SelectedSkinVariant, 2);
    EXPECT_TRUE(profile.IsNewUser);
    // Comparing ticks checks the whole instant: the text with its Z suffix must give the same
    // moment as 21:00:00 built from parts, with no shift to a local time zone.
    EXPECT_EQ(profile.SeasonEndTime.Ticks(), engine::DateTime(2026, 12, 26, 21, 0, 0).Ticks());
    EXPECT_EQ(profile.Level, 40);
    EXPECT_EQ(profile.ParagonLevel, 3);
    ASSERT_TRUE(profile.GetParagonAttributes());
    EXPECT_EQ(profile.GetParagonAttributes()->at(static_cast<ParagonStatsTypes>(1)), 4) << "a number key is read";
    ASSERT_TRUE(profile.OldTalents);
    EXPECT_EQ(profile.OldTalents->at(0).Value, 2);
    EXPECT_EQ(profile.SlayerPassSeason, 7);
    EXPECT_TRUE(profile.SlayerPassUnlocked);
    // Compared with an optional holding false, not just tested for falsehood, because an absent
    // value would also look false. The key must be read and must yield a present false.
    EXPECT_EQ(profile.SlayerPassUnlockedAnyTime, std::optional<bool>(false));
    EXPECT_EQ(profile.SlayerPassProgression, 11);
    EXPECT_FLOAT_EQ(profile.TimePlayed, 12.5f);
    // 1 + 2 + 3 = 6, so a counter left at 0 because its key was not read makes the sum too small.
    EXPECT_EQ(profile.StatsTotalBountyResigned + profile.StatsTotalIIntroBountyCompleted +
                  profile.StatsTotalBountyCompleted, 6);
    EXPECT_EQ(profile.StatsTotalZombieKilled, 400);
    // 1.5 + 2.5 = 4.0, and these values are exact in binary floating point, so rounding plays no
    // part.
    EXPECT_FLOAT_EQ(profile.StatsTotalDamageDealt + profile.StatsTotalDamageTaken, 4.0f);
    EXPECT_FLOAT_EQ(profile.StatsTotalCombatTime, 60.25f);
    EXPECT_EQ(profile.StatsTotalShotsFired, 900);
    EXPECT_EQ(profile.CurrentStageLevel, -1);
    EXPECT_EQ(profile.HighestDimensionLevel, 8);
    EXPECT_EQ(profile.LastArenaRank, -1);
    EXPECT_EQ(profile.SquadRank, 4);
}

// Empty and absent are different states here: an empty optional map can be dereferenced, an absent
// one cannot. A default-built arena starts with both containers present, while the profile's items
// and the squad mate's list start absent.
TEST(PlayerSnapshotTest, CreationStartsOnlyTheArenaItemsEmpty)
{
    const UserArenaDB arena;
    ASSERT_TRUE(arena.EquippedItems);
    EXPECT_TRUE(arena.EquippedItems->empty());
    ASSERT_TRUE(arena.AllItems);
    EXPECT_TRUE(arena.AllItems->empty());
    EXPECT_FALSE(UserProfileInfoDB().EquippedItems);
    EXPECT_FALSE(UserSquadInfoDB().AllItems);
    // An explicit null overrides the empty map the constructor made, whereas a missing key leaves
    // that map in place. The "no item list" case further down uses the same null to get rid of the
    // list.
    EXPECT_FALSE(Read<UserArenaDB>(R"({"items":null,"all_items":null})").EquippedItems) << "null makes them absent";
}

// A hostile player's snapshot (profile, arena or squad mate) with item
// levels at the ends of 32 bits: every item is read with levels the game
// reaches, so the level sums of the item rules stay in range.
template <class Snapshot>
void ExpectForeignLevelsClamped(const char* what)
{
    // Three instantiations share these lines, so the trace tells which kind of snapshot a failure
    // belongs to.
    SCOPED_TRACE(what);
    // Helmet carries the largest 32-bit value, Body the smallest, and the list adds one oversized
    // item and one ordinary item, so both containers and both directions of clamping are covered.
    auto snapshot = Read<Snapshot>(R"({"items":{"Helmet":{"uid":3,"ilvl":2147483647,"pu_ilvl":2147483647},
        "Body":{"uid":4,"ilvl":-2147483648,"pu_ilvl":-2147483648}},
        "all_items":[{"uid":9,"ilvl":2147483647,"pu_ilvl":2147483646},{"uid":10,"ilvl":40,"pu_ilvl":2}]})");
    // A fatal check in a helper returns from the helper alone. That is enough here, because the
    // dereferences that follow are in the same function.
    ASSERT_TRUE(snapshot.EquippedItems && snapshot.AllItems);
    ItemData& high = *snapshot.EquippedItems->at(ItemTypes::Helmet);
    EXPECT_EQ(high.ItemLevel, ItemData::MaxForeignItemLevel);
    // The power-up level is held to an upper bound and not to an exact value, so a tighter cap for
    // it would still satisfy the test.
    EXPECT_LE(high.PowerUpItemLevel, ItemData::MaxForeignItemLevel);
    // Two levels of at most the maximum add up to at most twice the maximum, which is below the
    // limit of three times. Unclamped, 2147483647 + 2147483647 would not fit in 32 bits, and
    // signed overflow is undefined behaviour.
    EXPECT_LT(high.TotalItemLevel(), 3 * ItemData::MaxForeignItemLevel) << "no overflow in the sum";
    // Negative levels are raised to 0, not mirrored or turned into the maximum.
    EXPECT_EQ(snapshot.EquippedItems->at(ItemTypes::Body)->ItemLevel, 0);
    EXPECT_EQ(snapshot.EquippedItems->at(ItemTypes::Body)->PowerUpItemLevel, 0);
    EXPECT_EQ(snapshot.AllItems->at(0).ItemLevel, ItemData::MaxForeignItemLevel);
    EXPECT_EQ(snapshot.AllItems->at(1).ItemLevel, 40) << "a level the game reaches is kept";
    EXPECT_EQ(snapshot.AllItems->at(1).PowerUpItemLevel, 2);
}

TEST(PlayerSnapshotTest, ForeignItemLevelsAreClampedWhenRead)
{
    ExpectForeignLevelsClamped<UserProfileInfoDB>("a profile");
    ExpectForeignLevelsClamped<UserArenaDB>("an arena opponent");
    ExpectForeignLevelsClamped<UserSquadInfoDB>("a squad mate");
}

// The getter filters, and the stored map does not change. Helmet has an item and Body is null, so
// 2 stored entries give 1 returned entry. The build names Stock with id 9, which the item list
// contains, yet Stock must not appear: a stored map with entries keeps the fallback from running.
TEST(PlayerSnapshotTest, StoredItemsLeaveOutAbsentItemsAndStayAsStored)
{
    auto arena = Read<UserArenaDB>(R"({"items":{"Helmet":{"uid":3},"Body":null},
        "defender_loadout":{"ei":{"Stock":9}},"all_items":[{"uid":9}]})");
    const auto items = arena.GetEquippedItems();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ(items->at(ItemTypes::Helmet)->UniqueInstanceId, 3);
    EXPECT_EQ(arena.EquippedItems->size(), 2u) << "the stored map keeps both entries";
    // The companion getter returns the map itself instead of an optional, and applies the same
    // filter.
    EXPECT_EQ(arena.GetPresentEquippedItems().size(), 1u);
}

// The fallback goes through the build's slots and looks up each instance id in AllItems. With Body
// asking for 7 and a list of ids 5 and 7, the result is one Body entry holding the second list
// item.
TEST(PlayerSnapshotTest, EmptyItemsAreRebuiltFromTheBuildAndStored)
{
    // Each expected pair is a slot and the instance id it must hold. An empty list of pairs means
    // a present map without entries, not an absent map.
    struct Case {
        const char* name;
        const char* json;
        std::vector<std::pair<ItemTypes, int>> expected;
    };
    // In the second case Helmet asks for id 8, which no item has, so the slot is dropped instead
    // of being stored without an item. The third case has no "items" key and starts from the
    // constructor's empty map, which triggers the rebuild just like a written {}.
    const std::vector<Case> cases = {
        {"matched by instance id", R"({"items":{},"defender_loadout":{"ei":{"Body":7}},"all_items":[{"uid":5},{"uid":7}]})",
            {{ItemTypes::Body, 7}}},
        {"first match wins, unmatched slot left out",
            R"({"items":{},"defender_loadout":{"ei":{"Body":7,"Helmet":8}},"all_items":[{"uid":7,"iid":1},{"uid":7,"iid":2}]})",
            {{ItemTypes::Body, 7}}},
        {"slot keys by number", R"({"defender_loadout":{"ei":{"1":7}},"all_items":[{"uid":7}]})",
            {{static_cast<ItemTypes>(1), 7}}},
        {"no item list", R"({"items":{},"defender_loadout":{"ei":{"Body":7}},"all_items":null})", {}},
        {"no build slots", R"({"items":{},"defender_loadout":{},"all_items":[{"uid":7}]})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto arena = Read<UserArenaDB>(c.json);
        const auto items = arena.GetEquippedItems();
        ASSERT_TRUE(items);
        // Equal sizes plus a match for each expected slot prove the maps agree, with no extra slot
        // slipping through.
        ASSERT_EQ(items->size(), c.expected.size());
        for (const auto& [slot, uid] : c.expected) EXPECT_EQ(items->at(slot)->UniqueInstanceId, uid);
        ASSERT_TRUE(arena.EquippedItems) << "the rebuilt map is stored";
        EXPECT_EQ(arena.EquippedItems->size(), c.expected.size());
    }
    // Shows that the rebuild runs once and stores copies. After the first call the list item is
    // changed to id 99, so a second rebuild would find no 7 and return nothing. Still getting 7
    // proves that the stored entry is used and doesn't refer to the list.
    auto first = Read<UserArenaDB>(R"({"defender_loadout":{"ei":{"Body":7}},"all_items":[{"uid":7,"iid":1}]})");
    ASSERT_EQ(first.GetEquippedItems()->size(), 1u);
    first.AllItems->at(0).UniqueInstanceId = 99;
    EXPECT_EQ(first.GetEquippedItems()->at(ItemTypes::Body)->UniqueInstanceId, 7) << "a later call reads the stored map";

    // Without a build the stored map itself: absent or the arena's empty one.
    EXPECT_FALSE(Read<UserProfileInfoDB>("{}").GetEquippedItems());
    const auto empty = Read<UserArenaDB>("{}").GetEquippedItems();
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

template <class T>
void ExpectBuildSlotsIgnoreTheirOrder()
{
    // The snapshot's build is the saved-build record: its items are kept
    // by slot, so either key order reads the same build and writes one form.
    const auto helmetFirst = Read<T>(R"({"defender_loadout":{"ei":{"Helmet":8,"Body":7}}})");
    const auto bodyFirst = Read<T>(R"({"defender_loadout":{"ei":{"Body":7,"Helmet":8}}})");
    ASSERT_TRUE(helmetFirst.DefenderLoadout && bodyFirst.DefenderLoadout);
    EXPECT_EQ(helmetFirst.DefenderLoadout->EquippedItems, bodyFirst.DefenderLoadout->EquippedItems);
    // The ordered variant keeps keys in the order of the text. Plain nlohmann::json sorts them by
    // name, which would put Body before Helmet and hide the order being tested.
    const auto written = nlohmann::ordered_json::parse(JsonExtensions::SerializeToJson(bodyFirst));
    // This snapshot was read with Body first and is written with Helmet first, so the output
    // follows the slot order and not the input.
    EXPECT_EQ(written["defender_loadout"]["ei"].dump(), R"({"Helmet":8,"Body":7})");
    EXPECT_EQ(JsonExtensions::SerializeToJson(helmetFirst), JsonExtensions::SerializeToJson(bodyFirst));
}

TEST(PlayerSnapshotTest, BuildSlotsReadTheSameInAnyKeyOrderInEverySnapshot)
{
    ExpectBuildSlotsIgnoreTheirOrder<UserArenaDB>();
    ExpectBuildSlotsIgnoreTheirOrder<UserProfileInfoDB>();
    ExpectBuildSlotsIgnoreTheirOrder<UserSquadInfoDB>();
}

// Unlike items and lists, a filled stored value does not win here. Stored {1: 9} with a build of
// {2: 3} gives {2: 3}, and the stored 9 is lost through the write-back.
TEST(PlayerSnapshotTest, ParagonPointsComeFromTheBuildWheneverThereIsOne)
{
    auto withBuild = Read<UserSquadInfoDB>(R"({"pattri":{"1":9},"defender_loadout":{"par_att":{"2":3}}})");
    const auto fromBuild = withBuild.GetParagonAttributes();
    ASSERT_TRUE(fromBuild);
    EXPECT_EQ(fromBuild->size(), 1u);
    EXPECT_EQ(fromBuild->at(static_cast<ParagonStatsTypes>(2)), 3);
    EXPECT_EQ(withBuild.ParagonAttributes, fromBuild) << "written back";

    // A build that lacks the points still decides: the result is absent, and the call also clears
    // the stored {1: 9}.
    auto buildWithout = Read<UserSquadInfoDB>(R"({"pattri":{"1":9},"defender_loadout":{}})");
    EXPECT_FALSE(buildWithout.GetParagonAttributes());
    EXPECT_FALSE(buildWithout.ParagonAttributes);

    auto noBuild = Read<UserSquadInfoDB>(R"({"pattri":{"1":9}})");
    EXPECT_EQ(noBuild.GetParagonAttributes()->at(static_cast<ParagonStatsTypes>(1)), 9);
}

// For lists the stored value wins as long as it has entries. An empty or absent one is replaced by
// the build's list, and the getter writes that into the member.
TEST(PlayerSnapshotTest, ListGettersPreferTheStoredListAndWriteBackTheBuilds)
{
    // A fragment without outer braces, so that each snapshot below can put its own keys in front
    // of the same build.
    const std::string build = R"("defender_loadout":{"ac":[8,9],"pa":[4],"aru":[6],"pru":[7],"sput":[{"Key":"u","Value":3}]})";
    auto stored = Read<UserArenaDB>(R"({"ac":[3,5],)" + build + "}");
    EXPECT_EQ(stored.GetActiveSkills(), (std::vector<std::int32_t>{3, 5})) << "the stored list wins";

    // Covers both ways of having nothing stored: "ac" and "pa" are empty lists, while the runes
    // and utilities have no key at all. Both lead to the build's values.
    auto emptyStored = Read<UserArenaDB>(R"({"ac":[],"pa":[],)" + build + "}");
    EXPECT_EQ(emptyStored.GetActiveSkills(), (std::vector<std::int32_t>{8, 9}));
    EXPECT_EQ(emptyStored.SelectedActiveSkills, (std::vector<std::int32_t>{8, 9})) << "written back";
    EXPECT_EQ(emptyStored.GetPassiveSkills(), (std::vector<std::int32_t>{4}));
    EXPECT_EQ(emptyStored.GetActiveRunes(), (std::vector<std::int32_t>{6}));
    EXPECT_EQ(emptyStored.SelectedActiveRunes, (std::vector<std::int32_t>{6}));
    EXPECT_EQ(emptyStored.GetPassiveRunes(), (std::vector<std::int32_t>{7}));
    // The call inside the assertion also fills Utilities, which the next line reads directly, so
    // the getter has to run first.
    ASSERT_TRUE(emptyStored.GetUtils());
    EXPECT_EQ(emptyStored.Utilities->at(0).Value, 3);

    // The stored list changes from empty to absent, so callers must handle an absent result even
    // if the snapshot arrived with [].
    auto buildLacks = Read<UserArenaDB>(R"({"ac":[],"defender_loadout":{}})");
    EXPECT_FALSE(buildLacks.GetActiveSkills()) << "the build's absent list is stored too";
    EXPECT_FALSE(buildLacks.SelectedActiveSkills);

    // With no build to fall back on, the stored state is returned unchanged: the empty list stays
    // empty and the absent runes stay absent.
    auto noBuild = Read<UserArenaDB>(R"({"pa":[]})");
    ASSERT_TRUE(noBuild.GetPassiveSkills());
    EXPECT_TRUE(noBuild.GetPassiveSkills()->empty());
    EXPECT_FALSE(noBuild.GetActiveRunes());
}

// The order is the build's value if it has one, then the snapshot's own, then 0.
TEST(PlayerSnapshotTest, SkinAndPetChoicesPreferTheBuildsValue)
{
    EXPECT_EQ(Read<UserArenaDB>(R"({"skin":4,"defender_loadout":{}})").GetSelectedSkin(), 4);
    EXPECT_EQ(Read<UserArenaDB>(R"({"skin":4,"defender_loadout":{"skin":6}})").GetSelectedSkin(), 6);
    // Presence decides, not a nonzero value: the build's pet 0 replaces the stored 2. A test for
    // nonzero would wrongly return 2 here.
    EXPECT_EQ(Read<UserArenaDB>(R"({"pet":2,"defender_loadout":{"pet":0}})").GetSelectedPet(), 0);
    EXPECT_EQ(Read<UserArenaDB>(R"({"pet":2})").GetSelectedPet(), 2);
    EXPECT_EQ(Read<UserArenaDB>("{}").GetSelectedSkin(), 0);
}

TEST(PlayerSnapshotTest, RecordInterfaceDoesNothing)
{
    auto arena = Read<UserArenaDB>(R"({"id":4,"rating":1200,"updated_at":"2020-01-01T00:00:00Z"})");
    // These calls would raise the version, set the dirty flag or clear the content in a working
    // record. The checks below show that none of this happens.
    arena.SetVersion(9);
    arena.SetDirty(true);
    arena.Commit(CommitState::Start, DeepCloneType::Disabled);
    arena.Reset();
    arena.AllDataLoaded();
    EXPECT_EQ(arena.GetVersion(), 0);
    EXPECT_FALSE(arena.GetDirty());
    EXPECT_TRUE(arena.Validate());
    EXPECT_EQ(arena.Rating, 1200) << "reset keeps the content";
    // The clock must be later than the start of 2025 for this to hold, while returning the stored
    // 2020 date would fail.
    EXPECT_GT(arena.GetUpdatedAt().Ticks(), engine::DateTime(2025, 1, 1).Ticks()) << "the device's time, not updated_at";
    // Taken before the call and compared with greater-or-equal, so the check also holds when both
    // readings fall on the same tick.
    const engine::DateTime before = engine::DateTime::UtcNow();
    arena.Cache();
    EXPECT_GE(arena.LastRequestTime.Ticks(), before.Ticks());

    const auto written = nlohmann::ordered_json::parse(arena.GetJson(true, DeepCloneType::Disabled));
    EXPECT_EQ(written.at("rating"), 1200);
    EXPECT_FALSE(written.contains("name")) << "absent members are left out";
    EXPECT_FALSE(written.contains("LastRequestTime"));
    // The flag makes no difference to the text, so either form can be read back.
    EXPECT_EQ(arena.GetJson(false, DeepCloneType::Disabled), arena.GetJson(true, DeepCloneType::Disabled));
    EXPECT_EQ(Read<UserArenaDB>(arena.GetJson(false, DeepCloneType::Disabled)).Rating, 1200) << "reads back";
}

// Four kinds of bad input: an unknown slot name, text where a number belongs, an array in place of
// the object, and cut-off JSON. No exception type is fixed, so callers of the read should not
// count on a particular one.
TEST(PlayerSnapshotTest, MalformedAnswersFailTheReadWithoutACrash)
{
    for (const char* json : {R"({"items":{"Wings":{"uid":1}}})", R"({"rating":"high"})", R"([1,2])", "{"}) {
        SCOPED_TRACE(json);
        EXPECT_ANY_THROW(Read<UserArenaDB>(json));
    }
}

}  // namespace
}  // namespace Valdrenn
