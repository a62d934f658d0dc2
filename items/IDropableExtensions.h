// Helpers over dropables: the coloured name and reward merging.
#pragma once

#include "items/IDropable.h"

#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {

class IDropableExtensions {
public:
    // "<color=#RRGGBBAA>" + Name + "</color>" with the ObjectColor; empty for none.
    static std::string GetColorName(IDropable* dropable);

    // A shorter list for display (`forVisualization`) or for granting:
    // absent entries dropped; entries grouped by concrete class in order of
    // first appearance; currencies of one kind and tag become one ranged
    // currency (table currencies fold into the range for display and stay
    // separate for granting); experience drops are summed into one; multi
    // item drops are regrouped by entry (guaranteed counts summed); random
    // item drops are reduced to their filters with equal ones side by side;
    // other classes pass through as the same objects. The input is never changed: merged entries are cloned first.
    static std::vector<std::shared_ptr<IDropable>> MergeObjectsTogether(
        const std::vector<std::shared_ptr<IDropable>>& list, bool forVisualization);
};

}  // namespace Valdrenn
