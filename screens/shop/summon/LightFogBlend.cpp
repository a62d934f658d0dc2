// LightFogPreset::Apply: the immediate set and the blend routine, one blend
// per light.
#include "screens/shop/summon/LightFogPreset.h"

#include "app/GameManager.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/media/Cameras.h"
#include "platform/media/Renderers.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Valdrenn {

namespace {

// Returns the components unchanged, since the light and the fog settings take a glm vector while
// presets hold a Color.
glm::vec4 Vec(const Color& c)
{
    return glm::vec4(c.r, c.g, c.b, c.a);
}

// Writes the whole preset in one step. Both the immediate path of Apply and the end of Blend come
// through here, so both finish on the same values.
void SetAtOnce(const LightFogPreset& preset, engine::Light& light)
{
    light.color = Vec(preset.MainColor);
    light.intensity = preset.MainIntensity;
    light.transform()->SetLocalEulerAngles(preset.MainRotation);
    engine::RenderSettings::fog() = preset.MainFogEnabled;
    engine::RenderSettings::fogColor() = Vec(preset.MainFogColor);
    engine::RenderSettings::fogDensity() = preset.MainFogDensity;
}

struct RunningBlend {
    engine::Ref<engine::Light> light;
    engine::Coroutine routine;
    std::uint64_t id = 0;
};

// The running blend of each light, by the light's address; entries of
// ended blends or destroyed lights are dropped on the next look.
std::map<const engine::Light*, RunningBlend>& Blends()
{
    static std::map<const engine::Light*, RunningBlend> blends;
    return blends;
}

// Drops an entry when its light is gone or its routine has ended. A routine whose light is gone is
// stopped as well, since it would otherwise linger until its own next check.
void Prune()
{
    auto& blends = Blends();
    for (auto it = blends.begin(); it != blends.end();) {
        if (!it->second.light || !it->second.routine.running()) {
            if (it->second.routine.running()) engine::Routines::Stop(it->second.routine);
            it = blends.erase(it);
        } else {
            ++it;
        }
    }
}

void EndBlendOf(const engine::Light* light)
{
    // Pruning first drops entries of destroyed lights, so a new light at a reused address is not
    // taken for the old one. An entry found after this has a live light and a running routine.
    Prune();
    auto& blends = Blends();
    if (const auto found = blends.find(light); found != blends.end()) {
        engine::Routines::Stop(found->second.routine);
        blends.erase(found);
    }
}

// The id check lets a blend remove only its own entry: a newer blend on the same light sits under
// the same address but carries a higher id.
void Forget(const engine::Light* light, std::uint64_t id)
{
    auto& blends = Blends();
    if (const auto found = blends.find(light); found != blends.end() && found->second.id == id) blends.erase(found);
}

// The preset and the Ref are taken by value because the routine outlives the Apply call that made
// it. `key` serves only to find the map entry once the light is gone and is never dereferenced.
engine::Routine Blend(LightFogPreset preset, engine::Ref<engine::Light> light, float lerpTime, std::uint64_t id)
{
    const engine::Light* key = light.get();
    if (!light) co_return;
    float elapsed = 0.0f;
    const glm::vec4 startColor = light->color;
    const float startIntensity = light->intensity;
    const glm::quat startRotation = engine::Quaternion::Euler(light->transform()->localEulerAngles());
    const glm::vec4 startFogColor = engine::RenderSettings::fogColor();
    const float startFogDensity = engine::RenderSettings::fogDensity();
    const glm::quat targetRotation = engine::Quaternion::Euler(preset.MainRotation);
    while (elapsed <= lerpTime) {
        elapsed += engine::Time::deltaTime();
        // With a `lerpTime` of 0.5 and frames of 0.2, t goes 0.4, 0.8, then 1.2 clamped to 1;
        // elapsed is then 0.6 and the loop ends.
        const float t = std::clamp(elapsed / lerpTime, 0.0f, 1.0f);
        light->color = startColor + (Vec(preset.MainColor) - startColor) * t;
        light->intensity = startIntensity + (preset.MainIntensity - startIntensity) * t;
        engine::RenderSettings::fogColor() = startFogColor + (Vec(preset.MainFogColor) - startFogColor) * t;
        engine::RenderSettings::fogDensity() = startFogDensity + (preset.MainFogDensity - startFogDensity) * t;
        light->transform()->SetLocalRotation(engine::Quaternion::Lerp(startRotation, targetRotation, t));
        co_yield nullptr;
        // A light destroyed during the blend ends it.
        if (!light) {
            Forget(key, id);
            co_return;
        }
    }
    // The loop leaves the fog switch alone, so it changes here, together with the exact target
    // values.
    SetAtOnce(preset, *light);
    Forget(key, id);
}

}  // namespace

void LightFogPreset::Apply(engine::Light* light, float lerpTime) const
{
    if (light == nullptr) return;
    EndBlendOf(light);
    // The negated test also catches NaN. An infinite time would hold t at 0 and the loop in Blend
    // would never end.
    if (!(lerpTime > 0.0f) || !std::isfinite(lerpTime)) {
        SetAtOnce(*this, *light);
        return;
    }
    static std::uint64_t lastId = 0;
    const std::uint64_t id = ++lastId;
    engine::Ref<engine::Light> ref(light);
    // Registered before the first step runs, so that step may forget it.
    Blends()[light] = RunningBlend{ref, engine::Coroutine(), id};
    engine::Coroutine routine = StartOnGameManager(Blend(*this, ref, lerpTime, id));
    auto& blends = Blends();
    // The first step may already have removed the entry. The handle is kept only while the entry
    // is still this blend's and the routine runs.
    if (const auto found = blends.find(light); found != blends.end() && found->second.id == id) {
        if (routine.running()) {
            found->second.routine = routine;
        } else {
            blends.erase(found);
        }
    }
}

int RunningLightBlendCount()
{
    Prune();
    return static_cast<int>(Blends().size());
}

}  // namespace Valdrenn
