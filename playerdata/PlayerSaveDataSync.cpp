// The player's tables kept in step with the server: the save of dirty
// tables (one at a time, with the retry), the load of every table, and the
// actions queued until the data is loaded. The rest of the player's save
// data (construction, currencies, the user record) is in PlayerSaveData.cpp.
#include "playerdata/PlayerSaveData.h"

#include "app/GameManager.h"
#include "battle/LevelManager.h"
#include "framework/Logger.h"
#include "framework/VelkoEngineManager.h"
#include "playerdata/PlayerDataHooks.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <utility>

namespace Valdrenn {

// Starts a save, or marks a follow-up when one is starting or running. While saving is not allowed
// the call is counted but nothing is queued, so a later call has to pick the change up.
void PlayerSaveData::SaveDirtyData()
{
    ++_saveRequestCount;
    if (!_allowSaveData) {
        return;
    }
    if (_requestCoroutineStart || _isRequestingSaving || _activeVelkoSaveResult.running()) {
        _saveWhenCompleted = true;
        if (_isRequestingSaving) {
            // The follow-up posts the change once the save in flight has
            // answered; until then it is kept in the journal, so a process
            // that dies meanwhile still has it.
            for (RequestHelperBase* helper : _saveOrder) {
                helper->JournalPendingChange();
            }
        }
        return;
    }
    // Set before the start because SaveRoutine clears it among its first steps; set afterwards, it
    // could undo that clear and leave later calls only marking follow-ups.
    _requestCoroutineStart = true;
    _activeVelkoSaveResult = StartOnGameManager(SaveRoutine());
}

// Saves the tables that are dirty when it starts, all steps together, then starts itself again if
// a request came in meanwhile. The follow-up collects the dirty tables anew, so it also carries
// changes made after a step had posted its table.
engine::Routine PlayerSaveData::SaveRoutine()
{
    _isRequestingSaving = true;
    _requestCoroutineStart = false;
    std::vector<engine::Routine> steps;
    for (RequestHelperBase* helper : _saveOrder) {
        const IRESTRequestData* record = helper->GetRequestData();
        if (record != nullptr && record->GetDirty()) {
            steps.push_back(TableSaveStep(helper));
        }
    }
    if (!steps.empty()) {
        engine::Routine all = engine::Routines::WhenAll(std::move(steps));
        co_yield std::move(all);
    }
    if (_saveWhenCompleted) {
        // Cleared before the follow-up starts, so that a request arriving during the follow-up
        // marks yet another one.
        _saveWhenCompleted = false;
        const engine::Coroutine next = StartOnGameManager(SaveRoutine());
        // The handle must point to the follow-up, as SaveDirtyData and the idle wait of
        // RetrySaveRoutine both test it.
        _activeVelkoSaveResult = next;
        if (next) {
            co_yield next;
        }
    }
    _isRequestingSaving = false;
    _activeVelkoSaveResult = engine::Coroutine{};
}

engine::Routine PlayerSaveData::TableSaveStep(RequestHelperBase* helper)
{
    const IRESTRequestData* record = helper->GetRequestData();
    if (record == nullptr || !record->GetDirty()) {
        co_return;
    }
    // Shared with the callback. It starts at 0, so a save that ends without calling back is
    // handled like the answer 0.
    auto result = std::make_shared<int>(0);
    engine::Routine save = helper->RequestSaveData(true, [result](int code) { *result = code; }, false);
    co_yield std::move(save);
    VelkoCore::VelkoEngineManager* engineManager = VelkoCore::VelkoEngineManager::Instance();
    // A code above 0 is success and resets the failure count. 0 counts as a failed request and is
    // retried; a negative code is retried without being counted.
    if (*result > 0) {
        if (engineManager != nullptr) {
            engineManager->ResetRequestFail();
        }
        co_return;
    }
    // With the data not loaded, a failure is neither counted nor retried.
    if (!_dataLoaded) {
        co_return;
    }
    if (*result == 0 && engineManager != nullptr) {
        engineManager->UpdateRequestFail();
    }
    // One retry serves every table: if three steps of a save fail, the first starts it and the
    // others find it running, since the retry goes through SaveDirtyData and its pass over all
    // tables.
    if (!_retrySaveCoroutine.running()) {
        _retrySaveCoroutine = StartOnGameManager(RetrySaveRoutine());
    }
}

// Waits until the level allows saving, then a fixed time, then for the running save to end, and
// only then asks for a new save. _dataLoaded is tested again after each wait, so the retry ends
// quietly once the data is no longer loaded.
engine::Routine PlayerSaveData::RetrySaveRoutine()
{
    for (;;) {
        if (!_dataLoaded) {
            co_return;
        }
        // Fetched anew on each pass, because the level can change during the wait. No level counts
        // as saving allowed.
        const LevelManager* level = LevelManager::Instance();
        if (level == nullptr || level->CanSaveGame) {
            break;
        }
        engine::WaitForSeconds notAllowed(RetryWaitWhileSavingNotAllowed);
        co_yield notAllowed;
    }
    engine::WaitForSeconds allowed(RetryWaitOnceAllowed);
    co_yield allowed;
    if (!_dataLoaded) {
        co_return;
    }
    // The retry is started from a step of a save that may still be running; without this wait
    // SaveDirtyData would just mark a follow-up to it.
    engine::WaitUntil idle([this] { return !_activeVelkoSaveResult.running() || !_dataLoaded; });
    co_yield idle;
    if (_dataLoaded) {
        SaveDirtyData();
        _retrySaveCoroutine = engine::Coroutine{};
    }
}

// ----------------------------------------------------------------- loading

engine::Routine PlayerSaveData::LoadAllData(std::function<void(bool)> onDone,
    std::function<void(std::size_t table)> beforeTable)
{
    // The journal is read before any table because every table load takes it; if that fails, no
    // table is requested.
    std::vector<RequestChangelog>* journal = nullptr;
    try {
        journal = &RequestChangelog::LoadAll();
    } catch (const std::exception& error) {
        VelkoCore::Logger::Core().LogException(error);
        VelkoCore::Logger::Core().LogError(
            "The pending-change journal could not be read; the player's data stays unloaded.");
        if (onDone) {
            onDone(false);
        }
        co_return;
    }
    // Tables load one after another, and the first failure ends the load with onDone(false).
    // Tables already loaded keep their records, but InvokeDataLoaded is not reached.
    for (std::size_t index = 0; index < _loadOrder.size(); ++index) {
        RequestHelperBase* helper = _loadOrder[index];
        if (beforeTable) {
            beforeTable(index);
        }
        // LoadTable writes through this pointer. The variable lives in this routine's frame, which
        // stays suspended until the load has ended.
        bool loaded = false;
        engine::Routine load = LoadTable(helper, journal, &loaded);
        co_yield std::move(load);
        if (!loaded) {
            if (onDone) {
                onDone(false);
            }
            co_return;
        }
    }
    // Runs before onDone(true), so the caller is told only after the helpers' fixes and the queued
    // actions.
    InvokeDataLoaded();
    if (onDone) {
        onDone(true);
    }
}

engine::Routine PlayerSaveData::LoadTable(RequestHelperBase* helper, std::vector<RequestChangelog>* journal, bool* loaded)
{
    auto table = std::make_shared<std::shared_ptr<IRESTRequestData>>();
    engine::Routine load = helper->GetRequestDataRoutine(
        journal, false, [table](std::shared_ptr<IRESTRequestData> record) { *table = std::move(record); });
    co_yield std::move(load);
    // Both a missing record and one without readable content fail the table; *loaded then keeps
    // the caller's false.
    if (!*table || !helper->HasContent()) {
        VelkoCore::Logger::Core().LogError(fmt::format(
            "The player's table \"{}\" could not be loaded{}; the player's data stays unloaded.", helper->GetPath(),
            *table ? " (its content could not be read)" : ""));
        co_return;
    }
    *loaded = true;
}

// ------------------------------------------------------- data-loaded actions

bool PlayerSaveData::SameAction(const QueuedAction& a, const QueuedAction& b)
{
    // A key on either side decides alone, so a keyed action never equals one without a key.
    if (!a.Key.empty() || !b.Key.empty()) {
        return a.Key == b.Key;
    }
    using Plain = void (*)();
    // Without keys only plain function pointers can be compared. Two lambdas never match, so
    // uniqueAction needs a key to have an effect on them.
    const Plain* x = a.Run.target<Plain>();
    const Plain* y = b.Run.target<Plain>();
    return x != nullptr && y != nullptr && *x == *y;
}

void PlayerSaveData::Prune(std::vector<QueuedAction>& queue)
{
    std::erase_if(queue, [](const QueuedAction& entry) { return entry.Withdrawn(); });
}

// On a duplicate the entry already listed stays and the new one is dropped.
void PlayerSaveData::Enqueue(std::vector<QueuedAction>& queue, QueuedAction entry, bool uniqueAction)
{
    if (uniqueAction
        && std::any_of(queue.begin(), queue.end(), [&](const QueuedAction& listed) { return SameAction(listed, entry); })) {
        return;
    }
    queue.push_back(std::move(entry));
}

void PlayerSaveData::RunQueue(std::vector<QueuedAction>& queue)
{
    // Actions registered by an action of this pass run from the next load
    // on (they already ran once at registration, the data being loaded).
    Prune(queue);
    const std::size_t count = queue.size();
    // The count is fixed up front: with 3 entries, a fourth added by an action is not run in this
    // pass. The size is tested too, because an action may call DataLoadedActionCount, which prunes
    // the queue.
    for (std::size_t i = 0; i < count && i < queue.size(); ++i) {
        if (queue[i].Withdrawn()) {
            continue;  // its widget went during this pass
        }
        const Action action = queue[i].Run;  // a copy: the queue may grow meanwhile
        try {
            action();
        } catch (const std::exception& error) {
            VelkoCore::Logger::Core().LogException(error);
        }
    }
}

void PlayerSaveData::InvokeDataLoaded()
{
    // Set first, so that a "once" action registered by a helper or a queued action runs
    // immediately rather than waiting for another load. The helpers come before the queues, so
    // actions see the records as AllDataLoaded left them.
    _dataLoaded = true;
    for (RequestHelperBase* helper : _requestHelpers) {
        helper->AllDataLoaded();
    }
    RunQueue(_invokeQueue);
    // "Once" actions run at this load only: the queue is emptied first, so
    // the next sign-in does not run them again.
    std::vector<QueuedAction> once = std::exchange(_invokeOnceQueue, {});
    RunQueue(once);
}

void PlayerSaveData::InvokeOnDataLoaded(Action action, bool uniqueAction, std::string key)
{
    if (!action) {
        return;
    }
    Enqueue(_invokeQueue, QueuedAction{std::move(key), action, false, {}}, uniqueAction);
    // The entry stays queued for later loads as well. An exception from this immediate run reaches
    // the caller, unlike one thrown in RunQueue.
    if (_dataLoaded) {
        action();
    }
}

// Ties the action to an owner; an empty owner means the action is neither queued nor run. The true
// in the entry marks it as owned, where the overload without an owner passes false.
void PlayerSaveData::InvokeOnDataLoaded(engine::Ref<engine::Object> owner, Action action, bool uniqueAction, std::string key)
{
    if (!action || !owner) {
        return;
    }
    Enqueue(_invokeQueue, QueuedAction{std::move(key), action, true, owner}, uniqueAction);
    if (_dataLoaded) {
        action();
    }
}

std::size_t PlayerSaveData::DataLoadedActionCount()
{
    Prune(_invokeQueue);
    return _invokeQueue.size();
}

void PlayerSaveData::InvokeOnDataLoadedOnce(Action action, bool uniqueAction, std::string key)
{
    if (!action) {
        return;
    }
    // Once the data is loaded the action runs now and is never queued, so key and uniqueAction
    // matter only before the load.
    if (_dataLoaded) {
        action();
        return;
    }
    Enqueue(_invokeOnceQueue, QueuedAction{std::move(key), std::move(action), false, {}}, uniqueAction);
}

}  // namespace Valdrenn
