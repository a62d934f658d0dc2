// Squad-mate builds against the dev server: the mate's build served to the
// members of its squad only, the per-user cache with its lifetime and a
// failed fetch, and a hero dressed in a snapshot.
#include "social/tests/SquadFixture.h"

#include "abilities/records/CharacterData.h"
#include "combat/hero/Hero.h"
#include "devserver/routes/UserDataRoutes.h"
#include "social/SquadMates.h"
#include "framework/VelkoTime.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Fills Ben's tables on the server by hand, so the numbers expected of a fetched build can be read
// off SetUp. Tests that need both players in one squad call AnaAndBen first; Fetch then runs one
// request routine to its end, and InfoRequests tells whether the server was really asked. The
// build cache is static and outlives a test, so it is emptied before and after each one. The hero
// test does without a fetch and hands SetHeroData snapshots it builds itself.
class SquadMatesTest : public SquadFixture {
protected:
    void SetUp() override
    {
        SquadFixture::SetUp();
        SquadMates::UserSquadInfoDbs().clear();
        data->Game->SquadMemberCacheTimeInSeconds = 3600;
        // The base SetUp has already published this record, so it is handed to the manager again
        // after the lifetime was changed.
        manager->InternalUpdate(data);
        // Two skin records, 1 and 2, with 2 selected: a lookup that simply took the first record
        // would be noticed.
        devserver::routes::SetPlayerTable(Server(), kBenId, "user_data",
            std::string(R"({"lvl":12,"plvl":3,"par_att":{"1":4},"sel_ac":[5,6],"sel_pas":[7],"csk":2,)"
                        R"("sk_data":[{"s_id":1,"s_attr":4},{"s_id":2,"s_attr":2}],"pet":4,"pet_data":[{"p_id":4}]})"),
            1);
        devserver::routes::SetPlayerTable(Server(), kBenId, "user_inventory",
            std::string(R"({"EquippedItems":{"Body":{"uid":31}},"inv0":[{"uid":32}]})"), 1);
    }
    void TearDown() override
    {
        SquadMates::UserSquadInfoDbs().clear();
        SquadFixture::TearDown();
    }

    // Inviting first gives Ana a squad if she has none, so the server knows a squad id by the time
    // Ben joins. The invitation must come before the join, and the id is read from the server
    // rather than from Ana's cached record.
    void AnaAndBen()
    {
        bool done = false;
        Run(SquadActions::Invite(static_cast<std::int32_t>(kBenId), "Ben", [&done](bool asked) { done = asked; }));
        ASSERT_TRUE(done);
        const std::int64_t squad = devserver::routes::SquadOfPlayer(Server(), kUserId);
        ASSERT_EQ(BenDoes("join", Id("join_id", squad)), 1);
    }

    // One fetch of `userId` to its end: the number of callbacks and the
    // last snapshot handed over.
    SquadMates::Snapshot Fetch(std::int32_t userId, int* calls = nullptr)
    {
        int count = 0;
        SquadMates::Snapshot got;
        // Capturing the locals by reference works because Run does not return before the routine
        // has ended.
        Run(SquadMates::GetSquadMateInfo(userId, [&](SquadMates::Snapshot s) {
            ++count;
            got = std::move(s);
        }));
        // EXPECT and not ASSERT, since a gtest ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(count, 1) << "the callback runs exactly once";
        if (calls != nullptr) *calls = count;
        return got;
    }
    // Requests for Ben's build (paths with an id are not counted by the server).
    int InfoRequests()
    {
        int count = 0;
        for (const devserver::Request& request : Server().Requests()) {
            // Leading slashes are stripped, so "/v2/user/squad/infoV2/8" and
            // "v2/user/squad/infoV2/8" count alike. The 8 is kBenId written out; the two must
            // change together.
            std::string_view path = request.Path;
            while (!path.empty() && path.front() == '/') path.remove_prefix(1);
            if (path == "v2/user/squad/infoV2/8") ++count;
        }
        return count;
    }
};

TEST_F(SquadMatesTest, AMembersBuildIsCachedForItsLifetime)
{
    AnaAndBen();
    // Request counts are compared with this baseline, so whatever the setup sent does not matter.
    const int before = InfoRequests();
    SquadMates::Snapshot first = Fetch(static_cast<std::int32_t>(kBenId));
    ASSERT_TRUE(first);
    EXPECT_EQ(InfoRequests(), before + 1);
    EXPECT_EQ(first->Name, std::optional<std::string>("Ben"));
    EXPECT_EQ(first->Level, 12);
    EXPECT_EQ(first->GetActiveSkills(), (std::vector<std::int32_t>{5, 6}));
    EXPECT_EQ(first->GetSelectedSkin(), 2);
    ASSERT_TRUE(first->GetSelectedSkinData());
    EXPECT_EQ(first->GetSelectedSkinData()->SkinId, 2) << "the record of the selected skin";
    ASSERT_TRUE(first->EquippedItems);
    ASSERT_TRUE(first->EquippedItems->count(ItemTypes::Body));
    EXPECT_TRUE(first->EquippedItems->at(ItemTypes::Body)->HasUpdatedItemData()) << "items brought up to date";

    // Within the lifetime: the same snapshot, no request.
    SquadMates::Snapshot again = Fetch(static_cast<std::int32_t>(kBenId));
    // Comparing addresses proves that the cached object itself came back and not an equal copy.
    EXPECT_EQ(again.get(), first.get());
    EXPECT_EQ(InfoRequests(), before + 1);

    // Once the entry has expired, the server is asked again.
    SquadMates::UserSquadInfoDbs()[static_cast<std::int32_t>(kBenId)].first = engine::DateTime::MinValue();
    // The entry is still in the map with a past expiry, so this covers an outdated entry rather
    // than a missing one. The old snapshot stays held in first, so the new one cannot reuse its
    // address.
    SquadMates::Snapshot fresh = Fetch(static_cast<std::int32_t>(kBenId));
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh.get(), first.get());
    EXPECT_EQ(InfoRequests(), before + 2);

    // The entry lives the design lifetime of server time.
    const engine::DateTime expiry = SquadMates::UserSquadInfoDbs()[static_cast<std::int32_t>(kBenId)].first;
    const double left = (expiry - ::VelkoTime::CurrentServerTime()).TotalSeconds();
    // The expiry was set to fetch time plus 3600 seconds and some time has passed since, so the
    // rest is at most 3600. The ten seconds below that are slack for a slow run.
    EXPECT_GT(left, 3590.0);
    EXPECT_LE(left, 3600.0);
}

TEST_F(SquadMatesTest, AFailedFetchDropsTheEntryAndTheNextOneAsksAgain)
{
    AnaAndBen();
    // A successful fetch comes first so that there is an entry for the failure to remove.
    ASSERT_TRUE(Fetch(static_cast<std::int32_t>(kBenId)));
    ASSERT_EQ(SquadMates::UserSquadInfoDbs().count(static_cast<std::int32_t>(kBenId)), 1u);
    // Ben leaves: Ana may no longer read his build.
    ASSERT_EQ(BenDoes("leave"), 1);
    // Without this the cached build would still be within its lifetime and be handed out although
    // Ben has left.
    SquadMates::UserSquadInfoDbs()[static_cast<std::int32_t>(kBenId)].first = engine::DateTime::MinValue();
    const int before = InfoRequests();
    EXPECT_FALSE(Fetch(static_cast<std::int32_t>(kBenId)));
    // Checked with count, because operator[] would insert the very entry whose absence is tested.
    EXPECT_EQ(SquadMates::UserSquadInfoDbs().count(static_cast<std::int32_t>(kBenId)), 0u);
    EXPECT_FALSE(Fetch(static_cast<std::int32_t>(kBenId)));
    EXPECT_EQ(InfoRequests(), before + 2) << "a failure is never cached";
}

TEST_F(SquadMatesTest, OnlyMembersOfTheSameSquadReadAMatesBuild)
{
    struct Case {
        const char* what;
        bool inSquad;
        std::int32_t asked;
        bool answered;
    };
    // The order matters: the case without a squad has to run before AnaAndBen is first called, and
    // the later ones share the squad made then.
    const Case cases[] = {
        {"no squad at all", false, static_cast<std::int32_t>(kBenId), false},
        {"a member reads a mate", true, static_cast<std::int32_t>(kBenId), true},
        {"a member reads themself", true, static_cast<std::int32_t>(kUserId), true},
        {"a member reads a stranger", true, 99, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Asking the server whether Ben already has a squad makes the pair join once, in the
        // second case, and not again for the third and fourth.
        if (c.inSquad && devserver::routes::SquadOfPlayer(Server(), kBenId) == 0) AnaAndBen();
        // Emptied for each case so that the answer is the server's and not a build kept from the
        // case before.
        SquadMates::UserSquadInfoDbs().clear();
        EXPECT_EQ(static_cast<bool>(Fetch(c.asked)), c.answered);
    }
    // A malformed id is refused by the path itself.
    engine::net::HttpRequestInfo info = engine::net::HttpRequestInfo::Get(
        Server().BaseUrl() + "/v2/user/squad/infoV2/x8?ssid=" + engine::net::PercentEncode(ben.Session));
    info.Headers = {{"Authorization", "Bearer " + ben.Token}};
    auto request = http.Send(std::move(info));
    ASSERT_TRUE(request->WaitFor(std::chrono::seconds(20)));
    EXPECT_GE(request->ResponseCode(), 400);
    // A 401 would mean the session was refused before the id was looked at, and the case would
    // prove nothing about the id.
    EXPECT_NE(request->ResponseCode(), 401) << "signed in";
}

TEST_F(SquadMatesTest, ProfilesArePublicButTheirIdMustBeAKnownNumber)
{
    // The query piece carries its own trailing "&", so an empty string leaves the id out
    // altogether and ssid still follows correctly.
    const auto get = [&](const std::string& query) {
        engine::net::HttpRequestInfo info = engine::net::HttpRequestInfo::Get(
            Server().BaseUrl() + "/v2/user/profile/info?" + query + "ssid=" + engine::net::PercentEncode(ben.Session));
        info.Headers = {{"Authorization", "Bearer " + ben.Token}};
        auto request = http.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(std::chrono::seconds(20)));
        // With exceptions turned off, a body that is not JSON gives a discarded value instead of
        // ending the test, which matters for the error answers.
        return std::make_pair(request->ResponseCode(), nlohmann::json::parse(request->Body(), nullptr, false));
    };
    const auto [status, body] = get("id=7&");
    EXPECT_EQ(status, 200) << "any signed-in player reads a profile";
    EXPECT_EQ(body.value("name", ""), "Ana");
    // In turn: no id, an empty one, digits followed by a letter, and twenty digits, which is more
    // than a 64-bit integer holds.
    for (const char* bad : {"", "id=&", "id=7x&", "id=99999999999999999999&"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(get(bad).first, 400);
    }
    // 31 is a well-formed number, so it passes the check above and fails at the lookup: 404 rather
    // than 400.
    EXPECT_EQ(get("id=31&").first, 404) << "unknown player";
}

TEST_F(SquadMatesTest, SetHeroDataDressesTheHeroInTheSnapshot)
{
    auto snapshot = std::make_shared<UserSquadInfoDB>();
    snapshot->Name = "Ben";
    snapshot->Level = 12;
    snapshot->ParagonLevel = 3;
    snapshot->ParagonAttributes = PlayerSnapshot::ParagonMap{{static_cast<ParagonStatsTypes>(1), 4}};
    snapshot->SelectedActiveSkills = std::vector<std::int32_t>{5, 6};
    snapshot->SelectedSkin = 2;
    snapshot->SelectedPet = 4;
    // The skin is Green and the pet None, so the hero's attribute type checked below can be traced
    // to the skin record.
    snapshot->SelectedSkinData = UserSkinData{2, 1, 0, UnitAttributeType::Green, 0};
    snapshot->SelectedPetData = UserPetData{4, 1, 0, UnitAttributeType::None, 0};
    snapshot->Utilities = PlayerSnapshot::SpentList{{"a", 2}, {"b", 0}, {"c", 1}};
    // The helmet slot is present but holds no item, so one of the two entries should reach the
    // hero.
    snapshot->EquippedItems = PlayerSnapshot::ItemMap{{ItemTypes::Body, ItemData{}}, {ItemTypes::Helmet, std::nullopt}};

    engine::GameObject* object = engine::GameObject::Create("Mate");
    Hero* hero = object->AddComponent<Hero>();
    // Gives the hero a focus to lose; otherwise the check for an empty list would pass without
    // SetHeroData doing anything.
    hero->AttributeFocuses.push_back(VelkoFocusGroupId{});
    SquadMates::SetHeroData(*hero, snapshot);
    ASSERT_TRUE(hero->CharacterData);
    const CharacterData& build = *hero->CharacterData;
    EXPECT_EQ(build.OverrideEquippedItems.size(), 1u) << "absent items left out";
    EXPECT_EQ(build.OverrideSelectedActiveSkills, (std::vector<std::int32_t>{5, 6}));
    EXPECT_EQ(build.OverrideSelectedSkin, std::optional<std::int32_t>(2));
    EXPECT_EQ(build.OverrideSelectedPet, std::optional<std::int32_t>(4));
    ASSERT_TRUE(build.OverrideSelectedSkinData && build.OverrideSelectedPetData);
    // Of a:2, b:0 and c:1 the middle one goes, and the other two keep their order.
    ASSERT_EQ(build.OverrideSpentUtilities.size(), 2u) << "0 points dropped";
    EXPECT_EQ(build.OverrideSpentUtilities[0].Key, "a");
    EXPECT_EQ(build.OverrideSpentUtilities[1].Key, "c");
    EXPECT_EQ(build.CharacterName, std::optional<std::string>("Ben"));
    EXPECT_EQ(hero->Level, 12);
    EXPECT_EQ(hero->ParagonLevel, 3);
    EXPECT_EQ(hero->ParagonAttributes.size(), 1u);
    EXPECT_EQ(hero->AttributeType, UnitAttributeType::Green);
    EXPECT_TRUE(hero->AttributeFocuses.empty());

    // Without utilities and skin record: an empty list and Neutral.
    auto plain = std::make_shared<UserSquadInfoDB>();
    // The same hero is dressed a second time, so these checks also show that utilities, skin
    // record and the Green type of the first build do not linger.
    SquadMates::SetHeroData(*hero, plain);
    EXPECT_TRUE(hero->CharacterData->OverrideSpentUtilities.empty());
    EXPECT_EQ(hero->AttributeType, UnitAttributeType::Neutral);
    EXPECT_FALSE(hero->CharacterData->OverrideSelectedSkinData);
    // None changes nothing.
    hero->Level = 40;
    SquadMates::SetHeroData(*hero, nullptr);
    EXPECT_EQ(hero->Level, 40);
    engine::Object::DestroyImmediate(object);
}

}  // namespace
}  // namespace Valdrenn::testing
