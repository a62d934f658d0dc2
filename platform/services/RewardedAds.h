// RewardedAds: the rewarded-video advert SDK as the game sees it. One client
// per advert network (numbers 1 to 10; a network without a client is not
// present in the build), each initialised, loaded and shown on its own,
// plus the mediation client that serves every advert of the mediation road.
//
// Loads and shows answer later, on the engine's game clock: a load becomes
// ready (or fails) after its scripted seconds, a shown advert completes or
// is skipped after its scripted watch time, and a client scripted not to
// answer never does (an SDK that timed out). Tests script the outcomes and
// step frames; nothing sleeps.
//
//   auto& ads = engine::services::RewardedAds::AddClient(3);
//   ads.ScriptShow(engine::services::AdOutcome::Skip, 2.0);
//   ads.Load();                       // ready after the load delay
//   engine::services::RewardedAds::Skipped.AddListener(...);
//
// Main thread only; a running engine is needed for the delayed answers.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine::services {

// What a shown advert (or a requested load) does.
enum class AdOutcome {
    Complete,  // watched to the end (a load: becomes ready)
    Skip,      // closed before the reward (a load: fails)
    Fail,      // the SDK refuses at once (Show returns false; a load: fails at once)
    NoAnswer,  // the SDK never answers (time-out)
};

// The mediation SDK's answer to its initialisation.
struct AdMediationConfiguration {
    std::string CountryCode = "US";
    std::string ConsentDialogState = "Unknown";
    bool IsSuccessfullyInitialized = true;
};

struct AdMediationError {
    int Code = -1;
    std::string Message;
};

struct AdMediationReward {
    std::string Label = "reward";
    int Amount = 1;
};

// The mediation SDK's own events, raised by the mediation client (with the
// advert unit it loads and shows) instead of Completed and Skipped: an
// advert shown is displayed, pays its revenue, may be clicked, grants its
// reward when watched to the end, and is hidden when it closes.
struct AdMediationEvents {
    engine::Event<const std::optional<AdMediationConfiguration>&> SdkInitialized;
    engine::Event<const std::string&> RewardedAdLoaded;
    engine::Event<const std::string&, const AdMediationError&> RewardedAdLoadFailed;
    engine::Event<const std::string&> RewardedAdDisplayed;
    engine::Event<const std::string&> RewardedAdClicked;
    engine::Event<const std::string&, double> RevenuePaid;
    engine::Event<const std::string&, const AdMediationReward&> RewardReceived;
    engine::Event<const std::string&, const AdMediationError&> RewardedAdFailedToDisplay;
    engine::Event<const std::string&> RewardedAdHidden;
};

class RewardedAdClient {
public:
    explicit RewardedAdClient(int network) : _network(network) {}
    ~RewardedAdClient();
    RewardedAdClient(const RewardedAdClient&) = delete;
    RewardedAdClient& operator=(const RewardedAdClient&) = delete;

    int Network() const { return _network; }
    bool IsInitialized() const { return _initialized; }
    void Initialize();
    int InitializeCalls() const { return _initializeCalls; }
    // The SDK key handed over before the initialisation (the mediation's).
    void SetSdkKey(std::string key) { _sdkKey = std::move(key); }
    const std::string& SdkKey() const { return _sdkKey; }
    // A rewarded advert is loaded and can be shown.
    bool IsReady() const { return _ready; }
    bool IsLoading() const { return _loadRoutine.running(); }
    // Requests an advert. Ignored while one is ready or loading.
    void Load();
    int LoadRequests() const { return _loadRequests; }
    // Shows the ready advert: false (nothing shown) when none is ready or the
    // show is scripted to fail. The ready advert is used up either way.
    bool Show(const std::string& placement = {});
    int ShowCount() const { return _showCount; }
    bool IsShowing() const { return _showRoutine.running(); }

    // Scripts the next loads and shows (kept until scripted again).
    void ScriptLoad(AdOutcome outcome, double seconds = 0.0);
    void ScriptShow(AdOutcome outcome, double seconds = 0.0);
    // Makes an advert ready at once (a load that already arrived).
    void SetReady(bool ready) { _ready = ready; }
    // Raised when a requested load fails (scripted Skip: after its seconds;
    // Fail: at once).
    engine::Event<> LoadFailed;

    // The mediation client only: what its initialisation answers (none: the
    // SDK reports no configuration), the advert unit of its events, and
    // whether a watched advert is clicked.
    void ScriptSdkConfiguration(std::optional<AdMediationConfiguration> configuration)
    {
        _configuration = std::move(configuration);
    }
    const std::optional<AdMediationConfiguration>& SdkConfiguration() const { return _configuration; }
    void SetAdUnit(std::string adUnit) { _adUnit = std::move(adUnit); }
    const std::string& AdUnit() const { return _adUnit; }
    void ScriptClick(bool clicked) { _clicks = clicked; }
    const std::string& UserId() const { return _userId; }
    void SetUserId(std::string userId) { _userId = std::move(userId); }

private:
    engine::Routine LoadRoutine(AdOutcome outcome, double seconds);
    engine::Routine ShowRoutine(AdOutcome outcome, double seconds, std::string placement);

    int _network;
    bool _initialized = false;
    std::string _sdkKey;
    bool _ready = false;
    int _initializeCalls = 0;
    int _loadRequests = 0;
    int _showCount = 0;
    AdOutcome _loadOutcome = AdOutcome::Complete;
    double _loadSeconds = 0.0;
    AdOutcome _showOutcome = AdOutcome::Complete;
    double _showSeconds = 0.0;
    std::optional<AdMediationConfiguration> _configuration = AdMediationConfiguration{};
    std::string _adUnit;
    std::string _userId;
    bool _clicks = false;
    engine::Coroutine _loadRoutine;
    engine::Coroutine _showRoutine;
};

class RewardedAds {
public:
    static constexpr int FirstNetwork = 1;
    static constexpr int LastNetwork = 10;
    // The number the mediation reports its adverts under.
    static constexpr int MediationNetwork = 2;

    // The client of a network; null when that network is not present.
    static RewardedAdClient* Client(int network);
    // Makes a network present (networks 1 to 10; others are refused with
    // std::out_of_range) and returns its client; an existing one is kept.
    static RewardedAdClient& AddClient(int network);
    // The mediation's client; always present.
    static RewardedAdClient& Mediation();

    // The mediation SDK's events.
    static AdMediationEvents& MediationEvents();

    // Raised with (network, placement) when a shown advert of a network
    // client ends (the mediation reports through MediationEvents).
    static engine::Event<int, const std::string&>& Completed();
    static engine::Event<int, const std::string&>& Skipped();

    // Removes every client (their answers still due are dropped) and every
    // listener: a fresh SDK.
    static void Reset();

private:
    friend class RewardedAdClient;
    static std::map<int, std::unique_ptr<RewardedAdClient>>& Clients();
    static std::unique_ptr<RewardedAdClient>& MediationSlot();
};

} // namespace engine::services
