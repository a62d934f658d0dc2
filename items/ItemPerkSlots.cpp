// The perk slots of an item: filling them up to the power-up's slot count,
// dropping perks that left the pools, and rolling the perk of one slot.
#include "items/ItemData.h"

#include "abilities/ItemPerk.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "items/GameHelper.h"
#include "items/records/ItemPrefabData.h"
#include "items/LiveGameData.h"
#include "items/WeaponBodyItemPrefabData.h"

#include <algorithm>

namespace Valdrenn {

namespace {

using PerkList = std::vector<std::shared_ptr<ItemPerk>>;

// The item's perk pools in order: global, weapon type (weapon-body
// templates only), slot, template. A perk listed in several pools appears
// once per listing.
std::vector<const PerkList*> PerkPools(const GameManagerData::ItemGroup& group, const ItemPrefabData* prefab,
                                       std::int32_t itemId)
{
    std::vector<const PerkList*> pools{&group.ItemGlobalPerks};
    if (const auto* weapon = dynamic_cast<const WeaponBodyItemPrefabData*>(prefab)) {
        if (auto it = group.ItemWeaponTypePerks.find(weapon->WeaponType); it != group.ItemWeaponTypePerks.end()) {
            pools.push_back(&it->second);
        }
    }
    if (prefab) {
        if (auto it = group.ItemTypePerks.find(prefab->ItemType); it != group.ItemTypePerks.end()) {
            pools.push_back(&it->second);
        }
    }
    if (auto it = group.ItemIdPerks.find(ItemId{itemId}); it != group.ItemIdPerks.end()) {
        pools.push_back(&it->second);
    }
    return pools;
}

}  // namespace

void ItemData::ValidatePerks()
{
    if (ItemPerks.empty()) {
        return;
    }
    const std::shared_ptr<GameManagerData> data = LiveGameManagerData();
    if (!data || !data->Item) {
        return;  // without design data nothing can be told apart; keep what is stored
    }
    const std::shared_ptr<ItemPrefabData> prefab = GetPrefab();
    const std::vector<const PerkList*> pools = PerkPools(*data->Item, prefab.get(), ItemId);
    // Design data without any perk pool (perks not configured) cannot tell
    // a stale perk from a valid one: stored perks stay rather than be lost.
    if (std::all_of(pools.begin(), pools.end(), [](const PerkList* pool) { return pool->empty(); }) &&
        data->Item->ItemWeaponTypePerks.empty() && data->Item->ItemTypePerks.empty() &&
        data->Item->ItemIdPerks.empty()) {
        return;
    }
    const auto allowed = [&pools](std::int32_t id) {
        for (const PerkList* pool : pools) {
            for (const auto& perk : *pool) {
                if (perk && perk->PerkId == id) return true;
            }
        }
        return false;
    };
    std::erase_if(ItemPerks, [&](const PerkSlot& slot) { return !allowed(slot.Key); });
}

std::shared_ptr<ItemPerk> ItemData::GenerateRandomItemPerk(std::int32_t perkIndex, VelkoCore::IRandomizer& randomizer,
                                                           const std::vector<std::shared_ptr<ItemPerk>>* excludeList)
{
    const std::shared_ptr<GameManagerData> data = LiveGameManagerData();
    if (!data || !data->Item) {
        return nullptr;
    }
    const GameManagerData::ItemGroup& group = *data->Item;
    const std::int32_t maxPower = data->Game ? data->Game->MaxUpgradePowerLevel : 0;
    const std::int32_t lastSlot = group.ItemUpgradePerPerk == 0 ? -1 : maxPower / group.ItemUpgradePerPerk - 1;
    const std::shared_ptr<ItemPrefabData> prefab = GetPrefab();
    const std::vector<const PerkList*> pools = PerkPools(group, prefab.get(), ItemId);

    // The last slot takes unique perks; only pools without any unique perk
    // fall back to ordinary ones there.
    bool wantUnique = false;
    if (perkIndex == lastSlot) {
        for (const PerkList* pool : pools) {
            wantUnique = wantUnique || std::any_of(pool->begin(), pool->end(), [](const auto& p) {
                             return p && p->IsUniquePerk;
                         });
        }
    }
    const bool hasCurrent = perkIndex >= 0 && static_cast<std::size_t>(perkIndex) < ItemPerks.size();
    const std::int32_t currentId = hasCurrent ? ItemPerks[static_cast<std::size_t>(perkIndex)].Key : 0;
    const auto rarity = static_cast<std::int32_t>(Rarity);

    std::vector<ItemPerk*> candidates;
    std::vector<double> weights;
    for (const PerkList* pool : pools) {
        for (const auto& perk : *pool) {
            if (!perk || perk->IsUniquePerk != wantUnique || perk->PerkId == 0) {
                continue;
            }
            if (excludeList && std::any_of(excludeList->begin(), excludeList->end(), [&](const auto& e) {
                    return e == perk || (e && e->PerkId == perk->PerkId);
                })) {
                continue;
            }
            const bool heldElsewhere =
                perk->PerkId != (hasCurrent ? currentId : 0) &&
                std::any_of(ItemPerks.begin(), ItemPerks.end(), [&](const PerkSlot& s) { return s.Key == perk->PerkId; });
            if (heldElsewhere || (rarity & ~static_cast<std::int32_t>(perk->AvailableRarities)) != 0) {
                continue;
            }
            candidates.push_back(perk.get());
            weights.push_back(perk->DropWeight);
        }
    }
    if (candidates.empty()) {
        return nullptr;
    }
    const int picked = GameHelper::PickWeightedIndex(randomizer.NextDouble(), weights);
    if (picked < 0) {
        return nullptr;
    }
    // The pools own the perks; hand out the pool's own pointer.
    for (const PerkList* pool : pools) {
        for (const auto& perk : *pool) {
            if (perk.get() == candidates[static_cast<std::size_t>(picked)]) return perk;
        }
    }
    return nullptr;
}

void ItemData::UpdateItemPerks(VelkoCore::IRandomizer& randomizer)
{
    const auto target = static_cast<std::size_t>(std::max(0, PerkAmount()));
    ValidatePerks();
    while (ItemPerks.size() > target) {
        ItemPerks.pop_back();
    }
    while (ItemPerks.size() < target) {
        const auto k = static_cast<std::int32_t>(ItemPerks.size());
        const std::shared_ptr<ItemPerk> perk = GenerateRandomItemPerk(k, randomizer, nullptr);
        if (!perk) {
            // No perk can fill this slot: the fill ends here rather than
            // storing an empty pair or looping forever.
            break;
        }
        ItemPerks.emplace_back(perk->PerkId, static_cast<float>(randomizer.NextDouble()));
    }
}

}  // namespace Valdrenn
