// The overlay's placement: the cut-out's layout, the element put beside it,
// the bubble kept on screen, and the listener on the highlighted control.
#include "tutorials/ui/TutorialOverlay.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/UIElements.h"
#include "ui/slots/VelkoItemSlot.h"
#include "ui/slots/VelkoSkillSlot.h"

#include <algorithm>
#include <cmath>

namespace Valdrenn {

using engine::Ref;
namespace ui = engine::ui;

namespace {

// Returns the larger of the two hints, a negative one counting as unset: preferred -1 with minimum
// 40 gives 40. With no LayoutElement, or both hints negative, the child keeps its present size.
float HintedSize(const ui::RectTransform& child, bool width)
{
    if (const ui::LayoutElement* hints = child.GetComponent<ui::LayoutElement>()) {
        const float preferred = width ? hints->preferredWidth : hints->preferredHeight;
        const float minimum = width ? hints->minWidth : hints->minHeight;
        if (preferred >= 0.0f || minimum >= 0.0f) {
            return std::max(preferred, minimum);
        }
    }
    return width ? child.sizeDelta.x : child.sizeDelta.y;
}

// Where a block of `size` goes inside [low, low + available]: 0 start,
// 1 middle, 2 end of the axis as the alignment reads it.
float Aligned(int place, float low, float available, float size)
{
    switch (place) {
    case 0: return low;
    // A block larger than the room overflows both ends evenly: 100 in 300 starts at low + 100,
    // while 400 in 300 starts at low - 50.
    case 1: return low + (available - size) * 0.5f;
    default: return low + available - size;
    }
}

// The layout of one axis on `root`, the other axis's removed at once. An
// added one takes the removed one's alignment and padding (centred when
// there was none): the element stays centred on the cut-out across the axis.
template <class Group, class Other>
Group* UseOnly(engine::GameObject& root)
{
    ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter;
    ui::Padding padding;
    // Alignment and padding are read before DestroyImmediate takes the component away. A Group
    // already on the root keeps its own values, and the copied ones are dropped.
    if (Other* other = root.GetComponent<Other>()) {
        alignment = other->childAlignment;
        padding = other->padding;
        engine::Object::DestroyImmediate(other);
    }
    if (Group* kept = root.GetComponent<Group>()) {
        return kept;
    }
    Group* added = root.AddComponent<Group>();
    added->childAlignment = alignment;
    added->padding = padding;
    return added;
}

}  // namespace

// Sizes and places the direct children of `root`; the vertical group wins when both are there, and
// without one nothing moves. Sizes are settled before positions because the start of the block
// depends on their sum.
void TutorialOverlay::LayoutChildren(ui::RectTransform& root)
{
    const ui::HorizontalOrVerticalLayoutGroup* group = root.GetComponent<ui::VerticalLayoutGroup>();
    const bool vertical = group != nullptr;
    if (group == nullptr) {
        group = root.GetComponent<ui::HorizontalLayoutGroup>();
    }
    if (group == nullptr) {
        return;
    }
    std::vector<ui::RectTransform*> children;
    for (engine::Transform* child : root.transform()->children()) {
        engine::GameObject* object = child->gameObject();
        ui::RectTransform* rect = object->GetComponent<ui::RectTransform>();
        const ui::LayoutElement* hints = object->GetComponent<ui::LayoutElement>();
        if (rect != nullptr && object->activeSelf() && (hints == nullptr || !hints->ignoreLayout)) {
            children.push_back(rect);
        }
    }
    if (group->reverseArrangement) {
        std::reverse(children.begin(), children.end());
    }
    const float spacing = std::isfinite(group->spacing) ? group->spacing : 0.0f;
    // Sizes first: a group that controls them takes the layout hints.
    float total = 0.0f;
    for (ui::RectTransform* child : children) {
        if (group->childControlWidth) child->sizeDelta.x = HintedSize(*child, true);
        if (group->childControlHeight) child->sizeDelta.y = HintedSize(*child, false);
        total += vertical ? child->sizeDelta.y : child->sizeDelta.x;
    }
    // One gap less than there are children: 100 and 200 with a spacing of 20 give 320. With none,
    // the unsigned size() - 1 would wrap to a huge number.
    if (!children.empty()) total += spacing * static_cast<float>(children.size() - 1);

    // The root's rectangle in its own space, less its padding.
    const glm::vec2 size = root.sizeDelta;
    const float left = -root.pivot.x * size.x + static_cast<float>(group->padding.left);
    const float top = (1.0f - root.pivot.y) * size.y - static_cast<float>(group->padding.top);
    const float width = size.x - static_cast<float>(group->padding.left + group->padding.right);
    const float height = size.y - static_cast<float>(group->padding.top + group->padding.bottom);
    const int alignment = static_cast<int>(group->childAlignment);
    // The cast relies on anchors numbered row by row, three to a row: value 4 gives row 1 and
    // column 1, the centre.
    const int row = alignment / 3;     // upper, middle, lower
    const int column = alignment % 3;  // left, centre, right

    // Vertical: from the top down; horizontal: from the left.
    float cursor = vertical ? Aligned(row, 0.0f, height, total) : Aligned(column, 0.0f, width, total);
    // The cursor is the distance from the top or left edge and may start below zero: a centred
    // column of 100 and 200 with spacing 20 in a height of 100 starts at (100 - 320) / 2 = -110.
    for (ui::RectTransform* child : children) {
        const glm::vec2 own = child->sizeDelta;
        glm::vec2 centre;
        if (vertical) {
            centre.y = top - cursor - own.y * 0.5f;
            centre.x = Aligned(column, left, width, own.x) + own.x * 0.5f;
            cursor += own.y + spacing;
        } else {
            centre.x = left + cursor + own.x * 0.5f;
            centre.y = top - Aligned(row, 0.0f, height, own.y) - own.y * 0.5f;
            cursor += own.x + spacing;
        }
        // Turns the centre into the place of the child's own pivot: a pivot of (0, 1) on a 600 by
        // 200 child shifts by (-300, 100), to its top left corner.
        const glm::vec2 pivotShift = (child->pivot - glm::vec2(0.5f)) * own;
        const float depth = child->transform()->localPosition().z;
        if (std::isfinite(centre.x) && std::isfinite(centre.y)) {
            child->transform()->SetLocalPosition({centre.x + pivotShift.x, centre.y + pivotShift.y, depth});
        }
    }
}

void TutorialOverlay::RunLayout()
{
    if (ui::RectTransform* root = LayoutRoot.get()) {
        LayoutChildren(*root);
    }
}

// Puts `element` beside the cut-out by letting the layout measure the distance: the cut-out is
// laid out alone, then with the element, and the element is moved back by as much as the cut-out
// was pushed. For Bottom, with heights 100 and 200, spacing 20 and a centred root, the cut-out
// goes from y 0 to 110 and the element to -60; the shift of -110 leaves it at -170, its top 20
// below the cut-out's edge at -50.
engine::Routine TutorialOverlay::AnchorToUnmask(ui::RectTransform* element, TutorialAnchorPosition side,
                                                std::int32_t spacing)
{
    Ref<TutorialOverlay> self(this);
    Ref<ui::RectTransform> item(element);
    if (!item || !LayoutRoot || !UnmaskTransform) {
        co_return;
    }
    // The overlay, the element or the cut-out may be destroyed while the routine waits, so this is
    // asked after each yield before anything is touched.
    auto lost = [&self, &item] { return !self || !item || !self->LayoutRoot || !self->UnmaskTransform; };

    // 1: on the cut-out, with the layout of the side's axis.
    engine::Transform* moved = item->transform();
    moved->SetPosition(UnmaskTransform->transform()->position());
    moved->SetLocalPosition({moved->localPosition().x, moved->localPosition().y, 0.0f});
    moved->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    engine::GameObject& root = *LayoutRoot->gameObject();
    const bool vertical = side == TutorialAnchorPosition::Top || side == TutorialAnchorPosition::Bottom;
    ui::HorizontalOrVerticalLayoutGroup* group = nullptr;
    if (vertical) {
        group = UseOnly<ui::VerticalLayoutGroup, ui::HorizontalLayoutGroup>(root);
    } else {
        group = UseOnly<ui::HorizontalLayoutGroup, ui::VerticalLayoutGroup>(root);
    }
    group->childControlWidth = true;
    group->childControlHeight = true;
    group->childForceExpandWidth = false;
    group->childForceExpandHeight = false;
    group->spacing = static_cast<float>(spacing);
    // The element joins as the last sibling, which would put it below or to the right; reversing
    // the order puts it above for Top and on the left for Left.
    group->reverseArrangement = vertical ? side == TutorialAnchorPosition::Top : side == TutorialAnchorPosition::Left;
    co_yield engine::WaitForEndOfFrame{};
    if (lost()) co_return;
    self->RunLayout();

    // 2: the element joins the layout after the cut-out.
    const glm::vec3 before = self->UnmaskTransform->transform()->position();
    engine::Transform* layoutRoot = self->LayoutRoot->transform();
    layoutRoot->SetParent(self->transform(), true);
    layoutRoot->SetAsFirstSibling();
    item->transform()->SetParent(layoutRoot, true);
    item->transform()->SetAsLastSibling();
    co_yield engine::WaitForEndOfFrame{};
    if (lost()) co_return;
    self->RunLayout();

    // 3: back under the overlay where the layout put it, shifted so that
    // the cut-out's place counts (the cut-out stays over the target).
    const glm::vec3 after = self->UnmaskTransform->transform()->position();
    item->transform()->SetParent(self->transform(), true);
    item->transform()->Translate(before - after);
    item->transform()->SetAsLastSibling();
    co_yield engine::WaitForEndOfFrame{};
    if (lost()) co_return;
    self->RunLayout();
}

// Clamps the rectangle into the canvas above `target`, in offsets from the canvas's top left
// corner with y negative downwards. On a 1920 by 1080 canvas, a 600 by 200 rectangle at (100, -50)
// moves to (300, -100). The half-size margins hold for a pivot at the rectangle's centre.
void TutorialOverlay::KeepOnScreen(engine::GameObject* target, ui::RectTransform* rect)
{
    if (target == nullptr || rect == nullptr) {
        return;
    }
    const ui::Canvas* canvas = target->GetComponentInParent<ui::Canvas>(true);
    const ui::RectTransform* canvasRect = canvas != nullptr ? canvas->GetComponent<ui::RectTransform>() : nullptr;
    if (canvasRect == nullptr) {
        return;
    }
    const engine::Transform* space = canvas->transform();
    const glm::vec2 canvasSize = canvasRect->sizeDelta;
    const glm::vec2 corner{-canvasRect->pivot.x * canvasSize.x, (1.0f - canvasRect->pivot.y) * canvasSize.y};
    const glm::vec3 local = space->InverseTransformPoint(rect->transform()->position());
    const glm::vec2 size = rect->sizeDelta;
    float x = local.x - corner.x;
    float y = local.y - corner.y;
    // The outer call wins when the rectangle is larger than the canvas: a width of 2000 on 1920
    // gives x = 920, flush with the right edge, and too great a height ends flush with the bottom.
    x = std::min(std::max(x, size.x / 2.0f), canvasSize.x - size.x / 2.0f);
    y = std::max(std::min(y, -size.y / 2.0f), size.y / 2.0f - canvasSize.y);
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return;
    }
    // With both anchors at the top left corner, the anchored position is the same offset the
    // clamping used; the world position is then set from it too, with the depth kept.
    rect->anchorMin = rect->anchorMax = {0.0f, 1.0f};
    rect->anchoredPosition = {x, y};
    rect->transform()->SetPosition(space->TransformPoint({corner.x + x, corner.y + y, local.z}));
}

// Starts listening for a use of the active target. With no target, or one of none of the kinds
// below, the step counts as used at once, since no event could ever set the flag.
void TutorialOverlay::Register()
{
    _hasInteracted = false;
    engine::GameObject* target = _activeTarget.get();
    if (target == nullptr) {
        _hasInteracted = true;
        return;
    }
    // The handler holds a Ref and not `this`, so an event that comes after the overlay is gone
    // finds nothing to set.
    const Ref<TutorialOverlay> self(this);
    auto used = [self] {
        if (TutorialOverlay* overlay = self.get()) overlay->_hasInteracted = true;
    };
    // The first kind the target is, in this order; the control's own
    // handlers keep running beside this one.
    if (auto* button = target->GetComponent<ui::Button>()) {
        _listener = button->onClick.Subscribe(used);
    } else if (auto* toggle = target->GetComponent<ui::Toggle>()) {
        _listener = toggle->onValueChanged.Subscribe([used](bool) { used(); });
    } else if (auto* dropdown = target->GetComponent<ui::Dropdown>()) {
        _listener = dropdown->onValueChanged.Subscribe([used](int) { used(); });
    } else if (auto* input = target->GetComponent<ui::InputField>()) {
        _listener = input->onValueChanged.Subscribe([used](const std::string&) { used(); });
    } else if (auto* slider = target->GetComponent<ui::Slider>()) {
        _listener = slider->onValueChanged.Subscribe([used](float) { used(); });
    } else if (auto* skill = target->GetComponent<VelkoSkillSlot>()) {
        _listener = skill->OnClick().Subscribe([used](VelkoSkillSlot*) { used(); });
    } else if (auto* item = target->GetComponent<VelkoItemSlot>()) {
        _listener = item->OnClick().Subscribe([used](VelkoItemSlot*) { used(); });
    } else if (auto* equip = target->GetComponent<VelkoEquipSlot>()) {
        _listener = equip->OnClick().Subscribe([used](VelkoEquipSlot*) { used(); });
    } else {
        _hasInteracted = true;
    }
}

// Clears the flag along with the subscription, so _hasInteracted has to be read before this call.
void TutorialOverlay::Unregister()
{
    _listener.reset();
    _hasInteracted = false;
}

}  // namespace Valdrenn
