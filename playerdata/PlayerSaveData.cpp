#include "playerdata/PlayerSaveData.h"

#include "app/GameManager.h"
#include "battle/LevelManager.h"
#include "framework/Logger.h"
#include "framework/VelkoEngineManager.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "playerdata/PlayerDataHooks.h"
#include "webapi/Dto/Squad.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace Valdrenn {

namespace {

std::unique_ptr<PlayerSaveData>& InstanceSlot()
{
    static std::unique_ptr<PlayerSaveData> instance;
    return instance;
}

}  // namespace

PlayerSaveData& PlayerSaveData::Instance()
{
    std::unique_ptr<PlayerSaveData>& slot = InstanceSlot();
    if (!slot) {
        slot = std::make_unique<PlayerSaveData>();
    }
    return *slot;
}

void PlayerSaveData::DestroyInstance()
{
    InstanceSlot().reset();
}

PlayerDataHooks& PlayerDataHooks::Current()
{
    static PlayerDataHooks hooks;
    return hooks;
}

PlayerSaveData::PlayerSaveData()
    : _lateProductPurchaseEvent(std::make_unique<engine::Event<ShopProductData&>>()),
      _rewardClaimEvent(std::make_unique<engine::Event<IDropable&>>())
{
    _requestHelpers = {&_userData, &_talent, &_mailbox, &_dailyQuest, &_gameEvent, &_inventory, &_arena, &_craft, &_dimension};
    _userData.UpdateAction.AddListener([this](UserDataDB& table) { UserDataUpdated(table); });
    _userData.SaveAction.AddListener([this] { UserDataSaved(); });
    // The bookkeeping of a purchase runs before every other listener.
    ProductPurchaseEvent.AddListener([this](ShopProductData& product) { OnProductPurchaseEvent(product); });
#define VALDRENN_CURRENCY_MAKE(Kind, Field)                                                                    \
    _##Kind = std::make_unique<CurrencySaveDataHelper<Valdrenn::Kind>>(                                        \
        *this, [](const UserDataSaveData& r) { return r.Field; }, [](UserDataSaveData& r, std::int32_t v) { r.Field = v; }); \
    _currencies.push_back(_##Kind.get());
    VALDRENN_SAVE_CURRENCIES(VALDRENN_CURRENCY_MAKE)
#undef VALDRENN_CURRENCY_MAKE
    _loadOrder = {&_userData, &_mailbox, &_dailyQuest, &_gameEvent, &_craft, &_talent, &_inventory, &_arena, &_dimension};
    // The arena table is read-only: never saved.
    _saveOrder = {&_userData, &_mailbox, &_dailyQuest, &_gameEvent, &_craft, &_talent, &_dimension, &_inventory};
}

ICurrencySaveDataHelper* PlayerSaveData::GetCurrency(std::type_index type) const
{
    for (ICurrencySaveDataHelper* currency : _currencies) {
        if (currency->GetCurrencyType() == type) {
            return currency;
        }
    }
    return nullptr;
}

void PlayerSaveData::TryFetchCurrencyOf(std::type_index kind, const std::function<std::shared_ptr<Currency>()>& make,
    TicksGetter getClaimTicks, TicksSetter setClaimTicks, std::int32_t maxCurrency, Action preTryClaimAction,
    Action rewardClaimAction, Action inventoryFullAction, Action noClaimAction, float currencyInSeconds)
{
    const std::shared_ptr<UserDataSaveData> data = UserRecord();
    if (!getClaimTicks || !setClaimTicks || !_dataLoaded || !data) {
        return;
    }
    auto run = [](const Action& action) {
        if (action) {
            action();
        }
    };
    const engine::DateTime now = ::VelkoTime::CurrentServerTime().ToUniversalTime();
    const std::int64_t last = getClaimTicks(*data);
    if (last == 0) {
        setClaimTicks(*data, now.Ticks());
        StoreUserRecord();
        run(noClaimAction);
        return;
    }
    const double elapsed = static_cast<double>(now.Ticks() - last) / static_cast<double>(engine::TimeSpan::TicksPerSecond);
    const float period = currencyInSeconds > 0.0f ? currencyInSeconds : 1.0f;
    // Single precision, as the claim's unit count was specified; a clock
    // that went back gives 0 units.
    const float units = std::floor(static_cast<float>(elapsed) / period);
    const std::int32_t whole = std::isfinite(units)
        ? static_cast<std::int32_t>(std::clamp(units, 0.0f, static_cast<float>(std::max(0, maxCurrency))))
        : 0;
    ICurrencySaveDataHelper* accessor = GetCurrency(kind);
    const std::int64_t held = accessor != nullptr ? accessor->GetValue(data.get()) : 0;
    const std::int64_t amount = std::min<std::int64_t>(std::int64_t{maxCurrency} - held, whole);
    if (amount <= 0 || accessor == nullptr) {
        run(noClaimAction);
        return;
    }
    const double carried = std::fmod(elapsed, static_cast<double>(period));
    setClaimTicks(*data, now.Ticks() - static_cast<std::int64_t>(carried * engine::TimeSpan::TicksPerSecond));
    StoreUserRecord();
    run(preTryClaimAction);
    std::shared_ptr<Currency> drop = make();
    drop->Value = static_cast<std::int32_t>(amount);
    drop->Type = Currency::DropType::Fixed;
    auto claimed = [name = std::string(drop->KindName()), rewardClaimAction] {
        VelkoCore::Logger::Core().Log(name + " claimed");
        if (rewardClaimAction) {
            rewardClaimAction();
        }
    };
    if (const auto& claim = PlayerDataHooks::Current().ClaimReward) {
        claim(drop, claimed, inventoryFullAction);
        return;
    }
    accessor->Add(static_cast<std::int32_t>(amount), data.get());
    claimed();
}

void PlayerSaveData::UserDataUpdated(UserDataDB& table)
{
    const std::shared_ptr<UserDataSaveData> record = table.Cached;
    for (ICurrencySaveDataHelper* currency : _currencies) {
        currency->ForceChangeEvent(record.get());
    }
    if (const auto& update = PlayerDataHooks::Current().UpdateAvailableQuests) {
        update();
    }
}

void PlayerSaveData::UserDataSaved()
{
    if (const auto& update = PlayerDataHooks::Current().UpdateAvailableQuests) {
        update();
    }
}

// ------------------------------------------------------------------ saving

std::shared_ptr<UserDataSaveData> PlayerSaveData::UserRecord() const
{
    // The cached record only: a table whose content could not be read holds
    // none, and reading it must not parse the broken text again.
    UserDataDB* table = UserData_();
    return table ? table->Cached : nullptr;
}

void PlayerSaveData::SaveDirtyData()
{
    ++_saveRequestCount;
    if (!_allowSaveData) {
        return;
    }
    if (_requestCoroutineStart || _isRequestingSaving || _activeVelkoSaveResult.running()) {
        _saveWhenCompleted = true;
        return;
    }
    _requestCoroutineStart = true;
    _activeVelkoSaveResult = StartOnGameManager(SaveRoutine());
}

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
        _saveWhenCompleted = false;
        const engine::Coroutine next = StartOnGameManager(SaveRoutine());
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
    auto result = std::make_shared<int>(0);
    engine::Routine save = helper->RequestSaveData(true, [result](int code) { *result = code; }, false);
    co_yield std::move(save);
    VelkoCore::VelkoEngineManager* engineManager = VelkoCore::VelkoEngineManager::Instance();
    if (*result > 0) {
        if (engineManager != nullptr) {
            engineManager->ResetRequestFail();
        }
        co_return;
    }
    if (!_dataLoaded) {
        co_return;
    }
    if (*result == 0 && engineManager != nullptr) {
        engineManager->UpdateRequestFail();
    }
    if (!_retrySaveCoroutine.running()) {
        _retrySaveCoroutine = StartOnGameManager(RetrySaveRoutine());
    }
}

engine::Routine PlayerSaveData::RetrySaveRoutine()
{
    for (;;) {
        if (!_dataLoaded) {
            co_return;
        }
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
    engine::WaitUntil idle([this] { return !_activeVelkoSaveResult.running() || !_dataLoaded; });
    co_yield idle;
    if (_dataLoaded) {
        SaveDirtyData();
        _retrySaveCoroutine = engine::Coroutine{};
    }
}

// ----------------------------------------------------------------- loading

engine::Routine PlayerSaveData::LoadAllData(std::function<void(bool)> onDone)
{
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
    for (RequestHelperBase* helper : _loadOrder) {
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
    if (!a.Key.empty() || !b.Key.empty()) {
        return a.Key == b.Key;
    }
    using Plain = void (*)();
    const Plain* x = a.Run.target<Plain>();
    const Plain* y = b.Run.target<Plain>();
    return x != nullptr && y != nullptr && *x == *y;
}

void PlayerSaveData::Prune(std::vector<QueuedAction>& queue)
{
    std::erase_if(queue, [](const QueuedAction& entry) { return entry.Withdrawn(); });
}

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
    if (_dataLoaded) {
        action();
    }
}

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
    if (_dataLoaded) {
        action();
        return;
    }
    Enqueue(_invokeOnceQueue, QueuedAction{std::move(key), std::move(action), false, {}}, uniqueAction);
}

// ------------------------------------------------------------------- state

void PlayerSaveData::Reset()
{
    _dataLoaded = false;
    for (RequestHelperBase* helper : _requestHelpers) {
        helper->Reset();
    }
    UserSquadData.reset();
    LastGetFriendsRequestTime = engine::DateTime::MinValue();
    LastGetSquadRequestTime = engine::DateTime::MinValue();
    _allowSaveData = false;
}

void PlayerSaveData::AddTimePlayed(float seconds)
{
    const std::shared_ptr<UserDataSaveData> record = UserRecord();
    if (!record) {
        return;
    }
    record->TimePlayed += seconds;
    UserData_()->SaveData(record);
}

bool PlayerSaveData::HasSkin(int skinId) const
{
    const std::shared_ptr<UserDataSaveData> record = UserRecord();
    if (!record) {
        return false;
    }
    return record->PurchasedSkins
        && std::find(record->PurchasedSkins->begin(), record->PurchasedSkins->end(), skinId) != record->PurchasedSkins->end();
}

std::vector<std::string> PlayerSaveData::LimitedShopPurchases() const
{
    const std::shared_ptr<UserDataSaveData> record = UserRecord();
    return record ? record->LimitedShopPurchases.value_or(std::vector<std::string>{}) : std::vector<std::string>{};
}

std::vector<std::pair<std::int32_t, std::int64_t>> PlayerSaveData::PlayerExperienceBoosts() const
{
    std::vector<std::pair<std::int32_t, std::int64_t>> boosts;
    if (const std::shared_ptr<UserDataSaveData> record = UserRecord(); record && record->PlayerExperienceBoosts) {
        for (const XPBoostPlayerData& boost : *record->PlayerExperienceBoosts) {
            boosts.emplace_back(boost.XpBoostId, boost.XpBoostEndTicks);
        }
    }
    return boosts;
}

void PlayerSaveData::StoreUserRecord()
{
    if (const std::shared_ptr<UserDataSaveData> record = UserRecord()) {
        UserData_()->SaveData(record);
    }
}

}  // namespace Valdrenn
