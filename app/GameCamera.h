// GameCamera: a camera as data (the headless engine draws nothing). The one
// marked main is the main camera; its BlendTime stands for the virtual-camera
// brain's default blend. Main thread only.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/Component.h"

namespace Valdrenn {

class GameCamera final : public engine::CopyableComponent<GameCamera> {
public:
    bool IsMain = false;
    // Default blend time of the camera's brain, in seconds.
    float BlendTime = 2.0f;
    // Lens and clear colour, as data.
    float FieldOfView = 60.0f;
    glm::vec4 BackgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    // The part of the screen drawn into: x, y, width, height as fractions.
    glm::vec4 Viewport{0.0f, 0.0f, 1.0f, 1.0f};

    // The first active camera marked main, or null.
    static GameCamera* Main();
    // The world ray from the camera through a screen point (pixels, origin
    // bottom left) of a pinhole view of FieldOfView degrees vertically
    // over the screen's size (engine::Screen); the camera's forward axis
    // when the screen has no size.
    void ScreenPointToRay(glm::vec2 screenPoint, glm::vec3& origin, glm::vec3& direction) const;
};

enum class GameCameraType : int { None = 0, MainCamera = 1, GPSCamera = 2, VoidCamera = 3 };

}  // namespace Valdrenn
