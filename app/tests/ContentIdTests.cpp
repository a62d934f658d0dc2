/*
 * Checks how small id values turn a key into a design record, and what they answer when no record
 * fits. The tests edit the design records supplied by the fixture, build an id from a number or
 * text, and call GetData or a close relative of it. Results are often compared by pointer, because
 * some kinds must hand back the design record itself while others must hand back a separate copy.
 * A second theme is the cache kept inside some ids: it travels with copies, survives a patch, and
 * may or may not notice a changed key. Patches are imitated by passing a new record to the
 * manager's InternalUpdate, after which an unresolved id has to find the new data.
 */
#include "app/gamedata/ContentIds.h"
#include "app/SubsystemSeams.h"

#include "abilities/PassiveTalentAction.h"
#include "abilities/RuneAbilityTalentAction.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/gamedata/UnitGroupRecords.h"
#include "app/records/VelkoLocalizationId.h"
#include "app/tests/ContentIdFixture.h"
#include "dimensions/DimensionData.h"
#include "dimensions/UserDimensionSaveData.h"
#include "platform/engine/GameObject.h"
#include "platform/serializer/Json.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/audio/MusicManager.h"

#include <gtest/gtest.h>

#include <any>
#include <array>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace Valdrenn {

namespace {

using engine::serializer::Json;
using testing::ContentIdTest;
using testing::Make;
using testing::MakeAll;
using testing::Passive;
using testing::Resolve;
using testing::Rune;

// ------------------------------------------------------------ empty keys ---

TEST_F(ContentIdTest, EmptyKeyIsNoneOrSearchedByKind) {
    // zeroIsSearched states the rule for key 0: false means 0 stands for no reference and gives
    // null, true means 0 is looked up like another key and finds a record in this data. Returning
    // const void* lets ids with unrelated record types share one table.
    struct Case {
        const char* kind;
        bool zeroIsSearched;
        std::function<const void*(std::int32_t)> resolve;
    };
    // The lambdas build a new id on each call, so a record cached for key 5 cannot leak into the
    // answers for 0 or 99.
    const std::vector<Case> cases = {
        {"VelkoActiveAbilityId", false, [](int k) { return Resolve(VelkoActiveAbilityId(k)); }},
        {"VelkoArtifactId", false, [](int k) { return Resolve(VelkoArtifactId{k}); }},
        {"VelkoCollectId", false, [](int k) { return Resolve(VelkoCollectId{k}); }},
        {"VelkoDimensionBossId", false, [](int k) { return Resolve(VelkoDimensionBossId{k}); }},
        {"VelkoDimensionStageId", false, [](int k) { return Resolve(VelkoDimensionStageId{k}); }},
        {"VelkoHordeId", false, [](int k) { return Resolve(VelkoHordeId{k}); }},
        {"VelkoPassiveAbilityId", false, [](int k) { return Resolve(VelkoPassiveAbilityId(k)); }},
        {"VelkoRewardSetId", false, [](int k) { return Resolve(VelkoRewardSetId(k)); }},
        {"VelkoRuneId", false, [](int k) { return Resolve(VelkoRuneId(k)); }},
        {"VelkoBlueprintId", true, [](int k) { return Resolve(VelkoBlueprintId{k}); }},
        {"VelkoFactionGroupId", true, [](int k) { return Resolve(VelkoFactionGroupId{k}); }},
        {"VelkoFocusGroupId", true, [](int k) { return Resolve(VelkoFocusGroupId{k}); }},
        {"VelkoMapParametersId", true, [](int k) { return Resolve(VelkoMapParametersId{k}); }},
        {"VelkoPetId", true, [](int k) { return Resolve(VelkoPetId{k}); }},
        {"VelkoReferenceStatsId", true, [](int k) { return Resolve(VelkoReferenceStatsId{k}); }},
        {"VelkoRegionId", true, [](int k) { return Resolve(VelkoRegionId{k}); }},
        {"VelkoSkinId", true, [](int k) { return Resolve(VelkoSkinId(k)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_NE(c.resolve(5), nullptr);
        // One comparison covers both groups: with the flag false the result must be null, with the
        // flag true it must not be.
        EXPECT_EQ(c.resolve(0) != nullptr, c.zeroIsSearched);
        EXPECT_EQ(c.resolve(99), nullptr);
    }
    // Text kinds: the unit's empty text is none, the hunter's is searched.
    EXPECT_EQ(VelkoUnitId{}.GetData(), nullptr);
    EXPECT_NE(VelkoHunterId{}.GetData(), nullptr);
    // The text differs from the name Victor only in the case of its first letter, so a lookup that
    // ignored case would find a record here.
    EXPECT_EQ(VelkoHunterId("victor").GetData(), nullptr);  // ordinal
    EXPECT_EQ(VelkoHunterId::Victor.GetData()->Name, "Victor");
}

// Key 6 is used because its records lie beyond the first place a search would look, so a search
// that stopped after one list would return null. The pointer comparisons also show that these
// kinds return the design record and not a copy.
TEST_F(ContentIdTest, ResolvesTheFirstMatchInTheNamedLists) {
    EXPECT_EQ(VelkoActiveAbilityId(6).GetData(), talent->ActiveAbilities[1].Value[0]);  // second list
    EXPECT_EQ(VelkoBlueprintId{6}.GetData(), craft->StockBlueprints[0]);               // last slot list
    EXPECT_EQ(VelkoRewardSetId(6).GetData(), dimensions->DimensionDifficultyRewardSets[Rarities::Epic][0]);
    EXPECT_EQ(VelkoUnitId{"g6"}.GetData()->FriendlyName, "Unit g6");
    EXPECT_EQ(VelkoFactionGroupId{5}.GetData()->GroupName, "Undead");
    EXPECT_EQ(craft->AllBlueprints().size(), 3u);
}

TEST_F(ContentIdTest, WithoutDesignDataEveryKindResolvesToNone) {
    // The engine has to step after Destroy so that the manager is really gone. The ASSERT guards
    // the rest: with a live manager, key 5 would still find its records and the checks below would
    // fail for a misleading reason.
    engine::Object::Destroy(manager->gameObject());
    engine.Step();
    ASSERT_EQ(GameDataManager::RuntimeInstance(), nullptr);
    EXPECT_EQ(VelkoPetId{5}.GetData(), nullptr);
    EXPECT_EQ(VelkoRuneId(5).GetData(), nullptr);
    EXPECT_EQ(VelkoQuestNodeId{"3,7"}.GetData(), nullptr);
    // A boost is returned by value, so there is no null to give back; an id of 0 in the returned
    // record is the sign that nothing was found.
    EXPECT_EQ(VelkoXpBoostId{5}.GetData().XpBoostId, 0);
}

// ----------------------------------------------------------------- cache ---

TEST_F(ContentIdTest, CachedKindsKeepTheirRecordWhenTheKeyChanges) {
    // noticesKeyChange tells which record the second lookup must give after the key moves from 5
    // to 6: the record for 6 when true, the cached record for 5 when false.
    struct Case {
        const char* kind;
        bool noticesKeyChange;
        // Resolves with key 5, changes the key to 6, resolves again; and a fresh reference with key 6.
        std::function<std::array<const void*, 3>()> run;
    };
    // Takes an id and a pointer to its key member, so one body serves id types whose key fields
    // have different names. The inner lambda owns a copy of the id and must be mutable because it
    // rewrites the key and lets the lookup fill the cache. The fresh id has no earlier lookup
    // behind it, so its answer for 6 is the reference value.
    const auto run = [](auto reference, auto key) {
        return [reference, key]() mutable {
            reference.*key = 5;
            const void* first = Resolve(reference);
            reference.*key = 6;
            const void* second = Resolve(reference);
            decltype(reference) fresh;
            fresh.*key = 6;
            return std::array<const void*, 3>{first, second, Resolve(fresh)};
        };
    };
    // VelkoRuneId keeps a cache and still expects true: a cached rune whose id differs from the
    // current key is not used as the answer. A cache therefore does not by itself imply a stale
    // result.
    const std::vector<Case> cases = {
        {"VelkoArtifactId", false, run(VelkoArtifactId{}, &VelkoArtifactId::ArtifactId)},
        {"VelkoBlueprintId", false, run(VelkoBlueprintId{}, &VelkoBlueprintId::BlueprintId)},
        {"VelkoFactionGroupId", false, run(VelkoFactionGroupId{}, &VelkoFactionGroupId::GroupId)},
        {"VelkoFocusGroupId", false, run(VelkoFocusGroupId{}, &VelkoFocusGroupId::GroupId)},
        {"VelkoPetId", false, run(VelkoPetId{}, &VelkoPetId::PetId)},
        {"VelkoSkinId", false, run(VelkoSkinId{}, &VelkoSkinId::SkinId)},
        {"VelkoRuneId", true, run(VelkoRuneId{}, &VelkoRuneId::RuneId)},
        {"VelkoReferenceStatsId", true, run(VelkoReferenceStatsId{}, &VelkoReferenceStatsId::StatsId)},
        // Uncached kinds always answer the current key.
        {"VelkoActiveAbilityId", true, run(VelkoActiveAbilityId{}, &VelkoActiveAbilityId::AbilityId)},
        {"VelkoHordeId", true, run(VelkoHordeId{}, &VelkoHordeId::Id)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto [first, second, fresh] = c.run();
        ASSERT_NE(first, nullptr);
        ASSERT_NE(fresh, nullptr);
        // If keys 5 and 6 led to the same record, the final comparison would pass for cached and
        // uncached kinds alike and prove nothing.
        ASSERT_NE(first, fresh);
        EXPECT_EQ(second, c.noticesKeyChange ? fresh : first);
    }

    // A unit has a text key, so it cannot go through run, which assigns numbers. Changing UnitGuid
    // alone leaves the cached g5 in place; ClearCache is what makes the next GetData search for
    // g6.
    VelkoUnitId unit{"g5"};
    const auto g5 = unit.GetData();
    unit.UnitGuid = "g6";
    EXPECT_EQ(unit.GetData(), g5);
    unit.ClearCache();
    EXPECT_EQ(unit.GetData()->FriendlyName, "Unit g6");
}

// The unit list may grow or be reordered under a cached reference: the
// reference keeps answering its entry where the entry now is, never the
// place it had.
TEST_F(ContentIdTest, AUnitReferenceFollowsItsEntryWhenTheListMoves) {
    VelkoUnitId unit{"g6"};
    ASSERT_NE(unit.GetData(), nullptr);
    // This is a reference to the live vector, so the index expressions below read the entries
    // where they are at that moment.
    auto& list = config->Unit->UnitDataList;
    for (int i = 0; i < 64; ++i) {  // grows past its capacity: the entries move
        list.emplace_back("more" + std::to_string(i), VelkoCore::VelkoMTVariableWrapperT<UnitData>(UnitData{}));
    }
    // The list stores its entries by value, so growth gives them new addresses. The expected
    // address is taken after the growth; a pointer remembered from the first GetData would point
    // into freed storage.
    EXPECT_EQ(unit.GetData().get(), &list[1].Value.Data);
    std::swap(list[0], list[1]);
    EXPECT_EQ(unit.GetData().get(), &list[0].Value.Data);
    EXPECT_EQ(unit.GetData()->FriendlyName, "Unit g6");
    // After the swap g6 is at index 0 and g5 at index 1. Erasing the first entry thus removes g6
    // and shifts g5 to index 0, where the last check finds it. The cached reference must answer
    // null and not the neighbour that moved into its old place.
    list.erase(list.begin());
    EXPECT_EQ(unit.GetData(), nullptr) << "its entry left the list";
    EXPECT_EQ(VelkoUnitId{"g5"}.GetData().get(), &list[0].Value.Data);
}

TEST_F(ContentIdTest, TheCacheBelongsToTheValueAndOutlivesAPatch) {
    VelkoPetId resolved{5};
    // Holding this pointer lets the later comparisons recognise the pet from before the patch.
    const std::shared_ptr<PetData> old = resolved.GetData();
    // Built before the patch but not resolved until after it. With nothing cached it must find the
    // patched pet, although its key equals that of the resolved id.
    VelkoPetId unresolved{5};

    auto patched = std::make_shared<ShopUIData>();
    patched->PetObjects = MakeAll(&PetData::PetId, {5});
    manager->InternalUpdate(patched);
    shop.reset();  // the old record is gone but the cached pet lives on

    // The copy is made after the patch from an id that already has its record, so it can give the
    // old pet only if the cache is copied along with the key.
    const VelkoPetId copy = resolved;
    EXPECT_EQ(resolved.GetData(), old);
    EXPECT_EQ(copy.GetData(), old);
    EXPECT_EQ(unresolved.GetData(), patched->PetObjects[0]);
    EXPECT_EQ(VelkoPetId{5}, resolved);  // the cache plays no part in equality

    // A focus group held by value stays valid with its configuration.
    VelkoFocusGroupId focus{5};
    const auto group = focus.GetData();
    // The new configuration is empty, so a fresh id with key 5 finds no group at the end. The
    // earlier id still answers, which means its pointer keeps the old group's storage alive after
    // the manager and the fixture have let go of it.
    manager->InternalUpdate(std::make_shared<GameManagerData>());
    config.reset();
    EXPECT_EQ(focus.GetData(), group);
    EXPECT_EQ(group->GroupId, 5);
    EXPECT_EQ(VelkoFocusGroupId{5}.GetData(), nullptr);
}

// A failed search must not be remembered as an answer. The same id object is asked before and
// after skin 42 is added, with no cache clearing in between.
TEST_F(ContentIdTest, AMissIsSearchedAgain) {
    VelkoSkinId skin(42);
    EXPECT_EQ(skin.GetData(), nullptr);
    shop->SkinObjects.push_back(Make(&SkinData::SkinIndex, 42));
    EXPECT_EQ(skin.GetData(), shop->SkinObjects.back());
}

// ----------------------------------------------------------- quest nodes ---

TEST_F(ContentIdTest, QuestNodeTextGivesRegionNodeAndRecord) {
    // Region and node are the numbers read from the text, whether or not such a node exists;
    // resolves says whether a record is found. "9,7" reads as region 9 and node 7 yet finds
    // nothing.
    struct Case {
        std::string text;
        std::int32_t region;
        std::int32_t node;
        bool resolves;
    };
    // The rows fix the parsing rules. Spaces and a leading plus are accepted, and a part that is
    // not wholly a number counts as 0, so "3,7x" gives node 0 and not 7. 99999999999 exceeds the
    // 32-bit limit of 2147483647 and also gives 0. A third part leaves both numbers readable, as
    // in "3,7,9", but stops the text from resolving.
    const std::vector<Case> cases = {
        {"3,7", 3, 7, true},     {"3", 3, 0, false},       {"3,7,9", 3, 7, false}, {"x,7", 0, 7, false},
        {"", 0, 0, false},       {" +3 , 7 ", 3, 7, true}, {"3,8", 3, 8, false},   {"4,7", 4, 7, false},
        {"9,7", 9, 7, false},    {"3,", 3, 0, false},      {"-1,2", -1, 2, false}, {"99999999999,7", 0, 7, false},
        {"3,7x", 3, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const VelkoQuestNodeId id{c.text};
        EXPECT_EQ(id.RegionId(), c.region);
        EXPECT_EQ(id.NodeId(), c.node);
        const auto node = id.GetData();
        EXPECT_EQ(node != nullptr, c.resolves);
        if (node) {
            // Node 7 is the second entry of its region's list, at index 1, so the match has to be
            // made by node id and not by position.
            EXPECT_EQ(node, (*level->RegionData[3]->QuestNodeDatas)[1]);
        }
    }
    // The text form is built from the two parsed numbers, so an empty id prints zeros and not an
    // empty string.
    EXPECT_EQ(VelkoQuestNodeId{"3,7"}.ToString(), "[region 3, node 7]");
    EXPECT_EQ(VelkoQuestNodeId{}.ToString(), "[region 0, node 0]");
}

// ----------------------------------------------------------------- runes ---

TEST_F(ContentIdTest, RunesLinkToTheAbilityThatListsThem) {
    // These two abilities must be in the talent lists, because a rune's link is found by resolving
    // the ability id under which the rune is listed.
    auto active = Make(&BaseAbilityTalentAction::AbilityId, 10);
    auto passive = Passive(20);
    talent->ActiveAbilities.emplace_back(LevelUnlock{}, std::vector<std::shared_ptr<BaseAbilityTalentAction>>{active});
    talent->PassiveAbilities.emplace_back(LevelUnlock{}, std::vector<std::shared_ptr<IPassiveTalentAction>>{passive});

    // Three different unlock values make it visible which source a rune's unlock came from: the
    // active listing, the passive listing or the rune itself.
    const LevelUnlock activeUnlock{LevelUnlockType::LevelUnlock, 12};
    const LevelUnlock passiveUnlock{LevelUnlockType::ParagonLevelUnlock, 0, 3};
    const LevelUnlock ownUnlock{LevelUnlockType::StageLevelUnlock, 0, 0, 0, 40};
    auto onlyActive = Rune(101), onlyPassive = Rune(102), both = Rune(103), orphan = Rune(104);
    for (const auto& rune : {onlyActive, onlyPassive, both, orphan}) rune->UnlockLevel = ownUnlock;
    UnlockAbilities activeRunes, passiveRunes, orphanRunes;
    activeRunes.Abilities = {{activeUnlock, onlyActive}, {activeUnlock, both}};
    // The null entry stands before the real ones, so a search that stopped at it or read through
    // it would not reach runes 102 and 103.
    passiveRunes.Abilities = {{passiveUnlock, nullptr}, {passiveUnlock, onlyPassive}, {passiveUnlock, both}};
    orphanRunes.Abilities = {{passiveUnlock, orphan}};
    talent->RuneActiveAbilities[VelkoActiveAbilityId(10)] = activeRunes;
    talent->RunePassiveAbilities[VelkoPassiveAbilityId(20)] = passiveRunes;
    talent->RunePassiveAbilities[VelkoPassiveAbilityId(77)] = orphanRunes;  // no such passive

    struct Case {
        const char* what;
        std::int32_t id;
        std::shared_ptr<RuneAbilityTalentAction> rune;
        LevelUnlock unlock;
        std::shared_ptr<TalentAction> linked;
    };
    // An active listing supplies both the unlock and the link. A passive listing supplies only the
    // link, so rune 102 keeps its own stage unlock of 40 and does not take paragon level 3. Rune
    // 103 is in both lists and follows the active one: level 12, linked to ability 10. Rune 104 is
    // still found, but passive 77 does not exist, so its link is null.
    const std::vector<Case> cases = {
        {"listed under an active ability", 101, onlyActive, activeUnlock, active},
        {"listed only under a passive ability", 102, onlyPassive, ownUnlock, passive},
        {"listed under both", 103, both, activeUnlock, active},
        {"listed under a passive that does not resolve", 104, orphan, ownUnlock, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto found = VelkoRuneId(c.id).GetData();
        ASSERT_EQ(found, c.rune);  // the design record itself
        // Rune 101 began with ownUnlock and now reads activeUnlock on the same object. Resolving a
        // rune thus leaves the shared design record changed, and other holders of that record see
        // the new unlock and link.
        EXPECT_EQ(found->UnlockLevel, c.unlock);
        EXPECT_EQ(found->LinkedAbility, c.linked);
    }
    EXPECT_EQ(VelkoRuneId(105).GetData(), nullptr);
}

TEST_F(ContentIdTest, ACachedRuneWithAnotherIdIsKeptUntilASearchFindsOne) {
    VelkoRuneId rune(5);
    const auto five = rune.GetData();
    rune.RuneId = 99;  // no such rune: the search fails, the cache stays
    // The id still holds the rune for 5 at this point, and returning it here would answer the
    // wrong key; the result has to be null.
    EXPECT_EQ(rune.GetData(), nullptr);
    rune.RuneId = 5;
    EXPECT_EQ(rune.GetData(), five);
}

// ------------------------------------------------------------- abilities ---

TEST_F(ContentIdTest, AbilityCloneIsAPerOwnerCopy) {
    // A derived ability type is used so that the test can tell a full clone from a copy that keeps
    // just the base part.
    auto weapon = std::make_shared<WeaponAbilityTalentAction>();
    weapon->AbilityId = 30;
    talent->ActiveAbilities[0].Value.push_back(weapon);
    auto character = std::make_shared<CharacterData>();

    // The arguments are a null owner, the character and the rune to override with. The checks
    // below find the last two on the clone and show that a missing owner is accepted.
    const auto clone = VelkoActiveAbilityId(30).GetDataClone(nullptr, character, VelkoRuneId(5));
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, weapon);
    EXPECT_NE(std::dynamic_pointer_cast<WeaponAbilityTalentAction>(clone), nullptr);
    EXPECT_EQ(clone->AbilityId, 30);
    EXPECT_EQ(clone->OverrideRune, VelkoRuneId(5));
    EXPECT_EQ(clone->CharacterData(), character);
    EXPECT_EQ(clone->OverrideTalentSpent(), 1);
    EXPECT_EQ(clone->OverrideUnit().slotIndex(), 0u);  // no owner
    // The prototype is unchanged.
    EXPECT_EQ(weapon->OverrideRune, std::nullopt);
    // The clone reports 1 here and the prototype must stay at 0. The prototype is shared design
    // data, so a value written to it would show up in later clones.
    EXPECT_EQ(weapon->OverrideTalentSpent(), 0);
    EXPECT_NE(weapon->CharacterData(), character);

    // An unknown ability gives null and not an empty clone, so the result has to be tested before
    // use. With a known ability, a null character and no rune are both accepted, and the override
    // then stays unset.
    EXPECT_EQ(VelkoActiveAbilityId(31).GetDataClone(nullptr, nullptr, std::nullopt), nullptr);
    EXPECT_EQ(VelkoActiveAbilityId(30).GetDataClone(nullptr, nullptr, std::nullopt)->OverrideRune, std::nullopt);
}

// ------------------------------------------------------------ dimensions ---

TEST_F(ContentIdTest, MapParametersResolveToACopyWithTheRoll) {
    // This is a reference to the pointer held in the design data, so edits made through source
    // later in the test change what the next lookup copies.
    const auto& source = (*dimensions->MapParameterGroups[1]->MapParameters)[1];
    const auto plain = VelkoMapParametersId{5}.GetData();
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain, source);
    EXPECT_EQ(plain->Id, 5);
    EXPECT_EQ(plain->DropWeight, 2.5f);
    ASSERT_NE(plain->MainParameter, nullptr);
    // The copy has to reach down to the main parameter. If that object were shared, the roll
    // written for one dimension would appear in the design record and in later results.
    EXPECT_NE(plain->MainParameter, source->MainParameter);
    EXPECT_EQ(plain->MainParameter->RollValue, std::nullopt);
    EXPECT_EQ(plain->Rewards.size(), 1u);  // the empty reward is left out

    DimensionData dimension;
    // 0.75 and the weight 2.5 are exact in binary floating point, which is why plain equality is
    // enough for them.
    dimension.RollValue = 0.75f;
    const auto rolled = VelkoMapParametersId{5}.GetData(&dimension);
    EXPECT_EQ(rolled->MainParameter->RollValue, 0.75f);
    EXPECT_EQ(source->MainParameter->RollValue, std::nullopt);

    source->MainParameter.reset();  // no main parameter: nothing takes the roll
    const auto bare = VelkoMapParametersId{5}.GetData(&dimension);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->MainParameter, nullptr);
}

TEST_F(ContentIdTest, ArtifactsAreStampedWithTheirStage) {
    auto typed = Make(&Artifact::ArtifactId, 8);
    dimensions->StageArtifactsItemType[VelkoDimensionStageId{6}][ItemTypes::Barrel].Artifacts = {typed, nullptr};
    // Run after the new artifact has been put in the table, so that this pass sees it. The null
    // beside it checks that an empty slot does no harm.
    dimensions->OnAllDataLoaded();
    const auto artifact = VelkoArtifactId{8}.GetData();
    ASSERT_EQ(artifact, typed);
    EXPECT_EQ(artifact->ArtifactDropLocation, VelkoDimensionStageId{6});
    EXPECT_EQ(artifact->AvailableItemItems, std::vector<ItemTypes>{ItemTypes::Barrel});
    const auto any = VelkoArtifactId{5}.GetData();
    EXPECT_EQ(any->ArtifactDropLocation, VelkoDimensionStageId{5});
    // Artifact 5 is not listed under an item type, so its item list is unset, which differs from
    // an empty list.
    EXPECT_EQ(any->AvailableItemItems, std::nullopt);
    EXPECT_EQ(dimensions->AllArtifacts().size(), 4u);  // typed ones first, none left out
    EXPECT_EQ(dimensions->AllArtifacts().front(), typed);
}

TEST_F(ContentIdTest, HunterUpgradesComeFromTheGivenOrTheCurrentRecord) {
    auto given = std::make_shared<UserDimensionSaveData>();
    EXPECT_EQ(VelkoHunterId::Victor.GetUpgradeData(given), given->Hunter_Victor);
    EXPECT_EQ(VelkoHunterId::Q51190mn.GetUpgradeData(given), given->Hunter_q51190mn);
    // A hunter without a matching field gives null even when a record is supplied; there is no
    // fallback to one of the known hunters.
    EXPECT_EQ(VelkoHunterId("Nobody").GetUpgradeData(given), nullptr);

    EXPECT_EQ(VelkoHunterId::Victor.GetUpgradeData(), nullptr);  // no current record
    auto current = std::make_shared<UserDimensionSaveData>();
    {
        // A small table that serves a chosen record as the current one, which is where
        // GetUpgradeData looks when it gets no argument.
        struct CurrentTable final : IDimensionSaveTable {
            std::shared_ptr<UserDimensionSaveData> record;
            std::shared_ptr<UserDimensionSaveData> CurrentDimensionSaveData() override { return record; }
        } table;
        table.record = current;
        // Declared after the table, so it is destroyed first: the default is back in place before
        // the table it pointed to goes away.
        VelkoCore::ScopedSeam<IDimensionSaveTable> installed(table);
        EXPECT_EQ(VelkoHunterId::Q51190mn.GetUpgradeData(), current->Hunter_q51190mn);
    }
    EXPECT_EQ(VelkoHunterId::Q51190mn.GetUpgradeData(), nullptr) << "the installer put the default back";

    // A read record gets both hunters back with their ids.
    const auto read = engine::serializer::FromJson<UserDimensionSaveData>(Json::parse(R"({"h_vic": null})"));
    // The JSON holds a null h_vic and no other field. Reading it must still leave both hunter
    // objects present, so code that uses a loaded record can reach them without a null check.
    ASSERT_NE(read.Hunter_Victor, nullptr);
    EXPECT_EQ(read.Hunter_Victor->HunterId, VelkoHunterId::Victor);
    EXPECT_EQ(read.Hunter_q51190mn->HunterId.HunterId, "q511-90mn");
}

// ----------------------------------------------------------------- boosts ---

TEST_F(ContentIdTest, XpBoostGivesACopyOrTheEmptyRecord) {
    const XPBoostSaveData found = VelkoXpBoostId{5}.GetData();
    EXPECT_EQ(found.XpBoostName, "Double");
    EXPECT_EQ(found.XpBoostTimeInSeconds, 600);
    // Key 0 and the unknown key 42 must be indistinguishable. For 42 the returned id is 0 and not
    // 42, so a caller recognises a miss by the id in the record.
    for (std::int32_t id : {0, 42}) {
        SCOPED_TRACE(id);
        const XPBoostSaveData empty = VelkoXpBoostId{id}.GetData();
        EXPECT_EQ(empty.XpBoostId, 0);
        EXPECT_EQ(empty.XpBoostName, "");
        EXPECT_EQ(empty.XpBoostTimeInSeconds, 0);
        EXPECT_EQ(empty.XpBoostValue, 0);
    }
}

// -------------------------------------------------------------- equality ---

}  // namespace
}  // namespace Valdrenn
