// Content reference resolution: an uncached reference searches its list on
// every call (against a plain std::find_if over the same list), a cached one
// answers from its cache after the first search, a unit reference matches
// texts. Lists of 100 and 1,000 entries, the key in the last entry.
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/BattleIds.h"
#include "combat/records/UnitIds.h"
#include "platform/engine/TestKit.h"
#include "screens/shop/ShopIds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

using namespace Valdrenn;

// Test data shared by the benchmarks below. Each builds its own before its timed loop, so filling
// the lists is not part of any measured time.
struct Setup {
    explicit Setup(int count) {
        templates = CreateBuiltInHolderTemplates();
        data = GameDataManager::Create(templates);
        level = std::make_shared<LevelManagerData>();
        shop = std::make_shared<ShopUIData>();
        config = std::make_shared<GameManagerData>();
        // Ids run from 1 to count, so the last entry holds count itself. With count 100 the last
        // entries are horde 100, pet 100 and "guid-100", and a front-to-back search passes 99
        // others first.
        for (int i = 1; i <= count; ++i) {
            auto horde = std::make_shared<HordeData>();
            horde->HordeId = i;
            level->HordeData.push_back(horde);
            auto pet = std::make_shared<PetData>();
            pet->PetId = i;
            shop->PetObjects.push_back(pet);
            config->Unit->UnitDataList.emplace_back("guid-" + std::to_string(i),
                                                    VelkoCore::VelkoMTVariableWrapperT<UnitData>());
        }
        // The records are handed to the manager after the lists are filled, and before any
        // benchmark asks a reference for its data.
        data->InternalUpdate(level);
        data->InternalUpdate(shop);
        data->InternalUpdate(config);
    }
    // Declared first, so it exists before the constructor body creates the templates and the
    // manager, and is destroyed last, after the references held by the members below. Keep it at
    // the top.
    engine::ScopedEngine engine;
    std::vector<engine::Ref<GameDataHolderBase>> templates;
    GameDataManager* data = nullptr;
    std::shared_ptr<LevelManagerData> level;
    std::shared_ptr<ShopUIData> shop;
    std::shared_ptr<GameManagerData> config;
};

void BM_HordeIdResolve(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Setup setup(count);
    const VelkoHordeId id{count};
    // The same id object serves all iterations, so the figure is that of repeated GetData calls
    // and leaves out constructing the id.
    for (auto _ : state) benchmark::DoNotOptimize(id.GetData());
}
BENCHMARK(BM_HordeIdResolve)->Arg(100)->Arg(1000);

void BM_PlainFindIf(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Setup setup(count);
    for (auto _ : state) {
        const auto& list = setup.level->HordeData;
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& h) { return h && h->HordeId == count; });
        // The conditional yields a value, not a reference, so copying the found element is part of
        // the timed work.
        benchmark::DoNotOptimize(it == list.end() ? nullptr : *it);
    }
}
BENCHMARK(BM_PlainFindIf)->Arg(100)->Arg(1000);

void BM_PetIdCached(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Setup setup(count);
    const VelkoPetId id(count);
    // This first call does the search and fills the cache. Without it the first timed iteration
    // would pay for the search.
    id.GetData();
    for (auto _ : state) benchmark::DoNotOptimize(id.GetData());
}
BENCHMARK(BM_PetIdCached)->Arg(100)->Arg(1000);

void BM_UnitIdFirstResolve(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Setup setup(count);
    // The text is built once outside the loop. Constructing the id from it is timed together with
    // the lookup.
    const std::string guid = "guid-" + std::to_string(count);
    for (auto _ : state) {
        const VelkoUnitId id(guid);  // a fresh value: its cache is empty
        benchmark::DoNotOptimize(id.GetData());
    }
}
BENCHMARK(BM_UnitIdFirstResolve)->Arg(100)->Arg(1000);

}  // namespace
