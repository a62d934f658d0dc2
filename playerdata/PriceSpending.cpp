// Spending a price: the plain road, the key road behind the liveness poll
// and the rewarded-advert road, with the choice, initialisation, preloading
// and showing of advert networks.
#include "playerdata/PlayerSaveData.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "app/SubsystemSeams.h"
#include "app/modules/ConsentVelkoGameModule.h"
#include "framework/DropTable.h"
#include "framework/Logger.h"
#include "framework/RESTHelper.h"
#include "framework/SeedRandom.h"
#include "items/CurrencyKinds.h"
#include "items/GameHelper.h"
#include "online/AdNetwork.h"
#include "online/AdvertisingVelkoGameModule.h"
#include "playerdata/AdLimitData.h"
#include "playerdata/PlayerRuleServices.h"
#include "screens/shop/ShopProductData.h"
#include "platform/services/RewardedAds.h"
#include "app/PopupNotices.h"

#include <boost/describe/enum_to_string.hpp>
#include <fmt/format.h>

#include <typeindex>
#include <vector>

namespace Valdrenn {

namespace {

using engine::services::RewardedAds;

// The advertising network the mediation's published test rewarded unit
// belongs to serves it to any app in test mode.
constexpr const char* kTestRewardedAdUnit = "ca-app-pub-3940256099942544/5224354917";

std::shared_ptr<GameManagerData::GameGroup> GameSettings()
{
    // Falls back to a default-built group when the live config has none, so callers can
    // dereference the result without a null test.
    std::shared_ptr<GameManagerData::GameGroup> game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    return game ? game : std::make_shared<GameManagerData::GameGroup>();
}

bool IsKeyCurrency(std::type_index kind)
{
    // Compares exact types, so a class derived from one of these does not match. A key kind
    // missing from this list is paid at once, without the liveness poll.
    return kind == typeid(CommonKey) || kind == typeid(SpikedKey) || kind == typeid(MasterworkKey)
        || kind == typeid(ForgottenLairKey) || kind == typeid(AncientKey);
}

void Run(const PlayerSaveData::Action& action)
{
    // An empty action is allowed and does nothing, which lets callers leave out the outcomes they
    // don't care about.
    if (action) {
        action();
    }
}

std::string NetworkName(AdNetwork network)
{
    return boost::describe::enum_to_string(network, "Unknown");
}

// A network's SDK client when it is one of 1 to 10 and present.
engine::services::RewardedAdClient* ClientOf(AdNetwork network)
{
    const int value = static_cast<int>(network);
    if (value < RewardedAds::FirstNetwork || value > RewardedAds::LastNetwork) {
        return nullptr;
    }
    return RewardedAds::Client(value);
}

bool MediationLoaded()
{
    AdvertisingVelkoGameModule* module = AdvertisingVelkoGameModule::Active();
    return module != nullptr && module->AdMobMediation().IsLoaded();
}

bool NetworkAvailable(AdNetwork network, bool mediation)
{
    // With mediation on, AdMob is answered by the module's mediation and not by a client of its
    // own. LoadRewardedAd and ShowRewardedAd make the same split; the three have to agree, or a
    // network could be chosen here that cannot be shown there.
    if (network == AdNetwork::AdMob && mediation) {
        return MediationLoaded();
    }
    const engine::services::RewardedAdClient* client = ClientOf(network);
    return client != nullptr && client->IsReady();
}

bool PassesFilter(AdNetwork network, const GameManagerData::GameGroup& game)
{
    const auto limit = game.AdvertisementNetworkLimitPerDay.find(network);
    // A network without an entry has no limit. With a limit of 5, a count of 4 still passes and a
    // count of 5 is refused; a limit of 0 shuts the network off. The count grows in
    // ShowRewardedAd.
    if (limit != game.AdvertisementNetworkLimitPerDay.end() && AdLimitData::Get(network) >= limit->second) {
        VelkoCore::Logger::Core().Log(
            fmt::format("You have watched too much ads, network {} is limited!", NetworkName(network)));
        return false;
    }
    return NetworkAvailable(network, game.AdMobMediationEnabled);
}

void DefaultAdsFailed()
{
    PopupNotices().ShowOk("Error", "Failed loading ads. Please try again later.", "Ok");
}

engine::Routine FakeAdvert()
{
    // Stands in for a real advert in the editor: it waits, then reports completion through the
    // module, which must already hold the callbacks. It bypasses ShowRewardedAd, so nothing is
    // added to the watch count.
    VelkoCore::Logger::Core().Log("Showing fake ad...");
    co_yield engine::WaitForSeconds(PlayerSaveData::FakeAdvertSeconds);
    // Looked up after the wait and not before, since the module may have gone away in the
    // meantime.
    if (AdvertisingVelkoGameModule* module = AdvertisingVelkoGameModule::Active()) {
        module->RewardedAdCompletedHandler(AdNetwork::EngineAds, "test");
    }
}

engine::Routine PreloadAfterDelay()
{
    co_yield engine::WaitForSeconds(PlayerSaveData::FirstAdvertPreloadDelay);
    PlayerSaveData::Instance().LoadAllRewardedAdNetworks();
}

}  // namespace

void PlayerSaveData::TryConsume(ShopProductData* product, std::int32_t currencyIndex, Action onConsumed,
    Action insufficientFunds, Action rewardedAdsFailed)
{
    // A null product is only logged; none of the three actions runs.
    if (product == nullptr) {
        VelkoCore::Logger::Core().LogError("Trying to consume a null product");
        return;
    }
    // Index 1 picks the second price; any other index picks the first.
    TryConsume(currencyIndex == 1 ? product->Currency2 : product->Currency, std::move(onConsumed),
        std::move(insufficientFunds), std::move(rewardedAdsFailed));
}

void PlayerSaveData::TryConsume(std::shared_ptr<Currency> currency, Action onConsumed, Action insufficientFunds,
    Action rewardedAdsFailed)
{
    // The poll failure releases only a caller's own failure action: the poll
    // has shown its popup already.
    const Action callerAdsFailed = rewardedAdsFailed;
    if (!rewardedAdsFailed) {
        rewardedAdsFailed = &DefaultAdsFailed;
    }
    // A missing price and a currency the player has no balance for end the same way: an error in
    // the log, then insufficientFunds.
    ICurrencySaveDataHelper* accessor = currency ? GetCurrency(*currency) : nullptr;
    if (accessor == nullptr) {
        VelkoCore::Logger::Core().LogError(currency
                ? fmt::format("The price in {} cannot be paid: the player keeps no balance of it.", currency->KindName())
                : std::string("Trying to consume a missing price."));
        Run(insufficientFunds);
        return;
    }
    const std::type_index kind = accessor->GetCurrencyType();
    // An advert ticket is paid by watching, not from a balance. This branch touches no balance and
    // never runs insufficientFunds; onConsumed is handed to the module instead of being run here.
    if (kind == typeid(Valdrenn::AdvertisementTicket)) {
        const AdNetwork network = GetAvailableAdNetwork();
        const bool editor = VelkoCore::RESTHelper::IsEditor();
        AdvertisingVelkoGameModule* module = AdvertisingVelkoGameModule::Active();
        // The editor may go on without a network because it plays the fake advert, but the module
        // is needed in both cases, as it holds the callbacks that report the outcome.
        if ((network == AdNetwork::None && !editor) || module == nullptr) {
            if (module == nullptr && network != AdNetwork::None) {
                VelkoCore::Logger::Core().LogError("No advertising module is running; the advert cannot be shown.");
            }
            Run(rewardedAdsFailed);
            return;
        }
        // The callbacks are set before the advert starts, so an answer that comes at once still
        // finds them. The sound is paused here and resumed below only if the show is refused.
        module->SetAdvertisementCallbacks(currency, onConsumed, rewardedAdsFailed);
        Subsystem<IPlayerRuleServices>().SetSoundPaused(true);
        if (editor) {
            StartOnGameManager(FakeAdvert());
            return;
        }
        if (!ShowRewardedAd(network)) {
            // The advert went away after it was chosen: nothing will answer,
            // so the pending advert is withdrawn and the caller told.
            module->SetAdvertisementCallbacks(nullptr, nullptr, nullptr);
            Subsystem<IPlayerRuleServices>().SetSoundPaused(false);
            Run(rewardedAdsFailed);
        }
        return;
    }
    // Captures the price and actions by value, because on the key road it runs from the poll's
    // callback, after this call may have returned. The balance is fetched and tested at that
    // moment: if a price is 5 and the balance drops from 6 to 3 during the poll, insufficientFunds
    // runs and nothing is taken.
    auto pay = [this, currency, onConsumed, insufficientFunds] {
        ICurrencySaveDataHelper* balance = GetCurrency(*currency);
        const std::int32_t amount = currency->GetValue(nullptr, false);
        if (balance != nullptr && balance->Has(amount)) {
            balance->Consume(amount);
            Run(onConsumed);
        } else {
            Run(insufficientFunds);
        }
    };
    if (IsKeyCurrency(kind)) {
        // Keys are taken only once the poll reports the server reachable. On failure the balance
        // stays as it was, and a caller that gave no failure action gets no second popup.
        StartOnGameManager(GameHelper::Poll([pay, callerAdsFailed](bool reachable) {
            if (reachable) {
                pay();
            } else {
                Run(callerAdsFailed);
            }
        }));
        return;
    }
    // Other currencies are paid at once, so one of the two actions runs before this call returns.
    pay();
}

AdNetwork PlayerSaveData::GetAvailableAdNetwork()
{
    const std::shared_ptr<GameManagerData::GameGroup> game = GameSettings();
    // Mediation replaces the choice among networks: the answer is AdMob or None, and neither the
    // drop table nor the daily limits are consulted.
    if (game->AdMobMediationEnabled) {
        return MediationLoaded() ? AdNetwork::AdMob : AdNetwork::None;
    }
    VelkoCore::SeedRandom& random = VelkoCore::SeedRandom::Default();
    if (!game->AdvertisementDropTable.empty()) {
        VelkoCore::DropTable<std::int32_t> table;
        for (const auto& [network, weight] : game->AdvertisementDropTable) {
            // Filtered before the draw, so a network that is at its limit or has no advert ready
            // cannot come up, whatever its weight.
            if (PassesFilter(network, *game)) {
                table.Add(static_cast<std::int32_t>(network), weight);
            }
        }
        return static_cast<AdNetwork>(VelkoCore::RandomizerExtensions::RandomItem(random, &table));
    }
    std::vector<AdNetwork> candidates;
    // Without a drop table, each network that passes has the same chance. Value 0 has no client
    // and so never passes. The loop ends at Vungle, as do those that initialise and preload, so a
    // network numbered above it would be left out of all three.
    for (int value = 0; value <= static_cast<int>(AdNetwork::Vungle); ++value) {
        if (PassesFilter(static_cast<AdNetwork>(value), *game)) {
            candidates.push_back(static_cast<AdNetwork>(value));
        }
    }
    if (candidates.empty()) {
        return AdNetwork::None;
    }
    // The upper bound has to be exclusive: with three candidates the index is 0, 1 or 2. The empty
    // case has returned above.
    return candidates[static_cast<std::size_t>(random.Next(0, static_cast<int>(candidates.size())))];
}

void PlayerSaveData::InitializeAllRewardedAdNetworks()
{
    const std::shared_ptr<GameManagerData::GameGroup> game = GameSettings();
    if (game->AdMobMediationEnabled) {
        // Without a running module the mediation is not initialised, yet the delayed preload below
        // is still scheduled.
        if (AdvertisingVelkoGameModule* module = AdvertisingVelkoGameModule::Active()) {
            const ConsentVelkoGameModule* consent = ConsentVelkoGameModule::Active();
            const bool testMode = game->AdMobTestMode;
            const std::string adUnit = game->AdMobAdUnitAndroid;
            // No consent module counts as no consent. The callback holds its own copies of the
            // test flag and ad unit, so it can be called after this method returns and keeps the
            // values read here even if the live config changes.
            module->AdMobMediation().Initialize(consent != nullptr && consent->HasAdvertisingConsent(), false,
                [testMode, adUnit] { return testMode ? std::string(kTestRewardedAdUnit) : adUnit; });
        }
    } else {
        for (int value = 0; value <= static_cast<int>(AdNetwork::Vungle); ++value) {
            // Clients that are already initialised are skipped, so calling this again starts only
            // those still missing.
            if (engine::services::RewardedAdClient* client = ClientOf(static_cast<AdNetwork>(value));
                client != nullptr && !client->IsInitialized()) {
                client->Initialize();
            }
        }
    }
    // Loading waits for a delay, which gives the initialisation started above time to finish.
    StartOnGameManager(PreloadAfterDelay());
}

void PlayerSaveData::LoadAllRewardedAdNetworks()
{
    // With mediation on, one load request covers everything; the separate clients are not asked.
    if (GameSettings()->AdMobMediationEnabled) {
        LoadRewardedAd(AdNetwork::AdMob);
        return;
    }
    for (int value = 1; value <= static_cast<int>(AdNetwork::Vungle); ++value) {
        LoadRewardedAd(static_cast<AdNetwork>(value));
    }
}

bool PlayerSaveData::LoadRewardedAd(AdNetwork network)
{
    // True means that a load was requested, not that an advert is ready; readiness is asked for
    // separately through NetworkAvailable.
    if (network == AdNetwork::AdMob && GameSettings()->AdMobMediationEnabled) {
        if (AdvertisingVelkoGameModule* module = AdvertisingVelkoGameModule::Active()) {
            module->AdMobMediation().LoadRewardedAd();
            return true;
        }
        return false;
    }
    engine::services::RewardedAdClient* client = ClientOf(network);
    // An advert that is already waiting is kept, so repeated preloads don't request another one
    // over it.
    if (client == nullptr || client->IsReady()) {
        return false;
    }
    client->Load();
    return true;
}

bool PlayerSaveData::ShowRewardedAd(AdNetwork network)
{
    // True means that the advert has started; its outcome arrives later through the callbacks set
    // in TryConsume. False means that no answer will follow, and TryConsume relies on this to
    // withdraw them.
    if (network == AdNetwork::AdMob && GameSettings()->AdMobMediationEnabled) {
        AdvertisingVelkoGameModule* module = AdvertisingVelkoGameModule::Active();
        if (module == nullptr) {
            return false;
        }
        // A refused show is reported, so the caller does not wait for it.
        if (!module->AdMobMediation().ShowRewardedAd()) {
            return false;
        }
        // Counted here too, although the limits are read only while mediation is off.
        AdLimitData::Add(AdNetwork::AdMob);
        return true;
    }
    engine::services::RewardedAdClient* client = ClientOf(network);
    // Tested again although the choice already checked it, since an advert can expire in between.
    if (client == nullptr || !client->IsReady()) {
        return false;
    }
    // The watch counts when the advert is shown, completed or not.
    if (!client->Show()) {
        return false;
    }
    AdLimitData::Add(network);
    return true;
}

}  // namespace Valdrenn
