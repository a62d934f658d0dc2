/*
 * Builds the coloured name of a reward and shortens reward lists. The merge works in two passes:
 * entries are first bucketed by their dynamic type, then the first entry of each bucket writes the
 * bucket's result to the shared output through MergeInto.
 */
#include "items/IDropableExtensions.h"

#include "items/RaritiesExtensions.h"

#include <typeinfo>

#include <algorithm>
#include <iterator>
#include <typeindex>
#include <utility>

namespace Valdrenn {

std::string IDropableExtensions::GetColorName(IDropable* dropable)
{
    if (dropable == nullptr) {
        return {};
    }
    return "<color=#" + ColorToHex(dropable->ObjectColor()) + ">" + dropable->Name() + "</color>";
}

IDropable::DropList IDropableExtensions::MergeObjectsTogether(const IDropable::DropList& list, bool forVisualization)
{
    // Class groups in order of first appearance.
    std::vector<std::pair<std::type_index, IDropable::DropList>> groups;
    for (const auto& entry : list) {
        if (!entry) {
            continue;
        }
        const std::type_index kind(typeid(*entry));
        // The linear search keeps the groups in insertion order: entries of kinds A, B, A give
        // group A with two entries, then group B with one.
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == kind; });
        if (it == groups.end()) {
            groups.emplace_back(kind, IDropable::DropList{});
            it = std::prev(groups.end());
        }
        it->second.push_back(entry);
    }

    IDropable::DropList out;
    out.reserve(list.size());
    // Each kind merges its own group (IDropable::MergeInto).
    for (const auto& [kind, group] : groups) {
        // A group is only created together with its first entry, so front() always has an element.
        group.front()->MergeInto(out, group, forVisualization);
    }
    return out;
}

}  // namespace Valdrenn
