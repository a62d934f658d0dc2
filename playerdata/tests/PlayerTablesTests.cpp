// The nine player tables against the dev server: load and save of each
// (whole and partial, under every compression), the server's digest and
// version refusals on every path, removed members, forced reloads of dirty
// tables, the journal across a crash, and the worker-thread save while the
// main thread keeps changing the content.

#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/JsonExtensions.h"
#include "framework/RESTPost.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "playerdata/PlayerTables.h"
#include "social/PlayerSnapshots.h"
#include "devserver/routes/UserArenaRoutes.h"
#include "playerdata/UserDataSaveData.h"
#include "playerdata/tests/PlayerDataFixture.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

namespace Valdrenn::testing {
namespace {

using Json = nlohmann::ordered_json;

// One saved table: where it lives, a change game code makes and the member
// that change leaves in the stored content.
struct TableCase {
    // Route shared by the table's load (GET) and save (POST), so a count of requests to it mixes
    // both unless the method is checked.
    const char* path;
    const char* table;
    // Empty for a table without a change. Calling an empty std::function throws, so callers test
    // it first.
    std::function<void(PlayerSaveData&)> change;
    const char* member;  // nullptr: the content has nothing to change yet
    Json value;
};

// ItemLevel is set to a non-default value so that a later reset to 0 is a real change; the
// instance id is what the tests use to recognise an item after a round trip.
ItemData Item(std::int32_t itemId, std::int64_t uid)
{
    ItemData item;
    item.ItemId = itemId;
    item.UniqueInstanceId = uid;
    item.ItemLevel = 3;
    return item;
}

// Changes the table's cached record and stores it back (dirty).
template <class T, class F>
void Change(RequestHelper<T>& helper, F&& change)
{
    // The change is made on the cached record itself, so it is visible to whoever holds that
    // record even before SaveData marks the table dirty. The worker-save test depends on this.
    auto record = helper.CurrentData()->GetData(true);
    change(*record);
    helper.CurrentData()->SaveData(record);
}

// Three untouched entries, quests 1, 2 and -2, in the stored JSON form. The same value serves as
// the change and as the expected content, so both sides of the comparison stay in step.
Json DailySet()
{
    Json set = Json::array();
    for (const int quest : {1, 2, -2}) set.push_back({{"qi", quest}, {"pr", 0}, {"cl", false}, {"rar", 0}, {"ri", 0}});
    return set;
}

// Eight of the nine tables. The arena table is left out because the client does not save it, and
// user_dimension is listed without a change, so it takes part only in checks that need just a path
// and a table name.
std::vector<TableCase> SavedTables()
{
    return {
        {"v2/user/dataV2", "user_data", [](PlayerSaveData& s) { Change(s.UserData(), [](auto& r) { r.Gold = 11; }); },
            "Gold", 11},
        {"v2/user/talentV2", "user_talent",
            [](PlayerSaveData& s) { Change(s.Talent(), [](auto& r) { r.PointsLeftToSpend = 3; }); }, "pts", 3},
        {"v2/user/mailboxV2", "user_mailbox",
            [](PlayerSaveData& s) { Change(s.Mailbox(), [](auto& r) { r.Entries = Json::array({{{"id", 1}}}); }); },
            "entries", Json::array({{{"id", 1}}})},
        // A daily set with its complete-all entry, which the load would add.
        {"v2/user/quest_dataV2", "user_quest_data",
            [](PlayerSaveData& s) { Change(s.DailyQuest(), [](auto& r) { r.Entries = DailySet(); }); }, "ent", DailySet()},
        {"v2/user/game_eventV2", "user_game_event",
            [](PlayerSaveData& s) { Change(s.GameEvent(), [](auto& r) { r.GameEventEntries = Json({{"e", 1}}); }); },
            "gee", Json({{"e", 1}})},
        {"v2/user/inventoryV2", "user_inventory",
            [](PlayerSaveData& s) {
                Change(s.Inventory(), [](auto& r) { r.Inv0 = std::vector<ItemData>{Item(5, 77)}; });
            },
            "inv0", Json::parse(VelkoCore::JsonExtensions::SerializeToJson(std::vector<ItemData>{Item(5, 77)}, false, false))},
        {"v2/user/craftV2", "user_craft",
            [](PlayerSaveData& s) {
                Change(s.Craft(), [](auto& r) {
                    r.CraftBlueprintList = std::vector<VelkoCore::VelkoPair<std::int32_t, std::int32_t>>{{7, 2}};
                });
            },
            "crl", Json::array({{{"Key", 7}, {"Value", 2}}})},
        {"v2/user/dimensionV2", "user_dimension", nullptr, nullptr, nullptr},
    };
}

// Adds the built-in game data to the player fixture, plus helpers that look at both ends of a
// save: the rows the server stores and the requests it received.
class PlayerTablesTest : public PlayerDataFixture {
protected:
    void SetUp() override
    {
        // The base set-up goes first because the game data is created on top of what it prepares.
        PlayerDataFixture::SetUp();
        data = GameDataManager::Create(CreateBuiltInHolderTemplates());
        ASSERT_NE(data, nullptr);
        // Game() dereferences both pointers without a check, so a missing group has to stop the
        // test here.
        ASSERT_TRUE(data->GameManager() && data->GameManager()->Game);
        // The cases fill the bag themselves.
        Game().DefaultInventory.clear();
    }
    GameManagerData::GameGroup& Game() { return *data->GameManager()->Game; }

    // Gives a null Json when there is no row or the row has no data. contains() on that is simply
    // false, but value() throws, so a test that reads a member with value() needs the row to
    // exist.
    Json Stored(const char* table)
    {
        const auto row = devserver::routes::GetPlayerTable(Server(), kUserId, table);
        return row && row->Data ? Json::parse(*row->Data) : Json();
    }
    // Forms of the POSTs to one path, oldest first, counted since the last ClearRequests. Loads
    // use the same paths, hence the filter on the method.
    std::vector<engine::net::QueryParams> PostsTo(const std::string& path)
    {
        std::vector<engine::net::QueryParams> posts;
        for (const devserver::Request& request : Server().Requests()) {
            if (request.Method == "POST" && request.Path == path) posts.push_back(request.Form);
        }
        return posts;
    }
    // Runs a routine to its end.
    void Run(engine::Routine routine)
    {
        bool ended = false;
        // The wrapper yields the routine and sets the flag only once it has finished. Its capture
        // lives in the lambda object and not in the coroutine, so host and ended must stay in
        // scope while it runs, which the wait below provides.
        auto host = [&ended](engine::Routine inner) -> engine::Routine {
            co_yield std::move(inner);
            ended = true;
        };
        engine::Routines::StartFree(host(std::move(routine)));
        // A failed ASSERT returns from Run only; the calling test goes on, so its own checks must
        // still make sense when the routine did not finish.
        ASSERT_TRUE(StepUntil([&] { return ended; })) << "the routine never ended";
    }
    // Posts `form` to `path` as the client would; the raw answer.
    std::optional<std::string> Post(const std::string& path, const VelkoCore::RESTParams& form)
    {
        std::optional<std::string> answer;
        bool done = false;
        // The post object stays in scope until its callback has run. done is separate from answer
        // because an empty answer is also a possible result.
        VelkoCore::RESTPost<std::string> post(path, form, [&](std::optional<std::string> r) {
            answer = std::move(r);
            done = true;
        });
        // EXPECT and not ASSERT: the fatal form cannot be used in a function that returns a value.
        EXPECT_TRUE(StepUntil([&] { return done; }));
        return answer;
    }

    GameDataManager* data = nullptr;
};

// Walks one account through its whole life once per compression: first load, whole save, partial
// save, forced whole save and a reload. The versions checked on the way, 1, 2 and 3, follow from
// that order, so an extra save in between shifts the later numbers.
TEST_F(PlayerTablesTest, EveryTableLoadsAndSavesUnderEachCompression)
{
    struct Compression {
        VelkoCompressionType type;
        const char* flag;  // the load's query pair, nullptr for none
    };
    const Compression compressions[] = {{VelkoCompressionType::None, nullptr}, {VelkoCompressionType::Zlib, "zlib"},
        {VelkoCompressionType::Zstd, "zstd"}, {VelkoCompressionType::LZ4, "lz4"}};
    const std::vector<TableCase> tables = SavedTables();
    for (const Compression& c : compressions) {
        SCOPED_TRACE(c.flag ? c.flag : "none");
        // Set before the load, since the load's query already carries the compression flag.
        Game().PreferredCompression = c.type;
        // Both sides start over: Reset drops the client's tables and the DELETE drops the server's
        // rows. Without them the second compression would continue from the first one's versions
        // instead of 1.
        Save().Reset();
        Server().Db().Execute("DELETE FROM player_tables");
        Server().ClearRequests();
        ASSERT_TRUE(Load());
        for (const char* path : {"v2/user/dataV2", "v2/user/talentV2", "v2/user/mailboxV2", "v2/user/quest_dataV2",
                 "v2/user/game_eventV2", "v2/user/inventoryV2", "v2/user/arena/me", "v2/user/craftV2",
                 "v2/user/dimensionV2"}) {
            // The count includes any method, so this also shows that loading a new account posts
            // nothing by itself.
            EXPECT_EQ(Server().RequestCount(path), 1) << path;
        }
        for (const devserver::Request& request : Server().Requests()) {
            // With a compression chosen, its own flag must be on each request; with none, the zlib
            // flag must be absent.
            EXPECT_EQ(request.Param(c.flag ? c.flag : "zlib").has_value(), c.flag != nullptr) << request.Path;
        }

        // A new account posts every table whole; the arena table is never saved.
        SaveAndWait();
        EXPECT_TRUE(PostsTo("v2/user/arena/me").empty());
        for (const TableCase& t : tables) {
            SCOPED_TRACE(t.path);
            ASSERT_EQ(PostsTo(t.path).size(), 1u);
            const auto row = devserver::routes::GetPlayerTable(Server(), kUserId, t.table);
            ASSERT_TRUE(row);
            // An account without a row counts as version 0, so the first accepted save is 1.
            EXPECT_EQ(row->Version, 1);
        }
        for (RequestHelperBase* helper : Save().RequestHelpers()) {
            if (helper->GetPath() == "v2/user/arena/me") continue;  // never saved
            EXPECT_FALSE(helper->GetRequestData()->GetDirty()) << helper->GetPath();
        }

        // A change of each table goes out as its difference.
        for (const TableCase& t : tables) {
            // user_dimension has no change and is skipped here and in the check below.
            if (t.change) t.change(Save());
        }
        SaveAndWait();
        for (const TableCase& t : tables) {
            if (!t.member) continue;
            SCOPED_TRACE(t.path);
            const auto posts = PostsTo(t.path);
            // The requests were not cleared after the whole save, so posts[0] is that save and
            // posts[1] is the difference.
            ASSERT_EQ(posts.size(), 2u);
            EXPECT_EQ(Field(posts[1], "partial"), "1");
            EXPECT_EQ(Field(posts[1], "version"), "2");
            // For the user table this is exactly {"Gold":11}. An untouched member in the post
            // would mean that the difference was taken against the wrong base.
            EXPECT_EQ(Json::parse(Field(posts[1], "data")), Json({{t.member, t.value}})) << "only the difference";
            const Json stored = Stored(t.table);
            EXPECT_EQ(stored.value(t.member, Json()), t.value) << stored.dump();
        }
        // The user table was merged into, not replaced.
        EXPECT_EQ(Stored("user_data").value("lvl", 0), 1);

        // A whole save replaces the stored content.
        Change(Save().Talent(), [](auto& r) { r.MaxUtilityPoints = 9; });
        std::optional<int> code;
        // The first argument asks for a whole save instead of a partial one. The callback receives
        // the accepted version: whole save 1, partial save 2, this one 3.
        Run(Save().Talent().RequestSaveData(false, [&code](int c) { code = c; }, false));
        EXPECT_EQ(code, std::optional<int>(3));
        EXPECT_EQ(Field(PostsTo("v2/user/talentV2").back(), "partial"), "<absent>");
        // pts still is 3 although only mupts changed just now, because a whole save sends the
        // complete record, earlier changes included.
        EXPECT_EQ(Stored("user_talent"), Json({{"pts", 3}, {"mupts", 9}, {"util", Json::array()}}))
            << "the load rules' empty utility list is part of the content";

        // Everything reads back through the compressed answers.
        Save().Reset();
        ASSERT_TRUE(Load());
        EXPECT_EQ(Record()->Gold, 11);
        EXPECT_EQ(Save().Talent().CurrentData()->GetData(true)->MaxUtilityPoints, 9);
        const auto inventory = Save().Inventory().CurrentData()->GetData(true);
        ASSERT_TRUE(inventory->Inv0);
        ASSERT_EQ(inventory->Inv0->size(), 1u);
        EXPECT_EQ((*inventory->Inv0)[0].UniqueInstanceId, 77);
        EXPECT_EQ(inventory->MaxSlots, InventoryDB::DefaultSlot);
        EXPECT_EQ(Save().Craft().CurrentData()->GetData(true)->CraftBlueprintList->at(0).Value, 2);
        // Two saves were accepted for the mailbox, one whole and one partial, and the loaded table
        // takes over the server's number.
        EXPECT_EQ(Save().Mailbox().CurrentData()->Version, 2);
        for (RequestHelperBase* helper : Save().RequestHelpers()) {
            if (helper->GetPath() == "v2/user/arena/me") continue;
            // What the load rules add or fill in must match what was saved. If it differed, a
            // plain sign-in would make the table dirty and cause a needless post.
            EXPECT_FALSE(helper->GetRequestData()->GetDirty()) << helper->GetPath() << " reads back unchanged";
        }
    }
}

// The rating is written on the server's side and the client only reads it. A direct post then
// shows that the route turns a save down even when its form is well made.
TEST_F(PlayerTablesTest, ArenaTableLoadsWhatTheServerHolds)
{
    devserver::routes::SetArenaRating(Server(), kUserId, 1200);
    ASSERT_TRUE(Load());
    UserArenaDB* arena = Save().Arena().CurrentData().get();
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(arena->UserId, kUserId);
    EXPECT_EQ(arena->Rating, 1200);
    EXPECT_EQ(arena->GetVersion(), 0) << "a snapshot has no version";
    EXPECT_FALSE(arena->GetDirty());
    const std::string json = R"({"rating":1})";
    // The digest is correct, so the refusal can come only from the route and not from the digest
    // check.
    const auto answer = Post("v2/user/arena/me", {{std::string("data"), json},
        {std::string("hash"), devserver::routes::TableDigest(json)}, {std::string("version"), std::string("5")}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(Json::parse(*answer, nullptr, false).value("code", 0), 405) << "the arena row is not saved here";
    EXPECT_EQ(devserver::routes::ArenaRating(Server(), kUserId), 1200);
}

// Works on the routes directly, without loading the tables. Each refused form has a single defect,
// so the code in the answer tells which rule turned it down: 400 for the digest, 409 for the
// version.
TEST_F(PlayerTablesTest, EverySavePathRefusesBadDigestsAndVersions)
{
    const std::string json = R"({"a":1})";
    const std::string digest = devserver::routes::TableDigest(json);
    auto form = [](const std::string& data, const std::string& hash, const std::string& version) {
        return VelkoCore::RESTParams{{std::string("data"), data}, {std::string("hash"), hash},
            {std::string("version"), version}, {std::string("partial"), std::string("1")}};
    };
    struct Refusal {
        const char* name;
        VelkoCore::RESTParams form;
        int code;
    };
    const Refusal refusals[] = {
        {"digest of other text", form(json, devserver::routes::TableDigest("{}"), "1"), 400},
        {"upper-case digest", form(json, [&] {
             std::string upper = digest;
             // The cast matters because std::toupper is undefined for a negative char.
             for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
             return upper;
         }(), "1"), 400},
        {"version that skips one", form(json, digest, "2"), 409},
        {"version that repeats the stored one", form(json, digest, "0"), 409},
    };
    for (const TableCase& t : SavedTables()) {
        SCOPED_TRACE(t.path);
        for (const Refusal& r : refusals) {
            SCOPED_TRACE(r.name);
            const auto answer = Post(t.path, r.form);
            ASSERT_TRUE(answer);
            EXPECT_EQ(Json::parse(*answer, nullptr, false).value("code", 0), r.code) << *answer;
            // A refusal must not create a row. That also keeps the starting point the same for the
            // next form and for the accepted save after the loop.
            EXPECT_FALSE(devserver::routes::GetPlayerTable(Server(), kUserId, t.table)) << "nothing was stored";
        }
        // The answer is the bare new version. The form is marked partial, yet with no row to merge
        // into, its data becomes the whole content.
        EXPECT_EQ(Post(t.path, form(json, digest, "1")), std::optional<std::string>("1"));
        EXPECT_EQ(Stored(t.table), Json({{"a", 1}}));
    }
}

// A partial post is merged into the stored content, so a member missing from it simply stays on
// the server. A removal therefore has to go out as a whole save, and this test checks that switch
// for an optional list and for a number at its default.
TEST_F(PlayerTablesTest, RemovedMembersReachTheServer)
{
    ASSERT_TRUE(Load());
    Change(Save().Inventory(), [](auto& r) {
        r.Inv0 = std::vector<ItemData>{Item(5, 1)};
        r.Sto3 = std::vector<ItemData>{Item(6, 2)};
    });
    Change(Save().UserData(), [](auto& r) { r.Gold = 40; });
    SaveAndWait();
    // Both members must be stored first, or their absence at the end would prove nothing.
    ASSERT_TRUE(Stored("user_inventory").contains("sto3"));
    ASSERT_EQ(Stored("user_data").value("Gold", 0), 40);

    // The storage group emptied and the gold spent to 0: both leave the JSON.
    Change(Save().Inventory(), [](auto& r) { r.Sto3.reset(); });
    Change(Save().UserData(), [](auto& r) { r.Gold = 0; });
    SaveAndWait();
    const auto posts = PostsTo("v2/user/inventoryV2");
    // The first post is the new account's whole save and the second carries the removal.
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(Field(posts[1], "partial"), "<absent>") << "the whole content replaces the server's";
    EXPECT_FALSE(Stored("user_inventory").contains("sto3"));
    EXPECT_TRUE(Stored("user_inventory").contains("inv0"));
    EXPECT_FALSE(Stored("user_data").contains("Gold"));

    Save().Reset();
    ASSERT_TRUE(Load());
    const auto& sto3 = Save().Inventory().CurrentData()->GetData(true)->Sto3;
    EXPECT_TRUE(!sto3 || sto3->empty()) << "the removal did not come back (an absent group loads empty)";
    EXPECT_EQ(Record()->Gold, 0);
}

// A forced reload replaces the cached table with the server's, which would lose unsaved changes.
// The dirty table is therefore saved first, and when that save fails the reload is given up and
// the caller gets the table it already had.
TEST_F(PlayerTablesTest, ForcedReloadOfADirtyTableSavesItFirstOrRefuses)
{
    ASSERT_TRUE(Load());
    // Saves the new account first, so that the requests counted later belong to the forced reload
    // alone.
    SaveAndWait();
    const Json mail = Json::array({{{"id", 4}}});
    Change(Save().Mailbox(), [&](auto& r) { r.Entries = mail; });
    Server().ClearRequests();
    std::shared_ptr<MailboxDB> handed;
    Run(Save().Mailbox().GetData(nullptr, true, [&](std::shared_ptr<MailboxDB> t) { handed = std::move(t); }));
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->GetData(true)->Entries, std::optional<Json>(mail)) << "the reload read the saved change";
    const auto requests = Server().Requests();
    // The order counts: a GET ahead of the POST would fetch the content without the change.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Method, "POST");
    EXPECT_EQ(requests[1].Method, "GET");

    // The save fails: the reload does not happen and the change stays.
    const Json more = Json::array({{{"id", 4}}, {{"id", 5}}});
    Change(Save().Mailbox(), [&](auto& r) { r.Entries = more; });
    const std::shared_ptr<MailboxDB> before = Save().Mailbox().CurrentData();
    Server().InjectFault("v2/user/mailboxV2", devserver::Fault::Envelope(500, "down").Only(1));
    Server().ClearRequests();
    // Cleared so that the comparison below passes only if the callback runs again and hands over
    // the same object.
    handed = nullptr;
    Run(Save().Mailbox().GetData(nullptr, true, [&](std::shared_ptr<MailboxDB> t) { handed = std::move(t); }));
    EXPECT_EQ(handed, before);
    EXPECT_TRUE(handed->GetDirty());
    EXPECT_EQ(handed->GetData(true)->Entries, std::optional<Json>(more));
    EXPECT_EQ(Server().Requests().size(), 1u) << "no GET after the failed save";
}

// Two tables fail to save, the process is replaced and the next Load has to post both from the
// device store. The journal is one list per user, shared by the tables.
TEST_F(PlayerTablesTest, JournalOfSeveralTablesIsPostedByTheNextSignInAfterACrash)
{
    ASSERT_TRUE(Load());
    SaveAndWait();
    Change(Save().UserData(), [](auto& r) { r.Gold = 70; });
    Change(Save().Inventory(), [](auto& r) { r.Inv2 = std::vector<ItemData>{Item(9, 3)}; });
    // The server refuses until the process is gone, so no retry gets through.
    Server().InjectFault("v2/user/dataV2", devserver::Fault::Envelope(500, "down"));
    Server().InjectFault("v2/user/inventoryV2", devserver::Fault::Envelope(503, "busy"));
    SaveAndWait();
    const std::string key = RequestChangelog::StoreKey(static_cast<std::int32_t>(kUserId));
    ASSERT_EQ(Json::parse(engine::PlayerPrefs::GetString(key, "[]")).size(), 2u) << "both saves are journaled";

    // The process dies; only the device store remains. (The pending retry
    // is ended first: the old instance's routines must not outlive it.)
    Save().Reset();
    engine->Step(1.1);
    ASSERT_FALSE(Save().RetrySaveCoroutine().running());
    // The instance and the cached changelogs are both memory of the old process. If either
    // survived, the sign-in could succeed without reading the device store.
    PlayerSaveData::DestroyInstance();
    RequestChangelog::CachedChangelogs().clear();
    Server().ClearFaults();
    Server().ClearRequests();
    ASSERT_TRUE(Load());
    // One post per table: the journaled entry goes out once and is not followed by a second save
    // of the same content.
    EXPECT_EQ(PostsTo("v2/user/dataV2").size(), 1u);
    EXPECT_EQ(PostsTo("v2/user/inventoryV2").size(), 1u);
    EXPECT_EQ(Stored("user_data").value("Gold", 0), 70);
    EXPECT_TRUE(Stored("user_inventory").contains("inv2"));
    EXPECT_EQ(Record()->Gold, 70);
    EXPECT_EQ(engine::PlayerPrefs::GetString(key, "<none>"), "[]");
}

// Checks the journal entry at three moments of a worker save: after a refusal, after acceptance,
// and with the store put back to its state before the answer. Between them they cover a stop on
// either side of the server's acceptance.
TEST_F(PlayerTablesTest, WorkerSaveLosesNothingWhereverTheProcessStops)
{
    Game().SaveDataWithThreads = true;
    Game().SaveDataWithThreadsTimeoutInSeconds = 120.0f;
    ASSERT_TRUE(Load());
    SaveAndWait();
    const std::string key = RequestChangelog::StoreKey(static_cast<std::int32_t>(kUserId));
    const std::int32_t version = Save().UserData().CurrentData()->Version;

    // The post is refused: the save's entry was in the device store before
    // the post went out, and stays there.
    Change(Save().UserData(), [](auto& r) { r.Gold = 70; });
    Server().InjectFault("v2/user/dataV2", devserver::Fault::Envelope(500, "down").Only(1));
    std::vector<int> codes;
    Run(Save().UserData().RequestSaveData(true, [&codes](int code) { codes.push_back(code); }, false));
    // A refused save reports 0 instead of a version, and the callback runs once.
    EXPECT_EQ(codes, std::vector<int>{0});
    const std::string pending = engine::PlayerPrefs::GetString(key, "[]");
    const Json stored = Json::parse(pending);
    ASSERT_EQ(stored.size(), 1u);
    // The entry carries the version it would become. If version is 1, the entry says 2.
    EXPECT_EQ(stored[0]["v"], version + 1);

    // Accepted: once the save has ended the store holds no entry.
    Run(Save().UserData().RequestSaveData(true, [&codes](int code) { codes.push_back(code); }, false));
    // The refused attempt did not use up a number, so the second save is accepted under the same
    // version + 1 as the journaled entry.
    EXPECT_EQ(codes, (std::vector<int>{0, version + 1}));
    EXPECT_EQ(engine::PlayerPrefs::GetString(key, "<none>"), "[]");
    EXPECT_EQ(Stored("user_data").value("Gold", 0), 70);

    // Had the process died after the server took the save but before the
    // store lost the entry (the store then holds it as before the post),
    // the next sign-in finds the server holding that save: the entry goes,
    // nothing is posted again, the change is there.
    engine::PlayerPrefs::SetString(key, pending);
    PlayerSaveData::DestroyInstance();
    RequestChangelog::CachedChangelogs().clear();
    Server().ClearRequests();
    ASSERT_TRUE(Load());
    EXPECT_TRUE(PostsTo("v2/user/dataV2").empty());
    EXPECT_EQ(Record()->Gold, 70);
    EXPECT_EQ(Save().UserData().CurrentData()->Version, version + 1);
    EXPECT_EQ(engine::PlayerPrefs::GetString(key, "<none>"), "[]");
}

// A change asked to be saved while an earlier save of its table is being
// posted goes to the journal at once, in place of the earlier save's entry,
// and is posted only when the earlier post has answered. A process that dies
// before that keeps it: the next sign-in posts it, whether the earlier post
// reached the server meanwhile (its answer lost) or not.
TEST_F(PlayerTablesTest, AChangeAskedForWhileASaveIsPostedIsJournaledAtOnce)
{
    // How the earlier save ends: its answer arrives, the process dies and the server still stores
    // it, or the process dies and the server has not stored it by the next sign-in.
    enum class End { Answered, DiesAndTheEarlierPostLands, DiesAndTheEarlierPostIsLate };
    const struct Case {
        const char* name;
        bool threads;
        End end;
        bool grantWhileTheJobRuns;  // before the earlier save's entry is journaled
    } cases[] = {
        {"main thread, answered", false, End::Answered, false},
        {"worker, answered", true, End::Answered, false},
        {"main thread, dies, the earlier post lands", false, End::DiesAndTheEarlierPostLands, false},
        {"worker, dies, the earlier post lands", true, End::DiesAndTheEarlierPostLands, false},
        {"main thread, dies, the earlier post is late", false, End::DiesAndTheEarlierPostIsLate, false},
        {"worker, dies, the earlier post is late", true, End::DiesAndTheEarlierPostIsLate, false},
        {"worker, granted during its job, dies, the earlier post lands", true, End::DiesAndTheEarlierPostLands, true},
    };
    // Waits on the server's own thread, with no engine to step.
    const auto serverReaches = [this](std::int32_t version) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Dereferences the row unchecked, so it may be used only once the user table has been
        // saved. The limit of 20 seconds turns a post that does not arrive into a failed check
        // instead of a hang.
        while (devserver::routes::GetPlayerTable(Server(), kUserId, "user_data")->Version != version) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::yield();
        }
        return true;
    };
    const std::string key = RequestChangelog::StoreKey(static_cast<std::int32_t>(kUserId));
    // Decodes the device store and not the cached changelogs, so it sees just what would survive
    // the process.
    const auto journal = [&key] { return RequestChangelog::Decode(engine::PlayerPrefs::GetString(key, "[]")); };
    // Rises by two per case, 101 and 102, then 103 and 104, up to 113 and 114. The account carries
    // over between cases, and fresh values keep a leftover from the previous one from passing a
    // check.
    std::int32_t gold = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game().SaveDataWithThreads = c.threads;
        Game().SaveDataWithThreadsTimeoutInSeconds = 120.0f;
        ASSERT_TRUE(Load());
        SaveAndWait();
        const std::int32_t version = Save().UserData().CurrentData()->Version;
        const std::int32_t earlier = ++gold, granted = ++gold;

        // The earlier save is held by the server (or late), then the grant.
        if (c.end == End::DiesAndTheEarlierPostIsLate) {
            Server().InjectFault(kUserDataPath, devserver::Fault::Delay(std::chrono::minutes(5)).Only(1));
        } else {
            Server().HoldAnswers(kUserDataPath);
        }
        // Taken after the load and the first save. The requests are not cleared between cases, so
        // the counts below are relative to this.
        const int posts = Server().RequestCount(kUserDataPath);
        Change(Save().UserData(), [&](auto& r) { r.Gold = earlier; });
        Save().SaveDirtyData();
        const auto earlierPosted = [&] { return Server().RequestCount(kUserDataPath) == posts + 1; };
        // Skipping the wait means the engine takes no step between the two saves, so the grant
        // arrives while the worker job has not been followed up yet.
        if (!c.grantWhileTheJobRuns) {
            ASSERT_TRUE(StepUntil(earlierPosted));
        }
        Change(Save().UserData(), [&](auto& r) { r.Xp = granted; r.Gold = granted; });
        Save().SaveDirtyData();
        EXPECT_TRUE(Save().SaveWhenCompleted()) << "the change waits for the earlier answer";
        ASSERT_TRUE(StepUntil(earlierPosted));
        const std::vector<RequestChangelog> pending = journal();
        // One entry and not two: the later change replaces the earlier save's entry. It has to
        // hold everything since the last accepted version, because nothing else in the store would
        // bring the earlier change back.
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending[0].Version, version + 1) << "built on the last accepted version";
        const Json change = Json::parse(pending[0].DirtyJsonData);
        EXPECT_EQ(change.value("Gold", 0), granted) << pending[0].DirtyJsonData;
        EXPECT_EQ(change.value("xp", 0), granted) << pending[0].DirtyJsonData;
        // Steps of zero length let the routines run without moving time forward.
        for (int frame = 0; frame < 5; ++frame) engine->Step(0.0);
        EXPECT_EQ(Server().RequestCount(kUserDataPath), posts + 1) << "nothing else is posted meanwhile";

        if (c.end == End::Answered) {
            Server().ReleaseHeld();
            WaitForSaves();
            EXPECT_EQ(Server().RequestCount(kUserDataPath), posts + 2) << "the earlier post, then the change";
            EXPECT_EQ(Stored("user_data").value("Gold", 0), granted);
            EXPECT_TRUE(journal().empty());
            continue;
        }
        // The process dies: its routines end with the engine; the device
        // keeps its store.
        const std::string atDeath = engine::PlayerPrefs::GetString(key, "[]");
        // The engine is ended before the instance is destroyed, so that no routine runs on against
        // a table that is gone.
        engine.reset();
        PlayerSaveData::DestroyInstance();
        RequestChangelog::CachedChangelogs().clear();
        if (c.end == End::DiesAndTheEarlierPostLands) {
            Server().ReleaseHeld();
            ASSERT_TRUE(serverReaches(version + 1));
            EXPECT_EQ(Stored("user_data").value("Gold", 0), earlier);
        }
        engine = std::make_unique<engine::ScopedEngine>();
        // The manager is created anew with the engine, and data has to follow, because Game()
        // reads through it.
        data = GameDataManager::Create(CreateBuiltInHolderTemplates());
        ASSERT_NE(data, nullptr);
        // Must come before Load, which is where the journal is read and posted.
        ASSERT_TRUE(engine::PlayerPrefs::SetString(key, atDeath));
        ASSERT_TRUE(Load());
        // If the earlier post landed, the server already is at version + 1, the same number as the
        // entry. The number alone cannot settle it: in the test above such an entry is dropped,
        // while here its content differs and must still reach the server.
        EXPECT_EQ(Stored("user_data").value("Gold", 0), granted);
        EXPECT_EQ(Stored("user_data").value("xp", 0), granted);
        EXPECT_EQ(Record()->Gold, granted);
        EXPECT_TRUE(journal().empty());
    }
}

TEST_F(PlayerTablesTest, WorkerSaveReadsItsCopiesWhileTheMainThreadChangesTheContent)
{
    Game().SaveDataWithThreads = true;
    // Slow builds (sanitizers) must not reach the time-out: this test is
    // about the job reading its copies, not about late jobs.
    Game().SaveDataWithThreadsTimeoutInSeconds = 120.0f;
    ASSERT_TRUE(Load());
    SaveAndWait();
    for (const DeepCloneType copy :
        {DeepCloneType::Disabled, DeepCloneType::SerializerCopy, DeepCloneType::JsonCopy, DeepCloneType::Reflection}) {
        SCOPED_TRACE(static_cast<int>(copy));
        Game().SaveDataDeepCloneType = copy;
        std::vector<ItemData> items;
        // Instance ids run from 1000 to 2999 and those added during the save start at 9000, so
        // none repeat.
        for (int i = 0; i < 2000; ++i) items.push_back(Item(i, 1000 + i));
        Change(Save().Inventory(), [&](auto& r) { r.Inv1 = items; });
        const std::int32_t version = Save().Inventory().CurrentData()->Version;
        std::optional<int> code;
        bool ended = false;
        auto host = [&]() -> engine::Routine {
            engine::Routine save = Save().Inventory().RequestSaveData(true, [&code](int c) { code = c; }, false);
            co_yield std::move(save);
            ended = true;
        };
        engine::Routines::StartFree(host());
        // Game code goes on changing the live record every frame (the first
        // 200 frames, so that a slow build does not grow the table without end).
        int changes = 0;
        ASSERT_TRUE(StepUntil([&] {
            if (changes < 200) {
                Change(Save().Inventory(), [&](auto& r) {
                    // Two kinds of interference: an item altered in place, and a list that grows
                    // and may move its storage. A job reading the live record could see a mixture
                    // or memory already released.
                    r.Inv1->front().ItemLevel += 1;
                    r.Inv1->push_back(Item(5000 + changes, 9000 + changes));
                });
                ++changes;
            }
            return ended;
        }));
        EXPECT_EQ(code, std::optional<int>(version + 1));
        const Json stored = Stored("user_inventory");
        ASSERT_TRUE(stored.contains("inv1"));
        EXPECT_EQ(stored["inv1"].size(), 2000u) << "the post holds the content as the save began";
        // Finishing the save must not clear the flag for changes made after its copy was taken, or
        // they would not be sent.
        EXPECT_TRUE(Save().Inventory().CurrentData()->GetDirty()) << "the later changes are still to be saved";
        SaveAndWait();
        // With 200 changes this is 2200. The next pass assigns the 2000 items again and so starts
        // from the same list.
        EXPECT_EQ(Stored("user_inventory")["inv1"].size(), 2000u + static_cast<std::size_t>(changes));
        EXPECT_FALSE(Save().Inventory().CurrentData()->GetDirty());
    }
}

TEST_F(PlayerTablesTest, WorkerSavesInARowPostTheContentAsItIsAtEachSave)
{
    Game().SaveDataWithThreads = true;
    Game().SaveDataWithThreadsTimeoutInSeconds = 120.0f;
    Game().SaveDataDeepCloneType = DeepCloneType::Disabled;
    ASSERT_TRUE(Load());
    SaveAndWait();
    // Each save copies the content into the copy an earlier save made: lists
    // that grow, shrink, empty or go, values set back to their defaults.
    using Step = std::function<void(InventorySaveData&)>;
    // The steps build on one another. Inv1 goes from three items to two, to four, then is absent;
    // Sto2 goes from one item to absent, to present but empty. A copy that only adds or overwrites
    // would keep something from the step before.
    const std::vector<Step> steps = {
        [](InventorySaveData& r) {
            r.Inv1 = std::vector<ItemData>{Item(1, 11), Item(2, 12), Item(3, 13)};
            r.Sto2 = std::vector<ItemData>{Item(4, 14)};
            r.Inv1->back().MainStatRollFactor = 0.5f;
        },
        [](InventorySaveData& r) {
            r.Inv1->erase(r.Inv1->begin());
            r.Inv1->front().ItemLevel = 0;
            r.Inv1->back().MainStatRollFactor.reset();
            r.Sto2.reset();
        },
        [](InventorySaveData& r) {
            r.Inv1->push_back(Item(5, 15));
            r.Inv1->push_back(Item(6, 16));
            r.Sto2 = std::vector<ItemData>{};
        },
        [](InventorySaveData& r) { r.Inv1.reset(); },
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        Change(Save().Inventory(), steps[i]);
        // Waits for the save before the next step, so that each step gets a save of its own.
        SaveAndWait();
        const std::shared_ptr<InventoryDB> table = Save().Inventory().CurrentData();
        EXPECT_FALSE(table->GetDirty());
        ASSERT_TRUE(table->Data);
        // Data is the text kept as last saved, and ContentJson is built afresh from the live
        // record. A remnant in the reused copy makes them differ.
        EXPECT_EQ(*table->Data, InventoryDB::ContentJson(table->GetData(true)));
        // After the last step neither side has inv1, and both fall back to a null Json.
        EXPECT_EQ(Stored("user_inventory").value("inv1", Json()), Json::parse(*table->Data).value("inv1", Json()));
    }
}

// With a time-out of zero the worker path fails in both cases, and the setting decides what
// follows: one post from the main thread, or a save reported as failed.
TEST_F(PlayerTablesTest, TimedOutWorkerJobFallsBackToOneMainThreadPost)
{
    Game().SaveDataWithThreads = true;
    Game().SaveDataWithThreadsTimeoutInSeconds = 0.0f;  // every job is late
    ASSERT_TRUE(Load());
    struct Case {
        bool fallback;
        int code;
        std::size_t posts;
    };
    // The order matters. Nothing has been saved before, so the fallback's post becomes version 1,
    // the code expected; the second case then fails with 0 and no post.
    for (const Case c : {Case{true, 1, 1}, Case{false, 0, 0}}) {
        SCOPED_TRACE(c.fallback);
        Game().SaveDataCanFallbackToNoThreads = c.fallback;
        Server().ClearRequests();
        // Created anew for each case, so the count below covers one save only.
        engine::LogCapture capture;
        std::vector<int> codes;
        Run(Save().Talent().RequestSaveData(true, [&codes](int code) { codes.push_back(code); }, false));
        // Comparing the whole list also shows that the callback ran once, so the late job did not
        // report a second time.
        EXPECT_EQ(codes, std::vector<int>{c.code});
        EXPECT_EQ(PostsTo("v2/user/talentV2").size(), c.posts);
        EXPECT_EQ(capture.Count(engine::LogType::Exception, "[v2] Saving Failed - v2/user/talentV2 - t/o=True"), 1);
        // The first case leaves the table clean and the second changes nothing itself, so it is
        // the failed save that leaves it dirty and due for another attempt.
        EXPECT_EQ(Save().Talent().CurrentData()->GetDirty(), !c.fallback);
    }
}

}  // namespace
}  // namespace Valdrenn::testing
