// JoystickZone: the touch area of the movement joystick. A press inside it
// may re-centre the joystick under the finger, shows it and hands the press
// on; drags move the joystick's handle; a release hands the release on and
// returns or fades the joystick, per the design data's joystick switches
// (one set for presses that landed on the joystick itself, one for the rest).
// Disabled, it ignores presses. Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/PointerEvents.h"

#include <glm/vec3.hpp>

namespace engine::ui {
class CanvasGroup;
class Image;
class Joystick;
}  // namespace engine::ui

namespace Valdrenn {

class JoystickZone final : public engine::CopyableComponent<JoystickZone>, public engine::ui::IPointerHandler {
public:
    engine::Ref<engine::ui::Joystick> Joystick;
    bool IsEnabled = false;

    // Serves `joystick`: takes its control group (adding one when it has
    // none), its rest position and the zone's own image.
    void Bind(engine::ui::Joystick* joystick);
    void OnPointerDown(const engine::ui::PointerEventData& data) override;
    void OnPointerUp(const engine::ui::PointerEventData& data) override;
    bool HandlesDrag() const override { return true; }
    void OnDrag(const engine::ui::PointerEventData& data) override;

    void ShowJoystick();
    void HideJoystick();
    void SetJoystickAlpha(float alpha);
    void EnableJoystick(bool enable);
    // A release through OnPointerUp, then the joystick lets go of its pointer.
    void ResetJoystick();
    // Back to the rest position (the joystick's place when the zone woke,
    // anchored at the design data's JoystickAnchorPosition).
    void ReturnToRest();
    engine::ui::CanvasGroup* JoystickCanvasGroup() const { return _canvasGroup.get(); }
    // The last press landed on the joystick's own object.
    bool PressHitJoystick() const { return _res; }

private:
    bool _res = false;
    engine::Ref<engine::ui::CanvasGroup> _canvasGroup;
    engine::Coroutine _fadeCoroutine;
    engine::Ref<engine::ui::Image> _image;
    glm::vec3 _restLocalPosition{0.0f};
};

}  // namespace Valdrenn
