// The user-interface hit test and the pointer that drives it.
//
// RaycastAll(position) lists every graphic under a screen position, topmost
// first: graphics with raycastTarget on enabled components of active
// objects on the "UI" layer (5) whose world rectangle holds the point,
// skipping subtrees under a CanvasGroup that does not block raycasts.
// Higher canvas sorting orders come first; within one order, what is drawn
// later (later in the depth-first hierarchy order) is on top.
//
// The pointer: PointerDown, PointerMove and PointerUp simulate one finger
// (or the primary mouse button) and keep Input's button state and position
// current. Down goes to the nearest IPointerHandler from the topmost hit
// upwards; moving past the drag threshold starts a drag on the nearest
// handler that takes drags; up ends the drag or, without one, clicks the
// pressed handler when the pointer is still over it. Enter and exit follow
// the pointer.
//
// UITest helpers find a control by its object's name (active objects only,
// first in creation order) and press, type or drag it through the same
// path, so hidden, covered or non-interactable controls behave as they
// would for a player. Main thread only.
#pragma once

#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/engine/ui/UIElements.h"

namespace engine::ui {

inline constexpr int kUILayer = 5;

struct RaycastResult {
    Graphic* graphic = nullptr;
    GameObject* gameObject = nullptr;
    int sortingOrder = 0;
};

class EventSystem {
public:
    // Pixels the pointer must travel from its press before a drag starts.
    static constexpr float kDragThreshold = 10.0f;

    static std::vector<RaycastResult> RaycastAll(glm::vec2 screenPosition);
    // Whether any hit lies on the "UI" layer.
    static bool IsPointerOverUI(glm::vec2 screenPosition);

    static void PointerDown(glm::vec2 position);
    static void PointerMove(glm::vec2 position);
    static void PointerUp(glm::vec2 position);
    // Forgets the pointer's press, drag and hover (tests).
    static void Reset();
};

// Test helpers over the hit test.
class UITest {
public:
    // The first active object of that name, or null.
    static GameObject* Find(std::string_view name);
    template <class T>
    static T* FindControl(std::string_view name)
    {
        GameObject* object = Find(name);
        return object == nullptr ? nullptr : object->GetComponent<T>();
    }
    // The centre of the object's world rectangle (its position without one).
    static glm::vec2 CenterOf(GameObject& object);
    // Down and up at the centre of the named object. True when the object
    // exists and was the topmost hit (so the press reached it).
    static bool Press(std::string_view name);
    // Presses the named input field and types into it. True when the field
    // took the focus.
    static bool Type(std::string_view name, const std::string& utf8);
    // Down at the object's centre, moves by `delta` in `steps` steps, up.
    static bool Drag(std::string_view name, glm::vec2 delta, int steps = 4);
};

} // namespace engine::ui
