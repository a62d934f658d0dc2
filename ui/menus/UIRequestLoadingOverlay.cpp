/*
 * Blocks input at once when a request starts and shows the waiting text only if the request
 * outlasts a delay. Each start sets a deadline and launches a routine that waits for it, makes the
 * overlay opaque and then animates the dots; finishing stops that routine and clears the state.
 * State changes are made in plain members first and reach the widgets through Apply, so a missing
 * widget costs only its part of the display.
 */
#include "ui/menus/UIRequestLoadingOverlay.h"

#include "framework/VelkoEngineManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/UIElements.h"

#include <cmath>

namespace Valdrenn {

void UIRequestLoadingOverlay::Awake()
{
    engine::Object::DontDestroyOnLoad(gameObject());
    _canvasGroup = engine::Ref<engine::ui::CanvasGroup>(GetComponent<engine::ui::CanvasGroup>());
    if (engine::Transform* label = transform()->Find("RequestText")) {
        _requestTextLabel = engine::Ref<engine::ui::TextLabel>(label->gameObject()->GetComponent<engine::ui::TextLabel>());
        // A text set before creation wins over the one in the label.
        if (_requestTextLabel && _requestText.empty()) {
            _requestText = _requestTextLabel->text();
        }
    }
    if (engine::Transform* spinner = transform()->Find("LoadingImage")) {
        _loadingImage = engine::Ref<engine::ui::Image>(spinner->gameObject()->GetComponent<engine::ui::Image>());
    }
    _alpha = 0.0f;
    // The base text is kept apart because _requestText is overwritten with the dotted version at
    // each step.
    _text = _requestText;
    Apply();
}

void UIRequestLoadingOverlay::Apply()
{
    if (engine::ui::CanvasGroup* group = _canvasGroup.get()) {
        group->SetAlpha(_alpha);
        group->blocksRaycasts = _blocksRaycasts;
    }
    if (engine::ui::TextLabel* label = _requestTextLabel.get()) {
        label->SetText(_requestText);
    }
    if (engine::ui::Image* spinner = _loadingImage.get()) {
        // The angle is negated, so the spinner turns clockwise as it grows.
        spinner->transform()->SetLocalRotation(engine::QuaternionFromEuler(glm::vec3(0.0f, 0.0f, -_loadingImageAngle)));
    }
}

void UIRequestLoadingOverlay::Update()
{
    if (_alpha > 0.0f) {
        // The remainder keeps the angle below 360 degrees; at 60 degrees per second a full turn
        // takes 6 seconds.
        _loadingImageAngle = std::fmod(_loadingImageAngle + RotationSpeed * engine::Time::deltaTime(), 360.0f);
        Apply();
    }
}

void UIRequestLoadingOverlay::OnStartRequest()
{
    // A start while already blocked changes nothing, so repeated requests do not push the deadline
    // back.
    if (_blocked) {
        return;
    }
    _alpha = 0.0f;
    _blocksRaycasts = true;
    // Set before the routine is started, because its wait compares the clock with this value.
    _targetTime = engine::Time::time() + TimeToWaitBeforeShowingTransition;
    if (!_coroutine.running()) {
        if (VelkoCore::VelkoEngineManager* manager = VelkoCore::VelkoEngineManager::Instance()) {
            _coroutine = manager->StartCoroutine(DelayAndDots(engine::Ref<UIRequestLoadingOverlay>(this)));
        }
    }
    _requestText = _text;
    _blocked = true;
    Apply();
}

void UIRequestLoadingOverlay::OnRequestFinished()
{
    _alpha = 0.0f;
    // Stopping the routine during its delay means a quick request never makes the overlay visible.
    if (_coroutine.running()) {
        engine::Routines::Stop(_coroutine);
    }
    _coroutine = engine::Coroutine();
    _blocksRaycasts = false;
    _blocked = false;
    Apply();
}

engine::Routine UIRequestLoadingOverlay::DelayAndDots(engine::Ref<UIRequestLoadingOverlay> overlay)
{
    // The wait also ends when the overlay is gone, otherwise its condition would read a dead
    // object; the check after it then ends the routine.
    co_yield engine::WaitUntil([overlay] { return !overlay || engine::Time::time() >= overlay->_targetTime; });
    if (!overlay) {
        co_return;
    }
    overlay->_alpha = 1.0f;
    overlay->Apply();
    while (overlay) {
        UIRequestLoadingOverlay& self = *overlay;
        // The text takes the count before it is stepped, so both ends show for one step: at 3 the
        // text gets three dots, the direction flips and the count becomes 2 for the next pass.
        self._requestText = self._text + std::string(static_cast<std::size_t>(self._dots), '.');
        if (self._dots <= 0) {
            self._moveDown = false;
            ++self._dots;
        } else if (self._dots >= 3) {
            self._moveDown = true;
            --self._dots;
        } else {
            self._dots += self._moveDown ? -1 : 1;
        }
        self.Apply();
        co_yield engine::WaitForSeconds(0.1f);
    }
}

} // namespace Valdrenn
