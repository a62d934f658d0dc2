// Hover tooltips as data.
//  - HoverTooltip: added to a widget at run time; a left and a right
//    rich-text column, a style name, and a show delay in seconds of real
//    time. The pointer entering the widget arms it; once the delay has
//    passed (checked every frame) OnBeforeShow runs and the tooltip shows;
//    leaving (or Hide) runs OnBeforeHide and hides it.
//  - TooltipController: the scene's one controller; HideTooltip hides
//    every shown tooltip.
// Main thread only.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/ui/PointerEvents.h"

namespace engine::ui {

class HoverTooltip final : public CopyableComponent<HoverTooltip>, public IPointerHandler {
public:
    std::string leftText;
    std::string rightText;
    std::string style;
    float showDelay = 0.5f;
    Event<> OnBeforeShow;
    Event<> OnBeforeHide;

    bool isShown() const { return _shown; }
    bool isArmed() const { return _armed; }
    // Arms the tooltip (the pointer is over the widget).
    void PointerEntered();
    // Shows the tooltip at once, without the hover delay (a press-and-hold).
    void Show();
    void Hide();

    void OnPointerEnter(const PointerEventData&) override { PointerEntered(); }
    void OnPointerExit(const PointerEventData&) override { Hide(); }
    void Update() override;
    void OnDisable() override { Hide(); }

private:
    bool _armed = false;
    bool _shown = false;
    float _armedAt = 0.0f;
};

class TooltipController final : public CopyableComponent<TooltipController> {
public:
    // Hides every shown tooltip; counts the calls.
    void HideTooltip();
    int hideCount() const { return _hides; }

private:
    int _hides = 0;
};

} // namespace engine::ui
