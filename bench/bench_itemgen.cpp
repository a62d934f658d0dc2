// Random item generation speed: 10,000 items from a realistic template set
// (six slots, twenty templates each over staggered level ranges, sub-stat
// tiers, weighted types and rarities) through the random item generator.
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/MersenneTwisterRandom.h"
#include "items/GameHelper.h"
#include "items/ItemData.h"
#include "items/records/ItemPrefabData.h"
#include "items/RandomItemDrop.h"
#include "platform/engine/TestKit.h"
#include "rewards/RewardClaimSettings.h"

#include <benchmark/benchmark.h>

namespace benchitemgen {

using namespace Valdrenn;
using SubType = SubStat::SubStatTypes;

// Builds a design-data set in memory, installs it through the manager, then times loops over items
// drawn from it. Each benchmark makes its own engine, manager and data, so neither relies on the
// other having run, and FillDesignData must finish before InternalUpdate hands the data over. Both
// copy the global claim settings and give the copy a Mersenne Twister with a fixed seed, which
// keeps the draws repeatable between runs.
constexpr int kItems = 10000;

void FillDesignData(GameManagerData& data)
{
    data.Game->MaxItemLevel = 200;
    GameManagerData::ItemGroup& item = *data.Item;
    // One curve object is shared by pointer between all the main stats and sub-stat tiers below,
    // so changing it changes them together. It climbs from 0 at level 0 to 2 at level 200; the
    // 0.01 tangents equal that slope (2 / 200), so level 100 gives 1.
    auto curve = std::make_shared<AnimationCurve>(AnimationCurve{{{0, 0, 0.01f, 0.01f}, {200, 2, 0.01f, 0.01f}}});
    // Keeps counting across the slots so that ids stay unique: Helmet gets 1 to 20, Body 21 to 40,
    // and the last Handle 120.
    int id = 1;
    for (const ItemTypes type : {ItemTypes::Helmet, ItemTypes::Body, ItemTypes::Stock, ItemTypes::Loader,
                                 ItemTypes::Barrel, ItemTypes::Handle}) {
        for (int i = 0; i < 20; ++i) {
            auto prefab = std::make_shared<ItemPrefabData>();
            prefab->Id = id++;
            prefab->Name = "Template " + std::to_string(prefab->Id);
            prefab->ItemType = type;
            // False for i = 3, 10 and 17, so 17 of the 20 templates in a slot may drop.
            prefab->CanDrop = i % 7 != 3;
            // Windows span 40 levels and start 10 apart, so they overlap: level 55 lies in those
            // of i = 2 to 5, of which i = 3 may not drop. The last window, 190 to 230, reaches
            // past MaxItemLevel.
            prefab->MinMaxItemLevel = {i * 10, i * 10 + 40};
            prefab->DropWeight = 1.0f + static_cast<float>(i % 3);
            prefab->MainStat = std::make_shared<MainStat>();
            prefab->MainStat->MainStatType = MainStat::MainStatTypes::Health;
            prefab->MainStat->MinMaxValue = {10, 20};
            prefab->MainStat->ScalePerItemLevelCurve = curve;
            if (i % 4 == 0) prefab->GuaranteedSubStats[SubType::Armor][0].MinMaxValue = {1, 2};
            item.Items[type].push_back(prefab);
        }
        item.ItemTypeDropTable->Add(type, 1.0);
        item.PowerUpItemLevelSlots[type] = 0.5f;
    }
    item.RollFactorByRarity = {{Rarities::Common, {0.0f, 0.5f}}, {Rarities::Rare, {0.2f, 0.6f}},
                               {Rarities::Epic, {0.5f, 1.0f}}, {Rarities::Legendary, {0.8f, 1.0f}}};
    // The four weights add up to 100, so each reads as a percentage.
    item.ItemRarityDropTable->Add(Rarities::Common, 60);
    item.ItemRarityDropTable->Add(Rarities::Rare, 25);
    item.ItemRarityDropTable->Add(Rarities::Epic, 10);
    item.ItemRarityDropTable->Add(Rarities::Legendary, 5);
    item.SubstatTypeDropChance.clear();
    std::map<std::int32_t, std::vector<SubStat>> tiers;
    for (const SubType type : {SubType::Damage, SubType::MovementSpeed, SubType::FireRate, SubType::Health,
                               SubType::EnergyRegen, SubType::HealthRegen, SubType::CriticalChance,
                               SubType::CriticalDamage, SubType::Shield, SubType::Armor}) {
        item.SubstatTypeDropChance[type] = 1.0f;
        // Five tiers (0, 5, 10, 15, 20) for each of ten types give 50 entries. The value range
        // moves up with the tier, from 1-2 at tier 0 to 21-22 at tier 20.
        for (int tier = 0; tier <= 20; tier += 5) {
            SubStat s;
            s.SubStatType = type;
            s.MinMaxValue = {1.0f + tier, 2.0f + tier};
            s.ScalePerItemLevelCurve = curve;
            tiers[tier].push_back(s);
        }
    }
    item.SubStats = tiers;
}

static void BM_GenerateRandomItems(benchmark::State& state)
{
    engine::ScopedEngine engine;
    GameDataManager* manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
    auto data = std::make_shared<GameManagerData>();
    FillDesignData(*data);
    manager->InternalUpdate(data);
    RewardClaimSettings settings = RewardClaimSettings::Global();
    // Created once, outside the timed loop: later iterations carry on the same random stream and
    // so draw different items from the first.
    settings.Randomizer = std::make_shared<VelkoCore::MersenneTwisterRandom>(11);
    RandomItemDrop drop;
    drop.ItemLevelRange = glm::ivec2(1, 200);
    for (auto _ : state) {
        // Declared inside the loop, so releasing the previous batch is part of the measured time,
        // as is creating it.
        std::vector<std::shared_ptr<ItemData>> items;
        items.reserve(kItems);
        for (int i = 0; i < kItems; ++i) items.push_back(drop.RandomItem(settings, nullptr));
        benchmark::DoNotOptimize(items);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_GenerateRandomItems)->Unit(benchmark::kMillisecond);

// The share of the item's own recomputation (levels, stat values, main stat)
// that generation ends with: the same 10,000 items recomputed.
static void BM_RecomputeGeneratedItems(benchmark::State& state)
{
    engine::ScopedEngine engine;
    GameDataManager* manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
    auto data = std::make_shared<GameManagerData>();
    FillDesignData(*data);
    manager->InternalUpdate(data);
    RewardClaimSettings settings = RewardClaimSettings::Global();
    settings.Randomizer = std::make_shared<VelkoCore::MersenneTwisterRandom>(11);
    RandomItemDrop drop;
    drop.ItemLevelRange = glm::ivec2(1, 200);
    std::vector<std::shared_ptr<ItemData>> items;
    for (int i = 0; i < kItems; ++i) items.push_back(drop.RandomItem(settings, nullptr));
    for (auto _ : state) {
        // Works on the same objects in place, so passes after the first start from items that were
        // already recomputed.
        for (const auto& item : items) item->UpdateItemData(true, std::nullopt, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_RecomputeGeneratedItems)->Unit(benchmark::kMillisecond);

}  // namespace benchitemgen
