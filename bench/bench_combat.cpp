// Combat core speed: the frame update of 200 units (attributes regenerating,
// stats cached, a behaviour that decides nothing), against a plain loop that only adds the same
// regeneration to three floats per unit; one stats record of 30 stat
// boosts applied through UnitStatsData::ApplyStats, against a hand-written
// switch over plain fields; 10,000 hits through the whole damage chain
// (mitigation, shield, the floating texts recorded, the events), against
// the same arithmetic on plain floats; and the stat computation of a hero
// with 20 talents and 6 items, from its caches and after a clear.
#include "screens/hero/UtilityTreeRegistry.h"
#include "app/gamedata/GameDataRecords.h"
#include "abilities/AbilitySeams.h"
#include "abilities/ItemPerkAction.h"
#include "abilities/talents/StatsUnitTalentAction.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "app/SubsystemSeams.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/units/HitInfo.h"
#include "combat/units/Unit.h"
#include "framework/Seam.h"
#include "items/ItemData.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TestKit.h"
#include "platform/media/Feedback.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Valdrenn;

constexpr const char* kGuid = "guid-bench-zombie";

class BenchUnit : public Unit {
public:
    bool hero = false;
    bool IsHero() const override { return hero; }
};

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

// 10,000 damage hits of 10 on a unit with 40 armour and a shield that
// takes the first ones: mitigation chain, shield and health, the after-hit
// handlers with the floating number recorded, an event listener.
void BM_DamageChain10000(benchmark::State& state)
{
    Battle battle(2);
    BenchUnit* target = battle.units[0];
    BenchUnit* attacker = battle.units[1];
    target->UnitStats.Armor = 40;
    target->UnitStats.MaxShield = 500;
    target->UnitStats.DamageReductionPercentage = 0.1f;
    int seen = 0;
    const auto listener = target->PostReceiveDamageEvent.Subscribe([&seen](HitInfo) { ++seen; });
    for (auto _ : state) {
        state.PauseTiming();
        engine::FloatingText::ClearLog();
        target->Health()->SetValue(1e9f);
        target->Shield()->SetValue(500);
        state.ResumeTiming();
        for (int i = 0; i < 10000; ++i) {
            HitInfo hit;
            hit.AmountDamage = 10;
            hit.Attacker = engine::Ref<Unit>(attacker);
            hit.Target = engine::Ref<Unit>(target);
            target->Damage(hit);
        }
    }
    benchmark::DoNotOptimize(seen);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DamageChain10000)->Unit(benchmark::kMillisecond);

void BM_PlainDamageArithmetic10000(benchmark::State& state)
{
    float health = 1e9f;
    float shield = 500;
    for (auto _ : state) {
        shield = 500;
        for (int i = 0; i < 10000; ++i) {
            float damage = 10.0f * 0.9f * (1.0f - 40.0f / (40.0f + 100.0f));
            const float absorbed = std::min(shield, damage);
            shield -= absorbed;
            damage -= absorbed;
            health -= damage;
        }
        benchmark::DoNotOptimize(health);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PlainDamageArithmetic10000)->Unit(benchmark::kMillisecond);

// A hero with 20 utility stat talents (three boosts each, one of them a
// PercentageTotal) and 6 items (two sub stats and a stat-boost perk each),
// the body item a pistol.
struct HeroBuild {
    HeroBuild() : battle(1), hero(battle.units.front())
    {
        hero->hero = true;
        const StatsBoostTypes kinds[] = {StatsBoostTypes::Damage, StatsBoostTypes::Health, StatsBoostTypes::Armor,
                                         StatsBoostTypes::FireRate, StatsBoostTypes::CriticalChance};
        UtilityTreeData::TierMap tiers;
        for (int i = 0; i < 20; ++i) {
            auto node = std::make_shared<TalentNode>();
            node->TalentId = "node" + std::to_string(i);
            auto talent = std::make_shared<StatsBoostUtilityAction>();
            node->TalentAction = talent;
            tiers[1].push_back(node);
            for (int k = 0; k < 3; ++k) {
                TalentValueData value;
                value.StartValue = 0.05f;
                value.ValuePerTalentPoint = 0.01f;
                value.Type = k == 0 ? BoostType::PercentageTotal : BoostType::Flat;
                talent->StatsBoostDict[kinds[(i + k) % 5]] = value;
            }
            hero->CharacterData->OverrideSpentUtilities.push_back({node->TalentId, 1 + i % 3});
        }
        utility->TalentDictionary.emplace_back("Main", std::move(tiers));
        tree.emplace(utility);
        // The body slot holds a weapon, as every hero's does: a body item
        // of no weapon template is a data error the computation logs.
        auto weapon = std::make_shared<WeaponBodyItemPrefabData>();
        weapon->Id = 501;
        weapon->ItemType = ItemTypes::Body;
        weapon->WeaponType = WeaponTypes::Pistol;
        battle.config->Item->Items[ItemTypes::Body] = {weapon};
        battle.config->Item->CachedItemDict.clear();
        for (int slot = 0; slot < 6; ++slot) {
            auto item = std::make_shared<ItemData>();
            if (static_cast<ItemTypes>(slot) == ItemTypes::Body) item->ItemId = weapon->Id;
            SubStat damage;
            damage.SubStatType = SubStat::SubStatTypes::Damage;
            damage.StatValue = 5;
            SubStat health;
            health.SubStatType = SubStat::SubStatTypes::Health;
            health.StatValue = 40;
            item->SubStats.push_back(damage);
            item->SubStats.push_back(health);
            hero->CharacterData->OverrideEquippedItems[static_cast<ItemTypes>(slot)] = item;
            auto perk = std::make_shared<StatsBoostItemPerkAction>();
            perk->ItemData = item;
            ItemPerkValueData value;
            value.MinValue = value.MaxValue = 0.02f;
            value.Type = BoostType::PercentageTotal;
            perk->StatsBoostDict[StatsBoostTypes::Damage] = value;
            value.Type = BoostType::Flat;
            perk->StatsBoostDict[StatsBoostTypes::Shield] = value;
            hero->ItemPerks.push_back(perk);
        }
    }
    Battle battle;
    BenchUnit* hero;
    std::shared_ptr<UtilityTreeData> utility = std::make_shared<UtilityTreeData>();
    std::optional<ScopedUtilityTree> tree;  // the tree's registry over `utility`
};

// The computation the status effects and casts run: from the caches.
void BM_HeroStatsFromCache(benchmark::State& state)
{
    HeroBuild build;
    build.hero->GetUnitStats(false, true, true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(build.hero->GetUnitStats(true, true, true));
    }
}
BENCHMARK(BM_HeroStatsFromCache)->Unit(benchmark::kMicrosecond);

// The respawn's computation: caches cleared, the 20 talents cloned again.
void BM_HeroStatsAfterClear(benchmark::State& state)
{
    HeroBuild build;
    for (auto _ : state) {
        benchmark::DoNotOptimize(build.hero->GetUnitStats(false, true, true));
    }
}
BENCHMARK(BM_HeroStatsAfterClear)->Unit(benchmark::kMicrosecond);

}  // namespace
