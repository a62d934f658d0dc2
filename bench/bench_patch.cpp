// The design-data patch against the dev server on loopback:
//  - a first start: empty device store, every kind encoded and stored, all
//    fifteen kinds listed, downloaded, checked, installed and stored;
//  - a later start: the server lists nothing and every kind is installed
//    from the device store (one hash request plus fifteen cached decodes);
//  - the cached decode alone (Base64, zlib, binary record read, install) of
//    all fifteen kinds, against nlohmann's parse of the same kinds' built-in
//    JSON texts (what reading the shipped JSON would cost instead).
// Frames are stepped back to back on the manual clock; worker parsing is on.
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "data/BuiltInGameData.h"
#include "devserver/DevServer.h"
#include "devserver/routes/PatchRoutes.h"
#include "framework/ByteArrayExtensions.h"
#include "framework/Logger.h"
#include "framework/RESTHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "platform/serializer/JsonParse.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <thread>

namespace {

using Valdrenn::GameDataManager;
using VelkoCore::ByteArrayExtensions;

// A log target that drops everything: the patch logs a line per kind.
class QuietTarget : public VelkoCore::LogTarget {};

struct PatchBench {
    PatchBench() {
        VelkoCore::Logger::SetLogTarget(std::make_shared<QuietTarget>());
        auto& settings = VelkoCore::RESTHelper::Settings();
        settings.Protocol = "http://";
        const std::string host = server.Host();
        settings.BaseUrl = [host] { return host; };
        const devserver::SessionTicket ticket = server.IssueSession(1);
        settings.SetSession(ticket.Session);
        settings.SetToken(ticket.Token);
        ByteArrayExtensions::ZLibEncodeFunc = &ByteArrayExtensions::DefaultZLibEncode;
        ByteArrayExtensions::ZLibDecodeFunc = &ByteArrayExtensions::DefaultZLibDecode;
    }

    void NewManager() {
        if (manager) {
            engine::Object::Destroy(manager->gameObject());
            engine.Step();
        }
        manager = GameDataManager::Create(Valdrenn::CreateBuiltInHolderTemplates());
    }

    // One patch run to its end; false when it failed.
    bool Run() {
        int done = 0;
        bool failed = false;
        manager->DownloadPatch(false, [&] { ++done, failed = true; }, [&] { ++done; });
        while (done == 0) {
            engine.Step();
            std::this_thread::yield();
        }
        return !failed;
    }

    devserver::DevServer server;
    devserver::PatchRoutes patch{server};
    engine::ScopedEngine engine;
    GameDataManager* manager = nullptr;
};

PatchBench& Bench() {
    static PatchBench bench;
    return bench;
}

void BM_PatchAllKindsFromServer(benchmark::State& state) {
    PatchBench& bench = Bench();
    for (auto _ : state) {
        state.PauseTiming();
        engine::PlayerPrefs::DeleteAll();
        bench.NewManager();
        state.ResumeTiming();
        if (!bench.Run() || bench.manager->LastPatchSummary().FromServer != 15) {
            state.SkipWithError("the patch did not download all fifteen kinds");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 15);
}
BENCHMARK(BM_PatchAllKindsFromServer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartUpInstallFromCache(benchmark::State& state) {
    PatchBench& bench = Bench();
    engine::PlayerPrefs::DeleteAll();
    bench.NewManager();
    bench.Run();  // fills the store with the server's data
    for (auto _ : state) {
        state.PauseTiming();
        bench.NewManager();
        state.ResumeTiming();
        if (!bench.Run() || bench.manager->LastPatchSummary().FromCache != 15) {
            state.SkipWithError("the patch did not install all fifteen kinds from the store");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 15);
}
BENCHMARK(BM_StartUpInstallFromCache)->Unit(benchmark::kMillisecond)->UseRealTime();

// The cached decode of every kind without the network: what the store part
// of a start-up costs.
void BM_CachedDecodeAllKinds(benchmark::State& state) {
    PatchBench& bench = Bench();
    engine::PlayerPrefs::DeleteAll();
    bench.NewManager();
    bench.Run();
    std::vector<std::pair<std::shared_ptr<Valdrenn::GameData>, std::string>> cached;
    for (const auto& record : bench.manager->GetAllGameDatas()) {
        const Valdrenn::GameData& r = *record;
        cached.emplace_back(record, engine::PlayerPrefs::GetString(Valdrenn::GameDataCacheKey(Valdrenn::GameDataKindName(typeid(r)))));
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const auto& [record, text] : cached) {
            const auto packed = ByteArrayExtensions::FromBase64(text);
            const auto raw = ByteArrayExtensions::ZLibDecode(packed);
            auto decoded = record->DeserializeRecord(*raw, GameDataManager::PatchDataFormat);
            bench.manager->InternalUpdate(decoded);
            bytes += text.size();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.SetItemsProcessed(state.iterations() * 15);
}
BENCHMARK(BM_CachedDecodeAllKinds)->Unit(benchmark::kMicrosecond);

// Baseline: nlohmann's parse of the fifteen built-in JSON texts (no record read).
void BM_BaselineParseBuiltInJson(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const Valdrenn::BuiltInDataFile& file : Valdrenn::BuiltInGameDataFiles()) {
            benchmark::DoNotOptimize(nlohmann::ordered_json::parse(file.Text));
            bytes += file.Text.size();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_BaselineParseBuiltInJson)->Unit(benchmark::kMicrosecond);

// The same texts through the checked parse every outside text takes (the
// library's tree builder behind a nesting counter): compare with the baseline.
void BM_CheckedParseBuiltInJson(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const Valdrenn::BuiltInDataFile& file : Valdrenn::BuiltInGameDataFiles()) {
            benchmark::DoNotOptimize(engine::serializer::ParseJsonText(file.Text));
            bytes += file.Text.size();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_CheckedParseBuiltInJson)->Unit(benchmark::kMicrosecond);

}  // namespace
