/*
 * Answers advert requests from scripts. A client's Load and Show either answer directly or start a
 * coroutine that waits and then raises events; the ready flag links the two, set by a finished
 * load and used up by a show. The clients and the shared events are static, with the mediation
 * client in a slot of its own. The events outlive the clients, which Reset destroys.
 */
#include "platform/services/RewardedAds.h"

#include <stdexcept>
#include <utility>

namespace engine::services {

RewardedAdClient::~RewardedAdClient()
{
    // Both routines read this client's fields after their waits, so they must stop before the
    // object goes.
    engine::Routines::Stop(_loadRoutine);
    engine::Routines::Stop(_showRoutine);
}

void RewardedAdClient::Initialize()
{
    ++_initializeCalls;
    _initialized = true;
    if (_network == RewardedAds::MediationNetwork) {
        const std::optional<AdMediationConfiguration> configuration = _configuration;
        RewardedAds::MediationEvents().SdkInitialized.Invoke(configuration);
    }
}

void RewardedAdClient::Load()
{
    ++_loadRequests;
    // A load scripted NoAnswer keeps its routine running, so later calls stop here, though each
    // still counts as a request.
    if (_ready || _loadRoutine.running()) {
        return;
    }
    if (_loadOutcome == AdOutcome::Fail) {
        LoadFailed.Invoke();
        if (_network == RewardedAds::MediationNetwork)
            RewardedAds::MediationEvents().RewardedAdLoadFailed.Invoke(_adUnit, AdMediationError{204, "No fill"});
        return;
    }
    // Outcome and seconds go in by value: a ScriptLoad made during the wait affects the next load,
    // not this one.
    _loadRoutine = engine::Routines::StartFree(LoadRoutine(_loadOutcome, _loadSeconds));
}

bool RewardedAdClient::Show(const std::string& placement)
{
    if (!_ready) {
        return false;
    }
    _ready = false;
    if (_showOutcome == AdOutcome::Fail) {
        if (_network == RewardedAds::MediationNetwork)
            RewardedAds::MediationEvents().RewardedAdFailedToDisplay.Invoke(_adUnit, AdMediationError{-23, "Display failed"});
        return false;
    }
    ++_showCount;
    _showRoutine = engine::Routines::StartFree(ShowRoutine(_showOutcome, _showSeconds, placement));
    if (_network == RewardedAds::MediationNetwork) {
        // The copy keeps the unit valid for RevenuePaid if a RewardedAdDisplayed listener destroys
        // this client. Revenue is paid at display, so an advert that is later skipped has paid
        // too.
        const std::string adUnit = _adUnit;
        RewardedAds::MediationEvents().RewardedAdDisplayed.Invoke(adUnit);
        RewardedAds::MediationEvents().RevenuePaid.Invoke(adUnit, 0.01);
    }
    return true;
}

void RewardedAdClient::ScriptLoad(AdOutcome outcome, double seconds)
{
    _loadOutcome = outcome;
    _loadSeconds = seconds;
}

void RewardedAdClient::ScriptShow(AdOutcome outcome, double seconds)
{
    _showOutcome = outcome;
    _showSeconds = seconds;
}

engine::Routine RewardedAdClient::LoadRoutine(AdOutcome outcome, double seconds)
{
    if (outcome == AdOutcome::NoAnswer) {
        engine::WaitUntil never([] { return false; });
        co_yield never;
    }
    if (seconds > 0.0) {
        co_yield engine::WaitForSeconds(static_cast<float>(seconds));
    } else {
        co_yield engine::WaitForNextFrame{};
    }
    // Skip ends here as a failed load. The flag is set before the events, so a RewardedAdLoaded
    // listener can call Show straight away.
    _ready = outcome == AdOutcome::Complete;
    // Both values are taken before LoadFailed runs, since its listeners may destroy this client.
    const bool mediation = _network == RewardedAds::MediationNetwork;
    const std::string adUnit = _adUnit;
    if (!_ready) {
        LoadFailed.Invoke();
        if (mediation) RewardedAds::MediationEvents().RewardedAdLoadFailed.Invoke(adUnit, AdMediationError{204, "No fill"});
    } else if (mediation) {
        RewardedAds::MediationEvents().RewardedAdLoaded.Invoke(adUnit);
    }
}

engine::Routine RewardedAdClient::ShowRoutine(AdOutcome outcome, double seconds, std::string placement)
{
    if (outcome == AdOutcome::NoAnswer) {
        engine::WaitUntil never([] { return false; });
        co_yield never;
    }
    if (seconds > 0.0) {
        co_yield engine::WaitForSeconds(static_cast<float>(seconds));
    } else {
        co_yield engine::WaitForNextFrame{};
    }
    // The network is copied: a listener may reset the SDK, destroying this client.
    const int network = _network;
    if (network == RewardedAds::MediationNetwork) {
        const std::string adUnit = _adUnit;
        const bool clicks = _clicks;
        AdMediationEvents& events = RewardedAds::MediationEvents();
        // With clicks on, a completed advert raises clicked, reward, hidden; a skipped one raises
        // clicked, hidden. Hidden comes last, so by then a listener knows whether a reward was
        // given.
        if (clicks) events.RewardedAdClicked.Invoke(adUnit);
        if (outcome == AdOutcome::Complete) events.RewardReceived.Invoke(adUnit, AdMediationReward{});
        events.RewardedAdHidden.Invoke(adUnit);
        co_return;
    }
    if (outcome == AdOutcome::Complete) {
        RewardedAds::Completed().Invoke(network, placement);
    } else {
        RewardedAds::Skipped().Invoke(network, placement);
    }
}

std::map<int, std::unique_ptr<RewardedAdClient>>& RewardedAds::Clients()
{
    static std::map<int, std::unique_ptr<RewardedAdClient>> clients;
    return clients;
}

// Kept apart from Clients(), so Client(2) does not find it. AddClient(2) makes a second, separate
// client that raises mediation events as well, because its number is the same.
std::unique_ptr<RewardedAdClient>& RewardedAds::MediationSlot()
{
    static std::unique_ptr<RewardedAdClient> mediation;
    return mediation;
}

RewardedAdClient* RewardedAds::Client(int network)
{
    const auto it = Clients().find(network);
    return it == Clients().end() ? nullptr : it->second.get();
}

RewardedAdClient& RewardedAds::AddClient(int network)
{
    if (network < FirstNetwork || network > LastNetwork) {
        throw std::out_of_range("advert network " + std::to_string(network) + " has no SDK client (1 to 10)");
    }
    std::unique_ptr<RewardedAdClient>& slot = Clients()[network];
    if (!slot) {
        slot = std::make_unique<RewardedAdClient>(network);
    }
    return *slot;
}

RewardedAdClient& RewardedAds::Mediation()
{
    std::unique_ptr<RewardedAdClient>& slot = MediationSlot();
    if (!slot) {
        slot = std::make_unique<RewardedAdClient>(MediationNetwork);
    }
    return *slot;
}

engine::Event<int, const std::string&>& RewardedAds::Completed()
{
    static engine::Event<int, const std::string&> event;
    return event;
}

engine::Event<int, const std::string&>& RewardedAds::Skipped()
{
    static engine::Event<int, const std::string&> event;
    return event;
}

AdMediationEvents& RewardedAds::MediationEvents()
{
    static AdMediationEvents events;
    return events;
}

void RewardedAds::Reset()
{
    // Destroying the clients stops their routines, and pointers or references handed out by Client
    // or AddClient become invalid.
    Clients().clear();
    MediationSlot().reset();
    // The event objects stay and lose just their listeners, so references to them remain valid. An
    // event added to AdMediationEvents needs its own line here.
    AdMediationEvents& events = MediationEvents();
    events.SdkInitialized.RemoveAllListeners();
    events.RewardedAdLoaded.RemoveAllListeners();
    events.RewardedAdLoadFailed.RemoveAllListeners();
    events.RewardedAdDisplayed.RemoveAllListeners();
    events.RewardedAdClicked.RemoveAllListeners();
    events.RevenuePaid.RemoveAllListeners();
    events.RewardReceived.RemoveAllListeners();
    events.RewardedAdFailedToDisplay.RemoveAllListeners();
    events.RewardedAdHidden.RemoveAllListeners();
    Completed().RemoveAllListeners();
    Skipped().RemoveAllListeners();
}

} // namespace engine::services
