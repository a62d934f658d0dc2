// Virtual cameras, the brain that picks the live one, and camera impulses,
// as data. The live camera is the enabled virtual camera of highest priority
// (on a tie, the one enabled or raised most recently); a change of live
// camera records a blend of the brain's default blend time. Impulses record
// what shake was asked for. Nothing is drawn. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {

class VirtualCamera final : public Component {
public:
    int priority() const { return _priority; }
    void SetPriority(int value);
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    float fieldOfView = 60.0f;
    // Distance of the far clipping plane, in world units.
    float farClipPlane = 1000.0f;

    void OnEnable() override;
    void OnDisable() override;
    // Order of the last enable or priority change (ties go to the latest).
    long long activationOrder() const { return _order; }

private:
    int _priority = 10;
    long long _order = 0;
};

struct CameraBlend {
    Ref<VirtualCamera> from;
    Ref<VirtualCamera> to;
    double startTime = 0.0;
    float duration = 0.0f;
};

class CameraBrain final : public Component {
public:
    float defaultBlend = 2.0f; // seconds; 0 cuts
    // The live camera, or null when none is enabled.
    VirtualCamera* ActiveVirtualCamera();
    bool IsBlending();
    // How far the blend in progress has come (0 at its start, 1 at its
    // end); none while no blend runs.
    std::optional<float> ActiveBlendWeight();
    const std::vector<CameraBlend>& blends() const { return _blends; }
    void LateUpdate() override;

private:
    Ref<VirtualCamera> _live;
    std::vector<CameraBlend> _blends;
};

struct ImpulseRecord {
    std::string source;
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float duration = 0.0f;
    double time = 0.0;
};

class ImpulseSource final : public CopyableComponent<ImpulseSource> {
public:
    glm::vec3 defaultVelocity{0.0f, -1.0f, 0.0f};
    float duration = 0.2f;
    void GenerateImpulse() { GenerateImpulse(defaultVelocity); }
    void GenerateImpulse(float force) { GenerateImpulse(defaultVelocity * force); }
    // A velocity that is not finite is refused with an error log.
    void GenerateImpulse(const glm::vec3& velocity);

    static const std::vector<ImpulseRecord>& log();
    static void ClearLog();
};

// A smooth path through waypoints (positions in the path's local space). A
// path position counts waypoints: 0 at the first, n - 1 at the last.
class SmoothPath final : public CopyableComponent<SmoothPath> {
public:
    std::vector<glm::vec3> waypoints;
    int waypointCount() const { return static_cast<int>(waypoints.size()); }
};

// The body of a virtual camera that rides a path: the camera's place is the
// path's point at `pathPosition` (not evaluated here; only the position is
// kept). Sits on the virtual camera's object.
class TrackedDolly final : public CopyableComponent<TrackedDolly> {
public:
    Ref<SmoothPath> path;
    float pathPosition = 0.0f;
};

// The follow body of a virtual camera: it keeps `followOffset` from the
// camera's follow target.
class CameraFollow final : public CopyableComponent<CameraFollow> {
public:
    glm::vec3 followOffset{0.0f};
};

// The noise of a virtual camera: a shake's strength is its amplitude gain.
class NoisePerlin final : public CopyableComponent<NoisePerlin> {
public:
    float amplitudeGain = 0.0f;
    float frequencyGain = 1.0f;
};

// A weighted group of transforms that a camera frames.
class CameraTargetGroup final : public CopyableComponent<CameraTargetGroup> {
public:
    struct Target {
        Ref<Transform> target;
        float weight = 1.0f;
        float radius = 1.0f;
    };
    std::vector<Target> targets;
    // Adds the member, or updates its weight and radius when it is listed.
    void AddMember(Transform* member, float weight, float radius);
};

// Scene-wide render state that the game sets (fog), as data.
struct RenderSettings {
    static bool& fog();
    static glm::vec4& fogColor();
    static float& fogDensity();
};

} // namespace engine
