// The bullet lines screens show for a dimension's or a trial's modifiers:
// rewards dropped (they have their own slots), the stat boosts of one stat
// merged across the unit groups, equal modifiers merged, sorted by target,
// each turned into its description. The caller's modifiers are never
// changed: merged ones are new objects or copies. The dimension information
// panel (dimensions/ui/DimensionInfoPanel.h) offers them as its own static
// operations. Main thread only.
#pragma once

#include "dimensions/DimensionIds.h"

#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {

class DimensionParameter;
class StatsBoostDimensionParameter;
struct MapParameters;

class DimensionParameterLines {
public:
    // Lines for a plain list of modifiers. With hideRewardBoosts, magic-find
    // boosts and item-level increases are left out as well.
    static std::vector<std::string> GetDescriptionFromParameters(
        const std::vector<std::shared_ptr<DimensionParameter>>& parameters, bool hideRewardBoosts);
    // Lines for a dimension's sets (their display listing) followed by the
    // rewards of its rolled reward sets (ids naming no set add nothing).
    static std::vector<std::string> GetMapParametersDescription(
        const std::vector<std::shared_ptr<MapParameters>>& mapParameters,
        const std::vector<std::vector<VelkoRewardSetId>>& rewardSets, bool hideRewardBoosts);
    // The modifiers the lines describe, merged and sorted.
    static std::vector<std::shared_ptr<DimensionParameter>> MergedParameters(
        const std::vector<std::shared_ptr<DimensionParameter>>& parameters, bool hideRewardBoosts);
    static std::vector<std::shared_ptr<DimensionParameter>> MergedMapParameters(
        const std::vector<std::shared_ptr<MapParameters>>& mapParameters,
        const std::vector<std::vector<VelkoRewardSetId>>& rewardSets, bool hideRewardBoosts);
    // Per stat (in order of first appearance) and per group (player, enemy
    // with elite, boss): one new boost of the group's sum, groups with equal
    // sums joined; each inserted at the front of `others`. Zero sums give none.
    static void PrettifyStatsBoost(std::vector<std::shared_ptr<DimensionParameter>>& others,
                                   const std::vector<std::shared_ptr<StatsBoostDimensionParameter>>& boosts);
};

}  // namespace Valdrenn
