// Combat core speed: the frame update of 200 units (attributes regenerating,
// stats cached, a behaviour that decides nothing), against a plain loop that only adds the same
// regeneration to three floats per unit; and one stats record of 30 stat
// boosts applied through UnitStatsData::ApplyStats, against a hand-written
// switch over plain fields.
#include "app/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/GameManagerData.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/units/Unit.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TestKit.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Valdrenn;

constexpr const char* kGuid = "guid-bench-zombie";

class BenchUnit : public Unit {};

struct Battle {
    explicit Battle(int count)
    {
        templates = CreateBuiltInHolderTemplates();
        data = GameDataManager::Create(templates);
        config = std::make_shared<GameManagerData>();
        UnitData zombie;
        zombie.FriendlyName = "Zombie";
        zombie.BaseUnitStats.MinMaxDamage = {10, 20};
        zombie.BaseUnitStats.MaxHealth = 500;
        zombie.BaseUnitStats.Armor = 40;
        zombie.BaseUnitStats.EnergyRegen = 3;
        zombie.BaseUnitStats.HealthRegen = 5;
        config->Unit->UnitDataList.push_back({kGuid, VelkoCore::VelkoMTVariableWrapperT<UnitData>(zombie)});
        data->InternalUpdate(config);
        for (int i = 0; i < count; ++i) {
            auto* object = engine::GameObject::Create("Unit " + std::to_string(i));
            object->AddComponent<UnitBehavior>();
            auto* unit = object->AddComponent<BenchUnit>();
            unit->SetAssetReferenceGameObject(std::make_shared<engine::AssetReferenceGameObject>(kGuid));
            unit->UnitStats.MaxHealth = 1e9f;
            unit->UnitStats.MaxEnergy = 1e9f;
            unit->UnitStats.HealthRegen = 10;
            unit->UnitStats.EnergyRegen = 4;
            unit->Health()->SetValue(100);
            unit->Energy()->SetValue(10);
            unit->Health()->SetCanUpdate(true);
            unit->Energy()->SetCanUpdate(true);
            units.push_back(unit);
        }
        engine.Step();  // a frame time for the updates to use
    }
    engine::ScopedEngine engine;
    std::vector<engine::Ref<GameDataHolderBase>> templates;
    GameDataManager* data = nullptr;
    std::shared_ptr<GameManagerData> config;
    std::vector<BenchUnit*> units;
};

void BM_UnitsFrameUpdate(benchmark::State& state)
{
    Battle battle(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (BenchUnit* unit : battle.units) {
            unit->Update();
        }
    }
    benchmark::DoNotOptimize(battle.units.front()->Health()->Value());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UnitsFrameUpdate)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_PlainRegenerationLoop(benchmark::State& state)
{
    struct Plain {
        float health = 100, shield = 0, energy = 10;
    };
    std::vector<Plain> units(static_cast<std::size_t>(state.range(0)));
    const float dt = 1.0f / 60.0f;
    for (auto _ : state) {
        for (Plain& u : units) {
            u.health = std::min(u.health + 10 * dt, 1e9f);
            u.energy = std::min(u.energy + 4 * dt, 1e9f);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainRegenerationLoop)->Arg(200)->Unit(benchmark::kMicrosecond);

struct Boost {
    float value;
    BoostType kind;
    StatsBoostTypes type;
};

// 30 boosts over every stat kind with a rule, flat and of the base.
std::vector<Boost> ThirtyBoosts()
{
    const StatsBoostTypes kinds[] = {StatsBoostTypes::Damage, StatsBoostTypes::SkillDamage, StatsBoostTypes::MovementSpeed,
                                     StatsBoostTypes::FireRate, StatsBoostTypes::Health, StatsBoostTypes::EnergyRegen,
                                     StatsBoostTypes::HealthRegen, StatsBoostTypes::CriticalChance,
                                     StatsBoostTypes::CriticalDamage, StatsBoostTypes::Shield, StatsBoostTypes::Energy,
                                     StatsBoostTypes::Armor, StatsBoostTypes::GoldFind, StatsBoostTypes::Ammo,
                                     StatsBoostTypes::MagicFind};
    std::vector<Boost> boosts;
    for (const BoostType kind : {BoostType::Flat, BoostType::PercentageBase}) {
        for (const StatsBoostTypes type : kinds) {
            boosts.push_back({0.1f, kind, type});
        }
    }
    return boosts;
}

void BM_ApplyStats30(benchmark::State& state)
{
    Battle battle(1);
    const Unit* unit = battle.units.front();
    const std::vector<Boost> boosts = ThirtyBoosts();
    for (auto _ : state) {
        UnitStatsData stats;
        for (const Boost& b : boosts) {
            UnitStatsData::ApplyStats(unit, b.value, b.kind, b.type, stats);
        }
        benchmark::DoNotOptimize(stats);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(boosts.size()));
}
BENCHMARK(BM_ApplyStats30);

void BM_HandWrittenSwitch30(benchmark::State& state)
{
    const std::vector<Boost> boosts = ThirtyBoosts();
    const float base[4] = {15, 500, 40, 3};
    for (auto _ : state) {
        float fields[16] = {};
        for (const Boost& b : boosts) {
            const float f = b.kind == BoostType::Flat ? b.value : b.value * base[static_cast<int>(b.type) % 4];
            switch (b.type) {
            case StatsBoostTypes::GoldFind:
            case StatsBoostTypes::Ammo:
            case StatsBoostTypes::MagicFind: break;
            default: fields[static_cast<int>(b.type) % 16] += f; break;
            }
        }
        benchmark::DoNotOptimize(fields);
    }
}
BENCHMARK(BM_HandWrittenSwitch30);

}  // namespace
