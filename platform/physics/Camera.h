// The scene camera as data: a perspective (or orthographic) view from its
// transform that turns screen positions into world rays, as the pointer's
// world picks need. Camera::main() is the first enabled camera on an active
// object tagged "MainCamera"; none when there is none. Nothing is drawn.
// Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/physics/Physics.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Camera final : public CopyableComponent<Camera> {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";
    // Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    bool orthographic = false;
    // Half the view's height in world units (orthographic).
    float orthographicSize = 5.0f;
    // The colour the view is cleared to (RGBA, 0..1); data only.
    glm::vec4 backgroundColor{0.19f, 0.3f, 0.47f, 0.0f};

    static Camera* main();
    // The ray from the camera through a screen position (pixels, origin
    // lower left) along the camera's forward (+z) axis. A screen of size 0
    // gives the camera's forward ray.
    Ray ScreenPointToRay(glm::vec2 screenPosition) const;
};

} // namespace engine
