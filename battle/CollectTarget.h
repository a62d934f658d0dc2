// CollectTarget: the object of a wave's collect objective, spawned into the
// wave when the map loads. What the load needs so far: it learns its
// objective, switches its colliders and gates its wave on the collection's
// progress. Main thread only.
#pragma once

#include "platform/engine/Component.h"

#include <memory>

namespace Valdrenn {

struct CollectTargetData;

class CollectTarget final : public engine::Component {
public:
    std::shared_ptr<CollectTargetData> Data;

    void Initialize(std::shared_ptr<CollectTargetData> data) { Data = std::move(data); }
    // Switches the object's solid colliders on or off (`active`), its
    // trigger colliders as well with `includeTriggers`, and those of its
    // children as well with `includeChildren`. The map load switches the
    // solid ones off with (false, false, false).
    void SetCollidersActive(bool active, bool includeTriggers, bool includeChildren);

    // The collection's progress, 0 to 1; the wave that holds the target
    // ends only at 1. The interaction itself fills it.
    float InteractionPercentage = 0;
    float GetInteractionPercentage() const { return InteractionPercentage; }
    // The wave that holds the target starts and ends; the target counts the
    // waves it took part in.
    void StartWave() { ++WavesStarted; }
    void WaveCompleted() { ++WavesCompleted; }
    int WavesStarted = 0;
    int WavesCompleted = 0;
};

}  // namespace Valdrenn
