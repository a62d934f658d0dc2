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

#include <algorithm>
#include <chrono>
#include <ctime>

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

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One save path run round after round against the dev server: `threads`
// picks the worker-thread save, `paced` a short sleep between frames in
// place of a yield. Besides the wall time per save, the counter
// main_thread_ms is the time per save spent inside the engine's frames (the
// main thread's share, including any time it was made to wait or was not
// scheduled; the rest is waiting for the worker and the network), and
// main_thread_cpu_ms the CPU time the main thread spent in them; both less
// what the same number of empty frames costs.
void RunSaveRounds(benchmark::State& state, bool threads, bool paced)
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
    std::chrono::steady_clock::duration inFrames{};
    double cpuInFrames = 0;  // seconds of the main thread's own CPU time
    std::int64_t frames = 0;
    auto save = [&](bool partial) {
        bool ended = false;
        auto run = [&]() -> engine::Routine {
            engine::Routine inner = threads ? helper.SaveDataUsingThreads(partial, nullptr, false)
                                            : helper.SaveDataWithoutThreads(partial, nullptr, false);
            co_yield std::move(inner);
            ended = true;
        };
        const auto started = std::chrono::steady_clock::now();
        const double cpuStarted = ThreadCpuSeconds();
        engine::Routines::StartFree(run());
        inFrames += std::chrono::steady_clock::now() - started;
        cpuInFrames += ThreadCpuSeconds() - cpuStarted;
        while (!ended) {
            const auto frame = std::chrono::steady_clock::now();
            const double cpuFrame = ThreadCpuSeconds();
            engine.Step();
            inFrames += std::chrono::steady_clock::now() - frame;
            cpuInFrames += ThreadCpuSeconds() - cpuFrame;
            ++frames;
            if (paced) {
                std::this_thread::sleep_for(std::chrono::microseconds(250));
            } else {
                std::this_thread::yield();
            }
        }
    };
    save(false);
    // What an empty frame costs the main thread, taken off per frame below:
    // the waits step frames back to back, far more of them than a game's
    // 60 a second would run in the same time.
    double idleCpu = ThreadCpuSeconds();
    auto idleStart = std::chrono::steady_clock::now();
    constexpr int kIdleFrames = 2000;
    for (int i = 0; i < kIdleFrames; ++i) {
        engine.Step();
    }
    const double idleFrameCpu = (ThreadCpuSeconds() - idleCpu) / kIdleFrames;
    const auto idleFrame = (std::chrono::steady_clock::now() - idleStart) / kIdleFrames;
    frames = 0;
    inFrames = {};
    cpuInFrames = 0;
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
    const auto rounds = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const auto idleWall = idleFrame * frames;
    state.counters["main_thread_ms"] = std::chrono::duration<double, std::milli>(inFrames - idleWall).count() / rounds;
    state.counters["main_thread_cpu_ms"] = (cpuInFrames - idleFrameCpu * static_cast<double>(frames)) * 1000.0 / rounds;
    state.counters["frames_per_save"] = static_cast<double>(frames) / rounds;
    settings.SetSession("");
    settings.SetToken("");
    settings.Protocol = "https://";
    settings.BaseUrl = [] { return std::string(VelkoCore::RESTSettings::DefaultBaseUrl); };
}

void BM_InventorySave_WholePath(benchmark::State& state) { RunSaveRounds(state, false, false); }
BENCHMARK(BM_InventorySave_WholePath)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same rounds through the worker-thread save, with frames stepped every
// quarter millisecond while it waits (still far more often than a game's
// frames): back to back, the per-frame polls of its waits would be counted
// tens of thousands of times per save.
void BM_InventorySave_WorkerThreadPath(benchmark::State& state) { RunSaveRounds(state, true, true); }
BENCHMARK(BM_InventorySave_WorkerThreadPath)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// The same as a save's commit makes them, with the content's digest: a
// large record a member at a time on several threads.
void BM_InventorySave_CommitPrint(benchmark::State& state)
{
    const std::shared_ptr<const InventorySaveData> record = Inventory();
    for (auto _ : state) {
        database_object_detail::PrintedContent printed =
            database_object_detail::PrintContent(record.get(), engine::serializer::TypeOf<InventorySaveData>());
        benchmark::DoNotOptimize(printed);
    }
}
BENCHMARK(BM_InventorySave_CommitPrint)->Unit(benchmark::kMillisecond)->UseRealTime();

// The next base read back from the committed tree.
void BM_InventorySave_BaseFromTree(benchmark::State& state)
{
    const std::shared_ptr<const InventorySaveData> record = Inventory();
    const database_object_detail::SharedTree tree =
        database_object_detail::ContentTree(record.get(), engine::serializer::TypeOf<InventorySaveData>());
    for (auto _ : state) {
        InventorySaveData base;
        database_object_detail::ReadContentTree(*tree, &base, engine::serializer::TypeOf<InventorySaveData>());
        benchmark::DoNotOptimize(base);
    }
}
BENCHMARK(BM_InventorySave_BaseFromTree)->Unit(benchmark::kMillisecond)->UseRealTime();

// The snapshot a worker-thread save takes on the main thread: a deep copy
// of the content.
void BM_InventorySave_Snapshot(benchmark::State& state)
{
    const std::shared_ptr<const InventorySaveData> record = Inventory();
    for (auto _ : state) {
        auto copy = std::make_shared<InventorySaveData>();
        engine::serializer::DeepCopy(*record, *copy);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_InventorySave_Snapshot)->Unit(benchmark::kMillisecond);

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
