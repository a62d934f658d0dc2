// AdvertisingVelkoGameModule: the game module that carries a rewarded advert
// from showing to rewarding. It holds the one pending advert price with the
// caller's callbacks (SetAdvertisementCallbacks), receives the SDK's
// completed and skipped notices (RewardedAdCompletedHandler,
// RewardedAdSkippedHandler) and owns the mediation (VelkoAdMobMediation).
// The mediation initialises, loads (under its daily limit) and shows; a
// closed advert reaches the handlers two frames after the SDK closed it; a
// failed load is retried after Game.AdMobReloadAdvertisementTime seconds of
// real time, and a retry loop asks for an advert every 5 s. The hand-off to
// InitializeAllRewardedAdNetworks comes after the next data load.
//
// Main thread only; SDK notices arrive on it (platform RewardedAds).
#pragma once

#include "app/VelkoGameModule.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "items/Fwd.h"
#include "screens/shop/Fwd.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::services {
struct AdMediationConfiguration;
}

namespace Valdrenn {

enum class AdNetwork : std::int32_t;

// The mediation SDK wrapper: one advert unit (Game.ApplovinRewardedAdUnitAndroid),
// served as network AdMob. It turns the SDK's nine events into completed and
// skipped: an advert displayed pauses sound, its reward sets the earned
// flag, and two frames after it is hidden sound resumes and completed (with
// the reward) or skipped is raised. Load and display failures unpause sound
// and reload after Game.AdMobReloadAdvertisementTime seconds of real time;
// once the SDK is initialised a retry loop asks for an advert every 5 s.
class VelkoAdMobMediation {
public:
    using AdUnitResolver = std::function<std::string()>;

    VelkoAdMobMediation();
    ~VelkoAdMobMediation();
    VelkoAdMobMediation(const VelkoAdMobMediation&) = delete;
    VelkoAdMobMediation& operator=(const VelkoAdMobMediation&) = delete;

    // False until the SDK reports that it is initialised.
    bool Initialized() const { return _initialized; }
    // Handles the SDK's configuration at once when the SDK is initialised
    // already, else attaches (once, however often this runs) the handler of
    // its initialised event; then, with the first design record of the game
    // manager's kind, attaches the nine event handlers (InternalInitialize).
    void Initialize(bool hasConsent, bool ageRestricted, AdUnitResolver resolver);
    // Keeps the arguments and attaches each of the SDK's nine event
    // handlers once (detached first).
    void InternalInitialize(bool hasConsent, AdUnitResolver resolver);
    // Initialised and the SDK has an advert of the unit ready.
    bool IsLoaded() const;
    // Asks for an advert unless today's AdMob watches reached
    // Game.AdMobAdvertisementLimit ("You have watched too much ads, network
    // AdMob is limited!") or one is ready. Nothing before initialisation.
    void LoadRewardedAd();
    // Shows the ready advert; false (nothing shown) when none is loaded.
    bool ShowRewardedAd();
    bool HasConsent() const { return _hasConsent; }
    // The retry loop runs (started when the SDK is initialised, replacing a
    // running one).
    bool RetryLoopRunning() const { return _loopLoadRoutine.running(); }
    // The SDK's event handlers attached by InternalInitialize (nine, or none).
    std::size_t SdkHandlerCount() const { return _sdkHandlers.size(); }
    // The advert unit the mediation loads and shows.
    static std::string AdUnit();

    // Raised with (network AdMob, no placement) when a shown advert ends.
    engine::Event<AdNetwork, const std::string&> RewardedAdCompleted;
    engine::Event<AdNetwork, const std::string&> RewardedAdSkipped;

private:
    void OnSdkInitialized(const std::optional<engine::services::AdMediationConfiguration>& configuration);
    void StartReload();
    engine::Routine LoopTryLoad();
    engine::Routine DelayReloadAd();
    engine::Routine OnAdClosedCoroutine();

    AdUnitResolver _resolver;
    bool _hasConsent = false;
    bool _earnedReward = false;
    bool _initialized = false;
    engine::Coroutine _loopLoadRoutine;
    engine::Coroutine _reloadRoutine;
    engine::Coroutine _closeRoutine;
    engine::EventSubscription _initializedHandler;
    std::vector<engine::EventSubscription> _sdkHandlers;
};

class AdvertisingVelkoGameModule final : public VelkoGameModule<AdvertisingVelkoGameModule> {
public:
    AdvertisingVelkoGameModule();
    ~AdvertisingVelkoGameModule() override;

    // Not set by any operation; the skipped handler clears it.
    std::shared_ptr<ShopProductData> AdvertisementProduct;
    // The pending price (advertisement tickets); none when no advert is pending.
    std::shared_ptr<Currency> AdvertisementProductCost;
    std::function<void()> AdvertisementAdWatchedCallback;
    std::function<void()> AdvertisementAdSkippedCallback;

    VelkoAdMobMediation& AdMobMediation() { return *_adMobMediation; }

    // Initialises the advert networks at the next completed data load (or
    // now when loaded).
    void InitializeModule() override;
    // Initialises the mediation with the consent module's advertising
    // consent (tracking allowed and advertising Granted).
    void OnConsentReceived(const ValdrennAppConsent& consent) override;
    // Module enable attaches the completed and skipped handlers to the SDK's
    // and the mediation's events (each once, however often it runs); module
    // disable detaches them.
    void OnEnable() override;
    void OnDisable() override;
    // Registers the pending advert, replacing one still pending.
    void SetAdvertisementCallbacks(std::shared_ptr<Currency> cost, std::function<void()> onConsumed,
        std::function<void()> rewardedAdsFailed);
    // A watched advert: sound resumed, one advertisement ticket added, the
    // pending price paid when the balance covers it (then the watched
    // callback), the pending advert cleared, the network preloaded again.
    void RewardedAdCompletedHandler(AdNetwork network, const std::string& placement);
    // A skipped advert: sound resumed, the skipped callback, the pending
    // advert cleared, the network preloaded again.
    void RewardedAdSkippedHandler(AdNetwork network, const std::string& placement);

private:
    void AttachHandlers();

    std::unique_ptr<VelkoAdMobMediation> _adMobMediation;
    engine::EventSubscription _sdkCompleted;
    engine::EventSubscription _sdkSkipped;
    engine::EventSubscription _mediationCompleted;
    engine::EventSubscription _mediationSkipped;
};

}  // namespace Valdrenn
