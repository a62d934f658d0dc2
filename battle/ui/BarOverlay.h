// The over-time overlays of a health or shield bar: the part of the bar
// that a poison, bleed or burn will still take away (harmful, left of the
// fill's end) or a healing over time will still give (right of it), as the
// overlay image's horizontal anchors. Shared by the units' bars and the
// battle screen's hero bar. Main thread only.
#pragma once

namespace engine::ui {
class Image;
}

namespace Valdrenn {

class AbilityEffect;

// Lays out `overlay` against `parent` (its fill) for `effect`, whose amount
// still to come is divided by `scale`; `offset` runs on across the overlays
// of one bar. No effect hides the overlay. A scale of 0 (or one that is not
// finite) lays out an empty overlay and leaves the offset as it was.
void UpdateProgressBar(const engine::ui::Image* parent, engine::ui::Image* overlay, float scale, AbilityEffect* effect,
    bool isPositive, bool reversed, float& offset);

// a ÷ b, or 0 when b is 0 or the quotient is not finite (an empty fill).
float SafeFill(float value, float maximum);

}  // namespace Valdrenn
