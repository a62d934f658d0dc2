/*
 * Both comparisons place items by InventorySaveData::SlotOf and score them on private copies,
 * leaving the caller's records alone. CompareGearPower adds up the worn map for one sum and keeps
 * a per-slot maximum of the owned list for the other. UpgradeCandidates groups the owned list by
 * slot and holds each group against the worn item's potential.
 */
#include "screens/inventory/GearOptimizer.h"

#include "playerdata/PlayerTables.h"

namespace Valdrenn {

namespace {

std::int32_t Power(const ItemData& item)
{
    ItemData copy = item;  // the power rule reads the item's caches
    return copy.GetPowerLevel();
}

std::int32_t Potential(const ItemData& item)
{
    ItemData copy = item;
    return copy.GetPotentialPowerLevel(0.5f);
}

}  // namespace

GearPower CompareGearPower(const std::map<ItemTypes, std::optional<ItemData>>& worn, const std::vector<ItemData>& all)
{
    GearPower power;
    for (const auto& [slot, item] : worn) {
        if (item) power.Current += Power(*item);
    }
    // Owned helmets of 120 and 150 and a barrel of 90 give Best 240. Best is drawn from `all`
    // alone, so a worn item must be in that list to count.
    std::map<ItemTypes, std::int32_t> best;
    for (const ItemData& item : all) {
        const std::optional<ItemTypes> slot = InventorySaveData::SlotOf(item);
        if (!slot) continue;
        const std::int32_t value = Power(item);
        auto [at, added] = best.emplace(*slot, value);
        if (!added && value > at->second) at->second = value;
    }
    for (const auto& [slot, value] : best) power.Best += value;
    return power;
}

std::vector<ItemData> UpgradeCandidates(
    const std::map<ItemTypes, std::optional<ItemData>>& worn, const std::vector<ItemData>& all)
{
    std::map<ItemTypes, std::vector<const ItemData*>> groups;
    std::vector<ItemTypes> order;
    for (const ItemData& item : all) {
        const std::optional<ItemTypes> slot = InventorySaveData::SlotOf(item);
        if (!slot) continue;
        auto& group = groups[*slot];
        // Slots are visited by first appearance in `all`, not by enum value.
        if (group.empty()) order.push_back(*slot);
        group.push_back(&item);
    }
    std::vector<ItemData> candidates;
    for (ItemTypes slot : order) {
        const auto equipped = worn.find(slot);
        if (equipped == worn.end() || !equipped->second) continue;
        const std::int32_t bar = Potential(*equipped->second);
        for (const ItemData* item : groups[slot]) {
            // The strict test keeps out the worn item's own entry, which ties with the bar.
            if (Potential(*item) > bar) candidates.push_back(*item);
        }
    }
    return candidates;
}

}  // namespace Valdrenn
