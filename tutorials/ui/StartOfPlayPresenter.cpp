#include "tutorials/ui/StartOfPlayPresenter.h"

#include "progression/ui/hub/QuestSelectMenu.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/ui/DirectGameIntroTutorial.h"
#include "tutorials/ui/SummonIntroTutorial.h"

#include <memory>

namespace Valdrenn {

namespace {

template <class T>
std::shared_ptr<Tutorial> FirstOfKind(const TutorialManager& manager)
{
    for (const std::shared_ptr<Tutorial>& tutorial : manager.AllTutorials()) {
        if (dynamic_cast<const T*>(tutorial.get()) != nullptr) return tutorial;
    }
    return nullptr;
}

std::shared_ptr<Tutorial> FirstNamed(const TutorialManager& manager, const char* name)
{
    for (const std::shared_ptr<Tutorial>& tutorial : manager.AllTutorials()) {
        if (tutorial && tutorial->ClassName() == name) return tutorial;
    }
    return nullptr;
}

void ShowHub()
{
    if (QuestSelectMenu* hub = QuestSelectMenu::Current()) {
        hub->ShowIfMapInitialized();
    }
}

bool StillCurrent(const std::shared_ptr<Tutorial>& tutorial)
{
    const TutorialManager* manager = TutorialManager::Instance();
    return manager != nullptr && manager->CurrentTutorial() == tutorial;
}

}  // namespace

engine::Routine StartOfPlayPresenter::StartGame()
{
    TutorialManager* manager = TutorialManager::Instance();
    const std::shared_ptr<Tutorial> intro = manager != nullptr ? FirstOfKind<DirectGameIntroTutorial>(*manager) : nullptr;
    if (!intro || !intro->CanTrigger()) {
        ShowHub();
        co_return;
    }
    if (QuestSelectMenu* hub = QuestSelectMenu::Current()) {
        hub->IgnoreOldPicker = true;
    }
    manager->StartTutorial(intro);
    while (StillCurrent(intro)) {
        co_yield engine::WaitForSeconds(1.0f);
    }
    ShowHub();
}

engine::Routine StartOfPlayPresenter::RunArrivalTutorials(bool summonIntro)
{
    auto busy = [] {
        const TutorialManager* manager = TutorialManager::Instance();
        return manager != nullptr && (manager->HasTutorialInQueue() || manager->CurrentTutorial() != nullptr);
    };
    co_yield engine::WaitWhile(busy);
    TutorialManager* manager = TutorialManager::Instance();
    if (manager == nullptr || !summonIntro) {
        co_return;
    }
    if (const std::shared_ptr<Tutorial> summon = FirstOfKind<SummonIntroTutorial>(*manager);
        summon && summon->CanTrigger()) {
        manager->StartTutorial(summon);
        auto running = [summon] { return StillCurrent(summon); };
        co_yield engine::WaitWhile(running);
    }
    manager = TutorialManager::Instance();
    if (manager == nullptr) {
        co_return;
    }
    if (const std::shared_ptr<Tutorial> inventory = FirstNamed(*manager, "InventoryIntroTutorial");
        inventory && inventory->CanTrigger()) {
        manager->StartTutorial(inventory);
    }
}

}  // namespace Valdrenn
