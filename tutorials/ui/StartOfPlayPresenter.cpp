/*
 * Runs the start of play in two routines: one starts the game, with the direct intro or straight
 * to the hub, the other leads a newly arrived player through name entry and the hub intros. Both
 * start tutorials through the manager and then poll until the tutorial is no longer current. The
 * manager is fetched again after long waits, and a counter tied to the routine's frame tells how
 * many game starts are still running.
 */
#include "tutorials/ui/StartOfPlayPresenter.h"

#include "app/GameManager.h"
#include "online/VelkoLoginHelper.h"
#include "online/ui/UsernamePrompt.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "screens/shop/summon/ui/SummonUI.h"
#include "ui/menus/UIManager.h"
#include "webapi/Dto/User.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/ui/DirectGameIntroTutorial.h"
#include "tutorials/ui/SummonIntroTutorial.h"

#include <memory>

namespace Valdrenn {

namespace {

// The cast gives null for a null entry as well as for another type, so empty entries are passed
// over. Derived types match too.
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

// Compares the shared pointers, so it asks about this very tutorial object. Without a manager it
// is false, which ends the loops that poll it.
bool StillCurrent(const std::shared_ptr<Tutorial>& tutorial)
{
    const TutorialManager* manager = TutorialManager::Instance();
    return manager != nullptr && manager->CurrentTutorial() == tutorial;
}

// The player has no name yet, or still the guest's.
bool NeedsName()
{
    // Without a game manager the name is empty and counts as missing.
    const GameManager* game = GameManager::Instance();
    const std::string name = game != nullptr ? game->UserName() : std::string();
    return name.empty() || name == "Guest";
}

// The record the name prompt fills: the signed-in user's when there is one.
std::shared_ptr<HalvaneWebAPIShared::Dto::User> PromptRecord()
{
    const std::shared_ptr<HalvaneWebAPIShared::Dto::User>& user = VelkoLoginHelper::SignedInUser();
    return user ? user : std::make_shared<HalvaneWebAPIShared::Dto::User>();
}

// A player who has not picked the starter skin and still waits for the
// automatic talent set-up has not been through the summon intro.
bool SummonIntroWanted()
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    return user && !user->StarterSkinPicked && user->RequireAutoSetTalent;
}

void ShowSummonIntroPanel()
{
    // The menu manager's screen (it owns it for the whole run).
    UIManager* screens = UIManager::Instance();
    SummonUI* summon = screens != nullptr ? screens->GetMenu<SummonUI>() : nullptr;
    if (summon != nullptr) {
        if (summon->SummonTutorialRoot) summon->SummonTutorialRoot->SetActive(true);
        if (!summon->IsOpen()) summon->Show();
    }
    if (QuestSelectMenu* hub = QuestSelectMenu::Current()) {
        hub->IgnoreOldPicker = true;
    }
}

// Starts the tutorial and waits, testing every second, while it is current.
engine::Routine RunWhileCurrent(std::shared_ptr<Tutorial> tutorial)
{
    // The test comes before the first wait: if the manager did not make the tutorial current, the
    // routine ends without a delay. Otherwise the end is noticed up to a second late.
    TutorialManager* manager = TutorialManager::Instance();
    if (manager == nullptr) co_return;
    manager->StartTutorial(tutorial);
    while (StillCurrent(tutorial)) {
        co_yield engine::WaitForSeconds(1.0f);
    }
}

// One counter for the whole program, created at first use.
int& RunningStarts()
{
    static int running = 0;
    return running;
}

// Counts a start-of-game routine for as long as its frame lives.
struct RunningStart {
    // The count drops when the frame is destroyed, so a routine stopped halfway is counted out as
    // well.
    RunningStart() { ++RunningStarts(); }
    ~RunningStart() { --RunningStarts(); }
    RunningStart(const RunningStart&) = delete;
    RunningStart& operator=(const RunningStart&) = delete;
};

}  // namespace

int StartOfPlayPresenter::StartsRunning() { return RunningStarts(); }

engine::Routine StartOfPlayPresenter::StartGame()
{
    const RunningStart counted;
    TutorialManager* manager = TutorialManager::Instance();
    const std::shared_ptr<Tutorial> intro = manager != nullptr ? FirstOfKind<DirectGameIntroTutorial>(*manager) : nullptr;
    // Covers a missing manager too, since the intro is null then. The hub's order is awaited here,
    // so this start stays counted until it is over.
    if (!intro || !intro->CanTrigger()) {
        ShowHub();
        // The hub's first-run order: the summon intro under its own
        // conditions, then the inventory intro.
        engine::Routine arrival = QuestSelectMenu::ShowPickerInOrder();
        co_yield std::move(arrival);
        co_return;
    }
    // Set before the intro starts, while the hub has not been shown by this routine yet.
    if (QuestSelectMenu* hub = QuestSelectMenu::Current()) {
        hub->IgnoreOldPicker = true;
    }
    manager->StartTutorial(intro);
    while (StillCurrent(intro)) {
        co_yield engine::WaitForSeconds(1.0f);
    }
    ShowHub();
}

engine::Routine StartOfPlayPresenter::RunArrivalTutorials()
{
    // Either a queued or a current tutorial counts as busy; without a manager nothing does.
    auto busy = [] {
        const TutorialManager* manager = TutorialManager::Instance();
        return manager != nullptr && (manager->HasTutorialInQueue() || manager->CurrentTutorial() != nullptr);
    };
    // With a second on each side of the wait, at least two seconds pass before any intro is
    // considered.
    co_yield engine::WaitForSeconds(1.0f);
    co_yield engine::WaitWhile(busy);
    co_yield engine::WaitForSeconds(1.0f);

    TutorialManager* manager = TutorialManager::Instance();
    if (manager == nullptr) {
        co_return;
    }
    const std::shared_ptr<Tutorial> summon = FirstOfKind<SummonIntroTutorial>(*manager);
    // Decided once, before the name prompt, and remembered: the panel shown now and the tutorial
    // run after the prompt rest on the same answer.
    const bool wanted = summon && summon->CanTrigger() && SummonIntroWanted();
    if (wanted) {
        ShowSummonIntroPanel();
    }
    // Asks again for as long as the name is empty or still "Guest", so closing the prompt without
    // a new name brings it back.
    while (NeedsName()) {
        engine::Routine prompt = UsernamePrompt::EnterYourUsernameCoroutine(
            "", "Enter your username", "", PromptRecord());
        co_yield std::move(prompt);
    }
    if (wanted) {
        engine::Routine run = RunWhileCurrent(summon);
        co_yield std::move(run);
    }
    // Name entry and the summon intro can take any length of time, so the earlier pointer is not
    // reused.
    manager = TutorialManager::Instance();
    if (manager == nullptr) {
        co_return;
    }
    // Tested only after the summon intro is over. That intro may have queued or run this tutorial
    // itself, and the trigger test decides on the state left by then.
    if (const std::shared_ptr<Tutorial> inventory = FirstNamed(*manager, "InventoryIntroTutorial");
        inventory && inventory->CanTrigger()) {
        engine::Routine run = RunWhileCurrent(inventory);
        co_yield std::move(run);
    }
}

}  // namespace Valdrenn
