/*
 * Watches for input each update and moves the open screens between visible and faded. Update
 * counts up and, once the timer has passed, collects the screens in _openMenus and starts one
 * fade-out routine for them; StopIdle uses that same list to fade them back in. SetIdleMode keeps
 * the flag, the counter and the blocker in agreement. The two fade routines stop each other before
 * they start, so they do not both write the same alpha.
 */
#include "ui/menus/GameIdleMenu.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Screen.h"
#include "ui/menus/UIManager.h"

#include <algorithm>

namespace Valdrenn {

using engine::Ref;
namespace ui = engine::ui;

namespace {

// Both values stay 0 when no live config group is available.
struct IdleTimes {
    float timer = 0.0f;
    float fade = 0.0f;
};

// Read at the moment of use, so patched design data applies at once.
IdleTimes ReadIdleTimes()
{
    IdleTimes times;
    if (const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>()) {
        times.timer = game->GameIdleTimer;
        times.fade = game->GameIdleTimerFadeIn;
    }
    return times;
}

ui::CanvasGroup* GroupOf(UIMenu& menu)
{
    auto* group = menu.GetComponent<ui::CanvasGroup>();
    return group != nullptr ? group : menu.gameObject()->AddComponent<ui::CanvasGroup>();
}

// Linear alpha fade of one screen's group; ends when the screen is gone.
engine::Routine FadeGroup(Ref<ui::CanvasGroup> group, float from, float to, float duration, bool restoreInteractable)
{
    if (!group) {
        co_return;
    }
    // The fade-in switches input off while a screen is still partly transparent, then puts back
    // the value found here, so a screen that was not interactable before does not become so.
    const bool interactable = group->interactable;
    if (restoreInteractable) {
        group->interactable = false;
    }
    group->SetAlpha(from);
    float elapsed = 0.0f;
    // A duration of 0 skips the loop, and with it the division by duration; the alpha then goes
    // straight to its end value.
    while (elapsed < duration) {
        co_yield nullptr;
        if (!group) {
            co_return;
        }
        elapsed += engine::Time::deltaTime();
        // Fading from 1 to 0 over 0.5 seconds, 0.2 seconds in gives 1 - 0.4 = 0.6. The min stops a
        // long last frame from overshooting the end value.
        group->SetAlpha(from + (to - from) * std::min(elapsed / duration, 1.0f));
    }
    group->SetAlpha(to);
    if (restoreInteractable) {
        group->interactable = interactable;
    }
}

} // namespace

void GameIdleMenu::SetIdleMode(bool on)
{
    if (on != _isInGameIdleMode) {
        // Fired before the flag is updated, so a listener that asks IsInGameIdleMode still sees
        // the old state and should use the event's argument. Setting the same mode again fires
        // nothing.
        IdleModeChangedEvent.Invoke(on);
    }
    _isInGameIdleMode = on;
    // Leaving idle mode, or confirming it is off, restarts the count; entering it lets the count
    // run on.
    if (!on) {
        _currentGameIdleTime = 0.0f;
    }
    if (ui::Button* button = IdleBlockerButton.get()) {
        button->SetInteractable(on);
    }
    // The full-screen image must stop catching touches outside idle mode, or it would take those
    // meant for the screens beneath it.
    if (ui::Image* image = IdleBlockerImage.get()) {
        image->raycastTarget = on;
    }
}

bool GameIdleMenu::BlockerCatchesInput() const { return IdleBlockerImage && IdleBlockerImage->raycastTarget; }

void GameIdleMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    IdleBlockerImage = Ref<ui::Image>(FindWidget<ui::Image>("IdleBlocker"));
    IdleBlockerButton = Ref<ui::Button>(FindWidget<ui::Button>("IdleBlocker"));
    if (ui::Button* button = IdleBlockerButton.get()) {
        button->onClick.AddListener([self = Ref<GameIdleMenu>(this)] {
            if (GameIdleMenu* menu = self.get()) {
                menu->StopIdle();
            }
        });
    }
    SetIdleMode(false);
    _isFading = false;
}

void GameIdleMenu::Show()
{
    UIMenu::Show();
    // Restarts the count, so time gathered before the screen opened does not count as idle.
    SetIdleMode(false);
}

void GameIdleMenu::Hide()
{
    UIMenu::Hide();
    // Brings faded screens back when the fader closes during idle mode; they would otherwise be
    // left at alpha 0.
    StopIdle();
}

void GameIdleMenu::Update()
{
    _currentGameIdleTime += engine::Time::deltaTime();
    if (engine::Input::GetMouseButton(0) || engine::Input::touchCount() > 0) {
        StopIdle();
        return;
    }
    const IdleTimes times = ReadIdleTimes();
    // With a timer of 60, a count of 59.9 returns and 60 goes on. The idle flag makes the step
    // below happen once per idle period, although the count keeps growing.
    if (_currentGameIdleTime < times.timer || _isInGameIdleMode) {
        return;
    }
    _openMenus.clear();
    std::vector<engine::Routine> fades;
    if (UIManager* manager = UIManager::Instance()) {
        for (UIMenu* menu : manager->GetInstantiatedMenus()) {
            if (!menu->IsOpen() || !menu->AllowGameIdleFade()) {
                continue;
            }
            // Screens that are already partly faded are remembered too, so StopIdle can bring them
            // back, but just the fully opaque ones get a new fade-out.
            _openMenus.emplace_back(menu);
            ui::CanvasGroup* group = GroupOf(*menu);
            if (group->alpha() >= 1.0f) {
                fades.push_back(FadeGroup(Ref<ui::CanvasGroup>(group), 1.0f, 0.0f, times.fade, false));
            }
        }
    }
    if (!fades.empty()) {
        // A running fade-in does not block the fade-out, because FadeOutRoutine stops it first.
        if (!_isFading || _fadeInCoroutine.running()) {
            _fadeOutCoroutine = StartOnGameManager(FadeOutRoutine(Ref<GameIdleMenu>(this), std::move(fades)), this);
        }
    }
    // When no open screen allows the fade, this passes false, which resets the count and puts off
    // the next attempt by a full timer.
    SetIdleMode(!_openMenus.empty());
}

void GameIdleMenu::StopFadeOut()
{
    if (_fadeOutCoroutine.running()) {
        engine::Routines::Stop(_fadeOutCoroutine);  // stops its per-screen fades with it
    }
    _fadeOutCoroutine = engine::Coroutine();
}

void GameIdleMenu::StopFadeIn()
{
    if (_fadeInCoroutine.running()) {
        engine::Routines::Stop(_fadeInCoroutine);
    }
    _fadeInCoroutine = engine::Coroutine();
}

engine::Routine GameIdleMenu::FadeOutRoutine(Ref<GameIdleMenu> self, std::vector<engine::Routine> fades)
{
    self->StopFadeIn();
    // A stopped routine never reaches its own reset of this flag, so the routine that takes over
    // sets it and clears it at its end.
    self->_isFading = true;
    engine::Routine all = engine::Routines::WhenAll(std::move(fades));
    co_yield std::move(all);
    // The menu may have been destroyed while the fades ran, so the Ref is tested again before its
    // fields are touched.
    if (!self) {
        co_return;
    }
    self->_fadeOutCoroutine = engine::Coroutine();
    self->_isFading = false;
}

engine::Routine GameIdleMenu::FadeInRoutine(Ref<GameIdleMenu> self, std::vector<engine::Routine> fades)
{
    self->StopFadeOut();
    self->_isFading = true;
    engine::Routine all = engine::Routines::WhenAll(std::move(fades));
    co_yield std::move(all);
    if (!self) {
        co_return;
    }
    self->_fadeInCoroutine = engine::Coroutine();
    self->_isFading = false;
}

void GameIdleMenu::StopIdle()
{
    // Comes before the early return, so a touch restarts the count even when no screen has faded.
    SetIdleMode(false);
    if (_openMenus.empty()) {
        return;
    }
    const IdleTimes times = ReadIdleTimes();
    std::vector<engine::Routine> fades;
    for (const Ref<UIMenu>& menu : _openMenus) {
        if (UIMenu* live = menu.get()) {
            ui::CanvasGroup* group = GroupOf(*live);
            if (group->alpha() < 1.0f) {
                fades.push_back(FadeGroup(Ref<ui::CanvasGroup>(group), 0.0f, 1.0f, times.fade, true));
            }
        }
    }
    if (fades.empty() || _fadeInCoroutine.running()) {
        return;
    }
    _fadeInCoroutine = StartOnGameManager(FadeInRoutine(Ref<GameIdleMenu>(this), std::move(fades)), this);
    // With the list emptied, further touches return early and do not start the fade-in again.
    _openMenus.clear();
}

} // namespace Valdrenn
