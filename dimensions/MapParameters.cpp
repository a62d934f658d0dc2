// Modifier sets: listing for play and display, and copies.
#include "dimensions/MapParameters.h"

#include "dimensions/parameters/CustomGroupedDimensionParameter.h"
#include "dimensions/parameters/RewardDimensionParameter.h"

#include <algorithm>

VALDRENN_RECORD_TABLES(Valdrenn::MapParameters, Valdrenn::MapParameterGroup)

namespace Valdrenn {

std::vector<std::shared_ptr<DimensionParameter>> MapParameters::GetAllParameters(bool forVisualization)
{
    std::vector<std::shared_ptr<DimensionParameter>> list;
    if (MainParameter) list.push_back(MainParameter);
    for (const auto& reward : Rewards)
        if (reward) list.push_back(reward);
    // The groups are gathered before any of them is expanded, because the loop below adds to and
    // erases from the list and would otherwise invalidate its own iteration. A group that is
    // itself a member of a group is therefore listed but not expanded.
    std::vector<std::shared_ptr<CustomGroupedDimensionParameter>> groups;
    for (const auto& parameter : list)
        if (auto group = std::dynamic_pointer_cast<CustomGroupedDimensionParameter>(parameter)) groups.push_back(group);
    for (const auto& group : groups) {
        if (forVisualization) {
            for (const auto& member : group->DimensionParameters)
                if (std::dynamic_pointer_cast<RewardDimensionParameter>(member)) list.push_back(member);
            continue;
        }
        // For play, a main group G with members a and b plus a reward r goes from G, r to G, r, a,
        // b and ends as r, a, b.
        for (const auto& member : group->DimensionParameters)
            if (member) list.push_back(member);
        // The first entry equal to the group (same kind and target) goes.
        const auto first = std::find_if(list.begin(), list.end(), [&](const auto& entry) {
            return DimensionParameter::Same(entry.get(), group.get());
        });
        if (first != list.end()) list.erase(first);
    }
    // The back link is weak because the set already owns its modifiers; a shared link would form a
    // cycle that never frees either side.
    const std::weak_ptr<Valdrenn::MapParameters> self = weak_from_this();
    for (const auto& parameter : list) parameter->MapParameter = self;
    return list;
}

std::shared_ptr<MapParameters> MapParameters::Clone() const
{
    auto copy = std::make_shared<Valdrenn::MapParameters>();
    copy->Id = Id;
    copy->DropWeight = DropWeight;
    // Modifiers are copied, not shared, so a roll value or back link written on the copy leaves
    // the source set's modifiers alone.
    if (MainParameter) copy->MainParameter = MainParameter->Clone();
    for (const auto& reward : Rewards)
        if (reward)
            if (auto c = reward->Clone()) copy->Rewards.push_back(std::move(c));
    return copy;
}

}  // namespace Valdrenn
