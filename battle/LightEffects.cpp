/*
 * Tints a battle map's light, fog and camera background with one colour picked by stage level, and
 * makes a light flicker with smooth noise. Waking applies the configured light through ResetColor;
 * RandomizeLight overrides its colour when called.
 */
#include "battle/LightEffects.h"

#include "app/GameCamera.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "framework/MersenneTwisterRandom.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/media/Cameras.h"
#include "platform/media/Renderers.h"
#include "progression/stages/Stage.h"

#include <glm/common.hpp>

namespace Valdrenn {

void RandomLight::ResetColor()
{
    if (Light) {
        Light->transform()->SetEulerAngles(MainRotation);
        Light->color = MainColor;
    }
    engine::RenderSettings::fog() = true;
}

void RandomLight::RandomizeLight()
{
    LevelManager* levels = LevelManager::Instance();
    const Map* map = levels != nullptr ? levels->CurrentMap.get() : nullptr;
    // Without a level manager, map or stage the seed is 0, so the pick is still repeatable.
    const std::int32_t level = map != nullptr && map->CurrentStage ? map->CurrentStage->Level : 0;
    VelkoCore::MersenneTwisterRandom random(level);
    glm::vec4 pick{0.0f};
    if (!Colors.empty()) {
        pick = Colors[static_cast<std::size_t>(random.Next(0, static_cast<int>(Colors.size())))];
    }
    if (Light) {
        Light->color = pick;
    }
    engine::RenderSettings::fog() = true;
    engine::RenderSettings::fogColor() = pick * 0.6f;
    if (GameCamera* main = GameCamera::Main()) {
        main->BackgroundColor = pick * 0.6f;
    }
}

// The offset gives each light its own row of the noise, so lights do not flicker in step.
void LightFlicker::Start() { _random = engine::Random::Range(0.0f, 65535.0f); }

void LightFlicker::Update()
{
    if (!Light) {
        return;
    }
    // Perlin noise can stray slightly past 0..1; the clamp keeps the intensity within its limits.
    // With 0.25 and 0.5, noise 0.6 gives 0.4.
    const float noise = glm::clamp(engine::Mathf::PerlinNoise(_random, engine::Time::time() * Speed), 0.0f, 1.0f);
    Light->intensity = minIntensity + noise * (maxIntensity - minIntensity);
}

}  // namespace Valdrenn
