/*
 * Finds the main camera among the scene's components and turns screen pixels into world rays,
 * using the transform for position and rotation and the Screen size for the proportions.
 */
#include "app/GameCamera.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Screen.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Valdrenn {

GameCamera* GameCamera::Main()
{
    for (GameCamera* camera : engine::Object::FindObjectsOfType<GameCamera>()) {
        if (camera->IsMain) {
            return camera;
        }
    }
    return nullptr;
}

void GameCamera::ScreenPointToRay(glm::vec2 screenPoint, glm::vec3& origin, glm::vec3& direction) const
{
    const engine::Transform* at = transform();
    const glm::quat turn = at->rotation();
    origin = at->position();
    const glm::vec3 forward = turn * glm::vec3(0.0f, 0.0f, 1.0f);
    const int width = engine::Screen::width();
    const int height = engine::Screen::height();
    if (width <= 0 || height <= 0 || !std::isfinite(FieldOfView)) {
        direction = forward;
        return;
    }
    // For 60 degrees tanHalf is about 0.577. On a 1920 by 1080 screen the point (1920, 540) gives
    // x = 1 and y = 0, so the ray leans 0.577 * 1.778, about 1.026, to the right per unit forward.
    const float tanHalf = std::tan(glm::radians(FieldOfView) * 0.5f);
    const float widthOverHeight = static_cast<float>(width) / static_cast<float>(height);
    const float x = 2.0f * screenPoint.x / static_cast<float>(width) - 1.0f;
    const float y = 2.0f * screenPoint.y / static_cast<float>(height) - 1.0f;
    direction = glm::normalize(forward + turn * glm::vec3(x * tanHalf * widthOverHeight, y * tanHalf, 0.0f));
}

}  // namespace Valdrenn
