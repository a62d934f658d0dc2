// UIMenu: the base of every screen. A screen is a canvas with its own
// object, created from its template by the menu manager on first request
// (UIManager::GetMenu) and then shown and hidden many times.
//
// Life: InternalInit (once, right after instantiation, while inactive:
// remembers the canvas sorting order, runs AddressablesAwake, takes the
// main camera) -> AddressablesStart (once) -> closed. Show opens it (width
// fitted to the screen's aspect ratio, object activated, MenuShowEvent,
// LastShowTime, main camera off and render scale at least 1 when asked);
// Hide closes it (object deactivated, sorting order restored, tooltip
// hidden, MenuHideEvent, camera and render scale restored). Both are
// idempotent. ShowSilent and HideSilent change only the object's activity.
//
// Screens are copied from templates (Object::Instantiate); references set
// on the template that name its own widgets name the copy's widgets in the
// copy. A screen may also find its widgets under its own transform in
// AddressablesAwake (FindWidget). Main thread only.
#pragma once

#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "app/Fwd.h"

namespace Valdrenn {

class UIMenu : public engine::Component {
public:
    bool ScaleWithScreen = true;
    bool AlwaysOnTop = false;
    // Seconds of real time since start-up when the screen was last shown.
    float LastShowTime = 0.0f;
    bool DisableMainCamera = false;
    engine::Ref<GameCamera> MainCamera;
    // Child path (under the screen) of the camera that renders its canvas;
    // empty: none. Resolved into CanvasCamera at set-up.
    std::string CanvasCameraPath;
    engine::Ref<GameCamera> CanvasCamera;
    glm::vec3 CanvasCameraOverrideLocalPosition{0.0f};
    float PlaneDistance = 0.0f;
    bool FixRenderScale = false;

    // Virtual operations, in the order screens override them.
    virtual bool ReportAnalytics() const { return false; }
    virtual bool AllowGameIdleFade() const { return _allowGameIdleFade; }
    virtual void SetAllowGameIdleFade(bool value) { _allowGameIdleFade = value; }
    // One-time set-up; the base sets up the canvas camera.
    virtual void AddressablesAwake();
    virtual void AddressablesStart() {}
    virtual void Show();
    virtual void OnLogout() {}
    virtual void Hide();

    bool IsOpen() const { return _isOpen; }
    void InternalInit();
    void InternalStart() { AddressablesStart(); }
    // Root width = 1080 x screen width / screen height, height kept; a screen
    // without a positive height keeps the last width.
    void Rescale();
    void ShowSilent();
    void HideSilent();
    int StartingSortingOrder() const { return _startingSortingOrder; }

    // A component of type T on the object at `path` under this screen
    // ('/' separated child names; empty: the screen's own object); null on
    // a miss.
    template <class T>
    T* FindWidget(std::string_view path) const
    {
        engine::GameObject* at = FindObjectAt(path);
        return at == nullptr ? nullptr : at->template GetComponent<T>();
    }
    // The object at `path` under this screen (as FindWidget); null on a miss.
    engine::GameObject* FindObjectAt(std::string_view path) const
    {
        engine::Transform* at = path.empty() ? transform() : transform()->Find(path);
        return at == nullptr ? nullptr : at->gameObject();
    }

protected:
    UIMenu() = default;
    UIMenu(const UIMenu&) = default;

private:
    bool _allowGameIdleFade = false;
    bool _isOpen = false;
    int _startingSortingOrder = 0;
    float _renderScaleBefore = 0.0f;
};

} // namespace Valdrenn
