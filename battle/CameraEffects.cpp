/*
 * Drives camera components frame by frame: a dolly position along a path, a noise amplitude that
 * fades out, and a field of view that follows a blend. The dolly reports its progress through
 * events, the shake waits for a call to Shake, and the field-of-view follower disables itself when
 * no blend is left. Each part checks its camera references before use, so a missing one skips
 * work.
 */
#include "battle/CameraEffects.h"

#include "app/GameCamera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/media/Cameras.h"

#include <glm/common.hpp>

#include <cmath>
#include <limits>

namespace Valdrenn {

// ---- dolly ----

engine::TrackedDolly* MoveDollyCamera::Dolly() const
{
    return VirtualCamera ? VirtualCamera->GetComponent<engine::TrackedDolly>() : nullptr;
}

// Leaves _lastDollyPosition alone, so the next Update sees the jump back as a change, raises the
// position event and picks the focus point again.
void MoveDollyCamera::ResetPosition()
{
    if (engine::TrackedDolly* dolly = Dolly()) {
        dolly->pathPosition = 0;
    }
}

void MoveDollyCamera::Update()
{
    engine::TrackedDolly* dolly = Dolly();
    if (Disabled || dolly == nullptr) {
        return;
    }
    const float position = dolly->pathPosition + engine::Time::deltaTime() * Speed;
    dolly->pathPosition = position;
    // The tolerance is the smallest positive float, so practically every movement counts while a
    // standing dolly raises no position event.
    if (std::fabs(position - _lastDollyPosition) > std::numeric_limits<float>::denorm_min()) {
        DollyPositionChangeEvent.Invoke(position);
        // Searching from the back finds the last point already reached: with points at 0, 2 and 5,
        // position 3 selects the one at 2. This needs the ascending order. Before the first point
        // the look-at target stays as it was.
        for (auto point = FocusPoints.rbegin(); point != FocusPoints.rend(); ++point) {
            if (point->Position <= position) {
                if (VirtualCamera) {
                    VirtualCamera->lookAt = point->Target;
                }
                break;
            }
        }
        // The new speed applies from the next frame, since this frame's position is already set.
        // The curve is read only after a move, so starting needs a Speed other than 0.
        if (AnimationSpeed.length() > 0) {
            Speed = AnimationSpeed.Evaluate(position);
        }
    }
    _lastDollyPosition = position;
    const int waypoints = DollyPath ? DollyPath->waypointCount() : 0;
    // Positions count from 0, so a path of 5 waypoints ends at 4.
    if (position >= static_cast<float>(waypoints - 1)) {
        DollyEndedEvent.Invoke();
    }
}

// ---- shake ----

void CameraShakeManager::Initialize()
{
    VelkoCore::MonoSingleton<CameraShakeManager>::Initialize();
    GameCamera* main = GameCamera::Main();
    engine::CameraBrain* brain = main != nullptr ? main->GetComponent<engine::CameraBrain>() : nullptr;
    if (brain == nullptr) {
        brain = engine::Object::FindObjectOfType<engine::CameraBrain>();
    }
    _activeBrain = engine::Ref<engine::CameraBrain>(brain);
}

void CameraShakeManager::Shake(float intensity, float duration, engine::VirtualCamera* camera)
{
    // An explicit camera takes precedence. If no camera is found either way, the method returns
    // before touching a shake that is already running.
    if (camera == nullptr && _activeBrain) {
        camera = _activeBrain->ActiveVirtualCamera();
    }
    if (camera == nullptr) {
        return;
    }
    engine::NoisePerlin* noise = camera->GetComponent<engine::NoisePerlin>();
    if (noise == nullptr) {
        _shake = false;
        return;
    }
    _perlinComponent = engine::Ref<engine::NoisePerlin>(noise);
    _shake = true;
    _startIntensity = intensity;
    _duration = duration;
    _currentDuration = 0;
    noise->amplitudeGain = intensity;
}

void CameraShakeManager::Update()
{
    if (!_shake) {
        return;
    }
    // With intensity 2 and duration 0.5, the gain is 1 after 0.25 seconds. The clamp makes it
    // exactly 0 in the frame that reaches the duration, and the frame after that clears _shake. A
    // duration of 0 never enters this branch, so the division is not reached.
    if (_currentDuration < _duration) {
        _currentDuration += engine::Time::deltaTime();
        if (_perlinComponent) {
            _perlinComponent->amplitudeGain =
                _startIntensity * (1.0f - glm::clamp(_currentDuration / _duration, 0.0f, 1.0f));
        }
        return;
    }
    // A shake without duration (or one that ran out) ends at 0.
    if (_perlinComponent && _duration <= 0) {
        _perlinComponent->amplitudeGain = 0;
    }
    _shake = false;
}

// ---- field of view ----

void CameraBlendFOV::Update()
{
    if (!Brain) {
        return;
    }
    if (Brain->IsBlending() && !Brain->blends().empty()) {
        const engine::CameraBlend& blend = Brain->blends().back();
        // A blend from 60 to 40 at weight 0.25 gives 55. Without a weight the target's view
        // applies in full. If one camera is missing, the other's view serves for both ends.
        const float weight = Brain->ActiveBlendWeight().value_or(1.0f);
        const float from = blend.from ? blend.from->fieldOfView : (blend.to ? blend.to->fieldOfView : 60.0f);
        const float to = blend.to ? blend.to->fieldOfView : from;
        if (Camera) {
            Camera->FieldOfView = from + (to - from) * weight;
        }
        return;
    }
    if (GameCamera* main = GameCamera::Main(); main != nullptr && Camera) {
        Camera->FieldOfView = main->FieldOfView;
    }
    // Update stops here, so whoever starts another camera switch has to enable the component
    // again.
    SetEnabled(false);
}

}  // namespace Valdrenn
