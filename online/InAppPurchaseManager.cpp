/*
 * Takes a store purchase from the request to the granted reward and keeps it across restarts until
 * it is handed out. PurchaseWithId asks the store and remembers the caller; the store's completed
 * event moves that caller to the hand-out list, queues the purchase, stores the queue and then
 * records the transaction id as claimed. One coroutine works through the queue when player data is
 * loaded and no modal is open, granting each product through HandlePurchaseRewards. A product that
 * nothing lists is parked until new shop design data arrives. _queue and _parked run in parallel,
 * so each change to one needs the same change to the other.
 */
#include "online/InAppPurchaseManager.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/Logger.h"
#include "app/PopupNotices.h"
#include "online/OnlineScreens.h"
#include "platform/engine/PlayerPrefs.h"
#include "progression/contracts/ContractShop.h"
#include "platform/serializer/Json.h"
#include "platform/serializer/JsonParse.h"
#include "platform/services/StorePurchases.h"
#include "platform/system/Base64.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ShopTabData.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace Valdrenn {

namespace {

using engine::serializer::Json;
using engine::services::StorePurchases;

// Holds the one instance: empty until Instance() first runs and again after DestroyInstance().
std::unique_ptr<InAppPurchaseManager>& Slot()
{
    static std::unique_ptr<InAppPurchaseManager> instance;
    return instance;
}

VelkoCore::Logger& Log() { return VelkoCore::Logger::Core(); }

// The JSON stored Base64-encoded under `key`; none when the key is missing.
// Text that does not decode to JSON is copied to a side key (so the next
// write of `key` loses nothing unseen), logged, and reads as none.
std::optional<Json> ReadStored(const char* key)
{
    if (!engine::PlayerPrefs::HasKey(key)) {
        return std::nullopt;
    }
    const std::string text = engine::PlayerPrefs::GetString(key);
    std::string error;
    std::optional<Json> value = InAppPurchaseManager::DecodeStored(text, &error);
    if (!value) {
        const std::string side = std::string(key) + ".unreadable";
        engine::PlayerPrefs::SetString(side, text);
        engine::PlayerPrefs::Save();
        Log().LogError(fmt::format("The stored \"{}\" cannot be read ({}); it was kept under \"{}\".", key, error, side));
    }
    return value;
}

// Only sets the value; the callers follow with PlayerPrefs::Save().
void WriteStored(const char* key, const Json& value)
{
    const std::string text = value.dump();
    engine::PlayerPrefs::SetString(
        key, engine::Base64::Encode(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
}

std::vector<VelkoIAPProduct> ReadQueue()
{
    const std::optional<Json> stored = ReadStored(InAppPurchaseManager::RestoreIapProducts);
    return stored ? InAppPurchaseManager::QueueFromJson(*stored) : std::vector<VelkoIAPProduct>{};
}

// Anything but an array reads as no claimed ids, and entries that are not strings are skipped.
std::vector<std::string> ReadClaimed()
{
    std::vector<std::string> out;
    const std::optional<Json> stored = ReadStored(InAppPurchaseManager::TxIdProducts);
    if (stored && stored->is_array()) {
        for (const Json& id : *stored) {
            if (id.is_string()) {
                out.push_back(id.get<std::string>());
            }
        }
    }
    return out;
}

bool InWindow(const ShopProductData& product)
{
    // No list of ranges means always on sale. A list that is present but empty means never, since
    // any_of over nothing is false.
    if (!product.TimeRange) {
        return true;
    }
    return std::any_of(product.TimeRange->begin(), product.TimeRange->end(),
                       [](const DateTimeRange& range) { return range.InBetweenServerTime(); });
}

bool Matches(const ShopProductData& product, const std::string& storeProductId)
{
    return product.ProductId && *product.ProductId == storeProductId && InWindow(product);
}

// The first match in the order of groups, tabs and entries wins, so an id sold in two tabs grants
// the earlier one. Disabled tabs do not count, and null comes back when no shop data is loaded.
std::shared_ptr<ShopProductData> FindShopProduct(const std::string& storeProductId)
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<ShopUIData> shop = data != nullptr ? data->ShopUI() : nullptr;
    if (!shop) {
        return nullptr;
    }
    for (const ShopTabGroup& group : shop->TabData) {
        for (const std::shared_ptr<ShopTabData>& tab : group.Value) {
            if (!tab || tab->Disabled) {
                continue;
            }
            for (const std::shared_ptr<ShopProductData>& product : tab->ShopEntries) {
                if (product && Matches(*product, storeProductId)) {
                    return product;
                }
            }
        }
    }
    return nullptr;
}

// Adds one purchase to the contract product's entry of the user record's
// "spis" list (created at 0), which picks the rotation's next product.
void CountRotation(std::int32_t rotationId)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> record = save.UserRecord();
    if (!record) {
        return;
    }
    // A missing list, or stored JSON of another shape, starts afresh as an empty array.
    if (!record->ShopProductIndexStorage || !record->ShopProductIndexStorage->is_array()) {
        record->ShopProductIndexStorage = Json::array();
    }
    Json& pairs = *record->ShopProductIndexStorage;
    // Entries are objects such as {"Key": 7, "Value": 2}. One without a Key compares as null and
    // so never matches.
    auto entry = std::find_if(pairs.begin(), pairs.end(), [&](const Json& pair) {
        return pair.is_object() && pair.value("Key", Json()) == Json(rotationId);
    });
    if (entry == pairs.end()) {
        pairs.push_back(Json{{"Key", rotationId}, {"Value", 0}});
        // push_back may move the array's storage, so the iterator is taken anew.
        entry = pairs.end() - 1;
    }
    const auto value = entry->find("Value");
    // A Value that is missing or not an integer counts as 0. The first purchase of rotation 7
    // therefore stores 1 and the next one 2.
    const std::int32_t count = value != entry->end() && value->is_number_integer() ? value->get<std::int32_t>() : 0;
    (*entry)["Value"] = count + 1;
    save.StoreUserRecord();
}

// The contract board's answer: the contract product whose current offer
// sells the store product, with its id when purchases move its rotation on.
std::optional<InAppPurchaseManager::ContractMatch> FindContractPurchase(const std::string& storeProductId)
{
    const std::optional<ContractPurchaseMatch> found = ContractShop::FindStorePurchase(storeProductId);
    if (!found || !found->Product) {
        return std::nullopt;
    }
    InAppPurchaseManager::ContractMatch match{found->Product, std::nullopt};
    // Without this flag the id stays empty, and HandlePurchaseRewards then leaves the rotation
    // count alone.
    if (found->Record && found->Record->NextIndexOnPurchase) {
        match.RotationId = found->Record->UniqueShopProductId;
    }
    return match;
}

}  // namespace

std::optional<Json> InAppPurchaseManager::DecodeStored(std::string_view text, std::string* error)
{
    // Bad Base64 and bad JSON both end in the same catch, so callers see one kind of failure: no
    // value, with the reason in error when they passed one.
    try {
        const std::vector<std::uint8_t> bytes = engine::Base64::Decode(text);
        return engine::serializer::ParseJsonText<Json>(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const std::exception& failure) {
        if (error != nullptr) *error = failure.what();
        return std::nullopt;
    }
}

std::vector<VelkoIAPProduct> InAppPurchaseManager::QueueFromJson(const Json& stored)
{
    std::vector<VelkoIAPProduct> out;
    if (!stored.is_array()) {
        return out;
    }
    for (const Json& entry : stored) {
        // Each entry has its own try, so one unreadable purchase does not stop the others from
        // loading.
        try {
            out.push_back(engine::serializer::FromJson<VelkoIAPProduct>(entry));
        } catch (const std::exception& error) {
            Log().LogError(fmt::format("A stored purchase cannot be read: {}", error.what()));
        }
    }
    return out;
}

// Returns the stored function by reference so that it can be replaced. While it is empty,
// HandlePurchaseRewards uses FindContractPurchase.
InAppPurchaseManager::ContractLookup& InAppPurchaseManager::ContractShopLookup()
{
    static ContractLookup lookup;
    return lookup;
}

InAppPurchaseManager& InAppPurchaseManager::Instance()
{
    if (!Slot()) {
        // The slot is filled before Initialize runs, so code that Initialize reaches finds this
        // instance through Instance() or Current() instead of creating a second one.
        Slot() = std::make_unique<InAppPurchaseManager>();
        Slot()->Initialize();
    }
    return *Slot();
}

// Never creates the manager, unlike Instance(): null before the first use and after
// DestroyInstance().
InAppPurchaseManager* InAppPurchaseManager::Current() { return Slot().get(); }

void InAppPurchaseManager::DestroyInstance() { Slot().reset(); }

InAppPurchaseManager::InAppPurchaseManager() = default;

InAppPurchaseManager::~InAppPurchaseManager()
{
    // The routine works on this object's queue, so it must stop before the members go.
    engine::Routines::Stop(_queueRoutine);
    if (_designDataToken) {
        if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
            data->RemoveGameDataUpdate(*_designDataToken);
        }
    }
}

void InAppPurchaseManager::AttachStoreHandlers()
{
    engine::services::StoreEvents& events = StorePurchases::Events();
    // Remembers which store these handlers belong to; PurchaseWithId compares it to notice that
    // the store was started afresh.
    _storeGeneration = StorePurchases::Generation();
    _storeHandlers.clear();
    _storeHandlers.push_back(events.InitializeSucceeded.Subscribe([this] { OnInitializeSucceeded(); }));
    _storeHandlers.push_back(events.InitializeFailed.Subscribe(
        [](const std::string&) { Log().Log("InAppPurchasingOnInitializeFailed"); }));
    _storeHandlers.push_back(events.PurchaseCompleted.Subscribe(
        [this](const engine::services::StoreReceipt& receipt) { OnPurchaseCompleted(receipt); }));
    _storeHandlers.push_back(events.PurchaseFailed.Subscribe(
        [this](const std::string& id, const std::string& reason) { OnPurchaseFailed(id, reason); }));
    _storeHandlers.push_back(
        events.PurchaseDeferred.Subscribe([this](const std::string& id) { OnPurchaseDeferred(id); }));
    _storeHandlers.push_back(events.RestoreCompleted.Subscribe([this] { OnRestore(true); }));
    _storeHandlers.push_back(events.RestoreFailed.Subscribe([this] { OnRestore(false); }));
}

void InAppPurchaseManager::Initialize()
{
    // Handlers go on before StorePurchases::Initialize(), so that its succeeded or failed event
    // finds them attached.
    AttachStoreHandlers();
    if (!_designDataToken) {
        if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
            _designDataToken = data->AddGameDataLoadedListener([this](const std::shared_ptr<GameData>& record) {
                // Only the shop's own record counts; other design data leaves parked purchases as
                // they are.
                if (std::dynamic_pointer_cast<ShopUIData>(record)) {
                    OnDesignDataLoaded();
                }
            });
        }
    }
    StorePurchases::Initialize();
    // Comes after the design data listener is attached, so a restored purchase that gets parked
    // can be woken by a later load.
    RestoreLocalPurchases();
}

void InAppPurchaseManager::PurchaseWithId(const std::string& storeProductId)
{
    PurchaseWithId(storeProductId, nullptr, nullptr);
}

// Done is called once: false when the store refuses, fails or defers the purchase or reports one
// already claimed, otherwise with whether the hand-out found a product. The record is the caller's
// own offer, preferred at the hand-out over a search of the shop.
void InAppPurchaseManager::PurchaseWithId(const std::string& storeProductId, std::shared_ptr<ShopProductData> record,
    PurchaseDone done)
{
    if (_storeGeneration != StorePurchases::Generation()) {
        // A store started afresh (tests): its handlers are gone, and so are
        // the answers still out.
        AttachStoreHandlers();
        std::vector<Caller> dropped;
        // The list is swapped out before the callbacks run, so a callback that starts a new
        // purchase adds to a fresh list and not to the one being walked.
        dropped.swap(_awaitingStore);
        for (Caller& caller : dropped) {
            if (caller.Done) caller.Done(false);
        }
    }
    OnlineScreens().ShowPurchaseInputBlocker();
    if (!StorePurchases::Purchase(storeProductId, nullptr)) {
        // Refused at once: only this caller hears it.
        ShowPurchaseFailure(storeProductId, "PurchasingUnavailable");
        if (done) done(false);
        return;
    }
    // The store answers on a later frame.
    if (done) _awaitingStore.push_back(Caller{storeProductId, std::move(record), std::move(done)});
}

// Answers the oldest waiting caller of the product; later callers of the same id keep waiting for
// their own answer. Nothing happens when nobody waits, as with purchases started without a
// callback.
void InAppPurchaseManager::FinishCaller(const std::string& productId, bool handedOut)
{
    const auto it = std::find_if(_awaitingStore.begin(), _awaitingStore.end(),
        [&](const Caller& caller) { return caller.ProductId == productId; });
    if (it == _awaitingStore.end()) return;
    // The callback is moved out and the entry erased before the call, because the callback may
    // start another purchase and so change the list.
    PurchaseDone done = std::move(it->Done);
    _awaitingStore.erase(it);
    if (done) done(handedOut);
}

void InAppPurchaseManager::RestoreLocalPurchases()
{
    std::vector<VelkoIAPProduct> stored = ReadQueue();
    if (stored.empty()) {
        return;
    }
    for (VelkoIAPProduct& product : stored) {
        _queue.push_back(std::move(product));
        // Restored purchases start unparked, so each gets a try with the design data of this run.
        _parked.push_back(false);
    }
    StartQueue();
}

void InAppPurchaseManager::SaveProducts()
{
    if (_queue.empty()) {
        // An empty queue removes the key, so the next start finds nothing stored and starts no
        // routine.
        engine::PlayerPrefs::DeleteKey(RestoreIapProducts);
    } else {
        engine::serializer::JsonOptions options;
        options.includeNull = false;
        Json list = Json::array();
        for (const VelkoIAPProduct& product : _queue) {
            list.push_back(engine::serializer::ToJson(product, options));
        }
        WriteStored(RestoreIapProducts, list);
    }
    engine::PlayerPrefs::Save();
}

bool InAppPurchaseManager::QueueRunning() const { return _queueRoutine.running(); }

VelkoIAPProduct InAppPurchaseManager::DescriptorOf(const std::string& productId) const
{
    const auto it = std::find_if(ProductSettings.begin(), ProductSettings.end(),
                                 [&](const VelkoIAPProduct& p) { return p.ProductId == productId; });
    if (it != ProductSettings.end()) {
        return *it;
    }
    // A product without a setting gets its id as its name, so logs and popups still have something
    // to show.
    VelkoIAPProduct made;
    made.Name = productId;
    made.ProductId = productId;
    return made;
}

bool InAppPurchaseManager::IsClaimed(const std::string& transactionId) const
{
    const std::vector<std::string> claimed = ReadClaimed();
    if (std::find(claimed.begin(), claimed.end(), transactionId) != claimed.end()) {
        return true;
    }
    // The stored queue is checked too. It is written before the claimed list, so after a crash
    // between the two writes a purchase is known only from there, and a repeated receipt would
    // otherwise queue it twice.
    const std::vector<VelkoIAPProduct> stored = ReadQueue();
    return std::any_of(stored.begin(), stored.end(),
                       [&](const VelkoIAPProduct& p) { return p.TransactionId == transactionId; });
}

void InAppPurchaseManager::OnInitializeSucceeded()
{
    Log().Log("InAppPurchasingOnInitializeSucceeded");
    _availableProducts = StorePurchases::Products();
    Log().Log(fmt::format("Products fetched from the play store: {}", _availableProducts.size()));
    // All settings are cleared first, so one that the store no longer lists ends up unavailable
    // instead of keeping an old state.
    for (VelkoIAPProduct& setting : ProductSettings) {
        setting.IsAvailable = false;
    }
    for (const auto& product : _availableProducts) {
        for (VelkoIAPProduct& setting : ProductSettings) {
            if (setting.ProductId == product->ProductId) {
                setting.IsAvailable = product->IsAvailable;
                setting.LocalizedPrice = product->PriceText;
                setting.CurrencyCode = product->CurrencyCode;
                setting.CurrencySymbol = product->CurrencySymbol;
            }
        }
    }
}

void InAppPurchaseManager::OnPurchaseCompleted(const engine::services::StoreReceipt& receipt)
{
    VelkoIAPProduct descriptor = DescriptorOf(receipt.ProductId);
    Log().Log(fmt::format("InAppPurchasingOnPurchaseCompleted: {} - txid:{}", descriptor.Name, receipt.TransactionId));
    // A receipt without a transaction id cannot be recognised again, so it skips both the claimed
    // check and the claimed list.
    if (!receipt.TransactionId.empty()) {
        if (IsClaimed(receipt.TransactionId)) {
            Log().Log("Product already claimed. Skipping this one...");
            FinishCaller(receipt.ProductId, false);
            return;
        }
        descriptor.TransactionId = receipt.TransactionId;
    }
    // The caller waits now for this purchase's hand-out.
    const auto caller = std::find_if(_awaitingStore.begin(), _awaitingStore.end(),
        [&](const Caller& c) { return c.ProductId == receipt.ProductId; });
    if (caller != _awaitingStore.end()) {
        // Must be built exactly as in HandlePurchaseRewards, or the caller is not found there: the
        // transaction id, or for example "product:gems" when there is none.
        const std::string key = receipt.TransactionId.empty() ? "product:" + receipt.ProductId : receipt.TransactionId;
        // From here on FinishCaller cannot reach this caller; HandlePurchaseRewards answers it.
        _awaitingHandOut.emplace_back(key, std::move(*caller));
        _awaitingStore.erase(caller);
    }
    // The queue is stored before the id is claimed: a crash in between
    // leaves the purchase in the stored queue, never claimed and lost.
    _queue.push_back(std::move(descriptor));
    // A new purchase is ready for its first try; the flag sits at the same index as its queue
    // entry.
    _parked.push_back(false);
    SaveProducts();
    if (!receipt.TransactionId.empty()) {
        std::vector<std::string> claimed = ReadClaimed();
        claimed.push_back(receipt.TransactionId);
        WriteStored(TxIdProducts, Json(claimed));
        engine::PlayerPrefs::Save();
    }
    StartQueue();
    if (PlayerSaveData::Instance().DataLoaded()) {
        OnlineScreens().HidePurchaseInputBlocker();
    }
}

void InAppPurchaseManager::OnPurchaseFailed(const std::string& productId, const std::string& reason)
{
    ShowPurchaseFailure(productId, reason);
    FinishCaller(productId, false);
}

// Only tells the player and answers no caller. PurchaseWithId relies on this for a refused
// purchase, since FinishCaller would pick an older caller of the same product.
void InAppPurchaseManager::ShowPurchaseFailure(const std::string& productId, const std::string& reason)
{
    const std::string name = DescriptorOf(productId).Name;
    Log().Log(fmt::format("InAppPurchasingOnPurchaseFailed: {} (reason: {})", name, reason));
    OnlineScreens().HidePurchaseInputBlocker();
    PopupNotices().ShowOk("IAP", fmt::format("InAppPurchasingOnPurchaseFailed: {}. Reason: {}", name, reason), "OK",
                          [] { OnlineScreens().HidePurchaseInputBlocker(); });
}

void InAppPurchaseManager::OnPurchaseDeferred(const std::string& productId)
{
    const std::string name = DescriptorOf(productId).Name;
    Log().Log("InAppPurchasingOnPurchaseDeferred: " + name);
    OnlineScreens().HidePurchaseInputBlocker();
    // The caller hears false now. If the store completes the purchase later, it goes through the
    // queue without a caller and is granted from the shop or the contract board.
    FinishCaller(productId, false);
    PopupNotices().ShowOk("IAP", "InAppPurchasingOnPurchaseDeferred: " + name, "OK",
                          [] { OnlineScreens().HidePurchaseInputBlocker(); });
}

// Only reports the outcome; the queue and the waiting callers are not touched.
void InAppPurchaseManager::OnRestore(bool succeeded)
{
    const char* text = succeeded ? "InAppPurchasingOnRestoreCompleted" : "InAppPurchasingOnRestoreFailed";
    Log().Log(text);
    OnlineScreens().HidePurchaseInputBlocker();
    PopupNotices().ShowOk("IAP", text, "OK");
}

void InAppPurchaseManager::OnDesignDataLoaded()
{
    // The counter lets a hand-out already under way notice that the data changed beneath it;
    // clearing the flags alone would miss the entry being handled.
    ++_designGeneration;
    std::fill(_parked.begin(), _parked.end(), false);
    StartQueue();
}

void InAppPurchaseManager::StartQueue()
{
    // One routine at a time keeps hand-outs in sequence. A running one looks at the flags again
    // each round, so it picks up purchases added meanwhile.
    if (!_queueRoutine.running()) {
        _queueRoutine = engine::Routines::StartFree(WaitUntilPlayerDataLoaded());
    }
}

engine::Routine InAppPurchaseManager::WaitUntilPlayerDataLoaded()
{
    for (;;) {
        if (std::find(_parked.begin(), _parked.end(), false) == _parked.end()) {
            co_return;  // empty, or only purchases waiting for new design data
        }
        // Rewards go into the player's save, so a purchase restored at start-up waits here until
        // that save is loaded.
        engine::WaitUntil loaded([] { return PlayerSaveData::Instance().DataLoaded(); });
        co_yield loaded;
        // A successful hand-out opens a popup of its own, so it waits until no modal or reward
        // screen is open.
        engine::WaitWhile blocked([] { return OnlineScreens().IsModalOrRewardOpen(); });
        co_yield blocked;
        // Looked up only after both waits, which can span many frames. The first unparked entry is
        // taken, so purchases are handed out oldest first.
        const auto next = std::find(_parked.begin(), _parked.end(), false);
        if (next == _parked.end()) {
            co_return;
        }
        // The index stays valid during the hand-out because other code only appends to the queue;
        // this routine alone erases from it. An iterator would not survive an append.
        const std::size_t index = static_cast<std::size_t>(next - _parked.begin());
        bool found = false;
        const std::uint64_t generation = _designGeneration;
        // The descriptor is passed by value, since a purchase that completes meanwhile can
        // reallocate _queue. The found flag lives in this coroutine's frame, which waits for the
        // hand-out to end.
        co_yield HandlePurchaseRewards(_queue[index], found);
        if (found) {
            _queue.erase(_queue.begin() + static_cast<std::ptrdiff_t>(index));
            _parked.erase(_parked.begin() + static_cast<std::ptrdiff_t>(index));
        } else {
            // Moves the purchase to the back of the queue, so those behind it move up.
            VelkoIAPProduct waiting = std::move(_queue[index]);
            _queue.erase(_queue.begin() + static_cast<std::ptrdiff_t>(index));
            _parked.erase(_parked.begin() + static_cast<std::ptrdiff_t>(index));
            Log().LogWarning(fmt::format(
                "No shop lists the purchased product \"{}\" now; it stays queued until the design data changes.",
                waiting.ProductId));
            _queue.push_back(std::move(waiting));
            // Design data that arrived during the hand-out gets its own try.
            _parked.push_back(generation == _designGeneration);
        }
        // Stored after every hand-out, so a granted purchase leaves the stored queue and a parked
        // one stays in it for the next start.
        SaveProducts();
    }
}

// Looks for the product in three places in turn: the caller's own offer, the shop tabs, then the
// contract board. The first that matches is granted. Each try runs this again, so a parked
// purchase repeats the search with the new design data.
engine::Routine InAppPurchaseManager::HandlePurchaseRewards(VelkoIAPProduct descriptor, bool& found)
{
    // A caller that sold its own offer gets that offer granted.
    const std::string key = descriptor.TransactionId && !descriptor.TransactionId->empty() ? *descriptor.TransactionId
                                                                                         : "product:" + descriptor.ProductId;
    const auto callerAt = std::find_if(_awaitingHandOut.begin(), _awaitingHandOut.end(),
        [&](const auto& entry) { return entry.first == key; });
    std::optional<Caller> caller;
    if (callerAt != _awaitingHandOut.end()) {
        caller = std::move(callerAt->second);
        // The caller is taken out at the first try and answered at its end, even when nothing is
        // found. Later tries of a parked purchase run without a caller.
        _awaitingHandOut.erase(callerAt);
    }
    std::shared_ptr<ShopProductData> record;
    // The offer must still carry this product id and be within its sale window; otherwise the
    // search goes on as if no offer had been given.
    if (caller && caller->Record && Matches(*caller->Record, descriptor.ProductId)) {
        record = caller->Record;
    } else {
        record = FindShopProduct(descriptor.ProductId);
    }
    std::optional<std::int32_t> rotationId;
    if (!record) {
        const ContractLookup& lookup = ContractShopLookup();
        // A replaced lookup is used alone, with no fallback to the contract board when it finds
        // nothing.
        if (std::optional<ContractMatch> match = lookup ? lookup(descriptor.ProductId) : FindContractPurchase(descriptor.ProductId)) {
            if (match->Product && Matches(*match->Product, descriptor.ProductId)) {
                record = match->Product;
                rotationId = match->RotationId;
            }
        }
    }
    // Tells the queue routine whether to drop the purchase or park it.
    found = record != nullptr;
    if (record) {
        PlayerSaveData& save = PlayerSaveData::Instance();
        save.InvokePurchaseData(*record);
        // Set only for a contract product whose rotation moves on with purchases; shop products
        // and a caller's offer never count here.
        if (rotationId) {
            CountRotation(*rotationId);
        }
        save.SaveDirtyData();
        // Turned into text now, so the popup's button needs neither the record nor this coroutine
        // to be alive when it is pressed.
        const std::string text = engine::serializer::ToJson(*record).dump();
        PopupNotices().ShowOk("IAP", "'" + descriptor.Name + "' purchase successful!", "OK",
                              [text] { Log().Log("[IAP] Invoked purchase data: " + text); });
    }
    // Raised whether or not a product was found, and before the caller gets its answer.
    InAppPurchaseProductEvent.Invoke(descriptor.ProductId);
    if (caller && caller->Done) caller->Done(found);
    co_yield nullptr;
}

}  // namespace Valdrenn
