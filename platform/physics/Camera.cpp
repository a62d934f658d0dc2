/*
 * Finds the main camera and turns a screen position into a world ray. ScreenPointToRay scales the
 * pixel to -1..1, then either shifts the ray's origin (orthographic) or tilts its direction
 * (perspective), and applies the camera's rotation last.
 */
#include "platform/physics/Camera.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Screen.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace engine {

Camera* Camera::main()
{
    for (Camera* camera : Object::FindObjectsOfType<Camera>()) {
        if (camera->enabled() && camera->gameObject()->CompareTag(kMainCameraTag)) {
            return camera;
        }
    }
    return nullptr;
}

Ray Camera::ScreenPointToRay(glm::vec2 screenPosition) const
{
    const Transform& t = *transform();
    const glm::quat rotation = t.rotation();
    const float width = static_cast<float>(Screen::width());
    const float height = static_cast<float>(Screen::height());
    // Must come before the divisions by width and height below.
    if (width <= 0.0f || height <= 0.0f) {
        return Ray{t.position(), glm::normalize(rotation * glm::vec3(0, 0, 1))};
    }
    // Normalised device coordinates, -1..1 across the screen.
    const float nx = 2.0f * screenPosition.x / width - 1.0f;
    const float ny = 2.0f * screenPosition.y / height - 1.0f;
    const float aspect = width / height;
    if (orthographic) {
        const glm::vec3 offset(nx * orthographicSize * aspect, ny * orthographicSize, 0.0f);
        return Ray{t.position() + rotation * offset, glm::normalize(rotation * glm::vec3(0, 0, 1))};
    }
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // With z at 1, x and y are offsets on a plane one unit ahead: at 60 degrees the top edge has y
    // = tan(30°), about 0.577.
    const glm::vec3 local(nx * tanHalf * aspect, ny * tanHalf, 1.0f);
    return Ray{t.position(), glm::normalize(rotation * local)};
}

} // namespace engine
