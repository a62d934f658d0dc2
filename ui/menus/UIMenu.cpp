/*
 * Opens and closes a screen and remembers what opening changes so that closing can undo it.
 * InternalInit has to run first: it stores the canvas sorting order that Hide writes back and
 * resolves the cameras. Show and Hide form a pair guarded by one open flag, and the render scale
 * saved by Show is the one Hide restores. The silent variants bypass that flag, so they raise no
 * events and leave camera and render scale alone.
 */
#include "ui/menus/UIMenu.h"

#include "app/GameCamera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/services/GraphicsSettings.h"
#include "ui/menus/UIManager.h"

#include <glm/geometric.hpp>

namespace Valdrenn {

using engine::services::GraphicsSettings;

void UIMenu::InternalInit()
{
    const auto* canvas = GetComponent<engine::ui::Canvas>();
    _startingSortingOrder = canvas == nullptr ? 0 : canvas->sortingOrder;
    AddressablesAwake();
    MainCamera = engine::Ref<GameCamera>(GameCamera::Main());
}

void UIMenu::AddressablesAwake()
{
    if (!CanvasCameraPath.empty()) {
        CanvasCamera = engine::Ref<GameCamera>(FindWidget<GameCamera>(CanvasCameraPath));
    }
    GameCamera* camera = CanvasCamera.get();
    if (camera == nullptr) {
        return;
    }
    // The camera is detached while the canvas is given its camera and plane distance, then put
    // back directly under the screen, whatever its depth in the template. Without a canvas it is
    // still moved there.
    camera->transform()->SetParent(nullptr, true);
    if (auto* canvas = GetComponent<engine::ui::Canvas>()) {
        canvas->worldCamera = engine::Ref<engine::GameObject>(camera->gameObject());
        canvas->planeDistance = PlaneDistance;
    }
    camera->transform()->SetParent(transform(), true);
    const glm::vec3 offset = CanvasCameraOverrideLocalPosition;
    // Tests the squared length, so an offset shorter than 0.00001 counts as unset and the camera
    // keeps its place.
    if (glm::dot(offset, offset) >= 1e-10f) {
        camera->transform()->SetLocalPosition(offset);
    }
}

// At 2400 x 1080 the ratio is 2.222, the divisor 1.7777778 / 2.222 is 0.8 and the width becomes
// 1920 / 0.8 = 2400.
void UIMenu::Rescale()
{
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // A zero height (a minimised window, a device that has not reported its
    // size yet) gives no width-to-height ratio: keep the last width.
    if (!(h > 0.0f)) {
        return;
    }
    auto* rect = GetComponent<engine::ui::RectTransform>();
    if (rect == nullptr) {
        rect = gameObject()->AddComponent<engine::ui::RectTransform>();
    }
    // The reference layout is 1920 x 1080 at 16:9 (single precision).
    rect->sizeDelta.x = 1920.0f / (1.7777778f / (w / h));
}

void UIMenu::Show()
{
    // Without this guard a second Show would save the already raised render scale as the value to
    // restore.
    if (_isOpen) {
        return;
    }
    _isOpen = true;
    if (ScaleWithScreen) {
        Rescale();
    }
    gameObject()->SetActive(true);
    if (UIManager* manager = UIManager::Instance()) {
        manager->InvokeShowMenu(this);
    }
    LastShowTime = engine::Time::realtimeSinceStartup();
    if (DisableMainCamera) {
        // Tries again in case there was no main camera yet at set-up.
        if (!MainCamera) {
            MainCamera = engine::Ref<GameCamera>(GameCamera::Main());
        }
        if (GameCamera* camera = MainCamera.get()) {
            camera->SetEnabled(false);
        }
    }
    if (FixRenderScale && GraphicsSettings::RenderScale) {
        _renderScaleBefore = *GraphicsSettings::RenderScale;
        // A scale of 0.7 is raised to 1 and put back by Hide; 1.5 is left as it is.
        if (_renderScaleBefore < 1.0f) {
            GraphicsSettings::RenderScale = 1.0f;
        }
    }
}

void UIMenu::Hide()
{
    if (!_isOpen) {
        return;
    }
    _isOpen = false;
    gameObject()->SetActive(false);
    if (auto* canvas = GetComponent<engine::ui::Canvas>()) {
        canvas->sortingOrder = _startingSortingOrder;
    }
    if (UIManager* manager = UIManager::Instance()) {
        manager->InvokeHideMenu(this);
    }
    if (DisableMainCamera) {
        if (!MainCamera) {
            MainCamera = engine::Ref<GameCamera>(GameCamera::Main());
        }
        if (GameCamera* camera = MainCamera.get()) {
            camera->SetEnabled(true);
        }
    }
    if (FixRenderScale && GraphicsSettings::RenderScale) {
        GraphicsSettings::RenderScale = _renderScaleBefore;
    }
}

void UIMenu::ShowSilent() { gameObject()->SetActive(true); }

void UIMenu::HideSilent() { gameObject()->SetActive(false); }

} // namespace Valdrenn
