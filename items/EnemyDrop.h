// EnemyDrop: what a killed enemy does with the drop its drop table rolled,
// answered by the kill reward (combat/units/UnitLoot.cpp). Each drop kind's
// IDropable::DropFromEnemy calls it: items drop as pickups, currencies are
// fitted to the enemy's level, everything lands in the driver's collected
// drops for the end-of-battle claim. Main thread only.
#pragma once

#include "items/IDropable.h"

#include <cstdint>
#include <memory>

namespace Valdrenn {

class Currency;
class ItemData;

class EnemyDrop {
public:
    virtual ~EnemyDrop() = default;
    // The items among the driver's collected drops (the stage's drop cap
    // counts them).
    virtual std::int32_t RecordedItems() const = 0;
    // The enemy's rarity table for item rolls; none: the item group's own.
    virtual IDropable::RarityTable EnemyRarities() const = 0;
    // An item dropped: a pickup at the enemy, the hero's floating text,
    // collected for the claim.
    virtual void DropItem(const std::shared_ptr<ItemData>& item) = 0;
    // A currency dropped: a copy fitted to the enemy's level (with its coin
    // burst), the hero's floating text, collected for the claim.
    virtual void DropCurrency(const Currency& rolled) = 0;
    // Collected for the claim as it is.
    virtual void Record(std::shared_ptr<IDropable> drop) = 0;
    // The mythic-item sound.
    virtual void PlayMythicSound() = 0;
};

}  // namespace Valdrenn
