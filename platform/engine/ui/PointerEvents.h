// Pointer events of the user-interface hit test (EventSystem.h): what a
// control receives when the pointer goes down, up, clicks, enters, leaves
// or drags over it. A component that wants them derives from
// IPointerHandler and overrides the ones it handles. Main thread only.
#pragma once

#include <glm/vec2.hpp>

namespace engine::ui {

struct PointerEventData {
    // Screen position in pixels (origin lower left).
    glm::vec2 position{0.0f};
    // Movement since the previous pointer event.
    glm::vec2 delta{0.0f};
    glm::vec2 pressPosition{0.0f};
    bool dragging = false;
};

class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    // Down and up on the same handler without a drag in between.
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
    // Whether this handler takes drags (drag events go to the nearest one
    // that does, from the pressed object up).
    virtual bool HandlesDrag() const { return false; }
};

} // namespace engine::ui
