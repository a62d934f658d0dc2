// The sign-in sequence around the login post: the preparation (design-data
// patch, ad SDK, remote content) before it and, once the answer is taken,
// the data load loop with the title screen's progress, the wait for a name
// that starts the hub, and the hand-over to the game.
#include "online/VelkoLoginHelper.h"

#include "app/AddressablesManager.h"
#include "app/AsyncResultData.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/MultivariateTesting.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/Logger.h"
#include "online/AnalyticsManager.h"
#include "online/OnlineScreens.h"
#include "online/SignalRVelkoGameModule.h"
#include "platform/services/DeviceFacts.h"
#include "platform/services/RewardedAds.h"
#include "platform/services/SignInProviders.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/RequestChangelog.h"
#include "playerdata/UserDataSaveData.h"

#include <fmt/format.h>

#include <array>
#include <exception>

namespace Valdrenn {

namespace {

struct PatchOutcome {
    bool done = false;
    bool failed = false;
};

// Clears the loading flag when the loop ends, however it ends.
struct LoadingGuard {
    bool& loading;
    ~LoadingGuard() { loading = false; }
};

// The progress of the nine tables, in their load order.
constexpr std::array<float, 9> kTableProgress{0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.43f, 0.46f, 0.51f};

// The callbacks and wait objects are built in plain functions: g++ 12
// mishandles temporaries with destructors made inside coroutine bodies.
void StartPatch(GameDataManager& data, const std::shared_ptr<PatchOutcome>& outcome)
{
    data.DownloadPatch(false, [outcome] { outcome->done = outcome->failed = true; }, [outcome] { outcome->done = true; });
}

engine::WaitUntil PatchDone(std::shared_ptr<PatchOutcome> outcome)
{
    return engine::WaitUntil([outcome] { return outcome->done; });
}

std::shared_ptr<GameManagerData> DesignData()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    return data != nullptr ? data->GameManager() : nullptr;
}

engine::Routine InitializeAdSdk()
{
    VelkoCore::Logger::Login().Log("[InitializeAdSdk] Initializing the ad SDK");
    engine::services::RewardedAdClient& sdk = engine::services::RewardedAds::Mediation();
    if (const std::shared_ptr<GameManagerData> design = DesignData(); design && design->Game) {
        sdk.SetSdkKey(design->Game->ApplovinSdkKey);
    }
    sdk.Initialize();
    while (!sdk.IsInitialized()) {
        co_yield engine::WaitForSeconds(0.5f);
    }
}

engine::Routine LoadContent(AddressablesManager& assets, const AsyncResultDataPtr& result)
{
    const std::shared_ptr<GameManagerData> design = DesignData();
    return assets.LoadAddressables(design && design->Game && design->Game->UseRemoteCatalog, result);
}

bool ReadJournal()
{
    try {
        (void)RequestChangelog::LoadAll();
        return true;
    } catch (const std::exception& error) {
        VelkoCore::Logger::Login().LogException(error);
        return false;
    }
}

void Logout()
{
    if (GameManager* manager = GameManager::Instance()) manager->Logout();
}

void ReportProgressOf(std::size_t table)
{
    if (table < kTableProgress.size()) OnlineScreens().UpdateLoadingBar(kTableProgress[table], "Loading Player Data");
}

engine::Routine LoadTables(const std::shared_ptr<bool>& loaded)
{
    return PlayerSaveData::Instance().LoadAllData([loaded](bool ok) { *loaded = ok; }, &ReportProgressOf);
}

engine::Routine FetchFriends()
{
    return PlayerSaveData::Instance().GetFriends(false, {});
}

engine::Routine FetchSquad()
{
    return PlayerSaveData::Instance().GetSquad(false, {});
}

// The signed-in player's name: empty before one is chosen.
std::string SignedInName()
{
    const GameManager* manager = GameManager::Instance();
    return manager != nullptr && manager->User() ? manager->UserName() : std::string();
}

// The after-login wait: once the player has a name the hub starts. It runs
// on the main thread (the game manager's state is not shared with other
// threads) and checks every second of real time, without a time limit.
engine::Routine AfterLogin()
{
    while (SignedInName().empty()) {
        co_yield engine::WaitForSecondsRealtime(1.0f);
    }
    engine::services::CrashReportMetadata::SetCustomKey("Username", SignedInName());
    // Through the module's gate: storing the name may have started the hub
    // already, and a connection that is up or connecting is kept.
    if (SignalRVelkoGameModule* hub = SignalRVelkoGameModule::Active()) hub->Start();
}

engine::Coroutine& AfterLoginRoutine()
{
    static engine::Coroutine routine;
    return routine;
}

void StartAfterLogin()
{
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    // A routine of an earlier sign-in still waiting gives way.
    manager->StopCoroutine(AfterLoginRoutine());
    AfterLoginRoutine() = manager->StartCoroutine(AfterLogin());
}

// A new player (starter skin not picked, talents still set automatically)
// sees no fade.
bool FadesAtHandOver()
{
    const std::shared_ptr<UserDataSaveData> record = PlayerSaveData::Instance().UserRecord();
    return record && (record->StarterSkinPicked || !record->RequireAutoSetTalent);
}

}  // namespace

engine::Event<>& VelkoLoginHelper::OnUserLogin()
{
    static engine::Event<> event;
    return event;
}

engine::Routine VelkoLoginHelper::PrepareSignIn(std::shared_ptr<bool> ready)
{
    IOnlineScreens& screens = OnlineScreens();
    screens.BeginTitleProgress();
    screens.UpdateLoadingBar(0.0f, "Connecting to server...");
    UpdateLoginButton().Invoke(false);

    screens.UpdateLoadingBar(0.05f, "Fetching patch data...");
    GameDataManager* data = GameDataManager::RuntimeInstance();
    if (data == nullptr) {
        VelkoCore::Logger::Login().LogError("[ProcessLoginPlatform] There is no design data to patch.");
        co_return;
    }
    const auto patch = std::make_shared<PatchOutcome>();
    StartPatch(*data, patch);
    auto patched = PatchDone(patch);
    co_yield patched;
    if (patch->failed) {
        co_return;  // the patch routine reported its error
    }

    engine::Routine ads = InitializeAdSdk();
    co_yield std::move(ads);

    screens.UpdateLoadingBar(0.1f, "Reading data files...");
    AddressablesManager* assets = AddressablesManager::Instance();
    if (assets == nullptr) {
        VelkoCore::Logger::Login().LogError("[ProcessLoginPlatform] There is no content catalog.");
        co_return;
    }
    const auto content = std::make_shared<AsyncResultData>();
    engine::Routine load = LoadContent(*assets, content);
    co_yield std::move(load);
    if (!content->GetValueOrDefault()) {
        co_return;
    }
    if (GameManager* manager = GameManager::Instance()) {
        engine::Routine unload = manager->UnloadUnusedResourcesCoroutine();
        co_yield std::move(unload);
    }
    if (GameDataManager* patched = GameDataManager::RuntimeInstance()) {
        patched->InvokePatchLoaded();
    }
    *ready = true;
}

engine::Routine VelkoLoginHelper::LoadDataLoop()
{
    _loading = true;
    LoadingGuard guard{_loading};
    IOnlineScreens& screens = OnlineScreens();
    screens.BeginTitleProgress();
    screens.UpdateLoadingBar(0.13f, "Fetching user account");
    if (!ReadJournal()) {
        VelkoCore::Logger::Login().LogError("[LoadDataLoop] The pending-change journal could not be read; logging out.");
        screens.EndTitleProgress();
        Logout();
        co_return;
    }

    const auto loaded = std::make_shared<bool>(false);
    engine::Routine tables = LoadTables(loaded);
    co_yield std::move(tables);
    if (!*loaded) {
        // A table whose content cannot be read leaves no player to hand
        // over: back to the title screen instead of playing on empty data.
        VelkoCore::Logger::Login().LogError("[LoadDataLoop] The player's data could not be loaded; logging out.");
        screens.EndTitleProgress();
        Logout();
        co_return;
    }

    screens.UpdateLoadingBar(0.52f, "Loading Player Data");
    if (const GameManager* manager = GameManager::Instance(); manager != nullptr && manager->User()) {
        const std::string id = std::to_string(manager->User()->id);
        engine::services::CrashReportMetadata::SetCustomKey("UserId", id);
        if (!manager->UserName().empty()) {
            engine::services::CrashReportMetadata::SetCustomKey("Username", manager->UserName());
        }
        AnalyticsManager::SetUserid(id);
    }
    if (MultivariateTestingData* ab = MultivariateTesting::Current()) {
        engine::Routine apply = ab->Apply();
        co_yield std::move(apply);
    }
    engine::Routine friends = FetchFriends();
    co_yield std::move(friends);
    engine::Routine squad = FetchSquad();
    co_yield std::move(squad);
    if (OnLoadResource) {
        engine::Routine resource = OnLoadResource();
        co_yield std::move(resource);
    }
    StartAfterLogin();
    screens.EndTitleProgress();

    // Hand-over: the title fades (not for a new player), closes, saving is
    // allowed, and the game starts.
    if (FadesAtHandOver()) {
        engine::Routine fade = screens.FadeOutTitle();
        co_yield std::move(fade);
    }
    screens.CloseTitle();
    PlayerSaveData::Instance().SetAllowSaveData(true);
    VelkoCore::Logger::Login().Log("[LoadDataLoop] The player's data is loaded.");
    OnUserLogin().Invoke();
}

void VelkoLoginHelper::GameServicesOnUserLoginSucceeded()
{
    using engine::services::GameServicesSignIn;
    VelkoCore::Logger::Login().Log("[GameServicesOnUserLoginSucceeded]");
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    const std::string name = GameServicesSignIn::DisplayName().empty() ? "Guest" : GameServicesSignIn::DisplayName();
    manager->StartCoroutine(ProcessLoginPlatform(LoginType::Google, name, GameServicesSignIn::IdToken(),
        engine::services::DeviceFacts::DeviceUniqueIdentifier(), {}, [] {}));
}

void VelkoLoginHelper::GameServicesOnUserLoginFailed(std::function<void()> failCallback)
{
    VelkoCore::Logger::Login().Log("[GameServicesOnUserLoginFailed] Android");
    if (failCallback) failCallback();
}

}  // namespace Valdrenn
