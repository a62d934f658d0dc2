/*
 * Shows a tooltip once showDelay has passed since the pointer entered: PointerEntered arms it,
 * Update shows it when the time is up, and Show and Hide disarm it.
 */
#include "platform/engine/ui/Tooltip.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace engine::ui {

void HoverTooltip::PointerEntered()
{
    // Entering again while armed keeps the first start time instead of restarting the delay.
    if (_armed || _shown) {
        return;
    }
    _armed = true;
    _armedAt = Time::realtimeSinceStartup();
}

void HoverTooltip::Show()
{
    _armed = false;
    if (!_shown) {
        // The event runs while _shown is still false.
        OnBeforeShow.Invoke();
        _shown = true;
    }
}

void HoverTooltip::Hide()
{
    _armed = false;
    if (_shown) {
        OnBeforeHide.Invoke();
        _shown = false;
    }
}

void HoverTooltip::Update()
{
    if (_armed && !_shown && Time::realtimeSinceStartup() - _armedAt >= showDelay) {
        _armed = false;
        OnBeforeShow.Invoke();
        _shown = true;
    }
}

void TooltipController::HideTooltip()
{
    ++_hides;
    for (HoverTooltip* tooltip : Object::FindObjectsOfType<HoverTooltip>()) {
        tooltip->Hide();
    }
}

} // namespace engine::ui
