// The reward screen's experience panel: the bar animated over a gain, one
// run at a time, later gains queued.
#include "rewards/ui/RewardMenuScreen.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/CoroutineExtensions.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "items/GameHelper.h"
#include "items/IDropableExtensions.h"
#include "items/ItemData.h"
#include "online/AdNetwork.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "rewards/RewardMenu.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "rewards/RewardServices.h"
#include "battle/LevelManager.h"
#include "tutorials/TutorialManager.h"
#include "playerdata/LevelUnlock.h"
#include "ui/audio/MusicManager.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include "rewards/ui/RewardScreenParts.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;
using namespace RewardPanelParts;
using namespace RewardScreenParts;

// ------------------------------------------------------ experience panel

void RewardMenuScreen::SetXpPanelShown(bool shown) { SetShown(XpRectTransform, shown); }

// The gain arrives already formatted, with its brackets and colour, and both labels get the same
// text so they cannot differ.
void RewardMenuScreen::SetXpTexts(std::int32_t first, std::int32_t required, const std::string& gain)
{
    const std::string text = engine::StringFormat("{0} / {1} {2}", first, required, gain);
    SetLabel(XPText, text);
    SetLabel(XPBarText, text);
}

// At paragon level 0 the label is given an empty text, which also clears what an earlier run left
// there.
void RewardMenuScreen::SetLevelTexts(std::int32_t level, std::int32_t paragonLevel)
{
    SetLabel(XPLevelText, std::to_string(level));
    SetLabel(XPParagonLevelText,
        paragonLevel >= 1 ? engine::StringFormat("(<color=#09bbe3>+{0}</color>)", paragonLevel) : std::string());
}

// Moves the tooltip along the panel's width: at a width of 300 and a fraction of 0.25 it stands at
// x = 75. The bar's current fill is read as well, so callers set the fill before they call this.
void RewardMenuScreen::PlaceTooltip(float fraction)
{
    engine::Transform* tooltip = XPTooltip.get();
    if (tooltip == nullptr) {
        return;
    }
    float width = 0.0f;
    if (engine::GameObject* panel = XpRectTransform.get()) {
        if (const auto* rect = panel->GetComponent<ui::RectTransform>()) {
            width = rect->sizeDelta.x;
        }
    }
    const ui::Image* bar = XPProgressBar.get();
    glm::vec3 position = tooltip->localPosition();
    // An empty or missing bar puts the tooltip at the left end, whatever fraction was passed.
    position.x = bar == nullptr || bar->fillAmount() <= 0.0f ? 0.0f : width * fraction;
    tooltip->SetLocalPosition(position);
}

// Level, paragon level and xp describe the player before the gain, because the animation adds
// xpGain itself. A gain is kept for later, queued behind the active run or started at once,
// depending on the screen's state.
void RewardMenuScreen::QueueExperienceGain(std::int32_t level, std::int32_t paragonLevel, std::int32_t xp, std::int32_t xpGain)
{
    if (!IsOpen()) {
        // A claim processes its experience before its screen opens, so a gain can arrive here
        // while there is nothing to show it on.
        _pendingXpRuns.push_back({level, paragonLevel, xp, xpGain});
        return;
    }
    if (_activeXpGainCoroutine.running()) {
        _xpGainQueue.push_back({level, paragonLevel, xp, xpGain});
        return;
    }
    SetXpPanelShown(false);
    // The routine runs on the game manager and can outlive the screen. It is therefore given a
    // Ref, which it tests after each wait.
    _activeXpGainCoroutine
        = StartOnGameManager(AnimateExperienceBar(Ref<RewardMenuScreen>(this), level, paragonLevel, xp, xpGain));
}

// Moves the bar from its present fill to the target and reports every value through step, so
// labels and tooltip follow the bar. If there is no bar at the start, step still gets the target
// once. If the bar disappears on the way, the routine ends without a last step.
engine::Routine RewardMenuScreen::LerpBar(Ref<RewardMenuScreen> screen, float target, float duration,
    std::function<void(float)> step)
{
    ui::Image* bar = screen ? screen->XPProgressBar.get() : nullptr;
    if (bar == nullptr) {
        step(target);
        co_return;
    }
    const float from = bar->fillAmount();
    // A bar already within 0.001 of the target is set at once, so the caller does not sit through
    // a wait in which nothing moves.
    if (std::abs(from - target) <= 0.001f || duration <= 0.0f) {
        bar->SetFillAmount(target);
        step(target);
        co_return;
    }
    float elapsed = 0.0f;
    while (elapsed < duration) {
        co_yield nullptr;
        // The screen or the bar may have been destroyed during the frame, so the pointer is looked
        // up again after each yield.
        ui::Image* live = screen ? screen->XPProgressBar.get() : nullptr;
        if (live == nullptr) {
            co_return;
        }
        elapsed += engine::Time::deltaTime();
        // The cap stops a long last frame from overshooting. From 0.4 to 1.0 over 1.5 s, the fill
        // is 0.7 after 0.75 s, and it stays at 1.0 even if elapsed reaches 1.52.
        const float f = from + (target - from) * std::min(elapsed / duration, 1.0f);
        live->SetFillAmount(f);
        step(f);
    }
    // Writes the target itself, because the interpolated value can differ from it by a rounding
    // error.
    if (ui::Image* live = screen ? screen->XPProgressBar.get() : nullptr) {
        live->SetFillAmount(target);
        step(target);
    }
}

namespace {

// The result is held between 0 and 1, so 230 of 100 is a full bar. The requirement must not be
// zero; callers deal with zero or less beforehand.
float Fraction(std::int64_t value, std::int32_t required)
{
    return std::clamp(static_cast<float>(static_cast<double>(value) / static_cast<double>(required)), 0.0f, 1.0f);
}

// Totals are added in 64 bits because xp plus a gain can exceed 32 bits. The labels take 32-bit
// values, so a larger total is shown as the limit.
std::int32_t Clamp32(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// Plays the gain it was started with and then those in _xpGainQueue, until that is empty. With a
// requirement of 100 per level, 80 xp and a gain of 150 make 230: the bar fills twice, two levels
// are added, and it stops at 30 / 100.
engine::Routine RewardMenuScreen::AnimateExperienceBar(Ref<RewardMenuScreen> screen, std::int32_t level,
    std::int32_t paragonLevel, std::int32_t xp, std::int32_t xpGain)
{
    XpRun run{level, paragonLevel, xp, xpGain};
    for (bool first = true;; first = false) {
        if (!screen) {
            co_return;
        }
        if (!first) {
            // Tested before the pause, so the routine ends without delay when nothing is queued,
            // and again after it, because the queue may have changed meanwhile and front needs an
            // element.
            if (screen->_xpGainQueue.empty()) {
                co_return;
            }
            co_yield engine::WaitForSeconds(0.5f);
            if (!screen || screen->_xpGainQueue.empty()) {
                co_return;
            }
            run = screen->_xpGainQueue.front();
            screen->_xpGainQueue.pop_front();
        }
        screen->SetXpPanelShown(true);
        const std::string gainText = engine::StringFormat("(<color=yellow>+{0}</color>)", run.xpGain);
        std::int32_t required = Requirement(run.level, run.paragonLevel);
        ui::Image* bar = screen->XPProgressBar.get();
        ui::Image* rested = screen->RestedXPProgressBar.get();
        auto setPercentage = [&](float f) {
            // Rounding down keeps 100 % for a bar that is really full: 0.999 shows as 99 %.
            SetLabel(screen->XPPercentageText, engine::StringFormat("{0} %", static_cast<std::int32_t>(std::floor(f * 100.0f))));
        };
        if (required <= 0) {
            // No requirement (design or player data not loaded yet): a full
            // bar at once instead of dividing by zero or looping.
            if (bar != nullptr) bar->SetFillAmount(1.0f);
            if (rested != nullptr) rested->SetFillAmount(1.0f);
            setPercentage(1.0f);
            screen->SetXpTexts(Clamp32(std::int64_t{run.xp} + run.xpGain), 0, gainText);
            screen->SetLevelTexts(run.level, run.paragonLevel);
            screen->PlaceTooltip(1.0f);
            continue;
        }
        const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
        const std::int64_t restedXp = user ? user->RestedExperience : 0;
        if (rested != nullptr) {
            // Shows how far the rested experience would reach beyond the current amount: 40 xp and
            // 30 rested of 100 fill it to 0.7. Without a player record the rested part is zero.
            rested->SetFillAmount(Fraction(std::clamp<std::int64_t>(std::int64_t{run.xp} + restedXp, 0, required), required));
        }
        const float fill = static_cast<float>(static_cast<double>(run.xp) / required);
        if (bar != nullptr) bar->SetFillAmount(fill);
        setPercentage(std::clamp(fill, 0.0f, 1.0f));
        screen->SetXpTexts(run.xp, required, gainText);
        screen->SetLevelTexts(run.level, run.paragonLevel);
        screen->PlaceTooltip(fill);
        co_yield engine::WaitForSeconds(1.0f);
        if (!screen) {
            co_return;
        }
        auto animate = [&](std::int64_t to, std::int32_t req) {
            // The callback is used over many frames, so it holds its own copies of the requirement
            // and the gain text. The requirement variable changes with every level reached.
            return LerpBar(screen, Fraction(to, req), 1.5f, [screen, req, gainText](float f) {
                if (RewardMenuScreen* live = screen.get()) {
                    live->PlaceTooltip(f);
                    SetLabel(live->XPPercentageText, engine::StringFormat("{0} %", static_cast<std::int32_t>(std::floor(f * 100.0f))));
                    // The amount is derived from the bar's fraction and cut to a whole number, so
                    // it is only an approximation while the bar moves.
                    live->SetXpTexts(static_cast<std::int32_t>(static_cast<double>(req) * f), req, gainText);
                }
            });
        };
        std::int64_t total = std::int64_t{run.xp} + run.xpGain;
        co_yield animate(total, required);
        if (!screen) {
            co_return;
        }
        // Replaces the derived amount with the exact total, which may exceed the requirement: 230
        // / 100 is shown while the bar is full.
        screen->SetXpTexts(Clamp32(total), required, gainText);
        const GameManagerData::GameGroup& game = LiveGameGroup();
        // One pass for each requirement the total covers. Paragon levels rise only once the normal
        // level is at its maximum. With both at their maximum no level is added, but the total
        // still shrinks, so the loop ends.
        while (total >= required) {
            if (run.level < game.MaxLevel) {
                ++run.level;
            } else if (run.paragonLevel < game.MaxParagonLevel) {
                ++run.paragonLevel;
            }
            // The requirement of the level just completed is taken off before the next one is
            // looked up; the other order would subtract the wrong amount.
            total -= required;
            required = Requirement(run.level, run.paragonLevel);
            if (MusicManager* music = MusicManager::Instance(); music != nullptr && screen->LevelUpAudio) {
                music->PlayOneShot(screen->LevelUpAudio.get(), 1.0f);
            }
            co_yield engine::WaitForSeconds(1.0f);
            if (!screen) {
                co_return;
            }
            // The full bar stood for a second; it is emptied here so the next fill starts from the
            // left end.
            if (ui::Image* live = screen->XPProgressBar.get()) live->SetFillAmount(0.0f);
            screen->SetLevelTexts(run.level, run.paragonLevel);
            screen->PlaceTooltip(0.0f);
            // The new level may have no requirement. The loop must be left then, because
            // subtracting zero would never bring the total below it.
            if (required <= 0) {
                if (ui::Image* live = screen->XPProgressBar.get()) live->SetFillAmount(1.0f);
                screen->SetXpTexts(Clamp32(total), 0, gainText);
                break;
            }
            co_yield animate(total, required);
            if (!screen) {
                co_return;
            }
            screen->SetXpTexts(Clamp32(total), required, gainText);
        }
        const ui::Image* live = screen->XPProgressBar.get();
        // Aligns the tooltip with the fill the bar really has at the end of the run.
        screen->PlaceTooltip(live != nullptr ? live->fillAmount() : 0.0f);
    }
}

}  // namespace Valdrenn
