// Application core speed: queueing a log line for upload against a plain
// locked push of the same text, and the A/B scan of the design data against
// a hand-written walk of the one list that holds the variables.
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "app/MultivariateTesting.h"
#include "app/MultivariateTestingData.h"
#include "app/modules/ServerLogVelkoGameModule.h"
#include "platform/engine/TestKit.h"

#include <benchmark/benchmark.h>

#include <mutex>

namespace {

using namespace Valdrenn;

void BM_ServerLogQueueLine(benchmark::State& state)
{
    ServerLogVelkoGameModule module;
    const std::string message = "[Battle] Wave 3 started with 12 enemies";
    for (auto _ : state) {
        module.OnLogMessageReceived(message, "", engine::LogType::Log);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ServerLogQueueLine);

void BM_PlainLockedPush(benchmark::State& state)
{
    std::mutex lock;
    std::vector<std::string> queue;
    const std::string message = "[Battle] Wave 3 started with 12 enemies";
    for (auto _ : state) {
        std::lock_guard guard(lock);
        queue.push_back(message);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainLockedPush);

struct ScanSetup {
    ScanSetup(int units)
    {
        templates = CreateBuiltInHolderTemplates();
        data = GameDataManager::Create(templates);
        config = std::make_shared<GameManagerData>();
        auto group = config->GetGroup<GameManagerData::UnitGroup>();
        for (int i = 0; i < units; ++i) {
            UnitData unit;
            unit.FriendlyName = "Unit " + std::to_string(i);
            group->UnitDataList.push_back(
                {"guid-" + std::to_string(i), VelkoCore::VelkoMTVariableWrapperT<UnitData>(unit, "unit." + std::to_string(i))});
        }
        data->InternalUpdate(config);
        ab = std::make_shared<MultivariateTestingData>();
        data->InternalUpdate(ab);
    }
    engine::ScopedEngine engine;
    std::vector<engine::Ref<GameDataHolderBase>> templates;
    GameDataManager* data = nullptr;
    std::shared_ptr<GameManagerData> config;
    std::shared_ptr<MultivariateTestingData> ab;
};

void BM_MultivariateScan(benchmark::State& state)
{
    ScanSetup setup(static_cast<int>(state.range(0)));
    // The scan logs a line per variable. The console is turned off rather
    // than the lines captured: a capture keeps every line of every iteration,
    // and its growing store would be timed with the scan.
    engine::Debug::SetConsoleEnabled(false);
    MultivariateTesting& testing = MultivariateTesting::For(setup.ab);
    for (auto _ : state) {
        testing.RegisteredVariables.clear();
        benchmark::DoNotOptimize(testing.ScanVariables());
    }
}
BENCHMARK(BM_MultivariateScan)->Arg(100)->Arg(1000);

void BM_HandWrittenUnitWalk(benchmark::State& state)
{
    ScanSetup setup(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<std::pair<std::string, void*>> found;
        for (auto& pair : setup.config->GetGroup<GameManagerData::UnitGroup>()->UnitDataList) {
            found.emplace_back(pair.Value.VariableId, &pair.Value);
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_HandWrittenUnitWalk)->Arg(100)->Arg(1000);

} // namespace
