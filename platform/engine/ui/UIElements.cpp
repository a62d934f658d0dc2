#include "platform/engine/ui/UIElements.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace engine::ui {

Color Color::Lerp(const Color& a, const Color& b, float t)
{
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

RectTransform* Graphic::rectTransform()
{
    if (auto* rect = GetComponent<RectTransform>()) {
        return rect;
    }
    return gameObject()->AddComponent<RectTransform>();
}

void Image::SetFillAmount(float value) { _fillAmount = std::clamp(value, 0.0f, 1.0f); }

void CanvasGroup::SetAlpha(float value) { _alpha = std::clamp(value, 0.0f, 1.0f); }

} // namespace engine::ui
