// Components that move and shake what the player sees: the dolly camera
// that flies a virtual camera along a path (the map intro, the summon
// chest), the camera shake of hits, level-ups and the supply chest, and the
// field-of-view follower used while the hero switches cameras. Virtual
// cameras, dolly bodies, noise and blends are the platform's; these only
// drive them. Main thread only.
#pragma once

#include "framework/MonoSingleton.h"
#include "platform/engine/AnimationCurve.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

#include <functional>
#include <vector>

namespace engine {
class CameraBrain;
class NoisePerlin;
class SmoothPath;
class TrackedDolly;
class VirtualCamera;
}  // namespace engine

namespace Valdrenn {

class GameCamera;

// A look-at target that applies from a path position on.
struct DollyFocusPoint {
    float Position = 0;
    engine::Ref<engine::Transform> Target;
};

class MoveDollyCamera final : public engine::Component {
public:
    bool Disabled = false;
    engine::Ref<engine::VirtualCamera> VirtualCamera;
    // Its position unit is one waypoint (0 .. waypoints - 1).
    engine::Ref<engine::SmoothPath> DollyPath;
    // Speed by path position; used only when it has keys.
    engine::AnimationCurve AnimationSpeed;
    // In ascending Position.
    std::vector<DollyFocusPoint> FocusPoints;
    // Path units per second.
    float Speed = 1;
    // Raised in every frame in which the position is at or past the path's
    // end (subscribers unsubscribe or ignore repeats).
    engine::Event<> DollyEndedEvent;
    // Raised with the new position whenever it changed.
    engine::Event<float> DollyPositionChangeEvent;

    // The tracked-dolly body of VirtualCamera (looked up on every use), or none.
    engine::TrackedDolly* Dolly() const;
    // Path position back to 0 (raises nothing).
    void ResetPosition();
    void Update() override;

private:
    float _lastDollyPosition = 0;
};

class CameraShakeManager final : public VelkoCore::MonoSingleton<CameraShakeManager> {
public:
    void Initialize() override;
    // Starts a shake of `intensity` that decays linearly to 0 over
    // `duration` seconds on `camera` (none: the main brain's live camera);
    // nothing when that camera has no noise. Replaces a running shake. A
    // duration of 0 or less ends the shake at 0 in the next frame.
    void Shake(float intensity, float duration, engine::VirtualCamera* camera = nullptr);
    void Update() override;

    bool Shaking() const { return _shake; }

private:
    engine::Ref<engine::CameraBrain> _activeBrain;
    engine::Ref<engine::NoisePerlin> _perlinComponent;
    bool _shake = false;
    float _startIntensity = 0;
    float _duration = 0;
    float _currentDuration = 0;
};

// While the brain blends between two virtual cameras, Camera takes the
// blend's field of view; after the blend it takes the main camera's and
// switches itself off.
class CameraBlendFOV final : public engine::Component {
public:
    engine::Ref<engine::CameraBrain> Brain;
    engine::Ref<GameCamera> Camera;
    void Update() override;
};

}  // namespace Valdrenn
