/*
 * Runs rewarded adverts from consent to payout. Received consent starts the mediation, which waits
 * for the SDK and the design data, keeps an advert loaded and turns SDK events into a completed or
 * a skipped event. The module listens to those events and to the ones raised outside the
 * mediation, and both kinds end in the same two handlers. These credit the ticket, charge the
 * pending cost, run the caller's callback and ask for the next advert. Callers set the cost and
 * callbacks before showing an advert, and there is room for one pending request only.
 */
#include "online/AdvertisingVelkoGameModule.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/modules/ConsentVelkoGameModule.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/Logger.h"
#include "items/Currency.h"
#include "online/AdNetwork.h"
#include "playerdata/AdLimitData.h"
#include "playerdata/PlayerRuleServices.h"
#include "playerdata/PlayerSaveData.h"
#include "app/SubsystemSeams.h"
#include "platform/services/RewardedAds.h"

#include <boost/describe/enum_to_string.hpp>
#include <fmt/format.h>

#include <utility>

namespace Valdrenn {

namespace {

// The network may come from a plain integer cast in AttachHandlers, so a number outside the enum
// is logged as "Unknown".
std::string NetworkName(AdNetwork network)
{
    return boost::describe::enum_to_string(network, "Unknown");
}

}  // namespace

// ------------------------------------------------------------- mediation

namespace {

using engine::services::AdMediationConfiguration;
using engine::services::AdMediationError;
using engine::services::AdMediationReward;
using engine::services::RewardedAds;

VelkoCore::Logger& AdLog() { return VelkoCore::Logger::Core(); }

void SetSoundPaused(bool paused) { Subsystem<IPlayerRuleServices>().SetSoundPaused(paused); }

}  // namespace

VelkoAdMobMediation::VelkoAdMobMediation() = default;

// The three routines use this object's members after each wait, so they must end before it does.
VelkoAdMobMediation::~VelkoAdMobMediation()
{
    engine::Routines::Stop(_loopLoadRoutine);
    engine::Routines::Stop(_reloadRoutine);
    engine::Routines::Stop(_closeRoutine);
}

// Read from the live configuration on each call, so a changed value applies to the next load or
// show. Without a configuration the unit is empty.
std::string VelkoAdMobMediation::AdUnit()
{
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    return game ? game->ApplovinRewardedAdUnitAndroid : std::string();
}

// Starts two independent waits: one for the SDK, ending in OnSdkInitialized, and one for the
// design data, ending in InternalInitialize. Either may finish first. An SDK that is already
// initialised is handled at once, as its event may not come again.
void VelkoAdMobMediation::Initialize(bool hasConsent, bool ageRestricted, AdUnitResolver resolver)
{
    (void)ageRestricted;
    engine::services::RewardedAdClient& sdk = RewardedAds::Mediation();
    if (sdk.IsInitialized()) {
        OnSdkInitialized(sdk.SdkConfiguration());
    } else {
        // Assigning replaces the earlier subscription: attached once.
        _initializedHandler = RewardedAds::MediationEvents().SdkInitialized.Subscribe(
            [this](const std::optional<AdMediationConfiguration>& configuration) { OnSdkInitialized(configuration); });
    }
    GameDataManager* data = GameDataManager::RuntimeInstance();
    if (data == nullptr) {
        // No design data to wait for: the handlers go on now.
        InternalInitialize(hasConsent, std::move(resolver));
        return;
    }
    // One-shot: the first game-manager record runs the inner initialisation.
    struct OneShot {
        bool done = false;
        std::optional<engine::EventToken> token;
    };
    // Shared between this call and the handler, because the handler may run either inside
    // GameDataUpdate or long after this method has returned.
    auto once = std::make_shared<OneShot>();
    const engine::EventToken token = data->GameDataUpdate(
        [this, once, hasConsent, resolver](const std::shared_ptr<GameData>& record) {
            // Records of other types are ignored and leave the wait open.
            if (once->done || !std::dynamic_pointer_cast<GameManagerData>(record)) return;
            once->done = true;
            InternalInitialize(hasConsent, resolver);
            if (once->token) {
                if (GameDataManager* live = GameDataManager::RuntimeInstance()) live->RemoveGameDataUpdate(*once->token);
            }
        });
    // If the record arrived during the GameDataUpdate call, the handler had no token yet and could
    // not remove itself, so it is removed here. Otherwise the token is handed over and the handler
    // removes itself when it fires.
    if (once->done) {
        data->RemoveGameDataUpdate(token);
    } else {
        once->token = token;
    }
}

// Connects the SDK events to this object. It may run again with each new consent, so it rebuilds
// the handler list from empty. Sound is paused when an advert is displayed and resumed when it
// closes or when a load or display fails.
void VelkoAdMobMediation::InternalInitialize(bool hasConsent, AdUnitResolver resolver)
{
    _hasConsent = hasConsent;
    _resolver = std::move(resolver);
    // Each handler detached before it is attached again: never twice.
    _sdkHandlers.clear();
    engine::services::AdMediationEvents& events = RewardedAds::MediationEvents();
    _sdkHandlers.push_back(events.SdkInitialized.Subscribe([this](const std::optional<AdMediationConfiguration>& c) {
        AdLog().Log(fmt::format("[VelkoAdMobMediation] SdkInitialized: {}", c ? c->CountryCode : std::string("none")));
        // Without a configuration the mediation stays as it was.
        if (c) _initialized = true;
    }));
    _sdkHandlers.push_back(events.RewardedAdLoaded.Subscribe([](const std::string& adUnit) {
        AdLog().Log("[VelkoAdMobMediation] RewardedAdLoaded: " + adUnit);
    }));
    _sdkHandlers.push_back(events.RewardedAdLoadFailed.Subscribe([this](const std::string& adUnit, const AdMediationError& error) {
        AdLog().Log(fmt::format("[VelkoAdMobMediation] RewardedAdLoadFailed: {} ({} {})", adUnit, error.Code, error.Message));
        SetSoundPaused(false);
        // A failed load is tried again after the configured delay, not at once.
        StartReload();
    }));
    _sdkHandlers.push_back(events.RewardedAdDisplayed.Subscribe([](const std::string& adUnit) {
        AdLog().Log("[VelkoAdMobMediation] RewardedAdDisplayed: " + adUnit);
        SetSoundPaused(true);
    }));
    _sdkHandlers.push_back(events.RewardedAdClicked.Subscribe([](const std::string& adUnit) {
        AdLog().Log("[VelkoAdMobMediation] RewardedAdClicked: " + adUnit);
    }));
    _sdkHandlers.push_back(events.RevenuePaid.Subscribe([](const std::string& adUnit, double revenue) {
        AdLog().Log(fmt::format("[VelkoAdMobMediation] RevenuePaid: {} {}", adUnit, revenue));
    }));
    _sdkHandlers.push_back(events.RewardReceived.Subscribe([this](const std::string& adUnit, const AdMediationReward& reward) {
        AdLog().Log(fmt::format("[VelkoAdMobMediation] RewardReceived: {} {} x{}", adUnit, reward.Label, reward.Amount));
        // Only noted here. The payout waits until the advert is closed, in OnAdClosedCoroutine.
        _earnedReward = true;
    }));
    _sdkHandlers.push_back(events.RewardedAdFailedToDisplay.Subscribe([this](const std::string& adUnit, const AdMediationError& error) {
        AdLog().Log(fmt::format("[VelkoAdMobMediation] RewardedAdFailedToDisplay: {} ({} {})", adUnit, error.Code, error.Message));
        SetSoundPaused(false);
        StartReload();
    }));
    _sdkHandlers.push_back(events.RewardedAdHidden.Subscribe([this](const std::string& adUnit) {
        AdLog().Log("[VelkoAdMobMediation] RewardedAdHidden: " + adUnit);
        // A second hidden event before the routine has finished restarts it, so one close is not
        // reported twice.
        engine::Routines::Stop(_closeRoutine);
        _closeRoutine = engine::Routines::StartFree(OnAdClosedCoroutine());
    }));
}

// Marks the mediation as ready, passes on the user id and starts loading. A null configuration
// leaves everything unchanged, including a load loop that is already running.
void VelkoAdMobMediation::OnSdkInitialized(const std::optional<AdMediationConfiguration>& configuration)
{
    if (!configuration) {
        AdLog().LogError("[VelkoAdMobMediation] The SDK configuration is null.");
        return;
    }
    // Must be set before LoadRewardedAd below, which returns at once while it is false.
    _initialized = true;
    // The user is known only after the player data has loaded, so the id is set then; with no user
    // it is left out.
    PlayerSaveData::Instance().InvokeOnDataLoadedOnce([] {
        const GameManager* manager = GameManager::Instance();
        if (manager != nullptr && manager->User()) {
            RewardedAds::Mediation().SetUserId(std::to_string(manager->User()->id));
        }
    });
    AdLog().Log(fmt::format("[VelkoAdMobMediation] SDK initialised: country {}, consent dialog {}, success {}",
        configuration->CountryCode, configuration->ConsentDialogState, configuration->IsSuccessfullyInitialized));
    // The success flag decides only the immediate load. The loop starts either way and makes its
    // first attempt five seconds later.
    if (configuration->IsSuccessfullyInitialized) {
        LoadRewardedAd();
    }
    // Stopping the old loop first keeps a single one running however often the SDK reports in.
    engine::Routines::Stop(_loopLoadRoutine);
    _loopLoadRoutine = engine::Routines::StartFree(LoopTryLoad());
}

void VelkoAdMobMediation::StartReload()
{
    // One reload at a time: a second failure before it ran restarts it.
    engine::Routines::Stop(_reloadRoutine);
    _reloadRoutine = engine::Routines::StartFree(DelayReloadAd());
}

// Runs until it is stopped. Most rounds are cheap, because LoadRewardedAd does nothing while an
// advert is ready or the limit is reached.
engine::Routine VelkoAdMobMediation::LoopTryLoad()
{
    AdLog().Log("LoopTryLoad started");
    for (;;) {
        co_yield engine::WaitForSeconds(5.0f);
        LoadRewardedAd();
    }
}

engine::Routine VelkoAdMobMediation::DelayReloadAd()
{
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    // Without a configuration the delay is 0, so the retry follows almost immediately.
    const float delay = game ? game->AdMobReloadAdvertisementTime : 0.0f;
    // Real time, so the wait also passes while game time is paused.
    co_yield engine::WaitForSecondsRealtime(delay);
    LoadRewardedAd();
}

engine::Routine VelkoAdMobMediation::OnAdClosedCoroutine()
{
    // The reward event can arrive after the hidden one. These two yields give it time to set
    // _earnedReward, otherwise a watched advert could be reported as skipped.
    co_yield nullptr;
    co_yield nullptr;
    SetSoundPaused(false);
    // Read and reset in one step, so a reward does not carry over to the next advert.
    const bool earned = std::exchange(_earnedReward, false);
    if (earned) {
        RewardedAdCompleted.Invoke(AdNetwork::AdMob, std::string());
    } else {
        RewardedAdSkipped.Invoke(AdNetwork::AdMob, std::string());
    }
    LoadRewardedAd();
}

bool VelkoAdMobMediation::IsLoaded() const { return _initialized && RewardedAds::Mediation().IsReady(); }

// Every load goes through here: first start, loop, retry and close. It needs an initialised SDK
// and a watch count below the limit.
void VelkoAdMobMediation::LoadRewardedAd()
{
    if (!_initialized) {
        return;
    }
    const std::int32_t count = AdLimitData::Get(AdNetwork::AdMob);
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    const std::int32_t limit = game ? game->AdMobAdvertisementLimit : 0;
    AdLog().Log(fmt::format("[VelkoAdMobMediation] LoadRewardedAd: limit = {}/{}", count, limit));
    // With a limit of 5, a count of 4 still loads and a count of 5 does not. A missing
    // configuration gives limit 0, so even 0 watched adverts block loading.
    if (count >= limit) {
        AdLog().Log(fmt::format("You have watched too much ads, network {} is limited!", NetworkName(AdNetwork::AdMob)));
        return;
    }
    engine::services::RewardedAdClient& sdk = RewardedAds::Mediation();
    // An advert that is already loaded is kept and not requested again.
    if (!sdk.IsReady()) {
        AdLog().Log("[VelkoAdMobMediation] Trying to load a rewarded advert");
        sdk.SetAdUnit(AdUnit());
        sdk.Load();
    }
}

// Returns false when no advert is ready. Otherwise the result is what the SDK says about starting
// it; the outcome comes later through the events.
bool VelkoAdMobMediation::ShowRewardedAd()
{
    if (!IsLoaded()) {
        return false;
    }
    engine::services::RewardedAdClient& sdk = RewardedAds::Mediation();
    sdk.SetAdUnit(AdUnit());
    return sdk.Show();
}

// ---------------------------------------------------------------- module

AdvertisingVelkoGameModule::AdvertisingVelkoGameModule() : _adMobMediation(std::make_unique<VelkoAdMobMediation>())
{
    AttachHandlers();
}

void AdvertisingVelkoGameModule::AttachHandlers()
{
    // Each subscription slot holds one handler: assigning a new one detaches
    // the previous, so initialise, consent and enable in any order and any
    // number of times leave each handler attached once (one ticket per
    // watched advert).
    // Adverts of the networks used without the mediation, then those the
    // mediation turned into completed and skipped.
    _sdkCompleted = RewardedAds::Completed().Subscribe([this](int network, const std::string& placement) {
        RewardedAdCompletedHandler(static_cast<AdNetwork>(network), placement);
    });
    _sdkSkipped = RewardedAds::Skipped().Subscribe([this](int network, const std::string& placement) {
        RewardedAdSkippedHandler(static_cast<AdNetwork>(network), placement);
    });
    _mediationCompleted = _adMobMediation->RewardedAdCompleted.Subscribe(
        [this](AdNetwork network, const std::string& placement) { RewardedAdCompletedHandler(network, placement); });
    _mediationSkipped = _adMobMediation->RewardedAdSkipped.Subscribe(
        [this](AdNetwork network, const std::string& placement) { RewardedAdSkippedHandler(network, placement); });
}

void AdvertisingVelkoGameModule::OnEnable() { AttachHandlers(); }

// Until AttachHandlers runs again, completed and skipped adverts do not reach this module. The
// mediation itself is not stopped.
void AdvertisingVelkoGameModule::OnDisable()
{
    _sdkCompleted.reset();
    _sdkSkipped.reset();
    _mediationCompleted.reset();
    _mediationSkipped.reset();
}

AdvertisingVelkoGameModule::~AdvertisingVelkoGameModule() = default;

void AdvertisingVelkoGameModule::OnConsentReceived(const ValdrennAppConsent&)
{
    const ConsentVelkoGameModule* consent = ConsentVelkoGameModule::Active();
    // The event's own content is not used; the active consent module is asked instead, and without
    // one consent counts as refused.
    const bool hasConsent = consent != nullptr && consent->HasAdvertisingConsent();
    _adMobMediation->Initialize(hasConsent, false, [] { return std::string(); });
}

void AdvertisingVelkoGameModule::InitializeModule()
{
    // The networks are set up from the save, so this waits until the player data has been loaded.
    PlayerSaveData::Instance().InvokeOnDataLoadedOnce([] { PlayerSaveData::Instance().InitializeAllRewardedAdNetworks(); });
}

// Replaces any pending request as a whole. The callbacks of the earlier one are dropped without
// being called.
void AdvertisingVelkoGameModule::SetAdvertisementCallbacks(std::shared_ptr<Currency> cost,
    std::function<void()> onConsumed, std::function<void()> rewardedAdsFailed)
{
    AdvertisementProductCost = std::move(cost);
    AdvertisementAdWatchedCallback = std::move(onConsumed);
    AdvertisementAdSkippedCallback = std::move(rewardedAdsFailed);
}

// Credits one ticket for each completed advert, then settles the pending request. The watched
// callback runs only if a cost was set and could be paid.
void AdvertisingVelkoGameModule::RewardedAdCompletedHandler(AdNetwork network, const std::string& placement)
{
    VelkoCore::Logger::Core().Log(fmt::format("RewardedAdCompletedHandler: {} -> {}", NetworkName(network), placement));
    Subsystem<IPlayerRuleServices>().SetSoundPaused(false);
    PlayerSaveData& save = PlayerSaveData::Instance();
    // Credited before the cost is checked, so this advert can pay for itself: if the cost is one
    // of these tickets and the balance was 0, it is now 1 and Has(1) succeeds.
    save.AdvertisementTicket().Add(1);
    // Taken out first: the callback may start the next advert.
    std::shared_ptr<Currency> cost = std::exchange(AdvertisementProductCost, nullptr);
    std::function<void()> watched = std::exchange(AdvertisementAdWatchedCallback, nullptr);
    AdvertisementAdSkippedCallback = nullptr;
    if (cost) {
        ICurrencySaveDataHelper* accessor = save.GetCurrency(*cost);
        const std::int32_t amount = cost->GetValue(nullptr, false);
        // Has comes before Consume so that nothing is taken when the balance falls short; the
        // ticket just added stays with the player.
        if (accessor != nullptr && accessor->Has(amount)) {
            accessor->Consume(amount);
            if (watched) {
                watched();
            }
        }
    }
    save.LoadRewardedAd(network);
}

// Ends the pending request without a ticket or a charge.
void AdvertisingVelkoGameModule::RewardedAdSkippedHandler(AdNetwork network, const std::string& placement)
{
    VelkoCore::Logger::Core().Log(fmt::format("RewardedAdSkippedHandler: {} -> {}", NetworkName(network), placement));
    Subsystem<IPlayerRuleServices>().SetSoundPaused(false);
    // The callback is moved out and the other fields are cleared before it runs, so a new request
    // made inside it is not wiped afterwards.
    std::function<void()> skipped = std::exchange(AdvertisementAdSkippedCallback, nullptr);
    AdvertisementProduct = nullptr;
    AdvertisementProductCost = nullptr;
    AdvertisementAdWatchedCallback = nullptr;
    if (skipped) {
        skipped();
    }
    // Comes last, after the callback, so the next advert is requested whether or not a request was
    // pending.
    PlayerSaveData::Instance().LoadRewardedAd(network);
}

}  // namespace Valdrenn
