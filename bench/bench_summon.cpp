// Summon roll speed: a ten-chest roll of a realistic chest kind (four to six
// objects per chest, item, currency and blueprint pulls, a Rare and an Epic
// guarantee, a rarity table of four rarities over sixty item templates)
// against as many plain DropTable draws as the roll pulls. The pulls are
// counted by a pass-through generator around each pull kind's generator.
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/DropTable.h"
#include "framework/MersenneTwisterRandom.h"
#include "framework/SeedRandom.h"
#include "items/Blueprint.h"
#include "items/CurrencyKinds.h"
#include "items/ItemData.h"
#include "items/RandomDrops.h"
#include "items/RandomItemDrop.h"
#include "items/records/ItemPrefabData.h"
#include "platform/engine/TestKit.h"
#include "screens/shop/summon/SummonRoll.h"

#include <benchmark/benchmark.h>

namespace benchsummon {

using namespace Valdrenn;

// Builds a small set of game data, rolls ten chests from it and sets the time beside bare weighted
// draws of the same number. World fills the managers, and its flag decides whether the generators
// are wrapped for counting. The timed roll uses an unwrapped World, while PullsPerRoll makes a
// wrapped one, so counting never slows what is measured. This chest kind keys every per-chest
// table in World and is also set in each request; the two must match.
constexpr SummonChestType kChest = SummonChestType::Ancient;
constexpr int kChests = 10;

// Forwards pulls to the real generator and counts them.
class CountingGenerator final : public IDropable {
public:
    explicit CountingGenerator(std::shared_ptr<IDropable> inner) : _inner(std::move(inner)) {}
    // Passes the arguments and the result through unchanged, so a counted roll takes the same
    // course as an uncounted one.
    std::shared_ptr<IDropable> PullFromChest(VelkoCore::IRandomizer& source, const RewardClaimSettings& settings,
                                             const IDropable::RarityTable& itemRarities,
                                             const IDropable::DropList& drawn) override
    {
        ++pulls;
        return _inner->PullFromChest(source, settings, itemRarities, drawn);
    }
    // One total for all wrappers, whichever kind they wrap. It outlives each World, so a new count
    // must start by setting it to zero.
    static inline long long pulls = 0;

private:
    std::shared_ptr<IDropable> _inner;
};

// T has to be named by the caller, since it cannot be deduced from a braced list. Weights are
// relative: Rare 3 and Epic 1 give Rare three draws in four.
template <class T>
std::shared_ptr<VelkoCore::DropTable<T>> Table(std::vector<std::pair<T, double>> entries)
{
    auto table = std::make_shared<VelkoCore::DropTable<T>>();
    for (auto& [object, weight] : entries) table->Add(object, weight);
    return table;
}

// The engine member is built before the constructor body runs, so it stands before the data
// manager is created. The manager pointer is not deleted here.
struct World {
    engine::ScopedEngine engine;
    GameDataManager* manager = nullptr;

    explicit World(bool counting)
    {
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        auto data = std::make_shared<GameManagerData>();
        GameManagerData::ItemGroup& item = *data->Item;
        data->Game->MaxItemLevel = 100;
        int id = 1;
        // Ids run on across the types: 1 to 20 are helmets, 21 to 40 bodies, 41 to 60 barrels. The
        // blueprints below count on this order.
        for (const ItemTypes type : {ItemTypes::Helmet, ItemTypes::Body, ItemTypes::Barrel}) {
            for (int i = 0; i < 20; ++i) {
                auto prefab = std::make_shared<ItemPrefabData>();
                prefab->Id = id++;
                prefab->Name = "Template " + std::to_string(prefab->Id);
                prefab->ItemType = type;
                prefab->CanDrop = true;
                prefab->MinMaxItemLevel = {1, 100};
                prefab->MainStat = std::make_shared<MainStat>();
                prefab->MainStat->MainStatType = MainStat::MainStatTypes::Health;
                prefab->MainStat->MinMaxValue = {10, 20};
                item.Items[type].push_back(prefab);
            }
        }
        item.ItemTypeDropTable = Table<ItemTypes>({{ItemTypes::Helmet, 1}, {ItemTypes::Body, 1}, {ItemTypes::Barrel, 1}});
        // Also covers Mythic, which none of the drop tables here can give.
        item.RollFactorByRarity = {{Rarities::Common, {0.0f, 0.5f}}, {Rarities::Rare, {0.2f, 0.6f}},
                                   {Rarities::Epic, {0.5f, 1.0f}}, {Rarities::Legendary, {0.8f, 1.0f}},
                                   {Rarities::Mythic, {0.9f, 1.0f}}};
        item.ItemRarityDropTable = Table<Rarities>({{Rarities::Common, 60}, {Rarities::Rare, 30}, {Rarities::Epic, 10}});
        item.ConditionRanges = {{ConditionTypes::Used, {0.2f, 0.6f}}, {ConditionTypes::New, {0.6f, 1.0f}}};
        item.ItemConditionDropChance = {{ConditionTypes::Used, 1.0f}, {ConditionTypes::New, 1.0f}};
        // Hands over the item data once it is filled. The craft data is filled afterwards, in
        // place, through the pointer the manager returns.
        manager->InternalUpdate(data);

        std::shared_ptr<CraftManagerData> craft = manager->CraftManager();
        for (int i = 0; i < 12; ++i) {
            auto blueprint = std::make_shared<Blueprint>();
            blueprint->InternalBlueprintId = 100 + i;
            // Item ids 1 to 12 are all helmets, as the list requires. Rarities alternate, six Rare
            // and six Epic; i = 3 gives blueprint 103 for item 4, Epic.
            blueprint->ItemId = 1 + i;
            blueprint->Rarity = i % 2 ? Rarities::Epic : Rarities::Rare;
            craft->HelmetBlueprints.push_back(blueprint);
        }
        // Lists just the two rarities that the blueprints above have, so a drawn rarity has
        // blueprints to pick from.
        craft->BlueprintDropTable = Table<Rarities>({{Rarities::Rare, 3}, {Rarities::Epic, 1}});
        craft->MaxBlueprintStackByRarity = {{Rarities::Rare, 99}, {Rarities::Epic, 99}};
        auto gold = std::make_shared<RandomCurrencyDrop>();
        gold->CurrencyDropRate->Add(std::shared_ptr<Currency>(std::make_shared<Gold>(250)), 3.0);
        gold->CurrencyDropRate->Add(std::shared_ptr<Currency>(std::make_shared<Scrap>(40)), 1.0);
        auto items = std::make_shared<RandomItemDrop>();
        // Lies within the templates' own level range of 1 to 100.
        items->ItemLevelRange = glm::ivec2(20, 40);
        auto blueprints = std::make_shared<RandomBlueprintDrop>();
        std::map<SummonChestDropType, std::shared_ptr<IDropable>> generators{
            {SummonChestDropType::Currency, gold},
            {SummonChestDropType::Item, items},
            {SummonChestDropType::Blueprint, blueprints}};
        if (counting) {
            // The wrapper takes its copy of the pointer before the map entry is overwritten, so it
            // keeps the real generator alive. This must come before the map is stored below, or
            // the stored copy would hold the unwrapped ones.
            for (auto& [kind, generator] : generators) generator = std::make_shared<CountingGenerator>(generator);
        }
        craft->ChestDropRandomDrop[kChest] = generators;
        // Each kind listed here needs an entry in the generators map. BM_PlainDropTableDraws
        // repeats these weights; change both together.
        craft->ChestDropTypes[kChest] = Table<SummonChestDropType>(
            {{SummonChestDropType::Item, 60}, {SummonChestDropType::Currency, 30}, {SummonChestDropType::Blueprint, 10}});
        craft->ChestRandomItemRarityDropTable[kChest] = Table<Rarities>({{Rarities::Common, 50}, {Rarities::Rare, 30},
            {Rarities::Epic, 15}, {Rarities::Legendary, 5}});
        // By the weights a chest holds (4 * 3 + 5 * 2 + 6 * 1) / 6, about 4.67 objects, so ten
        // chests hold about 47.
        craft->SummonChestDropObjectRange[kChest] = Table<std::int32_t>({{4, 3}, {5, 2}, {6, 1}});
        craft->SummonChestDropGuaranteeRarity[kChest] = {Rarities::Epic, Rarities::Rare};
        craft->SummonChestMaxIteration = 200;
        // Seeds both shared generators afresh for every World, so the counted and the timed rolls
        // start from the same state.
        VelkoCore::MersenneTwisterRandom::Default().init_genrand(1234);
        VelkoCore::SeedRandom::Default().SetSeed(4321);
    }
};

// Pulls per ten-chest roll, averaged over a few hundred rolls.
double PullsPerRoll()
{
    World world(true);
    constexpr int kRolls = 300;
    // Both benchmarks come through here; without the reset the second call would add its pulls to
    // the first call's total.
    CountingGenerator::pulls = 0;
    for (int i = 0; i < kRolls; ++i) {
        RandomChestItemDrop request;
        request.ChestType = kChest;
        bool success = false;
        benchmark::DoNotOptimize(SummonRoll::SimulateSummon(request, kChests, success));
    }
    // The cast keeps the fraction: 14050 pulls over 300 rolls give 46.83, not 46.
    return static_cast<double>(CountingGenerator::pulls) / kRolls;
}

static void BM_SimulateSummonTenChests(benchmark::State& state)
{
    World world(false);
    for (auto _ : state) {
        RandomChestItemDrop request;
        request.ChestType = kChest;
        bool success = false;
        // The list is destroyed at the end of each iteration, so freeing the drops is part of the
        // time.
        SummonRoll::DropList drops = SummonRoll::SimulateSummon(request, kChests, success);
        benchmark::DoNotOptimize(drops);
    }
    // Counted after the timed loop, so the second World and its 300 rolls add nothing to the
    // result.
    state.counters["pulls"] = PullsPerRoll();
}
BENCHMARK(BM_SimulateSummonTenChests)->Unit(benchmark::kMicrosecond);

// The plain library doing the pulls' table work: as many weighted draws from
// a DropTable of three kinds as the roll above pulls.
static void BM_PlainDropTableDraws(benchmark::State& state)
{
    // Adding 0.5 rounds to the nearest whole number, so 46.83 becomes 47 where the bare cast would
    // give 46.
    const int draws = static_cast<int>(PullsPerRoll() + 0.5);
    auto kinds = Table<SummonChestDropType>(
        {{SummonChestDropType::Item, 60}, {SummonChestDropType::Currency, 30}, {SummonChestDropType::Blueprint, 10}});
    // A generator of its own with a fixed seed, leaving the shared ones alone.
    VelkoCore::SeedRandom source;
    source.SetSeed(99);
    for (auto _ : state) {
        // One iteration does a whole roll's worth of draws, so its time can be set directly
        // against one iteration of the summon benchmark.
        for (int i = 0; i < draws; ++i) {
            benchmark::DoNotOptimize(VelkoCore::RandomizerExtensions::RandomItem(source, kinds.get()));
        }
    }
    state.counters["draws"] = draws;
}
BENCHMARK(BM_PlainDropTableDraws)->Unit(benchmark::kMicrosecond);

}  // namespace benchsummon
