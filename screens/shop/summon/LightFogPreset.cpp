/*
 * Captures the present look of one light and the scene-wide fog as a preset, which Apply can later
 * set or blend back to.
 */
#include "screens/shop/summon/LightFogPreset.h"

#include "platform/engine/Transform.h"
#include "platform/media/Cameras.h"
#include "platform/media/Renderers.h"

namespace Valdrenn {

LightFogPreset LightFogPreset::FromLight(const engine::Light& light)
{
    LightFogPreset preset;
    preset.MainColor = Color{light.color.r, light.color.g, light.color.b, light.color.a};
    preset.MainIntensity = light.intensity;
    // Local Euler angles, the same space in which Apply writes the rotation, so a captured preset
    // restores the light under the same parent.
    preset.MainRotation = light.transform()->localEulerAngles();
    preset.MainFogEnabled = engine::RenderSettings::fog();
    const glm::vec4 fog = engine::RenderSettings::fogColor();
    preset.MainFogColor = Color{fog.r, fog.g, fog.b, fog.a};
    preset.MainFogDensity = engine::RenderSettings::fogDensity();
    return preset;
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::LightFogPreset)
