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

#include "items/ItemData.h"
#include "items/records/ItemEnums.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/RequestHelper.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "abilities/Fwd.h"
#include "dimensions/Fwd.h"
#include "items/Fwd.h"
#include "playerdata/Fwd.h"
#include "rewards/Fwd.h"
#include "screens/shop/Fwd.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace HalvaneWebAPIShared::Dto {
struct UserSquad;
}

namespace Valdrenn {

class UserDataDB;
class UserTalentDB;
class MailboxDB;
class UserDailyQuestDataDB;
class UserGameEventDataDB;
class InventoryDB;
class UserArenaDB;
class UserCraftDB;
class UserDimensionDB;
struct InventorySaveData;
struct UserSkinData;
struct UserPetData;
class Blueprint;
class HeroXpDrop;
class FriendsDB;
class VelkoDimensionStageId;
class IDropable;
class ItemEffectAction;
class ItemPerkAction;
class PetXpDrop;
struct SubscriptionCardData;
class SubscriptionCardDrop;
enum class StatsBoostTypes : std::int32_t;
enum class UnitAttributeType : std::int32_t;
enum class AdNetwork : std::int32_t;
enum class PurchaseCooldownType : std::int32_t;

// The 35 currency accessors in registration order (the order of
// Currencies() and of GetCurrency's search): accessor and kind, then the
// member of the user record it is bound to.
#define VALDRENN_SAVE_CURRENCIES(X)                                                                             \
    X(MutatedCoin, MutatedCoin) X(Gold, Gold) X(ArenaTicket, ArenaTicket) X(EventPoint, EventPoint)             \
    X(ArenaPoint, ArenaPoint) X(CommonKey, CommonKey) X(SpikedKey, SpikedKey) X(AncientKey, AncientKey)         \
    X(MasterworkKey, MasterworkKey) X(MasterworkPickerKey, MasterworkPickerKey)                                 \
    X(ForgottenLairKey, ForgottenLairKey) X(AdvertisementTicket, AdsTicket) X(Scrap, Scrap)                     \
    X(PowerCore, PowerCore) X(ReforgeToken, ReforgeToken) X(ReperkToken, ReperkToken)                           \
    X(UnknownBlueprint, UnknownBlueprint) X(AncientBlueprint, AncientBlueprint)                                 \
    X(MasterworkBlueprint, MasterworkBlueprint) X(MasterworkPickerBlueprint, MasterworkPickerBlueprint)         \
    X(EventTicket, EventTicket) X(UnstableEnergy, UnstableEnergy) X(UnknownGenerator, UnknownGenerator)         \
    X(AncientGenerator, AncientGenerator) X(MasterworkGenerator, MasterworkGenerator)                           \
    X(RealityStone, RealityStone) X(Antimatter, Antimatter) X(ContractToken, ContractToken)                     \
    X(BlobberFinger, BlobberFinger) X(BlobberToenail, BlobberToenail) X(BruteTooth, BruteTooth)                 \
    X(BruteToenail, BruteToenail) X(BlobberShard, BlobberShard) X(BruteShard, BruteShard) X(HeroXp, HeroXp)

// The table helpers are instantiated once, in RequestHelperInstances.cpp.
extern template class RequestHelper<UserDataDB>;
extern template class RequestHelper<UserTalentDB>;
extern template class RequestHelper<MailboxDB>;
extern template class RequestHelper<UserDailyQuestDataDB>;
extern template class RequestHelper<UserGameEventDataDB>;
extern template class RequestHelper<InventoryDB>;
extern template class RequestHelper<UserArenaDB>;
extern template class RequestHelper<UserCraftDB>;
extern template class RequestHelper<UserDimensionDB>;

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
    UserDataDB* UserData_() const;
    // The live user record (the table's cached one); null until the
    // player's tables have loaded.
    std::shared_ptr<UserDataSaveData> UserRecord() const;
    // The table helpers in registration order: user data, talents, mailbox,
    // daily quests, game events, inventory, arena, craft, dimension.
    const std::vector<RequestHelperBase*>& RequestHelpers() const { return _requestHelpers; }
    // The tables in the order a save starts their posts (the arena table is
    // never saved) and the order sign-in loads them.
    const std::vector<RequestHelperBase*>& SaveOrder() const { return _saveOrder; }
    const std::vector<RequestHelperBase*>& LoadOrder() const { return _loadOrder; }

    // ------------------------------------------------------- currencies ---
    // One accessor per currency kind kept in the user record; read-only
    // after construction.
#define VALDRENN_CURRENCY_ACCESSOR(Kind, Field) ICurrencySaveDataHelper& Kind() { return *_##Kind; }
    VALDRENN_SAVE_CURRENCIES(VALDRENN_CURRENCY_ACCESSOR)
#undef VALDRENN_CURRENCY_ACCESSOR
    // The 35 accessors in registration order.
    const std::vector<ICurrencySaveDataHelper*>& Currencies() const { return _currencies; }
    // The accessor whose kind is exactly `type` (no base-class match), the
    // first in registration order; null for a kind without a balance
    // (RealMoney, PetToken, SkinToken) or a type that is no kind.
    ICurrencySaveDataHelper* GetCurrency(std::type_index type) const;
    // The same for the run-time kind of `currency`.
    ICurrencySaveDataHelper* GetCurrency(const Currency& currency) const { return GetCurrency(typeid(currency)); }
    template <class TCurrency>
    ICurrencySaveDataHelper* GetCurrency() const { return GetCurrency(typeid(TCurrency)); }

    // Claim of a currency that regenerates one unit per currencyInSeconds
    // (0 or less counts as 1 s) up to maxCurrency held, from the claim tick
    // getClaimTicks reads in the user record. A first call only stores
    // server now as the tick (noClaimAction runs); a claim of at least one
    // unit moves the tick to now less the part of a period already run,
    // runs preTryClaimAction and grants the amount as a silent fixed drop
    // (PlayerDataHooks::ClaimReward; without it the amount is added to the
    // balance), then rewardClaimAction, or inventoryFullAction when the
    // grant is refused. Nothing to grant: noClaimAction, the tick stays.
    // Nothing at all without tick accessors or loaded data.
    using TicksGetter = std::function<std::int64_t(const UserDataSaveData&)>;
    using TicksSetter = std::function<void(UserDataSaveData&, std::int64_t)>;
    template <class TCurrency>
    void TryFetchCurrency(TicksGetter getClaimTicks, TicksSetter setClaimTicks, std::int32_t maxCurrency,
        Action preTryClaimAction, Action rewardClaimAction, Action inventoryFullAction, Action noClaimAction,
        float currencyInSeconds)
    {
        TryFetchCurrencyOf(typeid(TCurrency), [] { return std::make_shared<TCurrency>(); }, std::move(getClaimTicks),
            std::move(setClaimTicks), maxCurrency, std::move(preTryClaimAction), std::move(rewardClaimAction),
            std::move(inventoryFullAction), std::move(noClaimAction), currencyInSeconds);
    }
    void TryFetchCurrencyOf(std::type_index kind, const std::function<std::shared_ptr<Currency>()>& make,
        TicksGetter getClaimTicks, TicksSetter setClaimTicks, std::int32_t maxCurrency, Action preTryClaimAction,
        Action rewardClaimAction, Action inventoryFullAction, Action noClaimAction, float currencyInSeconds);

    // ---------------------------------------------------------- events ---
    // Items entering or leaving the inventory and the storage.
    engine::Event<InventorySaveData&, ItemData&> InventoryItemAddedEvent;
    engine::Event<InventorySaveData&, ItemData&> InventoryItemRemovedEvent;
    engine::Event<InventorySaveData&, ItemData&> StorageItemAddedEvent;
    engine::Event<InventorySaveData&, ItemData&> StorageItemRemovedEvent;
    engine::Event<ShopProductData&> ProductPurchaseEvent;
    engine::Event<PointTreeEntry&, int> UtilityPointSpentEvent;
    engine::Event<> UtilityResetEvent;
    engine::Event<int> ExperienceUpdateEvent;
    engine::Event<int> RestedExperienceUpdateEvent;
    engine::Event<int> PassExperienceUpdateEvent;
    engine::Event<ItemData&> ItemPowerUpEvent;
    engine::Event<ItemData&> ItemReforgeEvent;
    // Made once with the object; their listeners stay across logouts.
    engine::Event<ShopProductData&>& LateProductPurchaseEvent() { return *_lateProductPurchaseEvent; }
    engine::Event<IDropable&>& RewardClaimEvent() { return *_rewardClaimEvent; }

    // ------------------------------------------------ per-account caches ---
    // When the friends list and the squad are next due for a refresh, and
    // the cached squad; cleared by logout.
    engine::DateTime LastGetFriendsRequestTime = engine::DateTime::MinValue();
    std::shared_ptr<HalvaneWebAPIShared::Dto::UserSquad> UserSquadData;
    engine::DateTime LastGetSquadRequestTime = engine::DateTime::MinValue();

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
    // starting or posting, and while one is posting every dirty table's
    // change is written to the journal at once (JournalPendingChange).
    // Failures are handled inside (retry, failure count).
    void SaveDirtyData();
    // How many saves were asked for (SaveDirtyData calls, dropped or not)
    // since the instance was made.
    int SaveRequestCount() const { return _saveRequestCount; }

    // Sign-in's load step, once the REST session and the signed-in user's id
    // (IRESTGameHost::FetchUserId) are set: reads the pending-change
    // journal, loads the tables one after another (reconciling their journal
    // entries), then runs InvokeDataLoaded. When the journal or a table
    // cannot be read the step logs what failed, leaves DataLoaded false and
    // stops. onDone gets whether the data loaded; beforeTable, when given,
    // hears the index of each table in the load order (user data, mailbox,
    // daily quests, game events, crafting, talents, inventory, arena,
    // dimensions) before its load starts.
    engine::Routine LoadAllData(std::function<void(bool)> onDone,
        std::function<void(std::size_t table)> beforeTable = {});

    // Data loaded: sets DataLoaded, runs every table's after-load hook, then
    // the actions of both queues in list order. The every-load queue is
    // kept; the once queue is emptied as it runs.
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
    // next data load only.
    void InvokeOnDataLoadedOnce(Action action, bool uniqueAction = false, std::string key = {});

    // Logout: data not loaded, every table helper reset in registration
    // order (record, loaded copy and dirty flag gone), the cached squad and
    // the refresh times cleared, saving not allowed: nothing of the account
    // reaches the next one. Currency accessors, events and their listeners,
    // both action queues and the save flags are left as they are; a running
    // save finishes on its own.
    void Reset();

    // The user-data table was loaded: every currency accessor announces its
    // value in the new record, then the available quests are recomputed.
    void UserDataUpdated(UserDataDB& table);
    // The user-data table was saved: the available quests are recomputed.
    void UserDataSaved();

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
    // Gold find and magic find: fractions of the base amount, summed over
    // the owned utility talents of the kind, the equipped items' blueprint
    // effects, stat perks and artifacts, the battle hero's dimension boosts
    // and the selected passives, skin and pet; magic find adds one
    // hundredth of the squad bonus. `equippedItems` previews another set
    // (the player's own when none). FindBonuses.cpp.
    using EquippedMap = std::map<ItemTypes, std::optional<ItemData>>;
    float GetGoldFind(const EquippedMap* equippedItems = nullptr) const;
    float GetMagicFind(const EquippedMap* equippedItems = nullptr) const;
    // The blueprint effects of kind T linked to the equipped items (a
    // previewed set when given, else the inventory's), each with its item;
    // empty before the data has loaded. The effects are the design data's
    // prototypes: read them, never change them.
    template <class T>
    std::vector<std::pair<ItemData, std::shared_ptr<T>>> GetItemEffects(const EquippedMap* equippedItems = nullptr) const
    {
        std::vector<std::pair<ItemData, std::shared_ptr<T>>> effects;
        for (auto& [item, effect] : EquippedItemEffects(equippedItems)) {
            if (std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(effect)) {
                effects.emplace_back(std::move(item), std::move(typed));
            }
        }
        return effects;
    }
    // Every equipped item with a blueprint effect, paired with it.
    std::vector<std::pair<ItemData, std::shared_ptr<ItemEffectAction>>> EquippedItemEffects(
        const EquippedMap* equippedItems = nullptr) const;
    // The squad's progression talents reached and the total squad bonus in
    // percent (0 without a cached squad record).
    std::vector<std::shared_ptr<TalentAction>> GetSquadProgressionBonus() const;
    float GetTotalSquadBonus() const;
    // Raises the stored highest item level to the rounded mean of the six
    // highest item levels (never lowers it). Nothing before loading.
    void CalculateAverageItemLevel(UserDataSaveData* userDataSaveData = nullptr,
        const std::vector<ItemData>* allItems = nullptr);
    // Mean of item level plus power-ups over the map, truncated; 1 when empty.
    static std::int32_t GetGearLevel(const EquippedMap* current);
    // Starts a subscription card, or restarts one that expired a day ago
    // (claimed days forgotten); a running card is left as it is. Stored and
    // saved at once. Cards are kept as stored JSON, so members this client
    // does not know survive.
    void ActivateSubscriptionCard(const SubscriptionCardDrop& subscriptionCardDrop);
    // The cards still running (a day's grace) or with rewards left to claim;
    // a stored card that cannot be read is logged and left out.
    std::vector<SubscriptionCardData> GetActiveSubscriptionCards() const;
    // The (min, max) item level of drops from the player's progress (the
    // story stage level, raised by the highest item level from stage 100
    // on); each end limited to 0..MaxItemLevel. Stage level 0 without data.
    glm::ivec2 GetItemLevelRangeFromProgression() const;
    // A range widened by a level boost (bx, by): (max(1, ⌊bx·x⌋),
    // max(1, ⌊by·y + y⌋)); without a boost the upper end gains the stage
    // range's upper distance. Each end limited to 0..MaxItemLevel.
    static glm::ivec2 GetItemLevelRangeWithUtilityBoost(glm::ivec2 range, std::optional<glm::vec2> boost);

    // Stores the live user record after a change in place (cached and
    // dirty; the next save sends it). Nothing without a user-data table.
    void StoreUserRecord();

    // ------------------------------------------ inventory and storage ---
    // The rules by which items enter and leave the two bags
    // (InventoryOperations.cpp). Each returns false while the inventory
    // table has no record. `saveData` null: the table's cached record,
    // stored back (dirty) when changed; a passed record is changed in place
    // and the caller marks the table dirty. Events as listed above.
    bool HasInventorySpace() const;
    bool HasStorageSpace() const;
    bool InventoryAddItem(const ItemData& itemData, InventorySaveData* saveData = nullptr);
    // Adds what fits, in order; marks the table dirty whenever something
    // changed (record passed or not).
    bool InventoryAddItems(const std::vector<ItemData>& itemDatas, InventorySaveData* saveData = nullptr);
    bool InventoryRemoveItem(const ItemData& itemData, InventorySaveData* saveData = nullptr);
    bool InventoryRemoveItems(const std::vector<ItemData>& itemDatas, InventorySaveData* saveData = nullptr);
    bool StorageAddItem(const ItemData& itemData, InventorySaveData* saveData = nullptr);
    bool StorageRemoveItem(const ItemData& itemData, InventorySaveData* saveData = nullptr);
    // Sets the lock flag of an owned item (worn, in a bag); false otherwise.
    bool InventoryLockItem(const ItemData& data, bool lockState);
    // Better gear owned than worn, by summed power level per slot.
    bool HasItemToOptimize();
    // Equips the best item of every slot; nothing when already worn.
    void OptimizeItems();

    // ------------------------------------ item upgrades and instance ids ---
    // An item's own upgrade rule, then (with updateInventory) the quest
    // message, the inventory stored back when the item is owned, and the
    // item event (ItemUpgradeOperations.cpp). A null item does nothing.
    void PowerUpItem(ItemData* item, std::int32_t amount, bool updateInventory, bool updatePerks,
        InventorySaveData* inventory = nullptr);
    void ApplyArtifactItem(ItemData* item, const Artifact* artifact, bool updateInventory,
        InventorySaveData* inventory = nullptr);
    void ReperkItem(ItemData* item, std::int32_t perkIndex, const ItemPerkAction* newPerk, bool updateInventory);
    void ReforgeItem(ItemData* item, bool doActualReforge, bool updateInventory);
    // One more copy of a blueprint in the craft table, up to its rarity's
    // stack limit (a rarity without a limit does not block).
    void CraftAddBlueprint(const Blueprint* blueprint);
    // Whether `itemData` is the item worn in its slot; `equippedItem` gets
    // the worn one (none for an empty slot).
    bool HasItemEquipped(const ItemData& itemData, std::optional<ItemData>& equippedItem);
    // A fresh instance id from the shared seeded source, unused by every
    // item of the passed (else the cached) inventory record.
    std::int32_t GetUniqueItemInstanceId(InventorySaveData* saveData = nullptr);

    // ----------------------------------------------- experience and levels ---
    // (Experience.cpp) `xpGain` returns the amount added after the rested
    // bonus. Levels rise while the experience covers the requirement; a
    // requirement of 0 or less (design data not loaded) raises no level.
    void AddExperience(std::int32_t& xpGain, const RewardClaimSettings& settings);
    void AddRestedExperience(std::int32_t restedXpGain);
    void AddExperienceBoost(const XPBoostSaveData& boostData);
    void AddHeroXp(const HeroXpDrop& heroXpDrop);
    void AddPetXp(const PetXpDrop& petXpDrop);

    // -------------------------------------------------- utility points ---
    // Points spent per utility-tree node (UtilityPoints.cpp).
    std::int32_t GetUtilityPointSpend(const PointTreeEntry& data) const;
    std::int32_t GetUtilityPointSpend(const std::string& talentId) const;
    std::shared_ptr<const TalentNode> GetUtilityNodeById(const std::string& talentId) const;
    void SetUtilityPointSpend(PointTreeEntry& data, std::int32_t points, std::int32_t cost);
    void ResetUserUtility();

    // --------------------------------------------------- skins and pets ---
    // (SkinsAndPets.cpp) Pets are named by their PetId everywhere.
    std::int32_t SelectedSkin() const;
    std::int32_t SelectedPet() const;
    bool HasPet(int index) const;
    // The owned skin's record (default: the selected skin); none otherwise.
    std::optional<UserSkinData> SelectedSkinData(std::optional<std::int32_t> skin = std::nullopt) const;
    // Fresh copies (one point spent, no unit) of the skin's passives: its
    // own, the first `level` socket passives of the record's attribute and
    // that attribute's resistance (default: the selected skin and the
    // player's record of it).
    std::vector<std::shared_ptr<TalentAction>> SelectedSkinPassives(std::optional<std::int32_t> skinId = std::nullopt,
        const UserSkinData* userSkinData = nullptr) const;
    // A fresh copy of the first passive of the pet with this PetId (default:
    // the selected pet); none before loading or for an unknown pet.
    std::shared_ptr<TalentAction> SelectedPetsPassive(std::optional<std::int32_t> petId = std::nullopt) const;
    void SetSkin(int skinIndex, UnitAttributeType attributeType, bool doSave);
    void SetPet(int index, bool doSave);
    // Duplicate pulls into hero tokens (skin or pet rarity's rate).
    void ConvertSkin(const SkinData& skinData, bool notify, bool autoSave);
    void ConvertPet(const PetData& petData, bool notify, bool autoSave);

    // ============================================ player rules, second set ===
    // ------------------------------- spending a price (PriceSpending.cpp) ---
    // Pays a product's second price when currencyIndex is 1, else its first.
    // A missing product logs "Trying to consume a null product" and stops.
    void TryConsume(ShopProductData* product, std::int32_t currencyIndex, Action onConsumed = {},
        Action insufficientFunds = {}, Action rewardedAdsFailed = {});
    // Pays a price: advertisement tickets by watching a rewarded advert
    // (the price is taken when the advert completes; a refused show runs
    // rewardedAdsFailed at once); the five keys after the server answered
    // the liveness poll (a failed poll shows the poll's lost-connection
    // popup, then runs the caller's rewardedAdsFailed when one was given,
    // so a waiting caller is released); any other kind at once from the
    // balance. onConsumed once paid, insufficientFunds when the balance is
    // short (nothing taken). A missing price, or a kind without a balance
    // (RealMoney, PetToken, SkinToken), logs an error and runs
    // insufficientFunds.
    void TryConsume(std::shared_ptr<Currency> currency, Action onConsumed = {}, Action insufficientFunds = {},
        Action rewardedAdsFailed = {});
    // The advert network to show now (None when none can): the mediation's
    // when it is enabled, else one drawn among the ready networks under
    // their daily limits, by the design weights or uniformly. Draws once
    // from SeedRandom::Default() with a weight table (also when no entry is
    // eligible), and without one only when some network is ready.
    AdNetwork GetAvailableAdNetwork();
    // Once after sign-in: initialises the mediation or every present SDK
    // client, and preloads adverts 5 s later.
    void InitializeAllRewardedAdNetworks();
    void LoadAllRewardedAdNetworks();
    // Whether a load was requested / an advert was shown (a shown advert is
    // counted in the day's watches).
    bool LoadRewardedAd(AdNetwork network);
    bool ShowRewardedAd(AdNetwork network);
    // Seconds the first preload waits after initialisation, and the length
    // of the fake advert of editor runs.
    static constexpr float FirstAdvertPreloadDelay = 5.0f;
    static constexpr float FakeAdvertSeconds = 3.0f;

    // ------------------------- purchase bookkeeping (PurchaseBookkeeping.cpp) ---
    // Raises ProductPurchaseEvent with the product.
    void InvokePurchaseData(ShopProductData& data);
    // The first listener of ProductPurchaseEvent: cooldown and limited
    // count of the product, the notification keys of "FreeChest" and
    // "TalentPoint", the shop entries, the reward claim, then
    // LateProductPurchaseEvent once the rewards were granted.
    void OnProductPurchaseEvent(ShopProductData& productData);
    // Stores the purchase cooldown of `guid` in the user record (not stored
    // back; the caller stores); the new end, none for NoCooldown or without
    // a user record.
    std::optional<engine::DateTime> ApplyCooldownOnPurchase(const std::string& guid, PurchaseCooldownType cooldownType,
        std::int32_t cooldownInSeconds);
    // Device keys of the local notifications' cooldown ends.
    static constexpr const char* FreeChestNotificationKey = "notification.category.free_chest";
    static constexpr const char* VendorTalentNotificationKey = "notification.group.vendor_talent";

    // -------------------------------------- season pass (SeasonPassRules.cpp) ---
    // The pass tier from the points: ⌊points / per tier⌋ in single
    // precision, limited to 0..MaxSeasonTier().
    std::int32_t GetCurrentPassLevel(const UserDataSaveData* data = nullptr) const;
    // The highest tier index of the active season; 0 without one.
    std::int32_t MaxSeasonTier(const UserDataSaveData* data = nullptr) const;
    void AddPassExperience(std::int32_t xpGain);
    bool HasPassUnlocked(bool hasPassUnlockedAnyTime, const UserDataSaveData* data = nullptr) const;
    // Starts a season: pass state cleared, one pet and a legendary and a
    // mythic skin drawn for the golden track (nothing appended when no
    // design entry can be drawn), then saved at once.
    void ResetSlayerPass(std::int32_t newSeason, bool passUnlocked);
    // The reset's changes and draws on `record` alone (nothing stored).
    static void FillSlayerPassReset(UserDataSaveData& record, std::int32_t newSeason, bool passUnlocked);

    // ----------------------------- energy and tickets (EnergyRules.cpp) ---
    // Null records mean the player's own; upgradeOffset previews further
    // upgrades. All but the summon cost are 0 before the data has loaded.
    std::int32_t GetUserMaxUnstableEnergy(const UserDataSaveData* userData = nullptr,
        const UserDimensionSaveData* dimensionData = nullptr, std::int32_t upgradeOffset = 0) const;
    float GetUserUnstableEnergyRegenSeconds(const UserDimensionSaveData* dimensionData = nullptr,
        std::int32_t upgradeOffset = 0) const;
    std::int32_t GetUserMaxShardCapacity(const UserDimensionSaveData* dimensionData = nullptr,
        std::int32_t upgradeOffset = 0) const;
    std::int32_t GetUserHunterShardCapacity(const UserDimensionSaveData* dimensionData = nullptr,
        std::int32_t upgradeOffset = 0) const;
    std::int32_t GetUserHunterCraftLevel(const UserDimensionSaveData* dimensionData = nullptr,
        std::int32_t upgradeOffset = 0) const;
    std::int32_t GetUserDimensionSummonCost(const UserDimensionSaveData* saveData = nullptr,
        std::int32_t upgradeOffset = 0) const;
    // The regenerated amount since the last claim (TryFetchCurrency).
    void TryFetchUnstableEnergy(Action preTryClaimAction = {}, Action rewardClaimAction = {},
        Action inventoryFullAction = {}, Action noClaimAction = {});
    void TryFetchArenaTicket(Action preTryClaimAction = {}, Action rewardClaimAction = {},
        Action inventoryFullAction = {}, Action noClaimAction = {});
    void TryFetchEventTicket(Action preTryClaimAction = {}, Action rewardClaimAction = {},
        Action inventoryFullAction = {}, Action noClaimAction = {});

    // ---------------------------- story and account (StoryProgress.cpp) ---
    void AdvanceChapter();
    bool HasCleared(const VelkoDimensionStageId& stage, std::int32_t floorLevel, const UserDataSaveData* data = nullptr) const;
    // The day's login: false (count only, no reward) when today is already
    // listed; the reward is the caller's to claim.
    bool TryRegisterDailyLogin(std::int32_t& numDailyLogins, std::shared_ptr<IDropable>& reward);
    // The login TryRegisterDailyLogin would register today, answered alike
    // but not written: the day is remembered as pending until
    // CommitDailyLogin registers it together with the reward's grant, so a
    // client that stops in between has neither (the next sign-in offers the
    // day again). False when today is listed or there is no daily record.
    bool PrepareDailyLogin(std::int32_t& numDailyLogins, std::shared_ptr<IDropable>& reward);
    // Registers the pending day as TryRegisterDailyLogin would and forgets
    // it; false (nothing written) when none is pending or that day is listed.
    bool CommitDailyLogin(std::int32_t& numDailyLogins, std::shared_ptr<IDropable>& reward);
    bool DailyLoginPending() const { return _pendingDailyLogin.has_value(); }
    void ResetVendorShop(UserDataSaveData* data = nullptr);
    bool CanObtainArtifact(const Artifact* artifact) const;
    void AddArtifact(const Artifact* artifact);
    std::int32_t GetGPSRepeatAmount(bool withUtility) const;
    bool IsArenaUnlocked() const;

    // ------------------------------ friends and squad (FriendsRequests.cpp) ---
    // Routines for the caller to run; they answer none before the data has
    // loaded and from the cache when asked and cached; otherwise a request
    // hosted by the game manager (none on a failed request).
    engine::Routine GetFriends(bool fromCache,
        std::function<void(std::optional<std::vector<std::shared_ptr<FriendsDB>>>)> friendsCallback);
    engine::Routine GetSquad(bool fromCache, std::function<void(std::shared_ptr<HalvaneWebAPIShared::Dto::UserSquad>)> squadCallback);
    static constexpr const char* FriendsPath = "v2/user/friends";
    static constexpr const char* SquadPath = "v2/user/squad";
    // ======================================================================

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

    float FindOf(StatsBoostTypes kind, const EquippedMap* equippedItems) const;
    void AfterItemUpgrade(ItemData& item, const ItemData& before, const char* questKind, InventorySaveData* inventory,
        engine::Event<ItemData&>& event);
    // The level-up step of AddExperience: new levels and paragon levels.
    void RaiseLevels(UserDataSaveData& user, std::vector<std::int32_t>& levels, std::vector<std::int32_t>& paragonLevels);

    RequestHelper<UserDataDB> _userData;
    RequestHelper<UserTalentDB> _talent;
    RequestHelper<MailboxDB> _mailbox;
    RequestHelper<UserDailyQuestDataDB> _dailyQuest;
    RequestHelper<UserGameEventDataDB> _gameEvent;
    RequestHelper<InventoryDB> _inventory;
    RequestHelper<UserArenaDB> _arena;
    RequestHelper<UserCraftDB> _craft;
    RequestHelper<UserDimensionDB> _dimension;
    std::vector<RequestHelperBase*> _requestHelpers;
#define VALDRENN_CURRENCY_MEMBER(Kind, Field) std::unique_ptr<ICurrencySaveDataHelper> _##Kind;
    VALDRENN_SAVE_CURRENCIES(VALDRENN_CURRENCY_MEMBER)
#undef VALDRENN_CURRENCY_MEMBER
    std::vector<ICurrencySaveDataHelper*> _currencies;
    std::unique_ptr<engine::Event<ShopProductData&>> _lateProductPurchaseEvent;
    std::unique_ptr<engine::Event<IDropable&>> _rewardClaimEvent;
    std::vector<RequestHelperBase*> _loadOrder;
    std::vector<RequestHelperBase*> _saveOrder;
    // The login day PrepareDailyLogin offered and CommitDailyLogin registers.
    std::optional<engine::DateTime> _pendingDailyLogin;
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
