// The argument-keyed helper against the dev server: friends, squad actions,
// squad search and translations, with their cache, deletes and saves on
// both save roads.

#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "devserver/routes/SocialRoutes.h"
#include "platform/engine/Debug.h"
#include "playerdata/ArgsRecords.h"
#include "playerdata/RequestHelperArgs.h"
#include "playerdata/tests/PlayerDataFixture.h"
#include "platform/serializer/Describe.h"
#include "platform/system/DeviceClock.h"

#include <nlohmann/json.hpp>

namespace Valdrenn::testing {
namespace {

using Json = nlohmann::ordered_json;
using Pairs = std::vector<std::pair<std::string, std::string>>;

class RequestHelperArgsTest : public PlayerDataFixture {
protected:
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        data = GameDataManager::Create(CreateBuiltInHolderTemplates());
        ASSERT_NE(data, nullptr);
    }
    GameManagerData::GameGroup& Game() { return *data->GameManager()->Game; }

    void Run(engine::Routine routine)
    {
        bool ended = false;
        auto host = [&ended](engine::Routine inner) -> engine::Routine {
            co_yield std::move(inner);
            ended = true;
        };
        engine::Routines::StartFree(host(std::move(routine)));
        ASSERT_TRUE(StepUntil([&] { return ended; })) << "the routine never ended";
    }
    template <class T>
    int SaveWith(RequestHelperArgs<T>& helper, ParamArgs param, ParamArgs cparam)
    {
        std::vector<int> codes;
        Run(helper.RequestSaveData(std::move(param), std::move(cparam), [&codes](int c) { codes.push_back(c); }));
        EXPECT_EQ(codes.size(), 1u) << "one result per save";
        return codes.empty() ? -99 : codes[0];
    }
    engine::net::QueryParams LastPost()
    {
        engine::net::QueryParams form;
        for (const devserver::Request& r : Server().Requests()) {
            if (r.Method == "POST") form = r.Form;
        }
        return form;
    }
    static std::vector<std::string> Names(const engine::net::QueryParams& form)
    {
        std::vector<std::string> names;
        for (const auto& [key, value] : form) names.push_back(key);
        return names;
    }

    GameDataManager* data = nullptr;
};

TEST(RequestHelperArgsHash, KeysFollowTheSetAndItsOrder)
{
    EXPECT_EQ(RequestHelperBaseArgs::GetParamHash(std::nullopt), 0);
    EXPECT_EQ(RequestHelperBaseArgs::GetParamHash(Pairs{}), 0);
    const Pairs ab{{"a", "1"}, {"b", "2"}};
    const Pairs ba{{"b", "2"}, {"a", "1"}};
    EXPECT_EQ(RequestHelperBaseArgs::GetParamHash(ab), RequestHelperBaseArgs::GetParamHash(Pairs(ab)));
    EXPECT_NE(RequestHelperBaseArgs::GetParamHash(ab), RequestHelperBaseArgs::GetParamHash(ba));
    EXPECT_EQ(RequestHelperBaseArgs::ParamJson(ab), R"({"a":"1","b":"2"})");
    EXPECT_THROW(RequestHelperBaseArgs::ParamJson({{"a", "1"}, {"a", "2"}}), std::invalid_argument);
}

// The empty request record behind the friend, squad-search and translation
// rows: "{}" whatever the arguments, the device's local time, a dirty flag
// kept out of the JSON, the row's key "id" in it.
template <class Row>
void CheckEmptyRecord(const char* name)
{
    SCOPED_TRACE(name);
    const engine::DateTime now(2026, 3, 4, 5, 6, 7, engine::DateTimeKind::Utc);
    engine::DeviceClock::Scope clock(std::make_shared<engine::ManualDeviceClock>(now));
    Row row;
    VelkoDatabaseObjectEmpty<typename Row::RowType>& record = row;
    for (const bool difference : {false, true}) {
        EXPECT_EQ(record.GetJson(difference, DeepCloneType::Disabled), "{}");
    }
    EXPECT_EQ(record.JsonJob(true, DeepCloneType::Disabled)().Json, "{}");
    EXPECT_EQ(record.GetUpdatedAt(), engine::DeviceClock::Now());
    EXPECT_TRUE(record.Validate());
    EXPECT_FALSE(record.GetDirty());
    record.SetDirty(true);
    EXPECT_TRUE(record.IsDirty);
    record.Reset();
    EXPECT_FALSE(record.GetDirty());
    record.IsDirty = true;
    const Json json = engine::serializer::ToJson(row);
    EXPECT_FALSE(json.contains("IsDirty")) << json.dump();
}

TEST(VelkoDatabaseObjectEmpty, TheRowsOfTheArgumentRoadShareTheEmptyRecord)
{
    CheckEmptyRecord<FriendsDB>("FriendsDB");
    CheckEmptyRecord<SquadFindData>("SquadFindData");
    CheckEmptyRecord<TranslateDB>("TranslateDB");
    TranslateDB translation;
    translation.id = 12;
    EXPECT_EQ(engine::serializer::ToJson(translation).value("id", 0), 12);
    EXPECT_EQ(translation.GetVersion(), 0) << "a row without a version of its own";
    translation.SetVersion(5);
    EXPECT_EQ(translation.GetVersion(), 0);
}

TEST_F(RequestHelperArgsTest, FriendsAreAskedListedAndDeleted)
{
    devserver::routes::SetPlayerName(Server(), 2, "Ria");
    for (const bool threads : {false, true}) {
        SCOPED_TRACE(threads ? "worker-thread save" : "main-thread save");
        Game().SaveDataWithThreads = threads;
        Server().ClearRequests();
        RequestHelperArgs<FriendsDB> friends("v2/user/friends");
        EXPECT_EQ(SaveWith(friends, Pairs{{"friend_name", "Ria"}}, Pairs{{"friend_name", "Ria"}}), 1);
        const auto form = LastPost();
        EXPECT_EQ(Names(form), (std::vector<std::string>{"partial", "param", "cparam", "ssid"}));
        EXPECT_EQ(Field(form, "cparam"), R"({"friend_name":"Ria"})");

        std::optional<std::vector<std::shared_ptr<FriendsDB>>> list;
        Run(friends.RequestGetDatas(nullptr, std::nullopt, true, [&](auto l) { list = std::move(l); }));
        ASSERT_TRUE(list);
        ASSERT_EQ(list->size(), 1u);
        EXPECT_EQ((*list)[0]->friend_id, 2);
        EXPECT_EQ((*list)[0]->friend_name, std::optional<std::string>("Ria"));
        EXPECT_FALSE((*list)[0]->accepted);
        // A cache hit hands the cached rows without a request.
        const int gets = Server().RequestCount("v2/user/friends");
        std::optional<std::vector<std::shared_ptr<FriendsDB>>> again;
        Run(friends.RequestGetDatas(nullptr, std::nullopt, false, [&](auto l) { again = std::move(l); }));
        EXPECT_EQ(Server().RequestCount("v2/user/friends"), gets);
        ASSERT_TRUE(again);
        EXPECT_EQ((*again)[0], (*list)[0]);

        std::optional<int> deleted;
        const ParamArgs key = Pairs{{"friend_id", "2"}};
        friends.RequestDeleteData([&](int c) { deleted = c; }, key);
        ASSERT_TRUE(StepUntil([&] { return deleted.has_value(); }));
        EXPECT_EQ(*deleted, 1);
        deleted.reset();
        friends.RequestDeleteData([&](int c) { deleted = c; }, key);
        ASSERT_TRUE(StepUntil([&] { return deleted.has_value(); }));
        EXPECT_EQ(*deleted, 0) << "a friend that is gone";
    }
    // Unknown names and repeated keys are refused with 0, the latter before any post.
    RequestHelperArgs<FriendsDB> friends("v2/user/friends");
    EXPECT_EQ(SaveWith(friends, std::nullopt, Pairs{{"friend_name", "Nobody"}}), 0);
    Server().ClearRequests();
    EXPECT_EQ(SaveWith(friends, std::nullopt, Pairs{{"friend_id", "2"}, {"friend_id", "3"}}), 0);
    EXPECT_EQ(Server().RequestCount("v2/user/friends"), 0);
}

TEST_F(RequestHelperArgsTest, SquadActionsAndTheThreadedSaveOfACachedRow)
{
    Game().SaveDataWithThreads = true;
    RequestHelperArgs<UserSquadDB> create("v2/user/squad/new");
    const int squadId = SaveWith(create, std::nullopt, Pairs{{"name", "NightShift"}});
    ASSERT_GT(squadId, 0);

    RequestHelperArgs<UserSquadDB> squad("v2/user/squad", "v2/user/squad/invite");
    std::shared_ptr<UserSquadDB> row;
    Run(squad.RequestGetData(nullptr, std::nullopt, true, [&](std::shared_ptr<UserSquadDB> r) { row = std::move(r); }));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->squad_id, std::optional<std::int32_t>(squadId));
    ASSERT_TRUE(row->squad_info && row->squad_info->squad_member);
    EXPECT_EQ(row->squad_info->squad_member->size(), 1u);
    EXPECT_EQ(row->Version, 1);

    // The cached row's save runs on the worker to its end: no version-stamp
    // report, the version raised once.
    engine::LogCapture capture;
    SignIn(2);  // the server invites only players that exist
    EXPECT_EQ(SaveWith(squad, std::nullopt, Pairs{{"friend_id", "2"}}), 1);
    EXPECT_EQ(capture.Count(engine::LogType::Exception, "[v2-changelog]"), 0);
    EXPECT_EQ(row->Version, 2);
    EXPECT_EQ(Names(LastPost()), (std::vector<std::string>{"partial", "cparam", "ssid"}));

    RequestHelperArgs<SquadFindData> find("v2/user/squad/find");
    std::shared_ptr<SquadFindData> found;
    Run(find.RequestGetData(nullptr, Pairs{{"find", "False"}}, true, [&](auto r) { found = std::move(r); }));
    ASSERT_TRUE(found && found->UserIds);
    EXPECT_TRUE(found->UserIds->empty());

    RequestHelperArgs<UserSquadDB> leave("v2/user/squad/leave");
    EXPECT_EQ(SaveWith(leave, std::nullopt, std::nullopt), 1);
    EXPECT_EQ(Names(LastPost()), (std::vector<std::string>{"partial", "ssid"}));
    EXPECT_EQ(SaveWith(leave, std::nullopt, std::nullopt), 0) << "no squad to leave";
}

TEST_F(RequestHelperArgsTest, TranslationsAreProposedVotedAndListed)
{
    const Pairs text{{"localization_id", "menu.play"}, {"language_id", "de"}};
    RequestHelperArgs<TranslateDB> own("v2/user/translate");
    const int id = SaveWith(own, text, Pairs{{"translate_text", "Spielen"}});
    ASSERT_GT(id, 0);
    std::shared_ptr<TranslateDB> mine;
    Run(own.RequestGetData(nullptr, text, true, [&](auto r) { mine = std::move(r); }));
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->translate_text, std::optional<std::string>("Spielen"));

    RequestHelperArgs<TranslateDB> vote("v2/user/translate_vote");
    EXPECT_EQ(SaveWith(vote, std::nullopt, Pairs{{"id", std::to_string(id)}, {"vote", "1"}}), 1);
    EXPECT_EQ(SaveWith(vote, std::nullopt, Pairs{{"id", std::to_string(id)}, {"vote", "7"}}), 0);

    RequestHelperArgs<TranslateDB> all("v2/translate");
    Game().PreferredCompression = VelkoCompressionType::Zstd;
    std::optional<std::vector<std::shared_ptr<TranslateDB>>> list;
    Run(all.RequestGetDatas(nullptr, text, true, [&](auto l) { list = std::move(l); }));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0]->votes, std::optional<std::int32_t>(1));
    EXPECT_EQ((*list)[0]->voted, std::optional<std::int32_t>(1));
}

TEST_F(RequestHelperArgsTest, ResetGameDropsThePlayersTables)
{
    devserver::routes::SetPlayerTable(Server(), kUserId, "user_data", std::string(R"({"Gold":3})"), 2);
    RequestHelperArgs<UserSquadDB> reset("v2/user/reset_game");
    EXPECT_EQ(SaveWith(reset, std::nullopt, std::nullopt), 1);
    EXPECT_FALSE(devserver::routes::GetPlayerTable(Server(), kUserId, "user_data"));
}

}  // namespace
}  // namespace Valdrenn::testing
