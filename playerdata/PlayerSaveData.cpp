/*
 * Owns the player's save tables and the currency helpers that read and write balances in the user
 * record. When the user table updates, the currencies announce their values and the available
 * quests are worked out again; a save repeats only the quest step. Most methods start from the
 * cached user record and do nothing, or return an empty answer, while there is none. A change is
 * made in that record first and then handed to its table to be saved.
 */
#include "playerdata/PlayerSaveData.h"

#include "social/PlayerSnapshots.h"

#include "framework/Seam.h"
#include "framework/Logger.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "playerdata/PlayerDataHooks.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataDB.h"
#include "webapi/Dto/Squad.h"
#include "progression/quests/QuestManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Valdrenn {

namespace {

// Kept apart from Instance() so that other code can destroy the object, or compare against it,
// without creating one.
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
    // References obtained from Instance() dangle after this; the next Instance() call builds a new
    // object with nothing loaded.
    InstanceSlot().reset();
}

PlayerDataHooks& PlayerDataHooks::Current()
{
    static PlayerDataHooks hooks;
    return hooks;
}

PlayerSaveData::PlayerSaveData()
    : _userData("v2/user/dataV2"),
      _talent("v2/user/talentV2"),
      _mailbox("v2/user/mailboxV2"),
      _dailyQuest("v2/user/quest_dataV2"),
      _gameEvent("v2/user/game_eventV2"),
      _inventory("v2/user/inventoryV2"),
      _arena("v2/user/arena/me"),
      _craft("v2/user/craftV2"),
      _dimension("v2/user/dimensionV2"),
      _lateProductPurchaseEvent(std::make_unique<engine::Event<ShopProductData&>>()),
      _rewardClaimEvent(std::make_unique<engine::Event<IDropable&>>())
{
    // Reset() walks this list. It includes the arena table, which the save order leaves out.
    _requestHelpers = {&_userData, &_talent, &_mailbox, &_dailyQuest, &_gameEvent, &_inventory, &_arena, &_craft, &_dimension};
    _userData.UpdateAction.AddListener([this](UserDataDB& table) { UserDataUpdated(table); });
    _userData.SaveAction.AddListener([this] { UserDataSaved(); });
    // The bookkeeping of a purchase runs before every other listener.
    ProductPurchaseEvent.AddListener([this](ShopProductData& product) { OnProductPurchaseEvent(product); });
// Expands once per saved currency: builds a helper whose two lambdas read and write that
// currency's field of the user record, then lists it for GetCurrency. The `_Kind` member owns the
// helper, while `_currencies` holds a plain pointer to it.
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
    // The pointer returned is borrowed from this object, and a kind that is not in the list gives
    // null.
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
    // None of the callbacks runs on this exit, not even `noClaimAction`, so a caller must not wait
    // for one.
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
    // Zero means the clock was never started: it starts now, and the first units come only after a
    // full period.
    if (last == 0) {
        setClaimTicks(*data, now.Ticks());
        StoreUserRecord();
        run(noClaimAction);
        return;
    }
    const double elapsed = static_cast<double>(now.Ticks() - last) / static_cast<double>(engine::TimeSpan::TicksPerSecond);
    // A period of zero or less would break the division and the remainder below, so it counts as
    // one second.
    const float period = currencyInSeconds > 0.0f ? currencyInSeconds : 1.0f;
    // Single precision, as the claim's unit count was specified; a clock
    // that went back gives 0 units.
    const float units = std::floor(static_cast<float>(elapsed) / period);
    // A maximum below zero is raised to 0, since std::clamp needs its low bound not to exceed its
    // high one.
    const std::int32_t whole = std::isfinite(units)
        ? static_cast<std::int32_t>(std::clamp(units, 0.0f, static_cast<float>(std::max(0, maxCurrency))))
        : 0;
    ICurrencySaveDataHelper* accessor = GetCurrency(kind);
    const std::int64_t held = accessor != nullptr ? accessor->GetValue(data.get()) : 0;
    // Fills at most up to the maximum. With a maximum of 100, 99 held and 150 seconds at 60 per
    // unit, `whole` is 2 but the amount is 1.
    const std::int64_t amount = std::min<std::int64_t>(std::int64_t{maxCurrency} - held, whole);
    // The claim time is left alone here, so seconds go on adding up while the balance is full or
    // no whole unit has passed.
    if (amount <= 0 || accessor == nullptr) {
        run(noClaimAction);
        return;
    }
    // Keeps the started part of a period. After 150 seconds at 60 per unit, 30 are carried over
    // and the new claim time is now minus 30 seconds.
    const double carried = std::fmod(elapsed, static_cast<double>(period));
    setClaimTicks(*data, now.Ticks() - static_cast<std::int64_t>(carried * engine::TimeSpan::TicksPerSecond));
    // The new time is stored before anything is granted, so a callback that calls this method
    // again cannot claim the same period twice. A claim refused afterwards does not move the time
    // back.
    StoreUserRecord();
    run(preTryClaimAction);
    // `make` has to return an object, because its fields are set right away; any amount it came
    // with is overwritten.
    std::shared_ptr<Currency> drop = make();
    drop->Value = static_cast<std::int32_t>(amount);
    drop->Type = Currency::DropType::Fixed;
    // Holds its own copies of the name and the callback, so it can still run after this method has
    // returned.
    auto claimed = [name = std::string(drop->KindName()), rewardClaimAction] {
        VelkoCore::Logger::Core().Log(name + " claimed");
        if (rewardClaimAction) {
            rewardClaimAction();
        }
    };
    // The claim road grants into the live player data; another instance (a
    // preview, a test's own object) takes the amount directly.
    const auto& claim = PlayerDataHooks::Current().ClaimReward;
    // Compares with the slot, not with Instance(), which would create the live object as a side
    // effect. An unset hook also leads to the direct grant below.
    if (claim && InstanceSlot().get() == this) {
        claim(drop, claimed, inventoryFullAction);
        return;
    }
    accessor->Add(static_cast<std::int32_t>(amount), data.get());
    claimed();
}

void PlayerSaveData::UserDataUpdated(UserDataDB& table)
{
    const std::shared_ptr<UserDataSaveData> record = table.Cached;
    // The record may be null when the table holds no readable content, and it is passed on as it
    // is.
    for (ICurrencySaveDataHelper* currency : _currencies) {
        currency->ForceChangeEvent(record.get());
    }
    QuestManager::UpdateAvailableQuests();
}

void PlayerSaveData::UserDataSaved()
{
    QuestManager::UpdateAvailableQuests();
}

// ------------------------------------------------------------- user record

UserDataDB* PlayerSaveData::UserData_() const
{
    return _userData.CurrentData().get();
}

std::shared_ptr<UserDataSaveData> PlayerSaveData::UserRecord() const
{
    // The cached record only: a table whose content could not be read holds
    // none, and reading it must not parse the broken text again.
    UserDataDB* table = UserData_();
    return table ? table->Cached : nullptr;
}

// ------------------------------------------------------------------- state

void PlayerSaveData::Reset()
{
    // Cleared before the tables are emptied, so unlock rules read as closed and currency claims
    // turn back from here on.
    _dataLoaded = false;
    _pendingDailyLogin.reset();
    for (RequestHelperBase* helper : _requestHelpers) {
        helper->Reset();
    }
    UserSquadData.reset();
    // With the earliest possible time, a check on the time passed since the last request sees a
    // very long gap.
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
    // UserData_() cannot be null here: the record was just read through it.
    UserData_()->SaveData(record);
}

bool PlayerSaveData::HasSkin(int skinId) const
{
    const std::shared_ptr<UserDataSaveData> record = UserRecord();
    if (!record) {
        return false;
    }
    // A record without a skin list counts as owning none.
    return record->PurchasedSkins
        && std::find(record->PurchasedSkins->begin(), record->PurchasedSkins->end(), skinId) != record->PurchasedSkins->end();
}

std::vector<std::string> PlayerSaveData::LimitedShopPurchases() const
{
    const std::shared_ptr<UserDataSaveData> record = UserRecord();
    // Returns a copy; a missing record and a missing list both give an empty one.
    return record ? record->LimitedShopPurchases.value_or(std::vector<std::string>{}) : std::vector<std::string>{};
}

std::vector<std::pair<std::int32_t, std::int64_t>> PlayerSaveData::PlayerExperienceBoosts() const
{
    std::vector<std::pair<std::int32_t, std::int64_t>> boosts;
    if (const std::shared_ptr<UserDataSaveData> record = UserRecord(); record && record->PlayerExperienceBoosts) {
        for (const XPBoostPlayerData& boost : *record->PlayerExperienceBoosts) {
            // Pairs the boost's id with its end time in ticks. Boosts that have already ended are
            // included, so the caller compares the times.
            boosts.emplace_back(boost.XpBoostId, boost.XpBoostEndTicks);
        }
    }
    return boosts;
}

void PlayerSaveData::StoreUserRecord()
{
    // Without a cached record there is nothing to write, and the call ends silently.
    if (const std::shared_ptr<UserDataSaveData> record = UserRecord()) {
        UserData_()->SaveData(record);
    }
}

}  // namespace Valdrenn
