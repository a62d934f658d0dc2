#include "tutorials/TutorialManager.h"

#include "app/GameManager.h"

namespace Valdrenn {

void TutorialManager::Initialize()
{
    GameManager::Hooks().Tutorials.StopActiveTutorial = [] {
        if (TutorialManager* tutorials = TutorialManager::Instance()) {
            tutorials->StopActiveTutorial();
        }
    };
}

void TutorialManager::Destroy()
{
    GameManager::Hooks().Tutorials = GameManagerHooks::TutorialsHooks{};
}

void TutorialManager::StopActiveTutorial()
{
    ActiveTutorial.reset();
}

}  // namespace Valdrenn
