/*
 * Passes each call on to the menu manager, the step overlay or the reward screen, looked up afresh
 * every time, and keeps no state of its own. Without a manager, menu or overlay, the show and hide
 * calls do nothing and the open checks answer false.
 */
#include "tutorials/ui/TutorialScreensPresenter.h"

#include "rewards/ui/RewardMenuScreen.h"
#include "screens/hero/ui/LevelUpMenu.h"
#include "tutorials/ui/TutorialInputBlockMenu.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "ui/menus/UIManager.h"
#include "ui/settings/SettingsMenu.h"

namespace Valdrenn {

namespace {

// Asks for an instantiated menu only; one that is not found counts as closed.
template <class Menu>
bool Open()
{
    const UIManager* manager = UIManager::Instance();
    const Menu* menu = manager != nullptr ? manager->FindInstantiatedMenu<Menu>() : nullptr;
    return menu != nullptr && menu->IsOpen();
}

}  // namespace

void TutorialScreensPresenter::ShowInputBlock()
{
    if (UIManager* manager = UIManager::Instance()) {
        if (auto* block = manager->GetMenu<TutorialInputBlockMenu>()) block->Show();
    }
}

void TutorialScreensPresenter::HideInputBlock()
{
    if (UIManager* manager = UIManager::Instance()) {
        if (auto* block = manager->FindInstantiatedMenu<TutorialInputBlockMenu>()) block->Hide();
    }
}

void TutorialScreensPresenter::HideStep()
{
    if (TutorialOverlay* overlay = TutorialOverlay::Instance()) {
        overlay->HideStep();
    }
}

bool TutorialScreensPresenter::LevelUpScreenOpen() { return Open<LevelUpMenu>(); }

bool TutorialScreensPresenter::LevelUpRewardsQueued()
{
    // One waiting entry in either queue is enough, so paragon rewards count as level-up rewards
    // too.
    return !RewardMenuScreen::QueuedLevelUpRewards().empty() || !RewardMenuScreen::QueuedParagonLevelUpRewards().empty();
}

bool TutorialScreensPresenter::HandlingLevelUp() { return RewardMenuScreen::HandlingLevelUp(); }

bool TutorialScreensPresenter::SettingsScreenOpen() { return Open<SettingsMenu>(); }

}  // namespace Valdrenn
