/*
 * Turns simulated pointer input into hit tests and handler calls, with one pointer state shared by
 * the static methods. A hit test filters and sorts the graphics under a point; the search for a
 * handler then starts at the topmost one and climbs through its parents. The component remembered
 * by PointerDown is the one PointerUp may click. The test helpers go through these same calls, so
 * a covering control affects them too.
 */
#include "platform/engine/ui/EventSystem.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/engine/Scene.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Screen.h"

namespace engine::ui {

namespace {

// Depth-first draw position: the scene, the root's index, then each
// sibling index down to the object.
std::vector<int> DrawPath(const GameObject& object)
{
    // Collected from the object up to its root, then reversed so that comparison starts at the
    // scene. An object with sibling index 2 under the root at index 1 of scene handle 3 gives {3,
    // 1, 2}.
    std::vector<int> path;
    const Transform* at = object.transform();
    while (at->parent() != nullptr) {
        path.push_back(at->GetSiblingIndex());
        at = at->parent();
    }
    const Scene scene = at->gameObject()->scene();
    const std::vector<GameObject*> roots = scene.GetRootGameObjects();
    const auto it = std::find(roots.begin(), roots.end(), at->gameObject());
    path.push_back(static_cast<int>(it - roots.begin()));
    path.push_back(static_cast<int>(scene.handle()));
    std::reverse(path.begin(), path.end());
    return path;
}

// False when a CanvasGroup on the way up stops raycasts; `order` gets the
// nearest canvas's sorting order.
bool Reachable(const GameObject& object, int& order)
{
    order = 0;
    bool canvasFound = false;
    for (const Transform* at = object.transform(); at != nullptr; at = at->parent()) {
        const GameObject* node = at->gameObject();
        if (const auto* group = node->GetComponent<CanvasGroup>(); group != nullptr && !group->blocksRaycasts) {
            return false;
        }
        // Only the nearest canvas sets the order, but the climb goes on because a CanvasGroup
        // further up can still block the hit.
        if (!canvasFound) {
            if (const auto* canvas = node->GetComponent<Canvas>()) {
                order = canvas->sortingOrder;
                canvasFound = true;
            }
        }
    }
    return true;
}

// Finds the closest active and enabled handler from the object upwards; with forDrag it must also
// take drags. Interactability is not asked here, so a non-interactable control still takes the
// press instead of a parent.
IPointerHandler* HandlerFrom(GameObject* object, bool forDrag, Component** owner)
{
    for (Transform* at = object == nullptr ? nullptr : object->transform(); at != nullptr; at = at->parent()) {
        for (const auto& component : at->gameObject()->components()) {
            auto* handler = dynamic_cast<IPointerHandler*>(component.get());
            if (handler == nullptr || !component->isActiveAndEnabled()) {
                continue;
            }
            if (forDrag && !handler->HandlesDrag()) {
                continue;
            }
            *owner = component.get();
            return handler;
        }
    }
    *owner = nullptr;
    return nullptr;
}

struct PointerState {
    bool down = false;
    bool dragging = false;
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f};
    Ref<Component> pressed;
    Ref<Component> drag;
    Ref<Component> hovered;
};
PointerState& Pointer()
{
    static PointerState state;
    return state;
}

IPointerHandler* AsHandler(const Ref<Component>& ref) { return dynamic_cast<IPointerHandler*>(ref.get()); }

GameObject* TopmostObject(glm::vec2 position)
{
    const auto hits = EventSystem::RaycastAll(position);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

// Whether the topmost hit at `at` is `object` or lies inside it.
bool Reaches(glm::vec2 at, GameObject& object)
{
    GameObject* top = TopmostObject(at);
    return top != nullptr && top->transform()->IsChildOf(object.transform());
}

void UpdateHover(glm::vec2 position, const PointerEventData& data)
{
    Component* owner = nullptr;
    HandlerFrom(TopmostObject(position), false, &owner);
    PointerState& p = Pointer();
    // Compares handler owners, not graphics, so moving between two graphics of one button sends
    // neither exit nor enter.
    if (p.hovered.get() == owner) {
        return;
    }
    if (IPointerHandler* old = AsHandler(p.hovered)) {
        old->OnPointerExit(data);
    }
    p.hovered = Ref<Component>(owner);
    if (IPointerHandler* now = AsHandler(p.hovered)) {
        now->OnPointerEnter(data);
    }
}

} // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(glm::vec2 screenPosition)
{
    struct Hit {
        RaycastResult result;
        std::vector<int> path;
    };
    std::vector<Hit> hits;
    for (Graphic* graphic : Object::FindObjectsOfType<Graphic>()) {
        GameObject* object = graphic->gameObject();
        if (!graphic->raycastTarget || !graphic->enabled() || object->layer() != kUILayer) {
            continue;
        }
        const auto* rect = object->GetComponent<RectTransform>();
        if (rect == nullptr || !rect->WorldRect().Contains(screenPosition)) {
            continue;
        }
        int order = 0;
        if (!Reachable(*object, order)) {
            continue;
        }
        hits.push_back(Hit{RaycastResult{graphic, object, order}, DrawPath(*object)});
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.result.sortingOrder != b.result.sortingOrder) {
            return a.result.sortingOrder > b.result.sortingOrder;
        }
        // Vectors compare element by element and a longer one beats its own prefix, so {3, 1, 2}
        // lies above {3, 1, 0} and above its parent {3, 1}. Graphics on one object tie, and the
        // stable sort keeps them in the order found.
        return a.path > b.path;
    });
    std::vector<RaycastResult> out;
    out.reserve(hits.size());
    for (Hit& hit : hits) {
        out.push_back(hit.result);
    }
    return out;
}

bool EventSystem::IsPointerOverUI(glm::vec2 screenPosition)
{
    const auto hits = RaycastAll(screenPosition);
    return std::any_of(hits.begin(), hits.end(), [](const RaycastResult& r) { return r.gameObject->layer() == kUILayer; });
}

void EventSystem::PointerDown(glm::vec2 position)
{
    PointerState& p = Pointer();
    // Carried across the reset below. Without it the control left behind would miss its
    // OnPointerExit, and one still under the pointer would get a second OnPointerEnter.
    const Ref<Component> hovered = p.hovered;
    p = PointerState{};
    p.hovered = hovered;  // the pointer stays over what it was over
    p.down = true;
    p.position = p.pressPosition = position;
    Input::SetMousePosition(position);
    Input::SetMouseButton(0, true);
    PointerEventData data{position, {0, 0}, position, false};
    UpdateHover(position, data);
    Component* owner = nullptr;
    IPointerHandler* handler = HandlerFrom(TopmostObject(position), false, &owner);
    p.pressed = Ref<Component>(owner);
    if (handler != nullptr) {
        handler->OnPointerDown(data);
    }
}

void EventSystem::PointerMove(glm::vec2 position)
{
    PointerState& p = Pointer();
    // Built before p.position is overwritten, since the delta needs the previous position.
    PointerEventData data{position, position - p.position, p.pressPosition, p.dragging};
    p.position = position;
    Input::SetMousePosition(position);
    UpdateHover(position, data);
    if (!p.down) {
        return;
    }
    // Measured from the press, not from the last move, and the threshold itself counts: a press at
    // (100, 100) moved to (106, 108) has gone exactly 10 and starts a drag.
    if (!p.dragging && glm::length(position - p.pressPosition) >= kDragThreshold) {
        Component* owner = nullptr;
        GameObject* from = p.pressed ? p.pressed->gameObject() : TopmostObject(p.pressPosition);
        IPointerHandler* handler = HandlerFrom(from, true, &owner);
        // Set even when no handler takes the drag, so a long move still keeps PointerUp from
        // sending a click.
        p.dragging = true;
        data.dragging = true;
        p.drag = Ref<Component>(owner);
        if (handler != nullptr) {
            handler->OnBeginDrag(data);
        }
    }
    if (p.dragging) {
        if (IPointerHandler* handler = AsHandler(p.drag)) {
            handler->OnDrag(data);
        }
    }
}

void EventSystem::PointerUp(glm::vec2 position)
{
    PointerState& p = Pointer();
    // A release at a new place first counts as a move, so down at (0, 0) and up at (30, 0) is a
    // drag, not a click. The event data is built afterwards because the move may set p.dragging.
    if (p.position != position) {
        PointerMove(position);
    }
    PointerEventData data{position, {0, 0}, p.pressPosition, p.dragging};
    Input::SetMouseButton(0, false);
    if (!p.down) {
        return;
    }
    p.down = false;
    if (IPointerHandler* pressed = AsHandler(p.pressed)) {
        pressed->OnPointerUp(data);
    }
    if (p.dragging) {
        if (IPointerHandler* handler = AsHandler(p.drag)) {
            handler->OnEndDrag(data);
        }
    } else if (p.pressed) {
        // Hit again after OnPointerUp, which may have changed what lies under the pointer. The
        // click needs the same owner component, not the same graphic.
        Component* owner = nullptr;
        HandlerFrom(TopmostObject(position), false, &owner);
        if (owner == p.pressed.get()) {
            if (IPointerHandler* pressed = AsHandler(p.pressed)) {
                pressed->OnPointerClick(data);
            }
        }
    }
    p.dragging = false;
    p.pressed = nullptr;
    p.drag = nullptr;
}

void EventSystem::Reset()
{
    // Drops the hover without sending OnPointerExit.
    Pointer() = PointerState{};
    Input::SetMouseButton(0, false);
}

// ---- test helpers ----

GameObject* UITest::Find(std::string_view name)
{
    return GameObject::Find(name);
}

glm::vec2 UITest::CenterOf(GameObject& object)
{
    if (const auto* rect = object.GetComponent<RectTransform>()) {
        const Rect area = rect->WorldRect();
        return {area.x + area.width / 2.0f, area.y + area.height / 2.0f};
    }
    const glm::vec3 position = object.transform()->position();
    return {position.x, position.y};
}

bool UITest::Press(std::string_view name)
{
    GameObject* object = Find(name);
    if (object == nullptr) {
        return false;
    }
    const glm::vec2 at = CenterOf(*object);
    // Tested before the events, since a handler may hide or move the object. The press is sent
    // either way, so a covering control can receive it when this is false.
    const bool reached = Reaches(at, *object);
    EventSystem::PointerDown(at);
    EventSystem::PointerUp(at);
    return reached;
}

bool UITest::Type(std::string_view name, const std::string& utf8)
{
    Press(name);
    auto* field = FindControl<InputField>(name);
    // The focus, not the result of Press, decides; true says nothing about how many characters
    // were inserted.
    if (field == nullptr || !field->isFocused()) {
        return false;
    }
    field->TypeText(utf8);
    return true;
}

bool UITest::Drag(std::string_view name, glm::vec2 delta, int steps)
{
    GameObject* object = Find(name);
    if (object == nullptr || steps < 1) {
        return false;
    }
    const glm::vec2 at = CenterOf(*object);
    const bool reached = Reaches(at, *object);
    EventSystem::PointerDown(at);
    for (int i = 1; i <= steps; ++i) {
        // Each position is worked out from the start, so the last one equals at + delta and
        // PointerUp adds no move. From (0, 0) with delta (40, 0) and 4 steps, x goes 10, 20, 30,
        // 40.
        EventSystem::PointerMove(at + delta * (static_cast<float>(i) / static_cast<float>(steps)));
    }
    EventSystem::PointerUp(at + delta);
    return reached;
}

} // namespace engine::ui
