// PlayerSaveData: the whole state of the signed-in player on the client. One
// instance for the life of the process (Instance()); logout resets it and
// the next sign-in fills the same instance again.
//
// It binds the nine player tables (user data, talents, mailbox, daily quests,
// game events, inventory, arena, craft, dimension; PlayerTables.h). It
// coordinates saves (SaveDirtyData merges overlapping requests into one
// follow-up save, posts every dirty table, retries a failed save once the
// battle driver allows saving) and runs the actions registered for the
// moment the player's data has loaded.
//
//   co_yield PlayerSaveData::Instance().LoadAllData(onDone);   // sign-in
//   PlayerSaveData::Instance().SetAllowSaveData(true);
//
// Main thread only; every routine is hosted by the game manager's object
// when one exists, else free.
#pragma once

#include "playerdata/PlayerTables.h"
#include "playerdata/RequestHelper.h"
#include "playerdata/UserDataDB.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Valdrenn {

class PlayerSaveData {
public:
    using Action = std::function<void()>;

    // Seconds the retry of a failed save waits between checks of the battle
    // driver's save switch, and once saving is allowed.
    static constexpr float RetryWaitWhileSavingNotAllowed = 5.0f;
    static constexpr float RetryWaitOnceAllowed = 1.0f;

    // The one instance, made on first use.
    static PlayerSaveData& Instance();
    // Drops the instance so that the next Instance() builds a new one (a new
    // process, for tests). No routine of the old instance may still run.
    static void DestroyInstance();

    PlayerSaveData();
    PlayerSaveData(const PlayerSaveData&) = delete;
    PlayerSaveData& operator=(const PlayerSaveData&) = delete;

    RequestHelper<UserDataDB>& UserData() { return _userData; }
    RequestHelper<UserTalentDB>& Talent() { return _talent; }
    RequestHelper<MailboxDB>& Mailbox() { return _mailbox; }
    RequestHelper<UserDailyQuestDataDB>& DailyQuest() { return _dailyQuest; }
    RequestHelper<UserGameEventDataDB>& GameEvent() { return _gameEvent; }
    RequestHelper<InventoryDB>& Inventory() { return _inventory; }
    RequestHelper<UserArenaDB>& Arena() { return _arena; }
    RequestHelper<UserCraftDB>& Craft() { return _craft; }
    RequestHelper<UserDimensionDB>& Dimension() { return _dimension; }
    // The user-data table object; null until the player's tables have loaded.
    UserDataDB* UserData_() const { return _userData.CurrentData().get(); }
    // The live user record (the table's cached one); null until the
    // player's tables have loaded.
    std::shared_ptr<UserDataSaveData> UserRecord() const;
    // The table helpers in registration order: user data, talents, mailbox,
    // daily quests, game events, inventory, arena, craft, dimension.
    const std::vector<RequestHelperBase*>& RequestHelpers() const { return _requestHelpers; }

    bool DataLoaded() const { return _dataLoaded; }
    void SetDataLoaded(bool value) { _dataLoaded = value; }
    // Saving is allowed; sign-in sets it once loading has finished.
    bool AllowSaveData() const { return _allowSaveData; }
    void SetAllowSaveData(bool value) { _allowSaveData = value; }
    bool SaveWhenCompleted() const { return _saveWhenCompleted; }
    void SetSaveWhenCompleted(bool value) { _saveWhenCompleted = value; }
    bool IsRequestingSaving() const { return _isRequestingSaving; }
    void SetIsRequestingSaving(bool value) { _isRequestingSaving = value; }
    bool RequestCoroutineStart() const { return _requestCoroutineStart; }
    void SetRequestCoroutineStart(bool value) { _requestCoroutineStart = value; }
    // The pending retry of a failed save (empty or ended when none).
    const engine::Coroutine& RetrySaveCoroutine() const { return _retrySaveCoroutine; }
    // Whether a save routine runs now.
    bool SaveRoutineActive() const { return _activeVelkoSaveResult.running(); }

    // Requests a save of every dirty table and returns at once. Dropped while
    // saving is not allowed; merged into one follow-up save while a save is
    // starting or posting. Failures are handled inside (retry, failure count).
    void SaveDirtyData();
    // How many saves were asked for (SaveDirtyData calls, dropped or not)
    // since the instance was made.
    int SaveRequestCount() const { return _saveRequestCount; }

    // Sign-in's load step, once the REST session and the signed-in user's id
    // (IRESTGameHost::FetchUserId) are set: reads the pending-change
    // journal, loads the tables one after another (reconciling their journal
    // entries), then runs InvokeDataLoaded. When the journal or a table
    // cannot be read the step logs what failed, leaves DataLoaded false and
    // stops. onDone gets whether the data loaded.
    engine::Routine LoadAllData(std::function<void(bool)> onDone);

    // Data loaded: sets DataLoaded, runs every table's after-load hook, then
    // the actions of both queues in list order. The queues are never emptied.
    void InvokeDataLoaded();
    // Runs `action` after every later load of the data, and now when the data
    // is loaded. With uniqueAction it is listed only once: actions are the
    // same when their keys are equal and not empty, or, without keys, when
    // both are the same plain function. A missing action is ignored.
    void InvokeOnDataLoaded(Action action, bool uniqueAction = false, std::string key = {});
    // The same for a widget: the registration lives as long as `owner`.
    // Once the owner is destroyed the action is withdrawn from the list
    // (it never runs again and holds nothing); registrations of other
    // owners and plain ones stay.
    void InvokeOnDataLoaded(engine::Ref<engine::Object> owner, Action action, bool uniqueAction = false,
        std::string key = {});
    // Registrations of InvokeOnDataLoaded still listed (withdrawn ones not
    // counted).
    std::size_t DataLoadedActionCount();
    // Runs `action` now when the data is loaded; otherwise queues it for the
    // data load.
    void InvokeOnDataLoadedOnce(Action action, bool uniqueAction = false, std::string key = {});

    // Logout: data not loaded, every table helper reset, saving not allowed.
    // Queues, events and save flags are left as they are; a running save
    // finishes on its own.
    void Reset();

    // Adds play time to the user record and stores it (dirty). Nothing
    // without a user-data table.
    void AddTimePlayed(float seconds);
    // Whether the skin id is among the purchased skins; false without data.
    bool HasSkin(int skinId) const;
    // The limited shop offers bought; empty without data.
    std::vector<std::string> LimitedShopPurchases() const;
    // The player's experience boosts as (boost id, end ticks UTC); empty
    // without data.
    std::vector<std::pair<std::int32_t, std::int64_t>> PlayerExperienceBoosts() const;
    // ------------------------------------------- finds and level ranges ---
    // The player's magic-find bonus (a fraction added per unit weight). Its
    // sources (item effects, talents, skins, pets, modifiers) are not built
    // yet, so it is 0.
    float GetMagicFind() const { return 0.0f; }
    // The (min, max) item level of drops from the player's progress (the
    // story stage level, raised by the highest item level from stage 100
    // on); each end limited to 0..MaxItemLevel. Stage level 0 without data.
    glm::ivec2 GetItemLevelRangeFromProgression() const;
    // A range widened by a level boost (bx, by): (max(1, ⌊bx·x⌋),
    // max(1, ⌊by·y + y⌋)); without a boost the upper end gains the stage
    // range's upper distance. Each end limited to 0..MaxItemLevel.
    static glm::ivec2 GetItemLevelRangeWithUtilityBoost(glm::ivec2 range, std::optional<glm::vec2> boost);
    // The craft-level bonus of the player's hunter upgrades; 0 until the
    // dimension table is bound to the save data.
    std::int32_t GetUserHunterCraftLevel() const { return 0; }

    // Stores the live user record after a change in place (cached and
    // dirty; the next save sends it). Nothing without a user-data table.
    void StoreUserRecord();

private:
    struct QueuedAction {
        std::string Key;
        Action Run;
        // Set for a widget's registration: withdrawn once it reads none.
        bool Owned = false;
        engine::Ref<engine::Object> Owner;
        bool Withdrawn() const { return Owned && !Owner; }
    };
    static void Prune(std::vector<QueuedAction>& queue);
    static bool SameAction(const QueuedAction& a, const QueuedAction& b);
    static void Enqueue(std::vector<QueuedAction>& queue, QueuedAction entry, bool uniqueAction);
    static void RunQueue(std::vector<QueuedAction>& queue);

    engine::Routine SaveRoutine();
    engine::Routine TableSaveStep(RequestHelperBase* helper);
    engine::Routine RetrySaveRoutine();

    engine::Routine LoadTable(RequestHelperBase* helper, std::vector<RequestChangelog>* journal, bool* loaded);

    RequestHelper<UserDataDB> _userData{"v2/user/dataV2"};
    RequestHelper<UserTalentDB> _talent{"v2/user/talentV2"};
    RequestHelper<MailboxDB> _mailbox{"v2/user/mailboxV2"};
    RequestHelper<UserDailyQuestDataDB> _dailyQuest{"v2/user/quest_dataV2"};
    RequestHelper<UserGameEventDataDB> _gameEvent{"v2/user/game_eventV2"};
    RequestHelper<InventoryDB> _inventory{"v2/user/inventoryV2"};
    RequestHelper<UserArenaDB> _arena{"v2/user/arena/me"};
    RequestHelper<UserCraftDB> _craft{"v2/user/craftV2"};
    RequestHelper<UserDimensionDB> _dimension{"v2/user/dimensionV2"};
    std::vector<RequestHelperBase*> _requestHelpers;
    std::vector<RequestHelperBase*> _loadOrder;
    std::vector<RequestHelperBase*> _saveOrder;
    bool _dataLoaded = false;
    bool _allowSaveData = false;
    bool _saveWhenCompleted = false;
    bool _isRequestingSaving = false;
    bool _requestCoroutineStart = false;
    int _saveRequestCount = 0;
    engine::Coroutine _retrySaveCoroutine;
    engine::Coroutine _activeVelkoSaveResult;
    std::vector<QueuedAction> _invokeQueue;
    std::vector<QueuedAction> _invokeOnceQueue;
};

}  // namespace Valdrenn
