/*
 * Drives the start of play by polling once per frame: note the running tutorial, use the
 * highlighted control or else close a level-up screen, then ask what still runs. SettleStartOfPlay
 * ends when nothing has run for a full quiet period or when its deadline passes, and the report
 * tells which. Two clocks are involved: the quiet period counts engine time, the deadlines count
 * SettleClock. The step used last is kept in one static record shared by all calls, which
 * SettleStartOfPlay resets before its loop.
 */
#include "client/StartOfPlayRun.h"

#include "battle/LevelManager.h"
#include "client/StageRun.h"
#include "framework/Logger.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/PointerEvents.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "rewards/ui/RewardMenuScreen.h"
#include "screens/shop/summon/SummonFlow.h"
#include "tutorials/Tutorial.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/ui/StartOfPlayPresenter.h"
#include "tutorials/ui/TutorialOverlay.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <chrono>

namespace Valdrenn {

namespace {

// The step that was used last: a step is used once, and the same control
// highlighted again by the next step counts as a new step.
struct UsedStep {
    engine::Ref<engine::GameObject> target;
    // True from the use of `target` until a poll finds nothing highlighted; while true, the same
    // target is not used again.
    bool pending = false;
};

// Seconds on a steady clock, which does not jump when the system time is changed. Its zero point
// is arbitrary, so only differences between two readings mean anything.
double SettleClock()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

UsedStep& LastUsed()
{
    static UsedStep used;
    return used;
}

// A null `control` means the target has no interactable state to ask about, so being active in the
// hierarchy is enough.
bool UsableTarget(const engine::GameObject& target, const engine::ui::Selectable* control)
{
    return target.activeInHierarchy() && (control == nullptr || control->interactable());
}

// A battle is loading: the map is in place (or coming) but the fight has
// not started.
bool FightLoading()
{
    const LevelManager* levels = LevelManager::Instance();
    return levels != nullptr && levels->IsInGame && !levels->CombatStarted;
}

bool FightRunning()
{
    const LevelManager* levels = LevelManager::Instance();
    // Not the exact opposite of FightLoading: once combat has started without a current map, both
    // are false.
    return levels != nullptr && levels->IsInGame && levels->CurrentMap && levels->CombatStarted;
}

bool HubOpen()
{
    const QuestSelectMenu* hub = QuestSelectMenu::Current();
    return hub != nullptr && hub->IsOpen();
}

// What of the start of play still runs; empty when nothing does.
std::string StillRunning()
{
    std::vector<std::string> parts;
    if (StartOfPlayPresenter::StartsRunning() > 0) parts.emplace_back("the start of the game");
    if (const TutorialManager* tutorials = TutorialManager::Instance()) {
        if (tutorials->CurrentTutorial()) parts.push_back(tutorials->CurrentTutorial()->ClassName());
        if (tutorials->HasTutorialInQueue()) parts.emplace_back("a queued tutorial");
    }
    // Only a loading battle counts. A running one is left out, so the start of play can settle
    // with a fight in progress.
    if (FightLoading()) parts.emplace_back("a battle loading");
    return fmt::format("{}", fmt::join(parts, ", "));
}

}  // namespace

void NoteRunningTutorial(StartOfPlayReport& report)
{
    const TutorialManager* tutorials = TutorialManager::Instance();
    const std::shared_ptr<Tutorial> current = tutorials != nullptr ? tutorials->CurrentTutorial() : nullptr;
    if (!current) return;
    const std::string name = current->ClassName();
    // Compares with the last entry only, so polling every frame adds one entry per run: A, A, B, A
    // is listed as A, B, A.
    if (report.tutorials.empty() || report.tutorials.back() != name) report.tutorials.push_back(name);
}

std::string StartOfPlayReport::Summary() const
{
    const std::string ran = tutorials.empty() ? std::string("no tutorial ran")
                                              : fmt::format("{} ran", fmt::join(tutorials, ", "));
    if (!settled) return fmt::format("start of play did not settle ({}): {}", ran, failure);
    return fmt::format("start of play: {}, {} {} used; completed: {}{}", ran, stepsUsed, stepsUsed == 1 ? "step" : "steps",
        completed.empty() ? std::string("none") : fmt::format("{}", fmt::join(completed, ", ")),
        battleRunning ? "; a battle running" : "");
}

bool UseHighlightedControl()
{
    const TutorialOverlay* overlay = TutorialOverlay::Instance();
    engine::GameObject* target = overlay != nullptr ? overlay->ActiveTarget() : nullptr;
    UsedStep& used = LastUsed();
    // A tutorial's summon shows what it granted; the player closes the
    // reward screen so that the summon ends (no step highlights it).
    RewardMenuScreen* rewards = RewardMenuScreen::Current();
    const TutorialManager* tutorials = TutorialManager::Instance();
    // Checked before the highlighted target, because this screen must close even when no step
    // highlights anything. It returns false even after a press, so closing the screen is not
    // counted in stepsUsed.
    if (SummonFlow::IsSummoning() && tutorials != nullptr && tutorials->CurrentTutorial() && rewards != nullptr
        && rewards->IsOpen() && rewards->BackButton && rewards->BackButton->gameObject()->activeInHierarchy()
        && rewards->BackButton->interactable()) {
        if (rewards->BackButton->Press()) VelkoCore::Logger::Game().Log("[StartOfPlay] The player closes the summon's reward screen");
        return false;
    }
    if (target == nullptr) {
        // Between steps: the next step may highlight the same control again.
        used.pending = false;
        return false;
    }
    // The overlay may stay on a step for some frames after its control was used; without this
    // check each of those frames would press it again. A different target passes at once, even
    // while `pending` is still set.
    if (overlay->HasInteracted() || (used.pending && used.target.get() == target)) return false;
    bool pressed = false;
    if (auto* button = target->GetComponent<engine::ui::Button>()) {
        pressed = UsableTarget(*target, button) && button->Press();
    } else if (auto* toggle = target->GetComponent<engine::ui::Toggle>()) {
        pressed = UsableTarget(*target, toggle) && toggle->Press();
    } else if (auto* handler = target->GetComponent<engine::ui::IPointerHandler>(); handler != nullptr && UsableTarget(*target, nullptr)) {
        // A slot: its click.
        handler->OnPointerClick(engine::ui::PointerEventData{});
        pressed = true;
    }
    // A press that was refused leaves the record untouched, so the next frame tries the same
    // control again.
    if (pressed) {
        used.target = engine::Ref<engine::GameObject>(target);
        used.pending = true;
        VelkoCore::Logger::Game().Log(fmt::format("[StartOfPlay] The player uses {}", target->name()));
    }
    return pressed;
}

engine::Routine SettleStartOfPlay(double seconds, std::shared_ptr<StartOfPlayReport> report)
{
    // Forgets the step of an earlier run, which could otherwise block the same control here.
    LastUsed() = UsedStep{};
    const double until = SettleClock() + std::max(seconds, 0.0);
    // Settled once nothing has run for a second of game time: a hub that
    // shows when its city has loaded starts its first-run tutorials then.
    constexpr float kQuietSeconds = 1.0f;
    float quietSince = engine::Time::time();
    while (true) {
        NoteRunningTutorial(*report);
        if (UseHighlightedControl()) {
            ++report->stepsUsed;
        } else {
            CloseLevelUpScreen(report->levelUps);
        }
        const std::string running = StillRunning();
        if (!running.empty()) {
            // Every busy frame restarts the quiet period: if something last ran at 12.6 s of game
            // time, the loop ends on the first frame at or after 13.6 s.
            quietSince = engine::Time::time();
        } else if (engine::Time::time() - quietSince >= kQuietSeconds) {
            break;
        }
        // Tested after the quiet check, so a pass that meets both counts as settled. Giving up
        // leaves `settled`, `battleRunning` and `completed` as they were.
        if (SettleClock() >= until) {
            report->failure = running;
            VelkoCore::Logger::Game().LogWarning(
                fmt::format("[StartOfPlay] Still running after {:g} s: {}", seconds, running));
            co_return;
        }
        co_yield nullptr;
    }
    report->settled = true;
    report->battleRunning = FightRunning();
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    // Without a user record or its list, the report shows no completed tutorials.
    report->completed = user && user->CompletedTutorials ? *user->CompletedTutorials : std::vector<std::string>{};
    VelkoCore::Logger::Game().Log("[StartOfPlay] " + report->Summary());
}

bool TutorialRunningOrQueued()
{
    const TutorialManager* tutorials = TutorialManager::Instance();
    return tutorials != nullptr && (tutorials->CurrentTutorial() || tutorials->HasTutorialInQueue());
}

engine::Routine WaitForTheHub(double seconds)
{
    // A zero or negative `seconds` makes the deadline now, so the routine ends without waiting a
    // frame.
    const double until = SettleClock() + std::max(seconds, 0.0);
    const auto arrived = [] { return HubOpen() || FightRunning() || TutorialRunningOrQueued(); };
    while (!arrived() && SettleClock() < until) {
        co_yield nullptr;
    }
}

}  // namespace Valdrenn
