// Saving a 200 KB inventory table. BM_InventorySave_WholePath runs the whole
// main-thread save against the dev server on loopback (difference,
// compression, digest, journal, post, answer, commit) with 1% of the items
// changed per round; the others time its parts on the same table: the JSON
// (the content written as a tree and as text), the difference against the
// kept base, and the zlib and LZ4 packing of the posted text.
//
// The items sit in groups of about 270 (the table's "inv0" … "sto19"
// arrays); the changed 1% are the first items, so one group changes. A
// difference gives a changed array whole, so the posted text is that group.
#include "devserver/DevServer.h"
#include "framework/ByteArrayExtensions.h"
#include "framework/JsonExtensions.h"
#include "framework/RESTHelper.h"
#include "framework/tests/RESTGameHostFake.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/RequestHelper.h"
#include "platform/engine/TestKit.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <thread>

namespace {

using namespace Valdrenn;

constexpr int kItems = 2900;  // about 200 KB of content JSON
constexpr int kChanged = kItems / 100;
constexpr int kPerGroup = 270;

std::shared_ptr<InventorySaveData> Inventory()
{
    auto record = std::make_shared<InventorySaveData>();
    record->MaxSlots = 400;
    for (int i = 0; i < kItems; ++i) {
        ItemData item;
        item.UniqueInstanceId = 638000000000000000 + i;
        item.ItemId = 1000 + i % 97;
        item.Rarity = static_cast<Rarities>(1 << (i % 5));
        item.ItemLevel = 10 + i % 40;
        item.PowerUpItemLevel = i % 7;
        const int group = i / kPerGroup;
        auto& list = group < InventorySaveData::InventoryGroups ? record->InventoryGroup(group)
                                                                 : record->StorageGroup(group - InventorySaveData::InventoryGroups);
        if (!list) list.emplace();
        list->push_back(item);
    }
    return record;
}

// A loaded table whose base is the content above.
InventoryDB LoadedTable()
{
    InventoryDB table;
    table.Data = InventoryDB::ContentJson(Inventory());
    table.Hash = database_object_detail::Digest(table.Data);
    table.Cache();
    return table;
}

void ChangeOnePercent(InventorySaveData& record, int round)
{
    for (int i = 0; i < kChanged; ++i) {
        (*record.Inv0)[i].ItemLevel = 100 + round % 50;
    }
}

void BM_InventorySave_WholePath(benchmark::State& state)
{
    devserver::DevServer server;
    engine::ScopedEngine engine;
    VelkoCore::testing::FakeRESTGameHost host;
    host.fetchUserId = [] { return 7; };
    VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
    settings.Protocol = "http://";
    const std::string address = server.Host();
    settings.BaseUrl = [address] { return address; };
    settings.ServerConfigName.clear();
    const devserver::SessionTicket ticket = server.IssueSession(7);
    settings.SetSession(ticket.Session);
    settings.SetToken(ticket.Token);
    VelkoCore::ByteArrayExtensions::ZLibEncodeFunc = &VelkoCore::ByteArrayExtensions::DefaultZLibEncode;

    RequestHelper<InventoryDB> helper("v2/user/inventoryV2");
    auto table = std::make_shared<InventoryDB>(LoadedTable());
    table->Data.reset();  // the server holds nothing yet: the first save posts everything
    table->ObjectSinceLastSave = nullptr;
    helper.SetCurrentData(table);
    auto save = [&](bool partial) {
        bool ended = false;
        auto run = [&]() -> engine::Routine {
            engine::Routine inner = helper.SaveDataWithoutThreads(partial, nullptr, false);
            co_yield std::move(inner);
            ended = true;
        };
        engine::Routines::StartFree(run());
        while (!ended) {
            engine.Step();
            std::this_thread::yield();
        }
    };
    save(false);
    int round = 0;
    for (auto _ : state) {
        auto record = table->GetData(true);
        ChangeOnePercent(*record, ++round);
        table->SaveData(record);
        save(true);
        server.ClearRequests();
        if (table->GetDirty()) {
            state.SkipWithError("the save did not go through");
            break;
        }
    }
    state.counters["content_bytes"] = static_cast<double>(table->Data.value_or("").size());
    settings.SetSession("");
    settings.SetToken("");
    settings.Protocol = "https://";
    settings.BaseUrl = [] { return std::string(VelkoCore::RESTSettings::DefaultBaseUrl); };
}
BENCHMARK(BM_InventorySave_WholePath)->Unit(benchmark::kMillisecond)->UseRealTime();

// JSON: the content written as a tree (what Commit(Start) does) and as text.
void BM_InventorySave_Json(benchmark::State& state)
{
    const std::shared_ptr<const InventorySaveData> record = Inventory();
    std::size_t bytes = 0;
    for (auto _ : state) {
        VelkoCore::Json tree = InventoryDB::ContentTree(record);
        std::string text = VelkoCore::JsonExtensions::Dump(tree, false);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["json_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_InventorySave_Json)->Unit(benchmark::kMillisecond);

// The difference of the commit's tree against the kept base, with 1% of the
// items changed (the tree itself is built at the commit's start, above).
void BM_InventorySave_Difference(benchmark::State& state)
{
    InventoryDB table = LoadedTable();
    auto record = table.GetData(true);
    ChangeOnePercent(*record, 1);
    table.SaveData(record);
    table.Commit(CommitState::Start, DeepCloneType::Disabled);
    const std::function<SaveJson()> job = table.JsonJob(true, DeepCloneType::Disabled);
    std::size_t bytes = 0;
    for (auto _ : state) {
        SaveJson json = job();
        bytes = json.Json.size();
        benchmark::DoNotOptimize(json);
    }
    state.counters["difference_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_InventorySave_Difference)->Unit(benchmark::kMillisecond);

// The whole difference step of a save as the record runs it: the commit's
// tree, the difference, the kept base afterwards.
void BM_InventorySave_CommitAndDifference(benchmark::State& state)
{
    InventoryDB table = LoadedTable();
    int round = 0;
    for (auto _ : state) {
        auto record = table.GetData(true);
        ChangeOnePercent(*record, ++round);
        table.Commit(CommitState::Start, DeepCloneType::Disabled);
        std::string json = table.GetJson(true, DeepCloneType::Disabled);
        benchmark::DoNotOptimize(json);
        table.Commit(CommitState::Success, DeepCloneType::Disabled);
    }
}
BENCHMARK(BM_InventorySave_CommitAndDifference)->Unit(benchmark::kMillisecond);

void PackingBench(benchmark::State& state, bool zlib, bool wholeContent)
{
    InventoryDB table = LoadedTable();
    auto record = table.GetData(true);
    ChangeOnePercent(*record, 1);
    table.Commit(CommitState::Start, DeepCloneType::Disabled);
    const std::string json = wholeContent ? *table.Data : table.GetJson(true, DeepCloneType::Disabled);
    TableSaveSettings settings;
    settings.PreferredCompression = zlib ? VelkoCompressionType::Zlib : VelkoCompressionType::LZ4;
    VelkoCore::ByteArrayExtensions::ZLibEncodeFunc = &VelkoCore::ByteArrayExtensions::DefaultZLibEncode;
    std::size_t packed = 0;
    for (auto _ : state) {
        VelkoCore::RESTParams form = request_helper_detail::BuildSaveForm(json, 1, engine::DateTime(), true, settings);
        packed = form[0].second->size();
        benchmark::DoNotOptimize(form);
    }
    state.counters["text_bytes"] = static_cast<double>(json.size());
    state.counters["posted_bytes"] = static_cast<double>(packed);
}
void BM_InventorySave_ZlibDifference(benchmark::State& state) { PackingBench(state, true, false); }
void BM_InventorySave_Lz4Difference(benchmark::State& state) { PackingBench(state, false, false); }
void BM_InventorySave_ZlibWhole(benchmark::State& state) { PackingBench(state, true, true); }
BENCHMARK(BM_InventorySave_ZlibDifference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InventorySave_Lz4Difference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InventorySave_ZlibWhole)->Unit(benchmark::kMillisecond);

// The journal's part: the entry written before the post and removed after
// it (each a JSON encoding of the journal and a flushed device-store write).
void BM_InventorySave_Journal(benchmark::State& state)
{
    engine::ScopedEngine engine;
    VelkoCore::testing::FakeRESTGameHost host;
    host.fetchUserId = [] { return 7; };
    InventoryDB table = LoadedTable();
    auto record = table.GetData(true);
    ChangeOnePercent(*record, 1);
    table.Commit(CommitState::Start, DeepCloneType::Disabled);
    const std::string json = table.GetJson(true, DeepCloneType::Disabled);
    TableSaveSettings settings;
    settings.PreferredCompression = VelkoCompressionType::Zlib;
    VelkoCore::ByteArrayExtensions::ZLibEncodeFunc = &VelkoCore::ByteArrayExtensions::DefaultZLibEncode;
    const VelkoCore::RESTParams form = request_helper_detail::BuildSaveForm(json, 1, engine::DateTime(), true, settings);
    RequestChangelog::CachedChangelogs().clear();
    for (auto _ : state) {
        RequestChangelog entry;
        entry.TypeName = "InventoryDB";
        entry.Version = 2;
        entry.DirtyJsonData = json;
        entry.PostPath = "v2/user/inventoryV2";
        entry.PostParameters.emplace();
        for (const auto& [key, value] : form) entry.PostParameters->push_back({*key, *value});
        RequestChangelog::Save(entry);
        RequestChangelog::Remove(entry);
    }
    RequestChangelog::CachedChangelogs().clear();
}
BENCHMARK(BM_InventorySave_Journal)->Unit(benchmark::kMillisecond);

}  // namespace
