// MapEventTrigger: a scripted event placed with a map template. When its wave
// becomes the stage driver's current wave of a started battle, it raises its
// steps on the map in order, once: the map's final wave, the wave's spawn,
// switching placed objects off and playing a placed object's particles
// (Map::StartFinalWave, SpawnWave, DisableObject, PlayParticle). It re-arms
// while no battle runs on the map, so a repeat of the same map raises it
// again. Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Valdrenn {

class Wave;

class MapEventTrigger final : public engine::Component {
public:
    enum class MapAction : std::int32_t { StartFinalWave = 0, SpawnWave = 1, DisableObject = 2, PlayParticle = 3 };
    struct Step {
        MapAction Action = MapAction::SpawnWave;
        // DisableObject: the placement ids ("3,7"); PlayParticle: one id.
        std::string Argument;
    };

    // The wave whose turn raises the steps.
    engine::Ref<Wave> AtWave;
    std::vector<Step> Steps;

    // The steps were raised in the running battle.
    bool Fired() const { return _fired; }
    void Update() override;

private:
    void Raise();
    bool _fired = false;
};

}  // namespace Valdrenn
