/*
 * Computes the values that elements derive or restrict: a blended colour, a world rectangle and
 * amounts held to 0..1.
 */
#include "platform/engine/ui/UIElements.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace engine::ui {

Color Color::Lerp(const Color& a, const Color& b, float t)
{
    // t is not clamped, so it can extrapolate: from 0.2 to 0.6, t = 2 gives 1.0.
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

RectTransform* Graphic::rectTransform()
{
    if (auto* rect = GetComponent<RectTransform>()) {
        return rect;
    }
    return gameObject()->AddComponent<RectTransform>();
}

Rect RectTransform::WorldRect() const
{
    const glm::vec3 scale = transform()->lossyScale();
    const glm::vec3 position = transform()->position();
    // Size 100 at scale 2, pivot 0.5 and position 300 gives width 200 and x 200; rotation plays no
    // part.
    const float w = sizeDelta.x * scale.x;
    const float h = sizeDelta.y * scale.y;
    return Rect{position.x - w * pivot.x, position.y - h * pivot.y, w, h};
}

void Image::SetFillAmount(float value) { _fillAmount = std::clamp(value, 0.0f, 1.0f); }

void CanvasGroup::SetAlpha(float value) { _alpha = std::clamp(value, 0.0f, 1.0f); }

} // namespace engine::ui
