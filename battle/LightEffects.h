// Light components of battle maps: a stage colour picked from a list
// (seeded by the stage level, so a stage always looks the same) and a
// flickering light. Lights and fog are data; nothing is drawn. Main thread
// only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <vector>

namespace engine {
class Light;
}

namespace Valdrenn {

class RandomLight final : public engine::Component {
public:
    engine::Ref<engine::Light> Light;
    std::vector<glm::vec4> Colors;
    glm::vec4 MainColor{1.0f};
    glm::vec4 MainFogColor{1.0f};
    // World Euler angles, degrees.
    glm::vec3 MainRotation{0.0f};

    void Awake() override { ResetColor(); }
    // The configured rotation and colour, fog on.
    void ResetColor();
    // The light takes Colors[Next(0, count)] of a Mersenne Twister seeded
    // with the current stage's level ((0, 0, 0, 0) for an empty list); fog
    // and the main camera's background take that colour times 0.6.
    void RandomizeLight();
};

class LightFlicker final : public engine::Component {
public:
    engine::Ref<engine::Light> Light;
    float minIntensity = 0.25f;
    float maxIntensity = 0.5f;
    float Speed = 1;

    void Start() override;
    void Update() override;

private:
    float _random = 0;
};

}  // namespace Valdrenn
