// The user-data table record without a server: digest check, load rules,
// the dirty rule, SaveData and the difference commits of the record base.

#include "framework/JsonExtensions.h"
#include "framework/VelkoTime.h"
#include "playerdata/UserDataDB.h"
#include "devserver/routes/UserDataRoutes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

namespace Valdrenn {
namespace {

using Json = nlohmann::ordered_json;

// A table as received with `data` as its content text and a matching digest.
UserDataDB Received(const std::optional<std::string>& data)
{
    UserDataDB table;
    table.Data = data;
    // Null data is digested as the text "0", while an empty string is digested as itself, so the
    // two give different digests. The digest is computed from whatever text is passed in, so even
    // malformed content arrives with a matching one.
    table.Hash = devserver::routes::TableDigest(data.value_or("0"));
    return table;
}

// The content of a new account once the load rules have run: a stored
// record they leave unchanged.
std::string SettledContent()
{
    // The defaults come from running Cache on null data, and the cached record is then written
    // back to text. AllDataLoaded is not called, so the text holds what Cache alone produces.
    UserDataDB first = Received(std::nullopt);
    first.Cache();
    return UserDataDB::ContentJson(first.GetData(true));
}

// Validate is run on bare tables that were never cached, so each row depends only on the pair of
// Data and Hash.
TEST(UserDataDB, DigestCheckMatchesTheServersRule)
{
    struct Case {
        const char* name;
        std::optional<std::string> data;
        std::optional<std::string> hash;
        bool valid;
    };
    const std::string text = R"({"Gold":5})";
    // The row using this needs a digest with at least one letter, because upper-casing a digest of
    // digits alone would change nothing and it would still match.
    std::string upper = devserver::routes::TableDigest(text);
    // The cast to unsigned char is needed because std::toupper has undefined behaviour for
    // negative char values other than EOF.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const Case cases[] = {
        {"digest of the data", text, devserver::routes::TableDigest(text), true},
        {"null data digests as \"0\"", std::nullopt, devserver::routes::TableDigest("0"), true},
        {"empty data", std::string(), devserver::routes::TableDigest(""), true},
        {"upper-case digest", text, upper, false},
        {"digest of other data", text, devserver::routes::TableDigest("{}"), false},
        {"no digest", text, std::nullopt, false},
    };
    for (const Case& c : cases) {
        UserDataDB table;
        table.Data = c.data;
        table.Hash = c.hash;
        EXPECT_EQ(table.Validate(), c.valid) << c.name;
    }
}

TEST(UserDataDB, NewAccountGetsEveryDefaultAndIsDirty)
{
    // Absent data and the JSON text "null" are two different inputs that must both end as a new
    // account. Their digests differ, since only the absent one is digested as "0".
    for (const std::optional<std::string>& data : {std::optional<std::string>(), std::optional<std::string>("null")}) {
        UserDataDB table = Received(data);
        table.Cache();
        const auto record = table.GetData(true);
        // This stops the test before the shared pointer is dereferenced below. The same goes for
        // the later ASSERT lines that test an optional member before reading it.
        ASSERT_TRUE(record);
        EXPECT_EQ(record->CurrentStageLevel, 1);
        EXPECT_EQ(record->HighestItemLevel, 1);
        EXPECT_EQ(record->Level, 1);
        EXPECT_EQ(record->RegionUnlockIds, (std::vector<std::int32_t>{1}));
        EXPECT_EQ(record->GameNotifications, (std::vector<std::string>{"ss1", "ps1"}));
        EXPECT_EQ(record->PurchasedSkins, (std::vector<std::int32_t>{0}));
        EXPECT_EQ(record->PurchasedPets, (std::vector<std::int32_t>{0}));
        ASSERT_TRUE(record->UserSkinDatas && record->UserSkinDatas->size() == 1u);
        EXPECT_EQ(record->UserSkinDatas->front().SkinId, 0);
        EXPECT_EQ(record->UserSkinDatas->front().SelectedAttribute, UnitAttributeType::Neutral);
        ASSERT_TRUE(record->UserPetDatas && record->UserPetDatas->size() == 1u);
        EXPECT_EQ(record->UserPetDatas->front().PetId, 0);
        // The text is searched as well as the field because the numeric form is what gets stored.
        // The skin id does not appear in it: it is 0, and members at their default are left out of
        // the JSON.
        EXPECT_EQ(UserDataDB::ContentJson(record).find(R"("sk_data":[{"s_attr":1}])") != std::string::npos, true)
            << "attributes are written as numbers";
        EXPECT_EQ(record->SelectedPassiveSkills, (std::vector<std::int32_t>(4, 0)));
        EXPECT_EQ(record->EventTicket, 5);
        EXPECT_EQ(record->ArenaTicket, 5);
        // The claim times depend on when the test runs, so only a value above zero can be expected
        // here.
        EXPECT_GT(record->EventTimeLastClaimTicks, 0);
        EXPECT_GT(record->ArenaTimeLastClaimTicks, 0);
        EXPECT_TRUE(record->BlueprintConverted);
        ASSERT_TRUE(record->MTTests);
        EXPECT_TRUE(record->MTTests->empty());
        ASSERT_TRUE(record->LimitedShopPurchases);
        ASSERT_TRUE(record->AnalyticsSession);
        EXPECT_TRUE(record->AnalyticsSession->Victories && record->AnalyticsSession->Victories->empty());
        EXPECT_TRUE(table.GetDirty()) << "no loaded copy: the defaults must be saved";

        // AllDataLoaded is a second step after Cache. It works on the cached object in place, so
        // its results are read through the same `record` pointer without another GetData.
        table.AllDataLoaded();
        EXPECT_EQ(record->SelectedActiveSkills, (std::vector<std::int32_t>(4, 0)));
        EXPECT_EQ(record->SelectedActiveRunes, (std::vector<std::int32_t>(4, 0)));
        EXPECT_TRUE(record->RequireAutoSetTalent);
    }
}

TEST(UserDataDB, LoadRulesOnStoredRecords)
{
    // An expiry in the year 2999 keeps the second boost valid whenever the test runs, while an
    // expiry of 10 ticks lies just after the start of year 1 and has long passed.
    const std::int64_t farFuture = engine::DateTime(2999, 1, 1, engine::DateTimeKind::Utc).Ticks();
    // `stored` is the content as the server would hold it, and `check` looks at the record after
    // Cache has applied the rules to it.
    struct Case {
        const char* name;
        Json stored;
        std::function<void(const UserDataSaveData&)> check;
    };
    const Case cases[] = {
        {"level above the maximum becomes paragon levels once", {{"lvl", 65}, {"xp", 40}},
            [](const UserDataSaveData& r) {
                // Level 65 is 5 above the cap of 60, so 5 paragon levels are added to the 0 stored
                // and the 40 xp are cleared. The converted flag keeps a later load from doing this
                // again.
                EXPECT_EQ(r.Level, 60);
                EXPECT_EQ(r.ParagonLevel, 5);
                EXPECT_EQ(r.Xp, 0);
                EXPECT_TRUE(r.ParagonLevelConverted);
            }},
        {"converted before: level capped, paragon kept", {{"lvl", 65}, {"plvl", 3}, {"plvlc1", true}, {"xp", 40}},
            [](const UserDataSaveData& r) {
                // With the flag already stored, the 5 levels above the cap are dropped instead of
                // converted, so the paragon level stays 3 and does not become 8.
                EXPECT_EQ(r.Level, 60);
                EXPECT_EQ(r.ParagonLevel, 3);
                EXPECT_EQ(r.Xp, 0);
            }},
        {"paragon level capped", {{"lvl", 10}, {"plvl", 250}, {"xp", 40}},
            [](const UserDataSaveData& r) {
                // The paragon level is cut from 250 to 200. The xp is cleared too, although level
                // 10 is far below the level cap.
                EXPECT_EQ(r.ParagonLevel, 200);
                EXPECT_EQ(r.Xp, 0);
            }},
        {"blueprints become keys", {{"ub", 2}, {"ab", 3}, {"CommonKey", 1}},
            [](const UserDataSaveData& r) {
                // The 2 blueprints join the 1 stored key to make 3, and the 3 ancient ones start
                // from no keys. The blueprint count goes to 0, so the same blueprints cannot be
                // converted twice.
                EXPECT_EQ(r.CommonKey, 3);
                EXPECT_EQ(r.AncientKey, 3);
                EXPECT_EQ(r.UnknownBlueprint, 0);
                EXPECT_TRUE(r.BlueprintConverted);
            }},
        {"keys saturate at the top of their range", {{"CommonKey", 2147483647}, {"ub", 1}, {"AncientKey", 2147483600},
                                                          {"ab", 100}, {"mk", 5}, {"mb", 7}},
            [](const UserDataSaveData& r) {
                // CommonKey is already at the 32-bit maximum, and 2147483600 + 100 would pass it
                // by 53, so both stop there instead of wrapping to a negative number. The surplus
                // is lost, as the blueprint count still goes to 0. The masterwork keys are an
                // ordinary sum, 5 + 7 = 12.
                EXPECT_EQ(r.CommonKey, 2147483647);
                EXPECT_EQ(r.AncientKey, 2147483647);
                EXPECT_EQ(r.MasterworkKey, 12);
                EXPECT_EQ(r.UnknownBlueprint, 0);
            }},
        {"keys saturate at the bottom of their range", {{"CommonKey", -2147483647 - 1}, {"ub", -1}},
            [](const UserDataSaveData& r) { EXPECT_EQ(r.CommonKey, -2147483647 - 1); }},
        {"paragon levels from an extreme level", {{"lvl", 2147483647}},
            [](const UserDataSaveData& r) {
                // The conversion yields 2147483647 - 60 = 2147483587 paragon levels, which the cap
                // then cuts to 200. The order matters: capping first would leave the converted
                // levels uncapped.
                EXPECT_EQ(r.Level, 60);
                EXPECT_EQ(r.ParagonLevel, 200) << "converted, then capped";
            }},
        {"rune slots padded, longer lists kept", {{"sel_aru", {1, 2, 3, 4, 5, 6}}, {"sel_pru", {7, 8}}},
            [](const UserDataSaveData& r) {
                // Padding fills with zeros up to four slots and never cuts, so six runes stay six
                // and two become four.
                EXPECT_EQ(r.SelectedActiveRunes, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
                EXPECT_EQ(r.SelectedPassiveRunes, (std::vector<std::int32_t>{7, 8, 0, 0}));
            }},
        {"seen notices lose duplicates", {{"gnids", {"a", "b", "a"}}},
            [](const UserDataSaveData& r) { EXPECT_EQ(r.GameNotifications, (std::vector<std::string>{"a", "b"})); }},
        {"expired boosts removed", {{"peb", {{{"xpid", 1}, {"xpet", 10}}, {{"xpid", 2}, {"xpet", farFuture}}}}},
            [farFuture](const UserDataSaveData& r) {
                ASSERT_TRUE(r.PlayerExperienceBoosts);
                EXPECT_EQ(*r.PlayerExperienceBoosts, (std::vector<XPBoostPlayerData>{{2, farFuture}}));
            }},
        {"members of records held as raw JSON survive", {{"bdata", {{{"qe", 4}, {"rt", 2}}}}},
            [](const UserDataSaveData& r) {
                // The bounties are kept as a JSON value and not as typed fields, so members pass
                // through a load with their names, values and order intact.
                ASSERT_TRUE(r.BountyDatas);
                EXPECT_EQ(r.BountyDatas->dump(), R"([{"qe":4,"rt":2}])");
            }},
        {"owned skins and pets get their records once", {{"pur_sk", {0, 7, 7}}, {"sk_data", {{{"s_id", 0}}}},
                                                             {"pur_pet", {3}}},
            [](const UserDataSaveData& r) {
                // Skin 0 has a stored record without an attribute, which is set to Neutral. Skin 7
                // is owned twice but gets a single record with an amount of 1, which makes two
                // records in all.
                ASSERT_TRUE(r.UserSkinDatas);
                ASSERT_EQ(r.UserSkinDatas->size(), 2u);
                EXPECT_EQ((*r.UserSkinDatas)[0].SelectedAttribute, UnitAttributeType::Neutral) << "None becomes Neutral";
                EXPECT_EQ((*r.UserSkinDatas)[1].SkinId, 7);
                EXPECT_EQ((*r.UserSkinDatas)[1].SkinAmountPulled, 1);
                ASSERT_TRUE(r.UserPetDatas);
                ASSERT_EQ(r.UserPetDatas->size(), 2u) << "the default pet record, then the owned pet";
                EXPECT_EQ((*r.UserPetDatas)[1].PetId, 3);
                EXPECT_EQ((*r.UserPetDatas)[1].PetAmountPulled, 1);
            }},
    };
    // Each row goes through receive, cache and check on a fresh table, so no row depends on
    // another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDataDB table = Received(c.stored.dump());
        table.Cache();
        ASSERT_TRUE(table.GetData(true));
        c.check(*table.GetData(true));
        // This holds for the whole table of cases, so a stored record that the rules leave
        // unchanged does not belong in it.
        EXPECT_TRUE(table.GetDirty()) << "the rules changed the record";
    }
}

// The size also makes a search through all records for each owned id very costly: 80,000 ids
// against up to 40,000 records.
TEST(UserDataDB, ManyOwnedSkinsAndPetsGetOneRecordEachInOrder)
{
    // 40,000 owned ids, every one twice, half with a record already: the
    // rules add one record per missing id in the order the ids are owned.
    constexpr std::int32_t count = 40000;
    Json owned = Json::array();
    Json skins = Json::array();
    Json pets = Json::array();
    for (std::int32_t i = 0; i < count; ++i) {
        owned.push_back(i);
        owned.push_back(i);
        // Only odd ids get a stored record, so the even ones are those the rules must add.
        if (i % 2 == 1) {
            skins.push_back({{"s_id", i}});
            pets.push_back({{"p_id", i}});
        }
    }
    // Each inner pair starts with a string, so the braces build a JSON object and not an array of
    // arrays.
    UserDataDB table = Received(Json{{"pur_sk", owned}, {"sk_data", skins}, {"pur_pet", owned}, {"pet_data", pets}}.dump());
    table.Cache();
    const auto record = table.GetData(true);
    ASSERT_TRUE(record && record->UserSkinDatas && record->UserPetDatas);
    ASSERT_EQ(record->UserSkinDatas->size(), static_cast<std::size_t>(count));
    ASSERT_EQ(record->UserPetDatas->size(), static_cast<std::size_t>(count));
    // Stored records keep the front half and added ones follow. For i = 1, index 1 holds the
    // stored id 3 and index 20001 the added id 2.
    for (std::int32_t i = 0; i < count / 2; ++i) {
        const UserSkinData& kept = (*record->UserSkinDatas)[i];
        const UserSkinData& added = (*record->UserSkinDatas)[count / 2 + i];
        // ASSERT is used inside the loop so that a shifted order stops at the first mismatch
        // instead of reporting thousands.
        ASSERT_EQ(kept.SkinId, 2 * i + 1);
        ASSERT_EQ(kept.SkinAmountPulled, 0) << "a stored record is left as it was";
        ASSERT_EQ(added.SkinId, 2 * i);
        ASSERT_EQ(added.SkinAmountPulled, 1);
        ASSERT_EQ((*record->UserPetDatas)[i].PetId, 2 * i + 1);
        ASSERT_EQ((*record->UserPetDatas)[count / 2 + i].PetId, 2 * i);
    }
}

TEST(UserDataDB, RecordTheRulesLeaveAloneStaysClean)
{
    // The content has been through the rules once, so this second pass must change nothing. A rule
    // that altered its own result would make the table dirty at each load.
    UserDataDB table = Received(SettledContent());
    table.Cache();
    EXPECT_FALSE(table.GetDirty());
    EXPECT_EQ(table.GetJson(true, DeepCloneType::Disabled), "{}");
}

TEST(UserDataDB, DataThatIsNotJsonThrowsAndCachesNothing)
{
    // The digest matches this broken text, so the failure comes from parsing and not from a digest
    // mismatch.
    UserDataDB table = Received(std::string("{not json"));
    EXPECT_ANY_THROW(table.Cache());
    EXPECT_FALSE(table.Cached);
}

TEST(UserDataDB, GetDataFromCacheGivesTheSameObjectAndSaveDataMarksDirty)
{
    UserDataDB table = Received(SettledContent());
    table.Cache();
    table.SetDirty(false);
    const auto cached = table.GetData(true);
    EXPECT_EQ(table.GetData(true), cached);
    EXPECT_NE(table.GetData(false), cached) << "a parse builds a new record";
    // The flag is cleared again right before the save, so that the dirty state checked below can
    // only come from SaveData.
    table.SetDirty(false);

    // Saving a separate copy lets the check below tell by pointer that SaveData puts the given
    // object itself in the cache.
    auto changed = std::make_shared<UserDataSaveData>(*cached);
    changed->Gold = 42;
    table.SaveData(changed);
    EXPECT_TRUE(table.GetDirty());
    EXPECT_EQ(table.GetData(true), changed);
    // SaveData replaces the cached record but not the base of the comparison, so the difference
    // still shows the new Gold.
    EXPECT_EQ(table.GetJson(true, DeepCloneType::Disabled), R"({"Gold":42})");
}

TEST(UserDataDB, CommitMakesTheSavedContentTheNextBase)
{
    // The steps must give the same result for each of these copy modes, including Disabled.
    for (DeepCloneType copy : {DeepCloneType::Disabled, DeepCloneType::SerializerCopy, DeepCloneType::JsonCopy,
             DeepCloneType::Reflection}) {
        SCOPED_TRACE(static_cast<int>(copy));
        UserDataDB table = Received(SettledContent());
        table.Cache();
        table.GetData(true)->Gold = 7;
        // Start fixes the content that this commit will post. Success later makes that content the
        // base, not the record as it stands by then.
        table.Commit(CommitState::Start, copy);
        EXPECT_EQ(table.GetJson(true, copy), R"({"Gold":7})");
        table.GetData(true)->Scrap = 3;  // changed while the post is under way
        table.Commit(CommitState::Success, copy);
        EXPECT_FALSE(table.CommitObject);
        // Gold is gone from the difference because it was committed, and Scrap remains because it
        // changed after Start. Taking the live record as the base would give "{}" here and the
        // Scrap change would never be saved.
        EXPECT_EQ(table.GetJson(true, DeepCloneType::Disabled), R"({"scr":3})");
    }
}

TEST(UserDataDB, SavesWithoutCopiesDifferAgainstTheLastCommittedContent)
{
    // A null `difference` marks a step that must post the whole content instead of a difference.
    struct Step {
        const char* name;
        std::function<void(UserDataSaveData&)> change;
        bool accepted;
        const char* difference;
    };
    // The steps share one table and depend on their order. The refused save leaves Scrap = 2
    // outside the base, so the next one carries it together with Gold = 6, and resetting Scrap to
    // 0 only matters because that save was accepted.
    const Step steps[] = {
        {"first change", [](UserDataSaveData& r) { r.Gold = 5; }, true, R"({"Gold":5})"},
        {"refused save", [](UserDataSaveData& r) { r.Scrap = 2; }, false, R"({"scr":2})"},
        {"next save carries both", [](UserDataSaveData& r) { r.Gold = 6; }, true, R"({"scr":2,"Gold":6})"},
        {"nothing changed", [](UserDataSaveData&) {}, true, "{}"},
        // A member back at its default leaves the JSON, which a difference
        // cannot say: the whole content goes instead (see below).
        {"back to the default", [](UserDataSaveData& r) { r.Scrap = 0; }, true, nullptr},
        {"after the whole content", [](UserDataSaveData& r) { r.Gold = 8; }, true, R"({"Gold":8})"},
    };
    UserDataDB table = Received(SettledContent());
    table.Cache();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(*table.GetData(true));
        // The difference a record-by-record comparison gives.
        const std::string expected = step.difference
            ? VelkoCore::JsonExtensions::DifferenceObjectJsonV2(*table.ObjectSinceLastSave, *table.Cached)
            : UserDataDB::ContentJson(table.Cached);
        table.Commit(CommitState::Start, DeepCloneType::Disabled);
        const std::string difference = table.GetJson(true, DeepCloneType::Disabled);
        EXPECT_EQ(difference, expected);
        EXPECT_EQ(table.PostsWholeContent(), step.difference == nullptr);
        // The guard is needed because comparing a std::string with a null character pointer is
        // undefined behaviour.
        if (step.difference) {
            EXPECT_EQ(difference, step.difference);
        }
        // Success moves the base forward, while Failed leaves it where it was so that the change
        // is sent again. Both release the commit object.
        table.Commit(step.accepted ? CommitState::Success : CommitState::Failed, DeepCloneType::Disabled);
        EXPECT_FALSE(table.CommitObject);
        if (step.accepted) {
            EXPECT_EQ(UserDataDB::ContentJson(table.ObjectSinceLastSave), *table.Data) << "the committed text is the base";
            // The base must be a separate object. The steps edit the cached record in place, and a
            // shared object would change along with it and hide the next difference.
            EXPECT_NE(table.ObjectSinceLastSave, table.Cached);
        }
    }
}

TEST(UserDataDB, DifferenceWithoutABaseIsTheWholeContent)
{
    UserDataDB table = Received(std::nullopt);
    table.Cache();
    table.Commit(CommitState::Start, DeepCloneType::Disabled);
    const std::string json = table.GetJson(true, DeepCloneType::Disabled);
    EXPECT_NE(json, "{}");
    // Data was null on receipt, and by this point it holds the posted text, which is why it can be
    // dereferenced.
    EXPECT_EQ(json, *table.Data);
}

TEST(UserDataDB, ResetKeepsTheEnvelope)
{
    UserDataDB table = Received(std::string(R"({"lvl":3})"));
    // Received does not set a version, so a value is given here for the check that Reset keeps it.
    table.Version = 4;
    table.Cache();
    // Reset drops the parsed record, its loaded copy and the dirty flag. The received text and
    // version stay.
    table.Reset();
    EXPECT_FALSE(table.Cached);
    EXPECT_FALSE(table.OriginalSaveDataObject);
    EXPECT_FALSE(table.GetDirty());
    EXPECT_EQ(table.Version, 4);
    EXPECT_EQ(table.Data, std::optional<std::string>(R"({"lvl":3})"));
}

TEST(UserDataDB, CommitWithAStateOutsideTheEnumerationThrows)
{
    // Nothing is cached here, so the exception must come from the state value even on a table
    // without a record.
    UserDataDB table = Received(std::nullopt);
    EXPECT_THROW(table.Commit(static_cast<CommitState>(7), DeepCloneType::Disabled), std::out_of_range);
}

}  // namespace
}  // namespace Valdrenn
