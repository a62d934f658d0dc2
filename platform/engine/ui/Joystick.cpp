/*
 * Turns pointer positions into a direction value: Press fixes the origin, MoveTo measures from it,
 * and Release centres the stick again.
 */
#include "platform/engine/ui/Joystick.h"

#include <glm/geometric.hpp>

namespace engine::ui {

void Joystick::Press(glm::vec2 screenPosition)
{
    _pressed = true;
    _origin = screenPosition;
    _value = _handle = glm::vec2(0.0f);
    OnPress.Invoke();
}

void Joystick::MoveTo(glm::vec2 screenPosition)
{
    if (!_pressed || handleRange <= 0.0f) {
        return;
    }
    glm::vec2 offset = (screenPosition - _origin) / handleRange;
    const float length = glm::length(offset);
    if (length > 1.0f) {
        offset /= length;
    }
    // With handleRange 100 and deadZone 0.2, a drag of 10 pixels moves the handle but the value
    // stays zero.
    _value = length < deadZone ? glm::vec2(0.0f) : offset;
    _handle = offset * handleRange;
}

void Joystick::Release()
{
    if (!_pressed) {
        return;
    }
    _pressed = false;
    _value = _handle = glm::vec2(0.0f);
    OnRelease.Invoke();
}

} // namespace engine::ui
