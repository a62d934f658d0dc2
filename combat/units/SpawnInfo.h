// SpawnInfo: one kind of unit a stage spawns, keeping that unit's pool warm
// while the map is loaded; SpawnInfoSet groups entries by stage levels.
// Design data. Main thread only.
#pragma once

#include "app/records/AssetReference.h"
#include "combat/Fwd.h"
#include "combat/records/UnitIds.h"
#include "platform/engine/Coroutine.h"
#include "platform/serializer/Describe.h"

#include <glm/vec2.hpp>

#include <functional>
#include <vector>

namespace Valdrenn {

struct SpawnInfo {
    // The unit's template (catalogued in the enemies group).
    AssetReference UnitAssetReference;
    VelkoUnitId UnitId;
    // How many of this unit a stage uses; y is the number kept in the pool.
    glm::ivec2 Amount{0, 0};
    // The pool has been grown for this entry.
    bool Initialized = false;

    // Grows the template's pool (group Game) by Amount.y, once; an invalid
    // reference logs "Unit asset reference is not valid" and stays
    // uninitialised. Finishes in its first step.
    engine::Routine Init();
    // Shrinks the pool by Amount.y when initialised.
    void Unload();
    // Idle instances in the template's pool (0 for an invalid reference).
    int UnitsAvailableInPool() const;
    // Takes `amount` units from the pool side by side (making them when it is
    // empty) on the game manager's object and calls back once with those
    // that arrived, in arrival order (possibly fewer than asked for).
    engine::Routine GetUnitsFromPool(int amount, std::function<void(std::vector<Unit*>)> callback);

    friend bool operator==(const SpawnInfo&, const SpawnInfo&) = default;
};
BOOST_DESCRIBE_STRUCT(SpawnInfo, (), (UnitAssetReference, UnitId, Amount, Initialized))

struct SpawnInfoSet {
    std::vector<SpawnInfo> SpawnInfos;
    // The stage levels the set applies to.
    glm::ivec2 LevelRange{0, 0};
    friend bool operator==(const SpawnInfoSet&, const SpawnInfoSet&) = default;
};
BOOST_DESCRIBE_STRUCT(SpawnInfoSet, (), (SpawnInfos, LevelRange))

}  // namespace Valdrenn

// Type tables built once, in SpawnInfo.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::SpawnInfo, Valdrenn::SpawnInfoSet)
