/*
 * Turns pointer events on a touch area into calls on a bound joystick. Bind comes first, as it
 * collects the canvas group, image and rest position that the other methods use. OnPointerDown
 * records in _res whether the press hit the stick, and OnPointerUp uses that to choose between two
 * sets of design switches. ShowJoystick and HideJoystick share _fadeCoroutine, so one fade at a
 * time drives the alpha.
 */
#include "battle/ui/JoystickZone.h"

#include "app/GameManager.h"
#include "framework/CoroutineExtensions.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Joystick.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/LiveGameGroup.h"

#include <algorithm>
#include <cmath>

namespace Valdrenn {

void JoystickZone::Bind(engine::ui::Joystick* joystick)
{
    Joystick = engine::Ref<engine::ui::Joystick>(joystick);
    // Set up before the joystick check, so the zone's raycast state is right even when a null
    // joystick is bound.
    _image = engine::Ref<engine::ui::Image>(gameObject()->GetComponent<engine::ui::Image>());
    // A disabled zone lets presses through to the joystick itself.
    if (_image) _image->raycastTarget = IsEnabled;
    if (!Joystick) return;
    engine::GameObject* stick = Joystick->gameObject();
    auto* group = stick->GetComponent<engine::ui::CanvasGroup>();
    if (group == nullptr) group = stick->AddComponent<engine::ui::CanvasGroup>();
    _canvasGroup = engine::Ref<engine::ui::CanvasGroup>(group);
    // Taken from where the stick is now, so bind while it stands at its home position.
    _restLocalPosition = stick->transform()->localPosition();
}

void JoystickZone::OnPointerDown(const engine::ui::PointerEventData& data)
{
    if (!IsEnabled || !Joystick) return;
    const GameManagerData::GameGroup& game = LiveGameGroup();
    bool recenter = game.JoystickAllowRecenter;
    if (game.JoystickRaycastCheck) {
        _res = false;
        // Looks through every hit under the finger, not just the first, since other objects may
        // lie above the stick.
        for (const engine::ui::RaycastResult& hit : engine::ui::EventSystem::RaycastAll(data.position)) {
            if (hit.gameObject == Joystick->gameObject()) {
                _res = true;
                break;
            }
        }
        if (_res) recenter = game.JoystickAllowRecenterRaycast;
    }
    if (recenter) {
        // With an offset of (0, 20), a press at (300, 200) puts the stick at (300, 220). This
        // happens before Press, which therefore finds the stick already in place.
        const glm::vec2 at = data.position + game.JoystickAnchorPositionOffset;
        Joystick->transform()->SetPosition(glm::vec3(at, 0.0f));
    }
    ShowJoystick();
    Joystick->Press(data.position);
}

void JoystickZone::OnDrag(const engine::ui::PointerEventData& data)
{
    if (Joystick) Joystick->MoveTo(data.position);
}

void JoystickZone::OnPointerUp(const engine::ui::PointerEventData& data)
{
    (void)data;
    if (!IsEnabled || !Joystick) return;
    Joystick->Release();
    const GameManagerData::GameGroup& game = LiveGameGroup();
    const bool fade = _res ? game.JoystickResetOnPointerUpFadeRaycast : game.JoystickResetOnPointerUpFade;
    const bool reset = _res ? game.JoystickResetOnPointerUpRaycast : game.JoystickResetOnPointerUp;
    // Fade wins when both switches are on, and it leaves the stick where it was; with neither on,
    // the stick stays visible and in place.
    if (fade) {
        HideJoystick();
    } else if (reset) {
        ReturnToRest();
    }
}

void JoystickZone::ReturnToRest()
{
    if (!Joystick) return;
    Joystick->transform()->SetLocalPosition(_restLocalPosition);
    if (auto* rect = Joystick->gameObject()->GetComponent<engine::ui::RectTransform>()) {
        // Written after the local position, so the design data's anchor has the last word when
        // there is a rect.
        rect->anchoredPosition = LiveGameGroup().JoystickAnchorPosition;
    }
}

void JoystickZone::ShowJoystick()
{
    if (!_canvasGroup) return;
    // A fade still running would overwrite the full alpha set below.
    if (GameManager* game = GameManager::Instance()) game->StopCoroutine(_fadeCoroutine);
    _fadeCoroutine = {};
    _canvasGroup->SetAlpha(1.0f);
}

// Starts from the current alpha, so a fade begun halfway through another does not jump. Without a
// GameManager there is nothing to run it and the alpha stays unchanged.
void JoystickZone::HideJoystick()
{
    if (!_canvasGroup) return;
    GameManager* game = GameManager::Instance();
    if (game == nullptr) return;
    game->StopCoroutine(_fadeCoroutine);
    const GameManagerData::GameGroup& data = LiveGameGroup();
    // Negative or non-finite design values read as 0 (an immediate fade).
    const float duration = std::isfinite(data.JoystickFadeDuration) ? std::max(data.JoystickFadeDuration, 0.0f) : 0.0f;
    _fadeCoroutine = game->StartCoroutine(VelkoCore::CoroutineExtensions::Fade(
        _canvasGroup.get(), _canvasGroup->alpha(), data.JoystickFadeAlphaTarget, duration));
}

void JoystickZone::SetJoystickAlpha(float alpha)
{
    if (_canvasGroup) _canvasGroup->SetAlpha(alpha);
}

// Keeps the image's raycast flag and IsEnabled in step; disabling does not release a held press by
// itself.
void JoystickZone::EnableJoystick(bool enable)
{
    if (_image) _image->raycastTarget = enable;
    IsEnabled = enable;
}

void JoystickZone::ResetJoystick()
{
    OnPointerUp(engine::ui::PointerEventData{});
    // Needed for a disabled zone, where OnPointerUp returns before its own Release.
    if (Joystick) Joystick->Release();
}

}  // namespace Valdrenn
