// The talent-point tree's registry: rebuilding its caches at a design-data
// reload (six tabs, 300 nodes) and one owned-talent lookup by class,
// against scanning every entry for the class as a tree without the
// per-class cache would.
#include "screens/hero/UtilityTreeRegistry.h"

#include "abilities/talents/StatTalentKinds.h"
#include "abilities/talents/StatsUnitTalentAction.h"
#include "abilities/talents/UtilityTalents.h"
#include "app/gamedata/GameDataRecords.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace Valdrenn {
namespace {

// Builds six tabs of 50 nodes. The ten makers are dealt out in turn, so each talent class ends up
// on exactly 30 of the 300 nodes.
std::shared_ptr<UtilityTreeData> LargeTree()
{
    const std::vector<std::function<std::shared_ptr<TalentAction>()>> makers = {
        [] { return std::make_shared<GoldFindTalentAction>(); },
        [] { return std::make_shared<LuckyTalentAction>(); },
        [] { return std::make_shared<MetalDetectorTalentAction>(); },
        [] { return std::make_shared<PowerUpCostReductionTalentAction>(); },
        [] { return std::make_shared<AutoSellGreyTalentAction>(); },
        [] { return std::make_shared<BlueprintGoldCostReductionTalentAction>(); },
        [] { return std::make_shared<StatsUnitTalentAction>(); },
        [] { return std::make_shared<StatsBoostUtilityAction>(); },
        [] { return std::make_shared<IncreaseGPSAmountTalentAction>(); },
        [] { return std::make_shared<AutoSellRareTalentAction>(); },
    };
    auto tree = std::make_shared<UtilityTreeData>();
    int id = 0;
    for (int tab = 0; tab < 6; ++tab) {
        UtilityTreeData::TierMap tiers;
        // The id keeps counting across tabs while i restarts, which keeps TalentId unique from
        // node0 to node299.
        for (int i = 0; i < 50; ++i, ++id) {
            auto node = std::make_shared<TalentNode>();
            node->TalentId = "node" + std::to_string(id);
            node->TalentName = node->TalentId;
            node->MaxPoints = 5;
            node->TalentAction = makers[static_cast<std::size_t>(id) % makers.size()]();
            // Five nodes per tier: i = 0 to 4 go to tier 1 and i = 45 to 49 to tier 10.
            tiers[1 + i / 5].push_back(node);
        }
        tree->TalentDictionary.emplace_back("Tab " + std::to_string(tab), std::move(tiers));
    }
    return tree;
}

void BM_TalentTreeRebuildCaches300(benchmark::State& state)
{
    // Built once outside the loop, so creating the nodes is not timed, only the caching of a
    // finished tree.
    const auto tree = LargeTree();
    for (auto _ : state) {
        UtilityTreeRegistry::Instance().PerformCaching(tree);
        benchmark::DoNotOptimize(UtilityTreeRegistry::Instance().GeneratedTalentEntries().size());
    }
    // The registry is a shared instance that outlives this function, so it is handed a null tree
    // in place of the benchmark's own before returning.
    UtilityTreeRegistry::Instance().PerformCaching(nullptr);
}
BENCHMARK(BM_TalentTreeRebuildCaches300)->Unit(benchmark::kMillisecond);

void BM_TalentTreeOwnedQueryByClass(benchmark::State& state)
{
    // The scope object must live until the loop ends, and building it here keeps the caching out
    // of the measured time.
    ScopedUtilityTree built(LargeTree());
    for (auto _ : state) {
        // The class name has to match the TypeName text exactly. This class sits on nodes 2, 12,
        // 22 and so on up to 292.
        benchmark::DoNotOptimize(UtilityTreeRegistry::Instance().EntriesOfClass("MetalDetectorTalentAction").size());
    }
}
BENCHMARK(BM_TalentTreeOwnedQueryByClass)->Unit(benchmark::kNanosecond);

// The baseline: every entry's talent class compared with the asked one.
void BM_TalentTreeScanEveryEntryByClass(benchmark::State& state)
{
    ScopedUtilityTree built(LargeTree());
    for (auto _ : state) {
        std::size_t found = 0;
        for (const auto& entry : UtilityTreeRegistry::Instance().GeneratedTalentEntries()) {
            const TalentNode* node = entry->TalentNode();
            // Both the node and its action are checked before TypeName is called. The string
            // comparison is repeated for each entry, and that is the cost this baseline measures.
            if (node != nullptr && node->TalentAction && node->TalentAction->TypeName() == "MetalDetectorTalentAction") ++found;
        }
        // Keeps the count observable, so the compiler cannot drop the scan as dead code.
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_TalentTreeScanEveryEntryByClass)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace Valdrenn
