/*
 * Runs at most one tutorial at a time and lets others wait for their turn. Design data fills
 * _allTutorials, which the start by name and the debug start search; the hub starts read the live
 * record instead. Every start ends in StartTutorial, which sets _currentTutorial and launches
 * RunTutorial to play the script and then its completion. _currentTutorial is the shared marker:
 * it refuses further starts, holds back queued ones and tells a run whether it was stopped.
 */
#include "tutorials/TutorialManager.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/GameManager.h"
#include "platform/engine/Debug.h"
#include "tutorials/Tutorial.h"
#include "tutorials/TutorialScreens.h"

#include <fmt/format.h>

#include <typeinfo>

namespace Valdrenn {

using engine::Ref;

void TutorialManager::Initialize()
{
    if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
        // The callback holds a Ref instead of a bare this, and does nothing once the manager is
        // gone.
        _gameDataToken = data->GameDataUpdate([self = Ref<TutorialManager>(this)](const std::shared_ptr<GameData>& record) {
            if (TutorialManager* manager = self.get()) {
                manager->OnGameDataUpdate(record);
            }
        });
        _subscribed = true;
    }
}

void TutorialManager::Destroy()
{
    // The routines live on the game manager's object: end them with the manager.
    engine::Routines::Stop(_runRoutine);
    engine::Routines::Stop(_queuedRoutine);
    // The token is valid only after a subscription; clearing the flag keeps a second Destroy from
    // removing it again.
    if (_subscribed) {
        if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
            data->RemoveGameDataUpdate(_gameDataToken);
        }
        _subscribed = false;
    }
}

void TutorialManager::OnGameDataUpdate(const std::shared_ptr<GameData>& record)
{
    // Updates of other record types arrive here too; the cast gives null for them and the list
    // stays as it was.
    const auto tutorials = std::dynamic_pointer_cast<TutorialManagerData>(record);
    if (!tutorials) {
        return;
    }
    std::vector<std::shared_ptr<Tutorial>> all;
    all.reserve(tutorials->HubTutorials.size() + tutorials->GameTutorials.size());
    // Hub entries go first, so a search by name finds a hub tutorial before a battle one of the
    // same class.
    all.insert(all.end(), tutorials->HubTutorials.begin(), tutorials->HubTutorials.end());
    all.insert(all.end(), tutorials->GameTutorials.begin(), tutorials->GameTutorials.end());
    _allTutorials = std::move(all);
}

// The host is chosen anew for each start: the game manager while its object is active in the
// hierarchy, otherwise this component.
engine::Component& TutorialManager::RoutineHost()
{
    GameManager* game = GameManager::Instance();
    if (game != nullptr && game->gameObject()->activeInHierarchy()) {
        return *game;
    }
    return *this;
}

// CanTrigger is not asked here. A request made while another tutorial is current is dropped, not
// queued; StartTutorialAfter is the way to wait.
void TutorialManager::StartTutorial(const std::shared_ptr<Tutorial>& tutorial)
{
    if (!tutorial) {
        return;
    }
    if (SuppressTutorials) {
        engine::Debug::Log(fmt::format("Tutorial {0} suppressed", tutorial->ClassName()));
        return;
    }
    if (_currentTutorial) {
        engine::Debug::Log(fmt::format("Tutorial {0} still in progress", _currentTutorial->ClassName()));
        return;
    }
    // Set before the coroutine starts, because RunTutorial can reach its comparison with
    // _currentTutorial while StartCoroutine is still running.
    _currentTutorial = tutorial;
    // A run that ends within its first step has already cleared both fields;
    // the handle returned is then empty.
    _runRoutine = RoutineHost().StartCoroutine(RunTutorial(Ref<TutorialManager>(this), tutorial));
}

engine::Routine TutorialManager::RunTutorial(Ref<TutorialManager> self, std::shared_ptr<Tutorial> tutorial)
{
    co_yield tutorial->StartTutorial();
    // A script that stopped its own tutorial (a missing step) ends within
    // the step that stopped it: it was cancelled, it is not completed.
    if (!self || self->_currentTutorial != tutorial) {
        co_return;
    }
    // The tutorial stays current during its completion, so queued ones keep waiting until that is
    // over.
    co_yield tutorial->CompleteTutorial();
    if (TutorialManager* manager = self.get()) {
        // Compared again after the completion, so that a different tutorial that has become
        // current meanwhile keeps its fields.
        if (manager->_currentTutorial == tutorial) {
            manager->_runRoutine = engine::Coroutine();
            manager->_currentTutorial.reset();
        }
    }
}

void TutorialManager::StartTutorialAfter(const std::shared_ptr<Tutorial>& tutorial)
{
    // Cleared before the start, since QueuedStart may finish inside StartCoroutine and the handle
    // is only stored when it is still running.
    _queuedRoutine = engine::Coroutine();
    const engine::Coroutine started = RoutineHost().StartCoroutine(QueuedStart(Ref<TutorialManager>(this), tutorial));
    // Still waiting after its first step: remember it. One that already
    // started its tutorial has forgotten itself.
    if (started.running()) {
        _queuedRoutine = started;
    }
}

bool TutorialManager::StartHubTutorialAfter(std::string_view name)
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<TutorialManagerData> record = data != nullptr ? data->TutorialManager() : nullptr;
    if (!record) return false;
    for (const std::shared_ptr<Tutorial>& tutorial : record->HubTutorials) {
        if (tutorial && tutorial->ClassName() == name) {
            // The first entry of that name decides, and its trigger test is made now, not again
            // when the wait ends. True means the tutorial was handed to the queue.
            if (!tutorial->CanTrigger()) return false;
            StartTutorialAfter(tutorial);
            return true;
        }
    }
    return false;
}

engine::Routine TutorialManager::QueuedStart(Ref<TutorialManager> self, std::shared_ptr<Tutorial> tutorial)
{
    while (self && self->_currentTutorial) {
        co_yield engine::WaitForNextFrame{};
    }
    if (TutorialManager* manager = self.get()) {
        // StartTutorial makes its own checks, so with SuppressTutorials set the waiting tutorial
        // is dropped at this point.
        manager->StartTutorial(tutorial);
        manager->_queuedRoutine = engine::Coroutine();
    }
}

bool TutorialManager::HasTutorialInQueue() const { return _queuedRoutine.running(); }

void TutorialManager::StartTutorialByName(std::string_view name)
{
    for (const std::shared_ptr<Tutorial>& tutorial : _allTutorials) {
        if (tutorial && tutorial->ClassName() == name) {
            // Only the first match is considered; if it cannot trigger, nothing starts.
            if (tutorial->CanTrigger()) {
                StartTutorial(tutorial);
            }
            return;
        }
    }
}

// isA picks the entry by kind, and the first match is started without a trigger test.
void TutorialManager::StartFirstHubTutorial(bool (*isA)(const Tutorial&))
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<TutorialManagerData> record = data != nullptr ? data->TutorialManager() : nullptr;
    if (!record) {
        return;
    }
    for (const std::shared_ptr<Tutorial>& tutorial : record->HubTutorials) {
        if (tutorial && isA(*tutorial)) {
            StartTutorial(tutorial);
            return;
        }
    }
}

void TutorialManager::StopActiveTutorial()
{
    // The routine is stopped first, so the script cannot go on after its cancellation. The handle
    // is still empty when a script stops its own tutorial within its first step; RunTutorial then
    // notices the cleared _currentTutorial and skips the completion.
    if (_runRoutine) {
        engine::Routines::Stop(_runRoutine);
        _runRoutine = engine::Coroutine();
    }
    // The exchange clears the field before CancelTutorial runs, so no tutorial counts as current
    // during that call.
    if (const std::shared_ptr<Tutorial> tutorial = std::exchange(_currentTutorial, nullptr)) {
        tutorial->CancelTutorial();
    }
    TutorialScreens().HideStep();
}

void TutorialManager::DebugStartTutorial(const std::shared_ptr<Tutorial>& tutorial, bool force)
{
    StopActiveTutorial();
    if (!tutorial) {
        return;
    }
    // Exact types are compared, so a plain MenuTutorial does not match an entry of a derived
    // class. The listed entry is started, not the object passed in, which only names the kind.
    const std::type_info& kind = typeid(*tutorial);
    for (const std::shared_ptr<Tutorial>& listed : _allTutorials) {
        if (listed && typeid(*listed) == kind) {
            const bool canTrigger = listed->CanTrigger();
            engine::Debug::Log(fmt::format("Can trigger? {0}", canTrigger));
            // force overrides the trigger test alone; SuppressTutorials still applies in
            // StartTutorial.
            if (force || canTrigger) {
                StartTutorial(listed);
            }
            return;
        }
    }
}

}  // namespace Valdrenn
