/*
 * Turns a dimension's modifiers into merged, sorted display lines. The public entry points are
 * thin: sets and reward sets are first flattened into one list, and both kinds of input then go
 * through MergedParameters. That function filters the list, lets PrettifyStatsBoost replace the
 * stat boosts with per-group sums, folds equal modifiers together and sorts the result. The line
 * makers finish by asking each merged modifier for its runtime description. No state is kept
 * between calls.
 */
#include "dimensions/DimensionDescriptionLists.h"

#include "app/records/VelkoLocalizationId.h"
#include "dimensions/DimensionParameterKinds.h"
#include "dimensions/DimensionRecords.h"
#include "dimensions/MapParameters.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace Valdrenn {

namespace {

bool Has(UnitType flags, UnitType flag) { return (static_cast<std::int32_t>(flags) & static_cast<std::int32_t>(flag)) != 0; }

// The result shares the parameter objects of the reward sets, so whoever uses it must clone before
// changing one, as MergedParameters does.
std::vector<std::shared_ptr<DimensionParameter>> AllParameters(const std::vector<std::shared_ptr<MapParameters>>& mapParameters,
                                                               const std::vector<std::vector<VelkoRewardSetId>>& rewardSets)
{
    std::vector<std::shared_ptr<DimensionParameter>> all;
    for (const auto& set : mapParameters)
        if (set)
            for (auto& parameter : set->GetAllParameters(true)) all.push_back(std::move(parameter));
    for (const auto& rolls : rewardSets)
        for (const VelkoRewardSetId& id : rolls)
            if (const std::shared_ptr<DimensionRewardSet> set = id.GetData())
                all.insert(all.end(), set->Rewards.begin(), set->Rewards.end());
    return all;
}

std::vector<std::string> Lines(const std::vector<std::shared_ptr<DimensionParameter>>& parameters, bool hideRewardBoosts)
{
    std::vector<std::string> lines;
    for (const auto& parameter : DimensionParameterLines::MergedParameters(parameters, hideRewardBoosts)) {
        // GetRuntimeDescription needs somewhere to put the localization id; only the text is used
        // here.
        VelkoLocalizationId id;
        lines.push_back("• " + parameter->GetRuntimeDescription(id));
    }
    return lines;
}

}  // namespace

std::vector<std::shared_ptr<DimensionParameter>> DimensionParameterLines::MergedParameters(
    const std::vector<std::shared_ptr<DimensionParameter>>& parameters, bool hideRewardBoosts)
{
    std::vector<std::shared_ptr<DimensionParameter>> others;
    std::vector<std::shared_ptr<StatsBoostDimensionParameter>> boosts;
    for (const auto& parameter : parameters) {
        if (!parameter) continue;
        if (hideRewardBoosts && dynamic_cast<const ItemLevelIncreaseDimensionParameter*>(parameter.get())) continue;
        // Boosts never enter others directly; they return to it only as the sums
        // PrettifyStatsBoost builds, so a dropped magic-find boost leaves no trace.
        if (auto boost = std::dynamic_pointer_cast<StatsBoostDimensionParameter>(parameter)) {
            if (!(hideRewardBoosts && boost->Type == StatsBoostTypes::MagicFind)) boosts.push_back(std::move(boost));
            continue;
        }
        // Reward kinds are dropped whatever hideRewardBoosts says.
        if (dynamic_cast<const RewardDimensionParameter*>(parameter.get()) ||
            dynamic_cast<const RewardSetDimensionParameter*>(parameter.get()) ||
            dynamic_cast<const GuaranteedItemQualityDimensionParameter*>(parameter.get()))
            continue;
        others.push_back(parameter);
    }
    DimensionParameterLines::PrettifyStatsBoost(others, boosts);

    // Equal modifiers grouped in order of first appearance, each group one
    // copy of its first member with the others merged in.
    std::vector<std::shared_ptr<DimensionParameter>> merged;
    std::vector<bool> used(others.size(), false);
    for (std::size_t i = 0; i < others.size(); ++i) {
        if (used[i]) continue;
        std::shared_ptr<DimensionParameter> copy = others[i]->Clone();
        // Equal modifiers are not marked yet at this point, so when one clone fails the next equal
        // one still starts a group.
        if (!copy) continue;
        for (std::size_t j = i + 1; j < others.size(); ++j) {
            // The hash is a cheap first test, and Equals settles the match since different
            // modifiers can share a hash. Comparison is with others[i], not copy, because copy
            // changes as it merges.
            if (used[j] || others[j]->GetHashCode() != others[i]->GetHashCode() || !others[i]->Equals(others[j].get()))
                continue;
            used[j] = true;
            copy->MergeWith(*others[j]);
        }
        merged.push_back(std::move(copy));
    }
    // By target ascending, then the kinds' own order descending; ties keep their order.
    std::stable_sort(merged.begin(), merged.end(), [](const auto& a, const auto& b) {
        if (a->Target != b->Target) return static_cast<std::int32_t>(a->Target) < static_cast<std::int32_t>(b->Target);
        // Asks both directions and compares the two answers, so the higher-ranked modifier comes
        // first and two that answer alike count as ties.
        return a->CompareTo(b.get()) > b->CompareTo(a.get());
    });
    return merged;
}

void DimensionParameterLines::PrettifyStatsBoost(std::vector<std::shared_ptr<DimensionParameter>>& others,
                                            const std::vector<std::shared_ptr<StatsBoostDimensionParameter>>& boosts)
{
    std::vector<StatsBoostTypes> stats;
    for (const auto& boost : boosts)
        if (boost && std::find(stats.begin(), stats.end(), boost->Type) == stats.end()) stats.push_back(boost->Type);
    for (StatsBoostTypes stat : stats) {
        std::shared_ptr<StatsBoostDimensionParameter> first;
        float player = 0, enemy = 0, boss = 0;
        for (const auto& boost : boosts) {
            if (!boost || boost->Type != stat) continue;
            if (!first) first = boost;
            const float value = boost->GetValue(boost->BoostValue);
            if (Has(boost->Target, UnitType::Player)) player += value;
            // One boost aimed at both Enemy and Elite counts once, and one aimed at Elite alone
            // counts as Enemy.
            if (Has(boost->Target, UnitType::Enemy) || Has(boost->Target, UnitType::Elite)) enemy += value;
            if (Has(boost->Target, UnitType::Boss)) boss += value;
        }
        const std::pair<UnitType, float> groups[] = {{UnitType::Player, player}, {UnitType::Enemy, enemy}, {UnitType::Boss, boss}};
        std::set<UnitType> handled{UnitType::Elite};
        for (const auto& [group, sum] : groups) {
            // Opposite boosts can cancel: +10 and -10 on the same group sum to 0 and give no line.
            if (handled.count(group) != 0 || sum == 0) continue;
            auto merged = std::make_shared<StatsBoostDimensionParameter>();
            merged->Type = stat;
            // The inputs were already evaluated by GetValue, so the merged boost is Fixed with
            // both bounds at the sum; its other value settings come from the stat's first boost.
            merged->BoostValue = first->BoostValue;
            merged->BoostValue.ValueType = ValueType::Fixed;
            merged->BoostValue.MinValue = sum;
            merged->BoostValue.MaxValue = sum;
            std::int32_t target = static_cast<std::int32_t>(group);
            handled.insert(group);
            // Sums of player 10, enemy 10 and boss 5 give one boost targeting Player and Enemy
            // with 10 and a second for Boss with 5; handled keeps Enemy from getting its own.
            for (const auto& [otherGroup, otherSum] : groups) {
                if (otherGroup == group || handled.count(otherGroup) != 0) continue;
                // Only identical sums join (a difference below the smallest float).
                if (std::fabs(otherSum - sum) < std::numeric_limits<float>::denorm_min()) {
                    target |= static_cast<std::int32_t>(otherGroup);
                    handled.insert(otherGroup);
                }
            }
            merged->Target = static_cast<UnitType>(target);
            // Front insertion reverses the build order: the last stat ends up first, and the later
            // stable sort keeps that order among ties.
            others.insert(others.begin(), merged);
        }
    }
}

std::vector<std::string> DimensionParameterLines::GetDescriptionFromParameters(
    const std::vector<std::shared_ptr<DimensionParameter>>& parameters, bool hideRewardBoosts)
{
    return Lines(parameters, hideRewardBoosts);
}

std::vector<std::string> DimensionParameterLines::GetMapParametersDescription(
    const std::vector<std::shared_ptr<MapParameters>>& mapParameters,
    const std::vector<std::vector<VelkoRewardSetId>>& rewardSets, bool hideRewardBoosts)
{
    return Lines(AllParameters(mapParameters, rewardSets), hideRewardBoosts);
}

std::vector<std::shared_ptr<DimensionParameter>> DimensionParameterLines::MergedMapParameters(
    const std::vector<std::shared_ptr<MapParameters>>& mapParameters,
    const std::vector<std::vector<VelkoRewardSetId>>& rewardSets, bool hideRewardBoosts)
{
    return MergedParameters(AllParameters(mapParameters, rewardSets), hideRewardBoosts);
}

}  // namespace Valdrenn
