// The virtual joystick control as data: pressing it raises OnPress,
// dragging moves the handle within the control's radius and sets the value
// (each axis -1..1), releasing raises OnRelease and centres it again.
// Main thread only.
#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/ui/PointerEvents.h"

namespace engine::ui {

class Joystick final : public CopyableComponent<Joystick>, public IPointerHandler {
public:
    // Handle travel in pixels from the centre.
    float handleRange = 100.0f;
    // Values shorter than this read as zero.
    float deadZone = 0.0f;
    Event<> OnPress;
    Event<> OnRelease;

    glm::vec2 value() const { return _value; }
    glm::vec2 handlePosition() const { return _handle; }
    bool isPressed() const { return _pressed; }

    void Press(glm::vec2 screenPosition);
    // Moves the handle to the pointer (relative to the press point).
    void MoveTo(glm::vec2 screenPosition);
    void Release();

    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const PointerEventData& data) override { Press(data.position); }
    void OnDrag(const PointerEventData& data) override { MoveTo(data.position); }
    void OnPointerUp(const PointerEventData&) override { Release(); }

private:
    glm::vec2 _origin{0.0f};
    glm::vec2 _value{0.0f};
    glm::vec2 _handle{0.0f};
    bool _pressed = false;
};

} // namespace engine::ui
