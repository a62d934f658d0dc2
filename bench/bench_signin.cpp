// The sign-in load of all nine player tables from the dev server on
// loopback, with realistic sizes (an inventory of 300 items over its groups,
// a used user record, talents, mail, quests and the rest), wall time per
// sign-in: the journal read, nine GETs one after another, digests, parsing,
// load rules and the after-load hooks. The "json_share" counter is the part
// of that time spent decoding the nine tables' JSON into their records
// (the same texts parsed apart from the load).
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "devserver/DevServer.h"
#include "devserver/routes/UserDataRoutes.h"
#include "framework/ByteArrayExtensions.h"
#include "framework/RESTBase.h"
#include "framework/RESTHelper.h"
#include "framework/tests/RESTGameHostFake.h"
#include "playerdata/PlayerSaveData.h"
#include "platform/engine/TestKit.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataDB.h"
#include "social/PlayerSnapshots.h"
#include "framework/JsonExtensions.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using namespace Valdrenn;

// Stores one player's tables, signs that player in against an in-process server again and again,
// and times each load until its callback reports. This id joins three places that must agree: the
// stored tables, the issued session and the fake host's user id. The same texts are decoded a
// second time outside the measured span, and the two sums give the share. Network settings and the
// save instance are shared state, set up before the first load.
constexpr std::int64_t kUser = 42;

// Every varying field follows from uid, so runs get the same data. For uid 9001: item_id 1 + 9001
// % 40 = 2, ilvl 100 + 9001 % 60 = 101, rarity 9001 % 5 = 1.
Json ItemJson(int uid)
{
    // Json::array is spelled out because nlohmann turns a braced list of string-keyed pairs into
    // an object; the inner braces rely on that rule, the lists must not.
    return Json{{"uid", uid}, {"item_id", 1 + uid % 40}, {"ilvl", 100 + uid % 60}, {"rarity", uid % 5},
        {"obt", "2025-03-01T10:00:00Z"}, {"ss", Json::array({Json{{"sst", 1}, {"rf", 0.5}}, Json{{"sst", 3}, {"rf", 0.25}}})},
        {"msrf", 0.75}, {"ip", Json::array({Json{{"Key", 3}, {"Value", 0.5}}})}};
}

// The nine stored tables of a player some months in.
std::vector<std::pair<std::string, std::string>> StoredTables()
{
    Json inventory = {{"nisc", true}, {"MaxSlots", 300}, {"isu", 300}, {"StorageSlots", 50}};
    for (int g = 0; g < 10; ++g) {
        Json group = Json::array();
        // Gives uids 1 to 300 without repeats: group 9, i 29 makes 1 + 270 + 29 = 300. The
        // equipped items start at 9001 to stay clear of them.
        for (int i = 0; i < 30; ++i) group.push_back(ItemJson(1 + g * 30 + i));
        inventory["inv" + std::to_string(g)] = group;
    }
    inventory["EquippedItems"] = {{"Helmet", ItemJson(9001)}, {"Body", ItemJson(9002)}, {"Stock", ItemJson(9003)}};
    Json user = {{"Gold", 120000}, {"bp_c", true}, {"plvlc1", true}, {"lvl", 40}, {"xp", 1234}, {"CurrentStageLevel", 180}, {"hil", 150},
        {"sel_ac", {1, 2, 3, 4}}, {"pur_sk", Json::array()}, {"cq", Json::array()}, {"tutorials", Json::array()}};
    for (int i = 0; i < 40; ++i) {
        user["pur_sk"].push_back(i);
        user["cq"].push_back("quest_" + std::to_string(i));
        user["tutorials"].push_back("tutorial_" + std::to_string(i));
    }
    Json talent = {{"pts", 3}, {"mupts", 60}, {"util", Json::array()}};
    for (int i = 0; i < 60; ++i) talent["util"].push_back(Json{{"Key", "node_" + std::to_string(i)}, {"Value", 1}});
    Json mail = {{"entries", Json::array()}};
    for (int i = 0; i < 20; ++i) mail["entries"].push_back(Json{{"id", i}, {"title", "Mail " + std::to_string(i)}});
    // These names are matched again in DecodeSeconds, so a renamed or added table needs a change
    // there too.
    return {{"user_data", user.dump()}, {"user_talent", talent.dump()}, {"user_mailbox", mail.dump()},
        {"user_quest_data", Json{{"ent", Json::array({Json{{"qi", 1}}, Json{{"qi", -2}}})}}.dump()},
        {"user_game_event", Json{{"gee", Json::array()}}.dump()}, {"user_inventory", inventory.dump()},
        {"user_arena", Json{{"rating", 1200}}.dump()},
        {"user_craft", Json{{"crl", Json::array({Json{{"Key", 1}, {"Value", 2}}})}}.dump()},
        {"user_dimension", Json{{"UnstableEnergyLastClaimTicks", 5}}.dump()}};
}

// The nine texts decoded as the load does (parse, load rules), apart from it.
double DecodeSeconds(const std::vector<std::pair<std::string, std::string>>& tables)
{
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [name, text] : tables) {
        // Takes a fresh table object by value for each text, so no decoded state carries over from
        // one table to the next.
        auto decode = [&text](auto table) {
            table.Data = text;
            table.Cache();
            benchmark::DoNotOptimize(table.Cached);
        };
        // The arena text goes straight through DeserializeJson, without a Cache call. The last
        // branch takes whatever name is left, here user_dimension.
        if (name == "user_data") decode(UserDataDB{});
        else if (name == "user_talent") decode(UserTalentDB{});
        else if (name == "user_mailbox") decode(MailboxDB{});
        else if (name == "user_quest_data") decode(UserDailyQuestDataDB{});
        else if (name == "user_game_event") decode(UserGameEventDataDB{});
        else if (name == "user_inventory") decode(InventoryDB{});
        else if (name == "user_arena") benchmark::DoNotOptimize(VelkoCore::JsonExtensions::DeserializeJson<UserArenaDB>(text));
        else if (name == "user_craft") decode(UserCraftDB{});
        else decode(UserDimensionDB{});
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SignInLoadOfNineTables(benchmark::State& state)
{
    // Declared first and so destroyed last, after the engine and the fake host that work against
    // it.
    devserver::DevServer server(devserver::DevServerOptions{});
    const auto tables = StoredTables();
    for (const auto& [name, text] : tables) {
        devserver::routes::SetPlayerTable(server, kUser, name, text, 3);
    }
    engine::ScopedEngine engine;
    // Design data sized for the stored inventory: 300 slots over 10 groups.
    GameDataManager* data = GameDataManager::Create(CreateBuiltInHolderTemplates());
    // Both values must fit StoredTables, which writes MaxSlots 300 and the groups inv0 to inv9.
    data->GameManager()->Game->MaxInventorySlots = 300;
    data->GameManager()->Game->InventoryGroupsCount = 10;
    VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
    settings.Protocol = "http://";
    const std::string host = server.Host();
    // Captures its own copy of the host text, so the function kept in the settings does not depend
    // on this local variable.
    settings.BaseUrl = [host] { return host; };
    settings.ServerConfigName.clear();
    const devserver::SessionTicket ticket = server.IssueSession(kUser);
    settings.SetSession(ticket.Session);
    settings.SetToken(ticket.Token);
    VelkoCore::ByteArrayExtensions::ZLibEncodeFunc = &VelkoCore::ByteArrayExtensions::DefaultZLibEncode;
    VelkoCore::ByteArrayExtensions::ZLibDecodeFunc = &VelkoCore::ByteArrayExtensions::DefaultZLibDecode;
    VelkoCore::testing::FakeRESTGameHost restHost;
    restHost.fetchUserId = [] { return static_cast<int>(kUser); };

    double loadSeconds = 0;
    double decodeSeconds = 0;
    std::int64_t items = 0;
    for (auto _ : state) {
        PlayerSaveData& save = PlayerSaveData::Instance();
        save.Reset();
        // Empty means the load is still running; true or false ends the wait below. The callback
        // writes through a reference, which holds because the loop does not leave this scope
        // before the callback has run.
        std::optional<bool> result;
        const auto start = std::chrono::steady_clock::now();
        engine::Routines::StartFree(save.LoadAllData([&result](bool ok) { result = ok; }));
        while (!result) {
            engine.Step(0.0);
            // Gives other threads a chance to run between steps while the load waits for answers.
            std::this_thread::yield();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // With UseManualTime this is the time reported, so the reset above and the decoding below
        // stay out of it.
        state.SetIterationTime(seconds);
        loadSeconds += seconds;
        if (!*result) {
            // SkipWithError does not leave the loop by itself, hence the break; the cleanup after
            // the loop still runs.
            state.SkipWithError("the sign-in load failed");
            break;
        }
        items = save.Inventory().CurrentData()->GetData(true)->InventorySize;
        // The manual time is already taken; the pause keeps the extra decoding out of the
        // library's own timers as well.
        state.PauseTiming();
        decodeSeconds += DecodeSeconds(tables);
        state.ResumeTiming();
    }
    state.counters["inventory_items"] = static_cast<double>(items);
    // A ratio of sums over the iterations: 10 loads of 20 ms with 5 ms of decoding each give 0.05
    // / 0.2 = 0.25. The test avoids dividing by zero when no load was timed.
    state.counters["json_share"] = loadSeconds > 0 ? decodeSeconds / loadSeconds : 0.0;
    // Drops the save instance while the engine, host and server still exist; they go only when the
    // function returns.
    PlayerSaveData::DestroyInstance();
    settings.SetSession("");
    settings.SetToken("");
}
BENCHMARK(BM_SignInLoadOfNineTables)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
