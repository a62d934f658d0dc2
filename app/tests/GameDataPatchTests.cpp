// The design-data patch against the dev server: first start, installs from
// the device store, the failure roads of spoilt answers and damaged cache
// entries, and what the requests carry. Frames run on the engine's manual
// clock; StepUntil only polls frames until the network answers arrived.

#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/GameDataPatch.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "data/BuiltInGameData.h"
#include "devserver/Codec.h"
#include "devserver/routes/PatchRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "framework/ByteArrayExtensions.h"
#include "framework/HashUtil.h"
#include "framework/RESTBase.h"
#include "framework/RESTHelper.h"
#include "framework/tests/LoggerTestSupport.h"
#include "framework/tests/RESTGameHostFake.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"


#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <mutex>
#include <thread>

namespace Valdrenn {
namespace {

using devserver::PatchRoutes;
using engine::PlayerPrefs;
using VelkoCore::ByteArrayExtensions;
using VelkoCore::RESTBase;
using AnswerFault = PatchRoutes::AnswerFault;

// One modal as the fake REST host recorded it. Tests read the list to check how many popups a run
// raised, and in what order.
struct Popup {
    std::string title;
    std::string text;
    std::string button;
};

// The stored text of a kind with the hash stored beside it. The defaulted equality compares both
// fields, so one EXPECT_EQ shows that neither half of the pair changed.
struct CacheEntry {
    std::string text;
    int hash = 0;
    bool operator==(const CacheEntry&) const = default;
};

// Wires the client's global REST and patch settings to the dev server. Those settings are
// process-wide, so TearDown puts them back for tests that run later in the same process.
class GameDataPatchTest : public devserver::testing::DevServerFixture {
protected:
    void SetUp() override {
        DevServerFixture::SetUp();
        engine = std::make_unique<engine::ScopedEngine>();
        auto& settings = VelkoCore::RESTHelper::Settings();
        settings.Protocol = "http://";
        const std::string host = Server().Host();
        // The host is captured by value, so the setting holds its own copy and not a reference to
        // a local of SetUp.
        settings.BaseUrl = [host] { return host; };
        settings.ServerConfigName.clear();
        const devserver::SessionTicket ticket = SignIn();
        settings.SetSession(ticket.Session);
        settings.SetToken(ticket.Token);
        ByteArrayExtensions::ZLibEncodeFunc = &ByteArrayExtensions::DefaultZLibEncode;
        ByteArrayExtensions::ZLibDecodeFunc = &ByteArrayExtensions::DefaultZLibDecode;
        // The action parameter is unnamed and never called: recording a popup does not press its
        // button, so a failed run is not retried from here.
        restHost.showOkModal = [this](const std::string& title, const std::string& text, const std::string& button,
                                   RESTBase::Action) {
            std::lock_guard lock(mutex);
            popups.push_back({title, text, button});
        };
        // This version reaches the server as 123, which the request tests check.
        GameDataPatchSettings::ApplicationVersion = "1.23";
        GameDataPatchSettings::PlatformOverride = [] { return std::string("android"); };
        patch = std::make_unique<PatchRoutes>(Server());
        // Comes last, once the engine, the session and the patch settings are in place.
        NewManager();
    }

    void TearDown() override {
        GameDataPatchSettings::PlatformOverride = {};
        GameDataPatchSettings::ApplicationVersion = "1.0";
        auto& settings = VelkoCore::RESTHelper::Settings();
        settings.SetSession("");
        settings.SetToken("");
        settings.Protocol = "https://";
        settings.BaseUrl = [] { return std::string(VelkoCore::RESTSettings::DefaultBaseUrl); };
        // The raw pointer is cleared before the engine goes, so it cannot dangle. The patch routes
        // were built on the server, so they are released before the base class tears down.
        manager = nullptr;
        engine.reset();
        patch.reset();
        DevServerFixture::TearDown();
    }

    // A fresh manager with the built-in records (the next start of the client).
    void NewManager() {
        if (manager) {
            // Destroy is deferred to a frame, so one step is run to carry it out before the next
            // manager is created.
            engine::Object::Destroy(manager->gameObject());
            engine->Step();
        }
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
    }

    // Runs one patch to its fail or complete action.
    void RunPatch(bool invokeEvent = false) {
        // The counters start again with each run, but popups and server requests pile up across
        // runs. A test that counts those clears them first.
        completes = fails = 0;
        manager->DownloadPatch(invokeEvent, [this] { ++fails; }, [this] { ++completes; });
        // A failed ASSERT here leaves only this helper, not the calling test, which goes on to its
        // own checks of the counters.
        ASSERT_TRUE(StepUntil([this] { return completes + fails > 0; }));
        engine->StepFrames(3);  // nothing else may follow the action
    }

    // Tests the condition before stepping, so a condition that already holds runs no frame. The
    // limit of 20 seconds is real time, independent of the engine's manual clock; on timeout the
    // result is false and the caller must check it.
    bool StepUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine->Step();
            // Gives other threads a chance to run between frames, since the answers come over a
            // real connection.
            std::this_thread::yield();
        }
        return true;
    }

    // Keeps the order of GameDataKinds(). The tests use this list as the expected order of the
    // names sent, the downloads and the installs, so changing the table's order changes what they
    // demand.
    static std::vector<std::string> KindNames() {
        std::vector<std::string> names;
        for (const GameDataKind& kind : GameDataKinds()) names.emplace_back(kind.Name);
        return names;
    }
    static CacheEntry Cached(const std::string& kind) {
        return {PlayerPrefs::GetString(GameDataCacheKey(kind)), PlayerPrefs::GetInt(GameDataHashKey(kind))};
    }
    // Reads the server's request log since it was last cleared, in the order received. A download
    // without a type shows up as "?", so it breaks the comparison instead of vanishing from it.
    std::vector<std::string> DownloadedKinds() {
        std::vector<std::string> kinds;
        for (const devserver::Request& request : Server().Requests())
            if (request.Path == "v2/game/patchV2") kinds.push_back(request.Param("type").value_or("?"));
        return kinds;
    }
    // Returns a copy made under the lock, so the caller can index it while the modal callback may
    // still add entries.
    std::vector<Popup> Popups() {
        std::lock_guard lock(mutex);
        return popups;
    }
    void ClearPopups() {
        std::lock_guard lock(mutex);
        popups.clear();
    }

    VelkoCore::testing::ScopedRecording log;
    std::unique_ptr<engine::ScopedEngine> engine;
    std::unique_ptr<PatchRoutes> patch;
    // Not owned here: the manager lives on its game object, and is destroyed through that object
    // or along with the engine.
    GameDataManager* manager = nullptr;
    int completes = 0;
    int fails = 0;
    // Guards popups, which the modal callback writes and the tests read.
    std::mutex mutex;
    std::vector<Popup> popups;
    // Declared last and therefore destroyed first, so the callback that captures this fixture is
    // gone before the mutex and the list it uses.
    VelkoCore::testing::FakeRESTGameHost restHost;
};

// ------------------------------------------------------------ main paths ---

TEST_F(GameDataPatchTest, FirstStartStoresEveryKindThenSendsAllNamesInOrder) {
    // Precondition of a first start: no kind has a stored hash yet.
    for (const std::string& kind : KindNames()) ASSERT_FALSE(PlayerPrefs::HasKey(GameDataHashKey(kind)));

    // Called directly and not through RunPatch, because RunPatch would step frames before the
    // state left by the call itself could be checked.
    manager->DownloadPatch(false, [this] { ++fails; }, [this] { ++completes; });
    // The first step ran at once: both entries of every kind exist before the request is answered.
    for (const std::string& kind : KindNames()) {
        EXPECT_TRUE(PlayerPrefs::HasKey(GameDataCacheKey(kind))) << kind;
        const CacheEntry entry = Cached(kind);
        // The 32-bit hash is cast to int because PlayerPrefs stores it as an int; both sides must
        // go through the same cast to compare equal.
        EXPECT_EQ(entry.hash, static_cast<int>(VelkoCore::HashUtil::GetHash32(entry.text))) << kind;
    }
    ASSERT_TRUE(StepUntil([this] { return completes + fails > 0; }));

    ASSERT_GE(Server().RequestCount("v2/game/patchInfoV2"), 1);
    const devserver::Request info = Server().Requests().front();
    ASSERT_EQ(info.Path, "v2/game/patchInfoV2");
    // The data parameter is Base64 over a JSON object keyed by kind name. ordered_json keeps the
    // keys as they were sent; the plain json type would sort them and hide a wrong order.
    const auto sent = nlohmann::ordered_json::parse(devserver::Base64Decode(info.Param("data").value_or("")));
    std::vector<std::string> sentNames;
    for (const auto& item : sent.items()) sentNames.push_back(item.key());
    EXPECT_EQ(sentNames, KindNames());
    EXPECT_EQ(info.Param("platform"), "android");
    EXPECT_EQ(info.Param("version"), "123");

    // The built-in records encode differently from the server's data: all fifteen are downloaded.
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(fails, 0);
    EXPECT_EQ(DownloadedKinds(), KindNames());
    EXPECT_EQ(manager->LastPatchSummary().FromServer, 15);
    for (const auto& record : manager->GetAllGameDatas()) EXPECT_TRUE(record->IsLoaded());
    for (const std::string& kind : KindNames()) {
        // After the run the store holds the server's text and hash, no longer the built-in
        // encoding written by the first step.
        EXPECT_EQ(Cached(kind).hash, patch->HashOf(kind)) << kind;
        EXPECT_EQ(Cached(kind).text, patch->DataOf(kind)) << kind;
    }
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Default, "Downloading patch data (GameManagerData)"), 1);
}

TEST_F(GameDataPatchTest, DownloadRequestCarriesTypePlatformVersionAndCurrentHash) {
    RunPatch();
    for (const devserver::Request& request : Server().Requests()) {
        if (request.Path != "v2/game/patchV2") continue;
        std::vector<std::string> keys;
        for (const auto& [key, value] : request.Query) keys.push_back(key);
        // The comparison is exact, so a missing, added or reordered query key fails the test.
        EXPECT_EQ(keys, (std::vector<std::string>{"type", "platform", "version", "hash", "ssid"}));
        EXPECT_EQ(request.Param("version"), "123");
        // The hash sent is the client's stored one. In a first start it comes from the built-in
        // encoding, so it must differ from the hash of the server's data. A missing hash would
        // pass this line but fails the key check above.
        EXPECT_NE(request.Param("hash"), std::to_string(*patch->HashOf(*request.Param("type"))));
    }
}

TEST_F(GameDataPatchTest, ServerListingNothingInstallsEveryKindFromTheStoreOnce) {
    RunPatch();
    // The store is full from the first run, while the new manager holds built-in records again.
    // What gets installed below must therefore come from the store.
    NewManager();
    Server().ClearRequests();
    std::vector<std::string> served;
    const engine::EventToken token = manager->GameDataUpdate([&](const std::shared_ptr<GameData>& record) {
        // typeid on a reference to a polymorphic object gives the dynamic type, hence the concrete
        // kind and not GameData.
        const GameData& r = *record;
        served.push_back(GameDataKindName(typeid(r)));
    });

    // Passing true raises the update event for the installed records; the other tests leave it
    // off.
    RunPatch(true);
    // The handler captures a local vector by reference, so it is removed before that vector goes
    // out of scope.
    manager->RemoveGameDataUpdate(token);

    EXPECT_EQ(completes, 1);
    EXPECT_EQ(fails, 0);
    EXPECT_TRUE(DownloadedKinds().empty());
    EXPECT_EQ(manager->LastPatchSummary().FromCache, 15);
    // Equality with the whole list proves both the order and that no kind was announced twice.
    EXPECT_EQ(served, KindNames());
    EXPECT_EQ(manager->GameManager()->Game->MaxLevel, LoadBuiltInGameData<GameManagerData>()->Game->MaxLevel);
    EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Default, "[ArenaUIData] Loading from cache (hash="), 1);
}

TEST_F(GameDataPatchTest, ChangedKindIsDownloadedAndTheRestComeFromTheStore) {
    RunPatch();
    // Parsing the built-in text into an ordered document and changing one value gives this kind a
    // new hash on the server, while the stored hashes of the other fourteen still match.
    nlohmann::ordered_json game = nlohmann::ordered_json::parse(FindBuiltInGameData("GameManagerData"));
    game["Game"]["MaxLevel"] = 77;
    patch->SetKindContent("GameManagerData", game.dump());
    NewManager();
    Server().ClearRequests();

    RunPatch();

    EXPECT_EQ(completes, 1);
    EXPECT_EQ(DownloadedKinds(), std::vector<std::string>{"GameManagerData"});
    EXPECT_EQ(manager->GameManager()->Game->MaxLevel, 77);
    EXPECT_EQ(manager->LastPatchSummary().FromServer, 1);
    EXPECT_EQ(manager->LastPatchSummary().FromCache, 14);
    EXPECT_EQ(Cached("GameManagerData").hash, patch->HashOf("GameManagerData"));
}

TEST_F(GameDataPatchTest, ListedKindWithTheStoredHashComesFromTheStoreIgnoringTheAnswersData) {
    RunPatch();
    const CacheEntry before = Cached("ShopUIData");
    // Listed although its hash equals the stored one. The client still asks for the kind, then
    // finds the answer's hash equal to its own and loads the stored text without using the
    // answer's data.
    patch->SetListing("ShopUIData", PatchRoutes::Listing::Always);
    patch->SetAnswerFault("ShopUIData", AnswerFault::CorruptData);  // the data would not pass
    Server().ClearRequests();

    RunPatch();

    EXPECT_EQ(completes, 1);
    EXPECT_EQ(DownloadedKinds(), std::vector<std::string>{"ShopUIData"});
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(Cached("ShopUIData"), before);
    EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Default, "[ShopUIData] Loading from cache (hash="), 1);
}

TEST_F(GameDataPatchTest, FailedHashRequestInstallsEveryKindFromTheStore) {
    // No run came before this one, so the store holds just what the first step writes from the
    // built-in records. A failed hash request still ends in the complete action, with all fifteen
    // kinds taken from those entries.
    Server().InjectFault("v2/game/patchInfoV2", devserver::Fault::Envelope(500, "Down for a moment"));

    RunPatch();

    EXPECT_EQ(completes, 1);
    EXPECT_EQ(fails, 0);
    EXPECT_TRUE(DownloadedKinds().empty());
    EXPECT_EQ(manager->LastPatchSummary().FromCache, 15);
    ASSERT_EQ(Popups().size(), 1u);  // the REST layer's popup only
    EXPECT_EQ(Popups()[0].title, "Error");
}

TEST_F(GameDataPatchTest, ManagerDestroyedMidRequestEndsTheRunQuietly) {
    int ended = 0;
    // The hook is static and captures a local by reference, so it must be cleared before the test
    // returns. That is why the wait below uses EXPECT: a timeout still reaches the line that
    // clears it.
    RESTBase::CustomEndRequestHook = [&] { ++ended; };
    manager->DownloadPatch(false, [this] { ++fails; }, [this] { ++completes; });
    // Gone before any frame runs: a deferred destroy lets a fast answer in first.
    engine::Object::DestroyImmediate(manager->gameObject());
    // Keeps TearDown and the helpers from using the destroyed object.
    manager = nullptr;

    EXPECT_TRUE(StepUntil([&] { return ended == 1; }));  // the answer still arrives
    // Extra frames give a late action the chance to show itself before the counters are checked.
    engine->StepFrames(3);
    RESTBase::CustomEndRequestHook = {};

    EXPECT_EQ(completes + fails, 0);
    EXPECT_EQ(Server().RequestCount("v2/game/patchV2"), 0);
}

// -------------------------------------------------------- failure roads ---

struct SpoiltAnswer {
    const char* name;
    AnswerFault fault;
    std::string popup;  // "{listed}" stands for the listed hash, "{answer}" for the answer's
};

TEST_F(GameDataPatchTest, SpoiltAnswerShowsItsPopupStopsTheRunAndKeepsRecordsAndStore) {
    const std::string corrupted = "Failed to patch game data (data corrupted). Click on OK to retry...";
    const std::vector<SpoiltAnswer> cases = {
        {"wrong hash", AnswerFault::WrongHash, "Failed to patch game data (invalid data). {listed} != {answer}"},
        {"corrupt data", AnswerFault::CorruptData, corrupted},
        {"truncated data", AnswerFault::TruncatedData, corrupted},
        {"undecodable data", AnswerFault::UndecodableData, corrupted},
        {"not Base64", AnswerFault::BadBase64, corrupted},
        {"empty data", AnswerFault::EmptyData, "Failed to patch game data (empty data)."},
        {"missing data", AnswerFault::MissingData, "Failed to patch game data (empty data)."},
        {"null answer", AnswerFault::NullAnswer, "Failed to patch game data (null ShopUIData data)."},
    };
    RunPatch();
    ASSERT_EQ(completes, 1);
    // The server's content now differs from the stored copy. Every case below fails and leaves the
    // stored hash as it was, so the kind is listed again for the next case without further setup.
    nlohmann::ordered_json changed = nlohmann::ordered_json::parse(FindBuiltInGameData("ShopUIData"));
    changed["Changed"] = true;
    patch->SetKindContent("ShopUIData", changed.dump());

    for (const SpoiltAnswer& c : cases) {
        SCOPED_TRACE(c.name);
        patch->SetAnswerFault("ShopUIData", c.fault);
        const std::int32_t listed = *patch->HashOf("ShopUIData");
        // Holds the record pointers themselves, so the comparison after the run tells whether a
        // record object was replaced, not merely whether its values look alike.
        std::vector<std::shared_ptr<GameData>> before = manager->GetAllGameDatas();
        std::map<std::string, CacheEntry> cacheBefore;
        for (const std::string& kind : KindNames()) cacheBefore[kind] = Cached(kind);
        Server().ClearRequests();
        ClearPopups();

        RunPatch();

        EXPECT_EQ(fails, 1);
        EXPECT_EQ(completes, 0);
        std::string expected = c.popup;
        if (auto at = expected.find("{listed}"); at != std::string::npos) expected.replace(at, 8, std::to_string(listed));
        // The wrong hash is the listed one plus 1, added as unsigned so that it wraps: 2147483647
        // becomes -2147483648, where signed addition would be undefined. Both placeholders are 8
        // characters long.
        if (auto at = expected.find("{answer}"); at != std::string::npos)
            expected.replace(at, 8, std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(listed) + 1u)));
        ASSERT_EQ(Popups().size(), 1u);
        EXPECT_EQ(Popups()[0].title, "Error");
        EXPECT_EQ(Popups()[0].text, expected);
        EXPECT_EQ(Popups()[0].button, "Ok");
        // One download request and no more: the run stops at the failed kind and does not ask for
        // it again.
        EXPECT_EQ(DownloadedKinds(), std::vector<std::string>{"ShopUIData"});
        EXPECT_EQ(manager->LastPatchSummary().FailedKind, "ShopUIData");
        // Kinds before it were installed again from the store; it and every later kind keep their records.
        const std::vector<std::shared_ptr<GameData>> after = manager->GetAllGameDatas();
        // Starts at 2 because the kinds at 0 and 1 come before the failed one and were installed
        // again.
        for (std::size_t i = 2; i < after.size(); ++i) EXPECT_EQ(after[i], before[i]) << KindNames()[i];
        for (const std::string& kind : KindNames()) EXPECT_EQ(Cached(kind), cacheBefore[kind]) << kind;
    }
}

TEST_F(GameDataPatchTest, FailedDownloadRequestShowsTheRestPopupThenTheNullDataPopup) {
    RunPatch();
    patch->SetListing("CraftManagerData", PatchRoutes::Listing::Always);
    // The new content gives the kind a hash other than the stored one, so the stored copy cannot
    // stand in for the failed download.
    patch->SetKindContent("CraftManagerData", R"({"Changed":1})");
    Server().InjectFault("v2/game/patchV2", devserver::Fault::Envelope(500, "Patch store offline"));
    ClearPopups();

    RunPatch();

    EXPECT_EQ(fails, 1);
    EXPECT_EQ(completes, 0);
    // Two popups come from one failure: first the REST layer's with the server's message, then the
    // patch's own, because the failed request left it without an answer.
    const std::vector<Popup> shown = Popups();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].text.find("Patch store offline"), std::string::npos) << shown[0].text;
    EXPECT_EQ(shown[1].text, "Failed to patch game data (null CraftManagerData data).");
}

// A spoilt pair to plant in the store. With no hash given, the text gets its correct hash, so the
// damage lies in the content and a hash check alone cannot find it.
struct DamagedCache {
    const char* name;
    std::string text;
    std::optional<int> hash;  // none: the hash of `text`
};

TEST_F(GameDataPatchTest, DamagedCacheEntryFailsTheRunAndIsDownloadedAgainNextTime) {
    // Valid Base64 that begins like a zlib stream but does not continue as one, so decoding gets
    // past the first stage and fails in the second.
    const std::string garbageZlib = ByteArrayExtensions::ToBase64(ByteArrayExtensions::AsBytes("\x78\x9c garbage"));
    // 100,000 MessagePack arrays, each holding the next: 122 bytes of zlib.
    std::vector<std::uint8_t> nested(100'000, 0x91);
    // 0x91 opens a MessagePack array of one element and 0xC0 is nil, which closes the chain. The
    // 100,001 bytes are well formed; the depth alone is what the reader must refuse.
    nested.push_back(0xC0);
    const std::string nestedZlib = ByteArrayExtensions::ToBase64(*ByteArrayExtensions::DefaultZLibEncode(nested, 9));
    const std::vector<DamagedCache> cases = {
        {"not Base64", "%%%", std::nullopt},
        {"nested 100,000 deep", nestedZlib, std::nullopt},
        {"text without its hash", ByteArrayExtensions::ToBase64(ByteArrayExtensions::AsBytes("abc")), 12345},
        {"not a zlib stream", garbageZlib, std::nullopt},
    };
    for (const DamagedCache& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty store, fills it with a good run, then damages one entry.
        PlayerPrefs::DeleteAll();
        NewManager();
        RunPatch();
        ASSERT_EQ(completes, 1);
        // A new manager, so that the ShopUI record kept below is the built-in one and not the one
        // the good run loaded.
        NewManager();
        const std::shared_ptr<ShopUIData> builtIn = manager->ShopUI();
        PlayerPrefs::SetString(GameDataCacheKey("ShopUIData"), c.text);
        const int hash = c.hash.value_or(static_cast<int>(VelkoCore::HashUtil::GetHash32(c.text)));
        PlayerPrefs::SetInt(GameDataHashKey("ShopUIData"), hash);
        patch->SetListing("ShopUIData", PatchRoutes::Listing::Never);  // only the store can serve it
        ClearPopups();
        Server().ClearRequests();

        RunPatch();

        EXPECT_EQ(fails, 1);
        EXPECT_EQ(completes, 0);
        ASSERT_EQ(Popups().size(), 1u);
        EXPECT_EQ(Popups()[0].text, "Failed to patch game data (data corrupted). Click on OK to retry...");
        // The same object as before, still not loaded: a failed decode must not leave a half-read
        // record behind.
        EXPECT_EQ(manager->ShopUI(), builtIn);
        EXPECT_FALSE(manager->ShopUI()->IsLoaded());
        // A kind after the damaged one was not reached, since the run stops at the first failure.
        EXPECT_FALSE(manager->InAppPurchaseManager()->IsLoaded());

        // The entry was replaced by a consistent pair, so the next start downloads the kind.
        const CacheEntry repaired = Cached("ShopUIData");
        EXPECT_EQ(repaired.hash, static_cast<int>(VelkoCore::HashUtil::GetHash32(repaired.text)));
        // Listing by changed hash again lets the server offer the kind, whose replaced entry no
        // longer has the server's hash. The next case's good run depends on this setting too.
        patch->SetListing("ShopUIData", PatchRoutes::Listing::Changed);
        Server().ClearRequests();
        RunPatch();
        EXPECT_EQ(completes, 1);
        // The other kinds kept their good entries, so just the repaired one is fetched.
        EXPECT_EQ(DownloadedKinds(), std::vector<std::string>{"ShopUIData"});
    }
}

// ------------------------------------------------------------- version ---

TEST(GameDataPatchSettings, ToAndroidVersionJoinsExactlyTwoNumericParts) {
    // The two parts are joined as digits, not added or scaled: "1" and "23" give 123, and "0" and
    // "9" give 09, read as 9. An empty first part is accepted, so ".5" gives 5. One part, three
    // parts or a letter gives 0.
    const std::vector<std::pair<std::string, int>> cases = {
        {"1.23", 123}, {"2.5", 25}, {"0.9", 9}, {"1.2.3", 0}, {"abc", 0}, {"7", 0}, {"1.x", 0}, {".5", 5}, {"", 0},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(GameDataPatchSettings::ToAndroidVersion(text), expected) << text;
}

TEST(GameDataPatchSettings, PlatformIsEditorInEditorMode) {
    VelkoCore::RESTHelper::SetIsEditor(true);
    EXPECT_EQ(GameDataPatchSettings::Platform(), "editor");
    // The editor flag is global, so the test leaves it off for those that follow.
    VelkoCore::RESTHelper::SetIsEditor(false);
    EXPECT_NE(GameDataPatchSettings::Platform(), "editor");
}

}  // namespace
}  // namespace Valdrenn
