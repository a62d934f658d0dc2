// UIRequestLoadingOverlay: the overlay that says the game waits for the
// server. The framework's request hooks keep a count of running requests in
// it (bookkeeping only); after a run of failed saves the engine manager
// blocks input with it: OnStartRequest makes it block at once and become
// visible after TimeToWaitBeforeShowingTransition seconds of game time, with
// the base text followed by 0, 1, 2, 3, 2, 1, 0, ... dots (one step per 0.1 s)
// and a turning spinner, until OnRequestFinished hides and unblocks it.
//
// The display state (alpha, input blocking, text, spinner angle) is kept
// here and written to the overlay's widgets when its template has them: the
// CanvasGroup on its object, the "RequestText" label and the "LoadingImage"
// spinner under it. Its routine runs on the engine manager's object. Main
// thread only.
#pragma once

#include "framework/IRESTRequestLoadingOverlay.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

#include <string>

namespace engine::ui {
class CanvasGroup;
class Image;
class TextLabel;
} // namespace engine::ui

namespace Valdrenn {

class UIRequestLoadingOverlay : public engine::Component, public VelkoCore::IRESTRequestLoadingOverlay {
public:
    // Degrees per second of the spinner.
    float RotationSpeed = 60.0f;
    // Seconds of game time between blocking and becoming visible.
    float TimeToWaitBeforeShowingTransition = 1.0f;

    // Creation: kept across scene loads, fully transparent, the current text
    // remembered as the base text.
    void Awake() override;
    // Turns the spinner while visible.
    void Update() override;

    int RequestCount() const override { return _requestCount; }
    void SetRequestCount(int count) override { _requestCount = count; }
    bool Blocked() const override { return _blocked; }
    void OnStartRequest() override;
    void OnRequestFinished() override;

    // Display state.
    float Alpha() const { return _alpha; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    const std::string& RequestText() const { return _requestText; }
    // Sets the label (before creation this is the base text).
    void SetRequestText(std::string text) { _requestText = std::move(text); }
    float LoadingImageAngle() const { return _loadingImageAngle; }
    // Dots now shown (0 to 3).
    int Dots() const { return _dots; }

private:
    static engine::Routine DelayAndDots(engine::Ref<UIRequestLoadingOverlay> overlay);
    // Writes the display state into the widgets that exist.
    void Apply();

    engine::Ref<engine::ui::CanvasGroup> _canvasGroup;
    engine::Ref<engine::ui::TextLabel> _requestTextLabel;
    engine::Ref<engine::ui::Image> _loadingImage;

    engine::Coroutine _coroutine;
    std::string _text;
    std::string _requestText;
    int _dots = 0;
    bool _moveDown = false;
    float _targetTime = 0.0f;
    float _alpha = 1.0f;
    bool _blocksRaycasts = false;
    float _loadingImageAngle = 0.0f;
    int _requestCount = 0;
    bool _blocked = false;
};

} // namespace Valdrenn
