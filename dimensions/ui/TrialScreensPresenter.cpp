/*
 * Drives the trial widgets of the battle screen through one level: PrepareLevel arms the panel and
 * popup, PlayerReady is read for the choice, LevelChosen swaps the next button for the timer, and
 * HordeEnded and LevelEnded undo that swap. No widget pointer is kept between calls; each call
 * looks its widgets up again, so a screen that is not loaded is skipped.
 */
#include "dimensions/ui/TrialScreensPresenter.h"

#include "battle/ui/GameMenu.h"
#include "dimensions/ui/TrialPopupMenu.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn {

namespace {

// Null until the UIManager exists and reports its menu loaded, so callers test the result.
GameMenu* BattleScreen()
{
    UIManager* manager = UIManager::Instance();
    return manager != nullptr && manager->MenuLoaded() ? manager->GetMenu<GameMenu>() : nullptr;
}

TrialPanel* Panel()
{
    GameMenu* screen = BattleScreen();
    return screen != nullptr && screen->TrialPanel ? screen->TrialPanel->GetComponent<TrialPanel>() : nullptr;
}

}  // namespace

void TrialScreensPresenter::PrepareLevel(const std::shared_ptr<UserTrialData>& run, bool openPopup)
{
    GameMenu* screen = BattleScreen();
    if (screen != nullptr && screen->TrialPanel) screen->TrialPanel->SetActive(true);
    if (TrialPanel* panel = Panel()) {
        // The panel's callback holds the run weakly: it does not prolong the run's life, and
        // yields null once the run is gone.
        const std::weak_ptr<UserTrialData> weak = run;
        panel->CurrentRun = [weak] { return weak.lock(); };
        panel->ShowNextButton(true);
        panel->ShowTimer(false);
    }
    TrialPopupMenu* popup = TrialPopupMenu::Current();
    if (popup == nullptr) return;
    // Cleared even when the popup stays closed, otherwise PlayerReady would return the answer
    // given for an earlier level.
    popup->PlayerReady.reset();
    if (!openPopup) return;
    popup->Show();
    popup->SetTrial(run);
    if (screen != nullptr) screen->SetAutoMode(false, false);
}

std::optional<bool> TrialScreensPresenter::PlayerReady()
{
    TrialPopupMenu* popup = TrialPopupMenu::Current();
    if (popup == nullptr) {
        engine::Debug::LogError("The trial choice popup is not loaded: the trial run stops");
        return false;
    }
    return popup->PlayerReady;
}

void TrialScreensPresenter::LevelChosen(bool continued, const std::string& stageText)
{
    if (TrialPanel* panel = Panel()) {
        panel->ShowTimer(true);
        panel->ShowNextButton(false);
    }
    GameMenu* screen = BattleScreen();
    if (continued && screen != nullptr && screen->StageText) screen->StageText->SetText(stageText);
}

void TrialScreensPresenter::UpdateTimer(float elapsed, float timer)
{
    if (TrialPanel* panel = Panel()) panel->UpdateTimer(elapsed, timer);
}

void TrialScreensPresenter::HordeEnded()
{
    if (TrialPanel* panel = Panel()) panel->ShowTimer(false);
}

void TrialScreensPresenter::LevelEnded()
{
    if (TrialPanel* panel = Panel()) panel->ShowNextButton(true);
}

}  // namespace Valdrenn
