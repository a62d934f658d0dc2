// TutorialManager: runs at most one tutorial at a time, queues one behind
// the running one, stops it, and holds every tutorial of the design data
// (AllTutorials := HubTutorials followed by GameTutorials, refreshed on every
// design-data update). The run and queue routines are hosted by the game
// manager's object, so hiding or destroying a screen never stops them; only
// StopActiveTutorial stops a run. The step overlay that shows one step
// (TutorialOverlay::ShowCoroutine) and the input-blocking screen are
// screens of tutorials/ui/, reached here through ITutorialScreens. Main
// thread only.
#pragma once

#include "framework/MonoSingleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "app/Fwd.h"
#include "tutorials/Fwd.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Valdrenn {

class TutorialManager final : public VelkoCore::MonoSingleton<TutorialManager> {
public:
    // While true no tutorial starts (StartTutorial refuses, logged).
    bool SuppressTutorials = false;

    // The running tutorial; none when none runs.
    const std::shared_ptr<Tutorial>& CurrentTutorial() const { return _currentTutorial; }
    const std::vector<std::shared_ptr<Tutorial>>& AllTutorials() const { return _allTutorials; }

    // Starts `tutorial` at once on the game manager's object: its StartTutorial
    // routine, then its CompleteTutorial routine, then CurrentTutorial is
    // cleared. Refused (logged, nothing else) while SuppressTutorials is set
    // or another tutorial runs. Does not ask CanTrigger. None does nothing.
    void StartTutorial(const std::shared_ptr<Tutorial>& tutorial);
    // Starts the first tutorial of the design record's HubTutorials that is
    // a T (or derives from it), without asking CanTrigger; nothing without
    // the record or such a tutorial. GameTutorials are not searched.
    template <class T>
    void StartTutorial()
    {
        StartFirstHubTutorial([](const Tutorial& tutorial) { return dynamic_cast<const T*>(&tutorial) != nullptr; });
    }
    // Waits (on the game manager's object) until no tutorial runs, then
    // StartTutorial(tutorial), which may still refuse it. A later call
    // replaces the remembered routine; the earlier one keeps waiting.
    void StartTutorialAfter(const std::shared_ptr<Tutorial>& tutorial);
    // Queues (StartTutorialAfter) the first tutorial of the design record's
    // HubTutorials whose class name equals `name`, when its CanTrigger
    // holds now. Returns whether it queued one.
    bool StartHubTutorialAfter(std::string_view name);
    // True from a StartTutorialAfter call until a queued routine next starts
    // (or tries to start) its tutorial.
    bool HasTutorialInQueue() const;
    // Starts the first tutorial of AllTutorials whose class name equals
    // `name` (ordinal), when its CanTrigger holds.
    void StartTutorialByName(std::string_view name);
    // Stops the run routine (the script stops with it), cancels the running
    // tutorial and clears it, then hides the step overlay (also when none
    // runs). A queued routine and the input-blocking screen are left alone.
    void StopActiveTutorial();
    // Debug entry: stops the running tutorial, then starts the listed
    // tutorial of exactly `tutorial`'s class when it can trigger or `force`.
    void DebugStartTutorial(const std::shared_ptr<Tutorial>& tutorial, bool force);

    // Rebuilds AllTutorials when `record` is the tutorials record; other
    // records are ignored.
    void OnGameDataUpdate(const std::shared_ptr<GameData>& record);

    void Initialize() override;
    void Destroy() override;

private:
    void StartFirstHubTutorial(bool (*isA)(const Tutorial&));
    // The game manager when one runs, else this manager.
    engine::Component& RoutineHost();
    static engine::Routine RunTutorial(engine::Ref<TutorialManager> self, std::shared_ptr<Tutorial> tutorial);
    static engine::Routine QueuedStart(engine::Ref<TutorialManager> self, std::shared_ptr<Tutorial> tutorial);

    std::shared_ptr<Tutorial> _currentTutorial;
    std::vector<std::shared_ptr<Tutorial>> _allTutorials;
    engine::Coroutine _runRoutine;
    engine::Coroutine _queuedRoutine;
    engine::EventToken _gameDataToken{};
    bool _subscribed = false;
};

}  // namespace Valdrenn
