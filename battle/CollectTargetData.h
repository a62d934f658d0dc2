// CollectTargetData: one collect objective of the stage design data: how
// long one fill takes, how many fills are needed, how fast progress grows
// while a player-team unit stands in the spot and decays while nobody does,
// the templates of the target and of its bar, and the layers that may
// collect. Patched data is read defensively by CollectTarget (negative or
// non-finite figures count as 0).
#pragma once

#include "app/records/AssetReference.h"
#include "platform/serializer/Describe.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Valdrenn {

struct CollectTargetData {
    // The key a collect reference matches.
    std::int32_t CollectId = 0;
    // What is collected and the action's name, shown by the battle screen.
    std::optional<std::string> FriendlyName;
    std::optional<std::string> InteractionName;
    // Progress (seconds at factor 1) needed for one fill.
    float InteractionTimeTarget = 0;
    // Fills needed.
    std::int32_t Amount = 0;
    // Progress gained per second while collecting, lost per second while not.
    float IncreaseFactor = 1;
    float DecreaseFactor = 1;
    // The objective object spawned into its wave when the map loads.
    AssetReference Prefab;
    // The world-space bar above the spot (with a CollectProgressBar).
    AssetReference ProgressBarPrefab;
    // Layers whose colliders may collect.
    std::int32_t CollisionLayerMask = 0;
    // The bar's position relative to the target's.
    glm::vec3 BarOffset{0.0f};
};
BOOST_DESCRIBE_STRUCT(CollectTargetData, (),
    (CollectId, FriendlyName, InteractionName, InteractionTimeTarget, Amount, IncreaseFactor, DecreaseFactor, Prefab,
        ProgressBarPrefab, CollisionLayerMask, BarOffset))

}  // namespace Valdrenn

// Type tables built once, in CollectTargetData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::CollectTargetData)
