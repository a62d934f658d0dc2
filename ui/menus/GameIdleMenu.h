// GameIdleMenu: the idle fader. While it is open it counts the time since
// the last touch; after Game.GameIdleTimer seconds untouched it fades out
// every open screen that allows it (AllowGameIdleFade) over
// Game.GameIdleTimerFadeIn seconds, and a full-screen blocker catches the
// touch that ends idle mode, which fades those screens back in.
// IdleModeChangedEvent tells listeners when idle mode starts (true) and
// ends (false). The fades run on the game manager's object and hold the
// screens by Ref. Main thread only.
#pragma once

#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "ui/menus/UIMenu.h"

namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
} // namespace engine::ui

namespace Valdrenn {

class GameIdleMenu final : public engine::CopyableComponent<GameIdleMenu, UIMenu> {
public:
    engine::Event<bool> IdleModeChangedEvent;

    float CurrentGameIdleTime() const { return _currentGameIdleTime; }
    bool IsInGameIdleMode() const { return _isInGameIdleMode; }
    bool IsFading() const { return _isFading; }
    // Ends idle mode now (also the blocker's tap action).
    void StopIdle();
    bool BlockerCatchesInput() const;

    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;
    void Update() override;

private:
    void SetIdleMode(bool on);
    static engine::Routine FadeOutRoutine(engine::Ref<GameIdleMenu> self, std::vector<engine::Routine> fades);
    static engine::Routine FadeInRoutine(engine::Ref<GameIdleMenu> self, std::vector<engine::Routine> fades);
    void StopFadeOut();
    void StopFadeIn();

    engine::Ref<engine::ui::Image> IdleBlockerImage;
    engine::Ref<engine::ui::Button> IdleBlockerButton;
    float _currentGameIdleTime = 0.0f;
    bool _isInGameIdleMode = false;
    std::vector<engine::Ref<UIMenu>> _openMenus;
    bool _isFading = false;
    engine::Coroutine _fadeOutCoroutine;
    engine::Coroutine _fadeInCoroutine;
};

} // namespace Valdrenn
