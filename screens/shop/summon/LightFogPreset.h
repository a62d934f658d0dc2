// LightFogPreset: a mood of a 3D scene as design data: the colour,
// intensity and direction of one light and the scene-wide fog. The caller
// names the light each time. Main thread only.
#pragma once

#include "app/records/Color.h"
#include "platform/serializer/Describe.h"

#include <glm/vec3.hpp>

namespace engine {
class Light;
}

namespace Valdrenn {

struct LightFogPreset {
    Color MainColor{0.0f, 0.0f, 0.0f, 0.0f};
    float MainIntensity = 0.0f;
    // Local Euler angles (degrees) of the light's node.
    glm::vec3 MainRotation{0.0f};
    bool MainFogEnabled = false;
    Color MainFogColor{0.0f, 0.0f, 0.0f, 0.0f};
    float MainFogDensity = 0.0f;

    // Sets the light and the fog at once when `lerpTime` is 0 or less (or
    // not finite), else blends them over `lerpTime` seconds on the game
    // manager; the fog switch changes at the blend's end. Nothing at all
    // without a light. A light has one blend: a new Apply on it, blended or
    // not, ends the one running, so the last Apply wins.
    void Apply(engine::Light* light, float lerpTime) const;
    // The light's colour, intensity and local Euler angles and the present fog.
    static LightFogPreset FromLight(const engine::Light& light);

    friend bool operator==(const LightFogPreset&, const LightFogPreset&) = default;
};
BOOST_DESCRIBE_STRUCT(LightFogPreset, (),
                      (MainColor, MainIntensity, MainRotation, MainFogEnabled, MainFogColor, MainFogDensity))

// Blends of lights that are still running (tests read it).
int RunningLightBlendCount();

}  // namespace Valdrenn

// Type tables built once, in LightFogPreset.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::LightFogPreset)
