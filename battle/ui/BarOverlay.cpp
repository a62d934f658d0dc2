/*
 * Turns an effect's remaining amount into a fraction of the bar and writes it to the overlay's
 * horizontal anchors. SafeFill does the division and Clamp01 keeps both edges within the bar. The
 * caller owns the running offset, so one bar's overlays are laid out in turn with the same
 * variable.
 */
#include "battle/ui/BarOverlay.h"

#include "combat/effects/AbilityEffect.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/UIElements.h"

#include <algorithm>
#include <cmath>

namespace Valdrenn {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

float SafeFill(float value, float maximum)
{
    if (maximum == 0.0f) return 0.0f;
    const float fill = value / maximum;
    return std::isfinite(fill) ? fill : 0.0f;
}

void UpdateProgressBar(const engine::ui::Image* parent, engine::ui::Image* overlay, float scale, AbilityEffect* effect,
    bool isPositive, bool reversed, float& offset)
{
    if (overlay == nullptr) return;
    if (effect == nullptr) {
        overlay->gameObject()->SetActive(false);
        return;
    }
    const auto* overTime = dynamic_cast<const IDamageOverTimeEffect*>(effect);
    // An effect without the over-time interface counts as 0 left, so its overlay stays active but
    // has no width.
    const float left = overTime != nullptr ? overTime->TotalDamageLeft() : 0.0f;
    // A zero (or broken) scale would put infinities into the anchors: the
    // overlay is empty then.
    const float f = SafeFill(left, scale);
    const float p = parent != nullptr ? parent->fillAmount() : 0.0f;
    float from = 0;
    float to = 0;
    if (!reversed) {
        if (isPositive) {
            from = Clamp01(p + offset);
            to = Clamp01(p + offset + f);
        } else {
            from = Clamp01(p - offset - f);
            to = Clamp01(p - offset);
        }
    } else {
        const float a = isPositive ? p + offset : p - offset;
        const float b = isPositive ? p + offset + f : p - offset - f;
        // With p = 0.8, offset 0 and f = 0.2, a harmful effect spans 0.6 to 0.8 unreversed and 0.2
        // to 0.4 here. For a positive one the mirroring swaps the ends, hence min and max.
        const float A = 1.0f - Clamp01(a);
        const float B = 1.0f - Clamp01(b);
        from = std::min(A, B);
        to = std::max(A, B);
    }
    // Grows by the unclamped share, so overlays pushed past the bar's end collapse there.
    offset += f;
    if (auto* rect = overlay->gameObject()->GetComponent<engine::ui::RectTransform>()) {
        rect->anchorMin.x = from;
        rect->anchorMax.x = to;
        rect->anchoredPosition = {0, 0};
        rect->sizeDelta = {0, 0};
    }
    overlay->gameObject()->SetActive(true);
}

}  // namespace Valdrenn
