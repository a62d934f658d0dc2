// Table loads and saves under design settings (compression, rate limit),
// the retry of a failed save behind the battle driver's switch, a save
// callback that fails, and the dev server's checks of a posted table.

#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/LevelManager.h"
#include "framework/RESTGet.h"
#include "framework/RESTPost.h"
#include "framework/VelkoEngine.h"
#include "framework/VelkoEngineManager.h"
#include "platform/engine/GameObject.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/tests/PlayerDataFixture.h"


#include <nlohmann/json.hpp>

namespace Valdrenn::testing {
namespace {

using Json = nlohmann::ordered_json;

// Runs the client's table loads and saves against the dev server and checks both ends: the
// requests the server received and the state of the client's table. Load() and SaveAndWait() take
// the normal path through Save(), steered by the design settings that Game() exposes. RawLoad()
// and Post() go round that path and talk to the user-data route directly, to pin down the raw
// answers. Failures come from faults injected into the server. Time passes only when a test steps
// the engine, so retries happen at known moments.
class TableSaveTest : public PlayerDataFixture {
protected:
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        data = GameDataManager::Create(CreateBuiltInHolderTemplates());
        ASSERT_NE(data, nullptr);
        // Game() follows both pointers without a check. A fatal failure in SetUp keeps the test
        // body from running, so no test gets that far without them.
        ASSERT_TRUE(data->GameManager() && data->GameManager()->Game);
    }
    GameManagerData::GameGroup& Game() { return *data->GameManager()->Game; }

    // GETs the user-data path as the client would; the raw answer.
    std::optional<std::string> RawLoad()
    {
        std::optional<std::string> answer;
        bool done = false;
        // The callback writes into locals by reference, so the helper steps the engine until it
        // has run and only then returns.
        VelkoCore::RESTGet<std::string> get(kUserDataPath, {},
            [&](std::optional<std::string> r) {
                answer = std::move(r);
                done = true;
            });
        EXPECT_TRUE(StepUntil([&] { return done; }));
        return answer;
    }

    // Posts `form` to the user-data path as the client would; the raw answer.
    std::optional<std::string> Post(const VelkoCore::RESTParams& form)
    {
        std::optional<std::string> answer;
        bool done = false;
        // The form goes out exactly as given, which lets a test send a digest or version that the
        // normal save path would not produce.
        VelkoCore::RESTPost<std::string> post(kUserDataPath, form,
            [&](std::optional<std::string> r) {
                answer = std::move(r);
                done = true;
            });
        EXPECT_TRUE(StepUntil([&] { return done; }));
        return answer;
    }

    // Set again for each test by SetUp and not deleted here. A test that rebuilds the engine has
    // to create the manager anew, since the old pointer is of no use after that.
    GameDataManager* data = nullptr;
};

TEST_F(TableSaveTest, CompressedLoadsAndSavesRoundTrip)
{
    struct Case {
        VelkoCompressionType type;
        const char* flag;
    };
    for (const Case c : {Case{VelkoCompressionType::Zlib, "zlib"}, Case{VelkoCompressionType::LZ4, "lz4"}}) {
        SCOPED_TRACE(c.flag);
        Save().Reset();
        Server().ClearRequests();
        // Removes the row of the previous pass, so that the second compression also starts from a
        // new account: one full post, then version 1.
        Server().Db().Execute("DELETE FROM player_tables");
        // Set before the load, because the load request already carries the compression flag.
        Game().PreferredCompression = c.type;
        ASSERT_TRUE(Load());
        const auto requests = Server().Requests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().Param(c.flag), std::optional<std::string>("1")) << "the load asks for a compressed answer";

        SaveAndWait();  // a new account posts its whole record: more than 500 characters
        const auto posts = Posts();
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(Field(posts[0], c.flag), "1");
        EXPECT_EQ(Field(posts[0], "hash"), devserver::routes::TableDigest(Field(posts[0], "data")))
            << "the digest is that of the posted Base64 text";
        EXPECT_FALSE(Save().UserData_()->GetDirty());

        // Drops the local record, so the next load has to unpack what the server stored. Version 1
        // shows that it came from there, as an account without a row is at version 0.
        Save().Reset();
        ASSERT_TRUE(Load());
        EXPECT_EQ(Save().UserData_()->Version, 1);
        EXPECT_FALSE(Save().UserData_()->GetDirty()) << "the stored record reads back unchanged";
    }
}

TEST_F(TableSaveTest, LoadAsksForTheConfiguredCompressionOnly)
{
    struct Case {
        VelkoCompressionType type;
        std::vector<std::string> query;  // keys of the load's query, "ssid" left out
    };
    // Each key stands for one format the client asks for, so None must add nothing to the query.
    // Zstd is a format for loads; saves under the same setting go out plain.
    const Case cases[] = {
        {VelkoCompressionType::None, {}},
        {VelkoCompressionType::Zstd, {"zstd"}},  // answered as a zstd frame, decoded by the client
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Save().Reset();
        Server().ClearRequests();
        Game().PreferredCompression = c.type;
        ASSERT_TRUE(Load());
        std::vector<std::string> keys;
        const auto requests = Server().Requests();
        ASSERT_FALSE(requests.empty());
        for (const auto& [key, value] : requests.back().Query) {
            if (key != "ssid") keys.push_back(key);
        }
        EXPECT_EQ(keys, c.query);
    }
}

TEST_F(TableSaveTest, LoadRetriesOnceAndAForcedReloadKeepsTheOldRecordOnFailure)
{
    // The fault hits one request, so two requests mean one failure and one retry that worked.
    Server().InjectFault(kUserDataPath, devserver::Fault::Envelope(500, "hiccup").Only(1));
    ASSERT_TRUE(Load());
    EXPECT_EQ(Server().RequestCount(kUserDataPath), 2) << "the first failure is retried once";

    const std::shared_ptr<UserDataDB> before = Save().UserData().CurrentData();
    Server().ClearRequests();
    // This fault has no limit and a retry would fail as well, so the request count below shows
    // whether one was made.
    Server().InjectFault(kUserDataPath, devserver::Fault::Envelope(500, "down"));
    std::shared_ptr<UserDataDB> handed;
    int calls = 0;
    bool ended = false;
    // The coroutine uses the captures of this lambda while it runs, so the lambda is a named local
    // that outlives the wait below.
    auto run = [&]() -> engine::Routine {
        engine::Routine load = Save().UserData().GetData(nullptr, true, [&](std::shared_ptr<UserDataDB> t) {
            handed = std::move(t);
            ++calls;
        });
        co_yield std::move(load);
        // Set after the whole load has ended, not in its callback, so that a second call of the
        // callback would still be counted.
        ended = true;
    };
    engine::Routines::StartFree(run());
    ASSERT_TRUE(StepUntil([&] { return ended; }));
    EXPECT_EQ(calls, 1);
    // The very same table is handed back: a failed reload neither replaces the record nor returns
    // null.
    EXPECT_EQ(handed, before);
    EXPECT_EQ(Server().RequestCount(kUserDataPath), 1) << "a held record is not loaded twice";
}

TEST_F(TableSaveTest, ShortJsonIsPostedPlainWhateverTheCompression)
{
    Game().PreferredCompression = VelkoCompressionType::Zlib;
    ASSERT_TRUE(Load());
    // The first save carries the whole record. With that accepted, the next one posts just the
    // difference, here the ten characters {"Gold":1}, too short to be worth packing.
    SaveAndWait();
    const auto record = Record();
    record->Gold = 1;
    Save().UserData_()->SaveData(record);
    SaveAndWait();
    const auto posts = Posts();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(Field(posts[1], "data"), R"({"Gold":1})");
    EXPECT_EQ(Field(posts[1], "zlib"), "<absent>");
}

TEST_F(TableSaveTest, TextBeyondAsciiIsSavedAndLoadedBack)
{
    ASSERT_TRUE(Load());
    SaveAndWait();
    const auto record = Record();
    // The bytes are UTF-8: the accented letter takes two and the emoji four. Client and server
    // must compute the digest over the same bytes, or the save is refused.
    record->GameNotifications = std::vector<std::string>{"Zo\xc3\xab \xf0\x9f\x98\x80"};
    Save().UserData_()->SaveData(record);
    SaveAndWait();  // a short difference, posted plain with its digest
    EXPECT_FALSE(Save().UserData_()->GetDirty()) << "the server took the save";

    Save().Reset();
    ASSERT_TRUE(Load()) << "the stored row passes the digest check";
    ASSERT_TRUE(Record()->GameNotifications);
    EXPECT_EQ(*Record()->GameNotifications, std::vector<std::string>{"Zo\xc3\xab \xf0\x9f\x98\x80"});
}

TEST_F(TableSaveTest, RateLimitRefusesWithoutPostingAndSchedulesARetry)
{
    // Ten minutes, far longer than the test runs, so the second save is certain to fall within the
    // limit set off by the first.
    Game().SaveDataRequestLimitationTime = 600.0f;
    ASSERT_TRUE(Load());
    SaveAndWait();
    ASSERT_EQ(Posts().size(), 1u);

    // A start value the test does not expect, so that -1 proves the callback ran and reported the
    // refusal.
    int code = 99;
    const auto record = Record();
    record->Gold = 2;
    Save().UserData_()->SaveData(record);
    bool ended = false;
    auto run = [&]() -> engine::Routine {
        engine::Routine save = Save().UserData().RequestSaveData(true, [&code](int c) { code = c; }, false);
        co_yield std::move(save);
        ended = true;
    };
    engine::Routines::StartFree(run());
    ASSERT_TRUE(StepUntil([&] { return ended; }));
    EXPECT_EQ(code, -1);
    EXPECT_EQ(Posts().size(), 1u);
    // The change stays marked, otherwise the refused gold would never reach the server.
    EXPECT_TRUE(Save().UserData_()->GetDirty());

    SaveAndWait();
    EXPECT_TRUE(Save().RetrySaveCoroutine().running()) << "a refused save is retried";
}

TEST_F(TableSaveTest, FailedSaveDuringABattleWaitsForTheBattleDriver)
{
    engine::GameObject* object = engine::GameObject::Create("LevelManager");
    LevelManager* level = object->AddComponent<LevelManager>();
    ASSERT_EQ(LevelManager::Instance(), level);
    // Switched off before the first save, so the retry finds saving forbidden from the start.
    level->CanSaveGame = false;
    ASSERT_TRUE(Load());
    // Only the first post fails, so the retry succeeds once it is let through and the total comes
    // to two posts.
    Server().InjectFault(kUserDataPath, devserver::Fault::Envelope(503, "busy").Only(1));
    SaveAndWait();
    ASSERT_TRUE(Save().RetrySaveCoroutine().running());

    // Twenty seconds in all, well past the one-second delay, so it is the switch and not the timer
    // that holds the retry back.
    for (int i = 0; i < 4; ++i) engine->Step(5.0);
    EXPECT_EQ(Posts().size(), 1u) << "no retry while the battle forbids saving";
    level->CanSaveGame = true;
    engine->Step(5.0);  // the next check sees the switch
    engine->Step(1.1);  // then one second more
    WaitForSaves();
    ASSERT_TRUE(StepUntil([&] { return !Save().UserData_()->GetDirty(); }));
    EXPECT_EQ(Posts().size(), 2u);
}

TEST_F(TableSaveTest, FailedSavesCountTowardsTheRequestOverlayUntilOneSucceeds)
{
    // The engine manager joins from the next boot on.
    data = nullptr;
    // The running engine goes first, and the game data created under it goes with it.
    engine.reset();
    // The hook runs at boot, so it has to be registered before Boot(). That is also why the new
    // engine is created without booting at once.
    VelkoCore::VelkoEngineManager::RegisterBeforeFirstSceneLoad();
    engine = std::make_unique<engine::ScopedEngine>(false);
    engine->Boot();
    VelkoCore::VelkoEngineManager* manager = VelkoCore::VelkoEngineManager::Instance();
    ASSERT_NE(manager, nullptr);
    data = GameDataManager::Create(CreateBuiltInHolderTemplates());

    ASSERT_TRUE(Load());
    SaveAndWait();  // every table of the new account, accepted
    // The starting point: the accepted saves of a new account must leave the count at 0, or the 1
    // below would prove nothing.
    ASSERT_EQ(manager->FailCount(), 0);
    Record()->Gold = 3;
    // The gold was written straight into the record; this hands the change to the table so that
    // the next save has something to post.
    Save().StoreUserRecord();
    Server().InjectFault(kUserDataPath, devserver::Fault::Envelope(500, "down").Only(1));
    SaveAndWait();
    EXPECT_EQ(manager->FailCount(), 1);
    engine->Step(1.1);  // the retry succeeds
    WaitForSaves();
    ASSERT_TRUE(StepUntil([&] { return !Save().UserData_()->GetDirty(); }));
    // A single success takes the count back to 0.
    EXPECT_EQ(manager->FailCount(), 0);

    // The engine is torn down before the framework's own state, so that the manager started here
    // does not reach into later tests.
    engine.reset();
    if (VelkoCore::VelkoEngine::IsInitialized()) VelkoCore::VelkoEngine::Exit();
}

TEST_F(TableSaveTest, LogoutEndsAPendingRetry)
{
    ASSERT_TRUE(Load());
    // Refused throughout: however many frames the other tables' saves take,
    // a retry that ran early fails too and leaves the next one pending.
    Server().InjectFault(kUserDataPath, devserver::Fault::Envelope(500, "down"));
    SaveAndWait();
    ASSERT_TRUE(Save().RetrySaveCoroutine().running());
    // Counted after the first retry is pending, since the number of posts up to here depends on
    // how many frames the other saves took.
    const std::size_t posts = Posts().size();
    Save().Reset();
    // Steps past the one-second delay. A retry that survived the reset would post now and raise
    // the count.
    engine->Step(1.1);
    EXPECT_FALSE(Save().RetrySaveCoroutine().running());
    EXPECT_EQ(Posts().size(), posts) << "no retry after the logout";
}

TEST_F(TableSaveTest, FailingSaveListenersAreLoggedAndTheCallbackRunsOnce)
{
    // The server holds the save whatever a listener does: one call with the
    // final result, the table committed, the error logged.
    for (const bool threads : {false, true}) {
        SCOPED_TRACE(threads ? "worker-thread save" : "main-thread save");
        // Both ways of saving have to treat a throwing listener alike, so the same checks run once
        // on the main thread and once with worker threads.
        Game().SaveDataWithThreads = threads;
        Save().Reset();
        ASSERT_TRUE(Load());
        // A list and not a single number, because the number of calls matters: an error in the
        // listener must not lead to a second call with a failure code.
        std::vector<int> codes;
        bool ended = false;
        engine::EventSubscription subscription = Save().UserData().SaveAction.Subscribe([] { throw std::runtime_error("event broke"); });
        auto run = [&]() -> engine::Routine {
            engine::Routine save = Save().UserData().RequestSaveData(true, [&codes](int c) {
                // The code is noted before the throw, so the result is known even though the
                // callback never returns normally.
                codes.push_back(c);
                throw std::runtime_error("listener broke");
            }, false);
            co_yield std::move(save);
            ended = true;
        };
        VelkoCore::testing::ScopedRecording log;
        engine::Routines::StartFree(run());
        ASSERT_TRUE(StepUntil([&] { return ended; }));
        ASSERT_EQ(codes.size(), 1u);
        // A positive code means the server took the save; a refused one reports -1.
        EXPECT_GT(codes[0], 0);
        EXPECT_FALSE(Save().UserData_()->GetDirty());
        EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Exception, "listener broke"), 1);
        EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Exception, "event broke"), 1);
    }
}

TEST_F(TableSaveTest, ServerRefusesPostsThatDoNotCheckOut)
{
    auto form = [](std::string data, std::string hash, std::string version) {
        return VelkoCore::RESTParams{{std::string("data"), data}, {std::string("hash"), hash},
            {std::string("version"), version}, {std::string("updated_at"), std::string("01/01/2026 00:00:00")}};
    };
    const std::string json = R"({"Gold":4})";
    const std::string digest = devserver::routes::TableDigest(json);
    struct Case {
        const char* name;
        VelkoCore::RESTParams form;
        int code;
    };
    // Each form breaks one rule and keeps to the others. The account has no row, so version 1 is
    // next and 2 leaves a gap, answered with 409. 2147483648 is one more than a signed 32-bit
    // number holds. The array [1] comes with its correct digest, so its shape alone is the reason
    // for the refusal.
    const Case cases[] = {
        {"digest of other text", form(json, devserver::routes::TableDigest("{}"), "1"), 400},
        {"version that skips one", form(json, digest, "2"), 409},
        {"version that is no number", form(json, digest, "one"), 400},
        {"version past 32 bits", form(json, digest, "2147483648"), 400},
        {"data that is no object", form("[1]", devserver::routes::TableDigest("[1]"), "1"), 400},
        {"compressed flag on plain text", [&] {
             auto f = form(json, digest, "1");
             f.emplace_back(std::string("zlib"), std::string("1"));
             return f;
         }(), 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = Post(c.form);
        ASSERT_TRUE(answer);
        // Parsed without exceptions: an answer that is not JSON becomes 0 in the next line and
        // fails the comparison with the answer printed, instead of ending the test.
        const Json envelope = Json::parse(*answer, nullptr, false);
        EXPECT_EQ(envelope.is_object() ? envelope.value("code", 0) : 0, c.code) << *answer;
        EXPECT_FALSE(devserver::routes::GetPlayerTable(Server(), kUserId, "user_data")) << "nothing was stored";
    }
    // The accepted post answers with the new version as plain text, not with an envelope. That it
    // is 1 also shows that none of the refused forms used up a version.
    const auto stored = Post(form(json, digest, "1"));
    EXPECT_EQ(stored, std::optional<std::string>("1"));
    const auto row = devserver::routes::GetPlayerTable(Server(), kUserId, "user_data");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Data, std::optional<std::string>(json));
    EXPECT_EQ(row->Hash, digest);

    // Without the bearer token the path is refused.
    VelkoCore::RESTHelper::Settings().SetToken("");
    // Version 2 and the digest are right, so the missing token is the sole reason for the 401.
    const auto refused = Post(form(R"({"Gold":9})", devserver::routes::TableDigest(R"({"Gold":9})"), "2"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(Json::parse(*refused, nullptr, false).value("code", 0), 401);
    EXPECT_EQ(devserver::routes::GetPlayerTable(Server(), kUserId, "user_data")->Version, 1);
}

TEST_F(TableSaveTest, TableAnswerKeepsItsWireForm)
{
    using namespace std::chrono;
    // The microseconds are chosen to show the format: 123456 has to come out as seven decimals,
    // .1234560.
    const auto now = sys_days{2026y / 12 / 27} + 13h + 9min + 27s + microseconds(123456);
    // The cast is needed because the tick of system_clock differs between platforms and need not
    // be a microsecond.
    Server().SetClock([now] { return time_point_cast<system_clock::duration>(now); });
    // Without a row the server still sends a full answer, with null data, version 0 and the
    // earliest date. Its digest is that of the text "0", not of an empty text.
    EXPECT_EQ(RawLoad(), std::optional<std::string>(R"({"id":0,"data":null,"version":0,)"
                          R"("updated_at":"0001-01-01T00:00:00.0000000Z","hash":")"
        + devserver::routes::TableDigest("0") + R"("})"));

    devserver::routes::SetPlayerTable(Server(), kUserId, "user_data", std::string(R"({"lvl":2})"), 3);
    const auto row = devserver::routes::GetPlayerTable(Server(), kUserId, "user_data");
    ASSERT_TRUE(row);
    // The quotes inside data are escaped for the answer, but the digest covers the stored text
    // without the escapes.
    EXPECT_EQ(RawLoad(), std::optional<std::string>(R"({"id":)" + std::to_string(row->Id)
        + R"(,"data":"{\"lvl\":2}","version":3,"updated_at":"2026-12-27T13:09:27.1234560Z","hash":")"
        + devserver::routes::TableDigest(R"({"lvl":2})") + R"("})"));
}

TEST_F(TableSaveTest, SaveFormFieldsFollowTheSettingsPassedIn)
{
    const std::string shortJson = R"({"Gold":4})";
    // With 600 letters the text is long enough to be packed, while the short one is not.
    const std::string longJson = R"({"Name":")" + std::string(600, 'a') + R"("})";
    auto settings = [](VelkoCompressionType type) {
        TableSaveSettings s;
        s.PreferredCompression = type;
        return s;
    };
    struct Case {
        const char* name;
        // A reference, so the two texts above have to outlive the list of cases.
        const std::string& json;
        TableSaveSettings settings;
        bool partial;
        std::vector<std::string> fields;
        bool packed;
    };
    const Case cases[] = {
        {"short text stays plain", shortJson, settings(VelkoCompressionType::LZ4), false,
            {"data", "hash", "version", "updated_at"}, false},
        {"long text with LZ4", longJson, settings(VelkoCompressionType::LZ4), false,
            {"data", "hash", "lz4", "version", "updated_at"}, true},
        {"long text with zlib, partial", longJson, settings(VelkoCompressionType::Zlib), true,
            {"data", "hash", "zlib", "version", "updated_at", "partial"}, true},
        {"zstd is not used for saves", longJson, settings(VelkoCompressionType::Zstd), false,
            {"data", "hash", "version", "updated_at"}, false},
        {"no compression", longJson, settings(VelkoCompressionType::None), true,
            {"data", "hash", "version", "updated_at", "partial"}, false},
    };
    const engine::DateTime updatedAt(2026, 1, 2, 3, 4, 5, engine::DateTimeKind::Utc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The version passed in is the one held now, 6; the form asks for the next, so 7 is
        // expected below.
        const VelkoCore::RESTParams form = request_helper_detail::BuildSaveForm(c.json, 6, updatedAt, c.partial, c.settings);
        std::vector<std::string> names;
        for (const auto& [key, value] : form) {
            names.push_back(key.value_or(""));
        }
        EXPECT_EQ(names, c.fields);
        const std::string data = form[0].second.value_or("");
        // Packed data differs from the JSON that went in; plain data must be the same text.
        EXPECT_EQ(data != c.json, c.packed);
        EXPECT_EQ(form[1].second, devserver::routes::TableDigest(data)) << "the digest is of the posted text";
        // The compression flag, when present, takes the place after the hash and moves the version
        // from index 2 to 3 and the time from 3 to 4.
        EXPECT_EQ(form[c.packed ? 3 : 2].second, std::optional<std::string>("7"));
        EXPECT_EQ(form[c.packed ? 4 : 3].second, updatedAt.ToString());
    }
}

}  // namespace
}  // namespace Valdrenn::testing
