// GameGraphicsSettings, a base of the `Game` configuration group
// (GameManagerData::GameGroup). Main thread only.
#pragma once

#include "app/records/VelkoLocalizationId.h"
#include "framework/VelkoPair.h"
#include "platform/serializer/Describe.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace Valdrenn {

// Camera, graphics and frame rate.
struct GameGraphicsSettings {
    // camera far clipping distance by quality level
    std::optional<std::vector<std::int32_t>> FarClippingPlanes;
    // offers the first-person camera in battle
    bool IsFirstPersonCameraEnabled = false;
    // battle camera distance from the hero
    float CameraDistance = 0.0f;
    // battle camera height
    float CameraHeight = 0.0f;
    float PanSpeed = 20.0f;
    float ZoomSpeedTouch = 0.1f;
    float ZoomSpeedMouse = 0.5f;
    float MaxDragMovement = 1.0f;
    // position of the hub map when it is loaded
    glm::vec3 GameHubMapLoadOffset = glm::vec3(0.0f, 0.0f, 0.0f);
    // frame pacing on (applied by the game settings module)
    bool UseSwappy = false;
    // target frame rate by quality level
    std::optional<std::vector<std::int32_t>> QualityFrameRatesList;
    // target frame rate by quality level with frame pacing
    std::optional<std::vector<std::int32_t>> SwappyQualityFrameRatesList;
    // vertical sync count
    std::int32_t VSyncCount = 0;
    // anti-aliasing level
    std::int32_t AntiAliasing = 0;
    // target resolution for scaling the rendering; 0 switches it off
    std::int32_t ScaleGameToResolution = 0;
    // resolution scale factor; 0 switches it off
    float ScaleGameResolutionByFactor = 0.0f;
    // least resolution at which the factor applies
    float ScaleGameResolutionValueCheck = 0.0f;
};
BOOST_DESCRIBE_STRUCT(GameGraphicsSettings, (), (FarClippingPlanes, IsFirstPersonCameraEnabled, CameraDistance, CameraHeight, PanSpeed, ZoomSpeedTouch, ZoomSpeedMouse, MaxDragMovement, GameHubMapLoadOffset, UseSwappy, QualityFrameRatesList, SwappyQualityFrameRatesList, VSyncCount, AntiAliasing, ScaleGameToResolution, ScaleGameResolutionByFactor, ScaleGameResolutionValueCheck))

}  // namespace Valdrenn

// Type tables built once, in app/gamedata/settings/GameSettings.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::GameGraphicsSettings)
