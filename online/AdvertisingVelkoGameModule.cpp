#include "online/AdvertisingVelkoGameModule.h"

#include "app/GameDataManager.h"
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

std::string NetworkName(AdNetwork network)
{
    return boost::describe::enum_to_string(network, "Unknown");
}

}  // namespace

// ------------------------------------------------------------- mediation

VelkoAdMobMediation::VelkoAdMobMediation() = default;

VelkoAdMobMediation::~VelkoAdMobMediation()
{
    engine::Routines::Stop(_loopLoadRoutine);
    engine::Routines::Stop(_reloadRoutine);
    engine::Routines::Stop(_closeRoutine);
}

void VelkoAdMobMediation::Initialize(bool hasConsent, bool ageRestricted, AdUnitResolver resolver)
{
    (void)ageRestricted;
    _hasConsent = hasConsent;
    _resolver = std::move(resolver);
    engine::services::RewardedAdClient& client = engine::services::RewardedAds::Mediation();
    client.Initialize();
    _initialized = true;
    // A failed load is tried again after the reload delay (real time).
    _loadFailed = client.LoadFailed.Subscribe([this] {
        Subsystem<IPlayerRuleServices>().SetSoundPaused(false);
        engine::Routines::Stop(_reloadRoutine);
        _reloadRoutine = engine::Routines::StartFree(DelayReloadAd());
    });
    LoadRewardedAd();
    engine::Routines::Stop(_loopLoadRoutine);
    _loopLoadRoutine = engine::Routines::StartFree(LoopTryLoad());
}

engine::Routine VelkoAdMobMediation::LoopTryLoad()
{
    VelkoCore::Logger::Core().Log("LoopTryLoad started");
    for (;;) {
        co_yield engine::WaitForSeconds(5.0f);
        LoadRewardedAd();
    }
}

engine::Routine VelkoAdMobMediation::DelayReloadAd()
{
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    const float delay = game ? game->AdMobReloadAdvertisementTime : 0.0f;
    co_yield engine::WaitForSecondsRealtime(delay);
    LoadRewardedAd();
}

void VelkoAdMobMediation::AdClosed(bool rewardEarned)
{
    _earnedReward = _earnedReward || rewardEarned;
    if (!_closeRoutine.running()) {
        _closeRoutine = engine::Routines::StartFree(OnAdClosedCoroutine());
    }
}

engine::Routine VelkoAdMobMediation::OnAdClosedCoroutine()
{
    co_yield nullptr;
    co_yield nullptr;
    Subsystem<IPlayerRuleServices>().SetSoundPaused(false);
    const bool earned = std::exchange(_earnedReward, false);
    if (earned) {
        RewardedAdCompleted.Invoke(AdNetwork::AdMob, std::string());
    } else {
        RewardedAdSkipped.Invoke(AdNetwork::AdMob, std::string());
    }
    LoadRewardedAd();
}

bool VelkoAdMobMediation::IsLoaded() const
{
    return engine::services::RewardedAds::Mediation().IsReady();
}

void VelkoAdMobMediation::LoadRewardedAd()
{
    if (!_initialized) {
        return;
    }
    const std::int32_t count = AdLimitData::Get(AdNetwork::AdMob);
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    const std::int32_t limit = game ? game->AdMobAdvertisementLimit : 0;
    VelkoCore::Logger::Core().Log(fmt::format("[VelkoAdMobMediation] LoadRewardedAd: limit = {}/{}", count, limit));
    if (count >= limit) {
        VelkoCore::Logger::Core().Log(
            fmt::format("You have watched too much ads, network {} is limited!", NetworkName(AdNetwork::AdMob)));
        return;
    }
    engine::services::RewardedAdClient& client = engine::services::RewardedAds::Mediation();
    if (!client.IsReady()) {
        client.Load();
    }
}

bool VelkoAdMobMediation::ShowRewardedAd()
{
    return engine::services::RewardedAds::Mediation().Show();
}

// ---------------------------------------------------------------- module

AdvertisingVelkoGameModule::AdvertisingVelkoGameModule() : _adMobMediation(std::make_unique<VelkoAdMobMediation>())
{
    AttachHandlers();
}

void AdvertisingVelkoGameModule::AttachHandlers()
{
    using engine::services::RewardedAds;
    // Each subscription slot holds one handler: assigning a new one detaches
    // the previous, so initialise, consent and enable in any order and any
    // number of times leave each handler attached once (one ticket per
    // watched advert).
    // Adverts of the networks used without the mediation, and those of the
    // mediation (the stand-in reports both through its SDK events; the
    // mediation's carry its network number).
    _sdkCompleted = RewardedAds::Completed().Subscribe([this](int network, const std::string& placement) {
        if (network == RewardedAds::MediationNetwork && _adMobMediation->Initialized()) {
            _adMobMediation->AdClosed(true);
            return;
        }
        RewardedAdCompletedHandler(static_cast<AdNetwork>(network), placement);
    });
    _sdkSkipped = RewardedAds::Skipped().Subscribe([this](int network, const std::string& placement) {
        if (network == RewardedAds::MediationNetwork && _adMobMediation->Initialized()) {
            _adMobMediation->AdClosed(false);
            return;
        }
        RewardedAdSkippedHandler(static_cast<AdNetwork>(network), placement);
    });
    _mediationCompleted = _adMobMediation->RewardedAdCompleted.Subscribe(
        [this](AdNetwork network, const std::string& placement) { RewardedAdCompletedHandler(network, placement); });
    _mediationSkipped = _adMobMediation->RewardedAdSkipped.Subscribe(
        [this](AdNetwork network, const std::string& placement) { RewardedAdSkippedHandler(network, placement); });
}

void AdvertisingVelkoGameModule::OnEnable() { AttachHandlers(); }

void AdvertisingVelkoGameModule::OnDisable()
{
    _sdkCompleted.reset();
    _sdkSkipped.reset();
    _mediationCompleted.reset();
    _mediationSkipped.reset();
}

AdvertisingVelkoGameModule::~AdvertisingVelkoGameModule() = default;

void AdvertisingVelkoGameModule::InitializeModule()
{
    PlayerSaveData::Instance().InvokeOnDataLoadedOnce([] { PlayerSaveData::Instance().InitializeAllRewardedAdNetworks(); });
}

void AdvertisingVelkoGameModule::SetAdvertisementCallbacks(std::shared_ptr<Currency> cost,
    std::function<void()> onConsumed, std::function<void()> rewardedAdsFailed)
{
    AdvertisementProductCost = std::move(cost);
    AdvertisementAdWatchedCallback = std::move(onConsumed);
    AdvertisementAdSkippedCallback = std::move(rewardedAdsFailed);
}

void AdvertisingVelkoGameModule::RewardedAdCompletedHandler(AdNetwork network, const std::string& placement)
{
    VelkoCore::Logger::Core().Log(fmt::format("RewardedAdCompletedHandler: {} -> {}", NetworkName(network), placement));
    Subsystem<IPlayerRuleServices>().SetSoundPaused(false);
    PlayerSaveData& save = PlayerSaveData::Instance();
    save.AdvertisementTicket().Add(1);
    // Taken out first: the callback may start the next advert.
    std::shared_ptr<Currency> cost = std::exchange(AdvertisementProductCost, nullptr);
    std::function<void()> watched = std::exchange(AdvertisementAdWatchedCallback, nullptr);
    AdvertisementAdSkippedCallback = nullptr;
    if (cost) {
        ICurrencySaveDataHelper* accessor = save.GetCurrency(*cost);
        const std::int32_t amount = cost->GetValue(nullptr, false);
        if (accessor != nullptr && accessor->Has(amount)) {
            accessor->Consume(amount);
            if (watched) {
                watched();
            }
        }
    }
    save.LoadRewardedAd(network);
}

void AdvertisingVelkoGameModule::RewardedAdSkippedHandler(AdNetwork network, const std::string& placement)
{
    VelkoCore::Logger::Core().Log(fmt::format("RewardedAdSkippedHandler: {} -> {}", NetworkName(network), placement));
    Subsystem<IPlayerRuleServices>().SetSoundPaused(false);
    std::function<void()> skipped = std::exchange(AdvertisementAdSkippedCallback, nullptr);
    AdvertisementProduct = nullptr;
    AdvertisementProductCost = nullptr;
    AdvertisementAdWatchedCallback = nullptr;
    if (skipped) {
        skipped();
    }
    PlayerSaveData::Instance().LoadRewardedAd(network);
}

}  // namespace Valdrenn
