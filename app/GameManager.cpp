/*
 * Drives a list of feature modules through the application's life and applies the global design
 * record to the running game. The constructor builds the list, Initialize sets the modules up and
 * subscribes to design-data updates, and Start runs the late set-up. Later callbacks are forwarded
 * in list order. When the global record arrives, the handler rebuilds lookup data inside the
 * record itself, then passes its settings to the player store, the crash reporter and the graphics
 * settings. The remaining code keeps shared state: play time, a detailed-stats value per user, and
 * the active camera, which depends on the auto battle.
 */
#include "app/GameManager.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "app/MultivariateTesting.h"
#include "app/MultivariateTestingData.h"
#include "app/modules/AppleLoginVelkoGameModule.h"
#include "app/modules/ConsentVelkoGameModule.h"
#include "app/modules/GameSettingsVelkoGameModule.h"
#include "app/modules/JsonVelkoGameModule.h"
#include "app/modules/NotificationVelkoGameModule.h"
#include "app/modules/RESTVelkoGameModule.h"
#include "app/modules/ServerLogVelkoGameModule.h"
#include "framework/VelkoEngine.h"
#include "framework/VelkoEngineManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "platform/services/MobileServices.h"
#include "platform/services/PrivacyServices.h"

#include <fmt/format.h>

#include <algorithm>

namespace Valdrenn {

// ---------------------------------------------------------------- stopwatch

void PlayTimeStopwatch::Restart()
{
    _running = true;
    _startedAt = engine::Time::realtimeSinceStartupAsDouble();
}

void PlayTimeStopwatch::Reset()
{
    _running = false;
    _startedAt = 0.0;
}

double PlayTimeStopwatch::ElapsedSeconds() const
{
    // A stopped watch reads 0, not the time since start-up. Started at 12.5 and read at 20.0, it
    // gives 7.5.
    return _running ? engine::Time::realtimeSinceStartupAsDouble() - _startedAt : 0.0;
}

// ---------------------------------------------------------------- set-up

GameManager::ModuleList GameManager::DefaultModuleList()
{
    // List order is call order for set-up, late set-up and the forwarded callbacks, so moving an
    // entry changes when it runs relative to the others.
    ModuleList list;
    list.push_back(std::make_unique<RESTVelkoGameModule>());
    // A subsystem may supply no module; the null is dropped here because the loops over the list
    // call through its pointers unchecked.
    if (auto advertising = Subsystem<IAdvertising>().CreateModule()) {
        list.push_back(std::move(advertising));
    }
    list.push_back(std::make_unique<ConsentVelkoGameModule>());
    list.push_back(std::make_unique<JsonVelkoGameModule>());
    list.push_back(std::make_unique<NotificationVelkoGameModule>());
    list.push_back(std::make_unique<PusherVelkoGameModule>());
    if (auto hub = Subsystem<IGameHub>().CreateModule()) {
        list.push_back(std::move(hub));
    }
    list.push_back(std::make_unique<AppleLoginVelkoGameModule>());
    list.push_back(std::make_unique<GameSettingsVelkoGameModule>());
    list.push_back(std::make_unique<ServerLogVelkoGameModule>());
    return list;
}

// A custom list replaces the default one entirely; nothing is merged.
GameManager::GameManager() : _gameModules(CustomModuleList ? CustomModuleList() : DefaultModuleList()) {}

GameManager::~GameManager()
{
    // The subscribed callback captures this object, so it must be removed before the object goes.
    // The data manager may already be gone by then, hence the null check.
    if (_gameDataSubscribed) {
        if (GameDataManager* manager = GameDataManager::RuntimeInstance()) {
            manager->RemoveGameDataUpdate(_gameDataToken);
        }
    }
}

void GameManager::Initialize()
{
    // Non-owning pointers to the modules that also implement IGameModuleUpdate, collected once so
    // that Update needs no cast per frame. They stay valid only while _gameModules keeps those
    // modules. Clearing first prevents double updates if Initialize runs again.
    _gameModulesUpdate.clear();
    for (auto& module : _gameModules) {
        if (auto* update = dynamic_cast<IGameModuleUpdate*>(module.get())) {
            _gameModulesUpdate.push_back(update);
        }
    }
    for (auto& module : _gameModules) {
        module->Initialize();
    }
    MainCameraBrain = engine::Ref<GameCamera>(GameCamera::Main());
    // The layer that notifications and the advertising consent go through,
    // ready before the modules' late set-up and the design-data handler use it.
    engine::services::MobileServices::Initialize();
    if (GameDataManager* manager = GameDataManager::RuntimeInstance()) {
        _gameDataToken = manager->GameDataUpdate(
            [this](const std::shared_ptr<GameData>& record) { GameManagerDataLoadedEvent(record); });
        _gameDataSubscribed = true;
    }
    if (VelkoCore::VelkoEngineManager* engineManager = VelkoCore::VelkoEngineManager::Instance()) {
        engineManager->SetRequestLoadingPrefab(RequestLoadingOverlayPrefab);
    }
    // The first camera whose name contains "VoidCamera" is taken; without one, the main camera
    // stands in.
    GameCamera* voidCamera = nullptr;
    for (GameCamera* camera : engine::Object::FindObjectsOfType<GameCamera>()) {
        if (camera->gameObject()->name().find("VoidCamera") != std::string::npos) {
            voidCamera = camera;
            break;
        }
    }
    VoidCamera = engine::Ref<GameCamera>(voidCamera != nullptr ? voidCamera : GameCamera::Main());
}

void GameManager::Start()
{
    for (auto& module : _gameModules) {
        module->LateInitialize();
    }
}

void GameManager::Update()
{
    for (IGameModuleUpdate* module : _gameModulesUpdate) {
        module->Update();
    }
}

void GameManager::OnEnable()
{
    for (auto& module : _gameModules) {
        // Modules that do not report themselves initialized are skipped, so an enable that comes
        // before their set-up does not reach them.
        if (module->ModuleInitialized()) {
            module->OnEnable();
        }
    }
}

void GameManager::OnDisable()
{
    for (auto& module : _gameModules) {
        if (module->ModuleInitialized()) {
            module->OnDisable();
        }
    }
}

void GameManager::ApplicationQuit()
{
    // Modules quit first, while the engine is still up; its exit comes last.
    for (auto& module : _gameModules) {
        module->ApplicationQuit();
    }
    if (VelkoCore::VelkoEngine::IsInitialized()) {
        VelkoCore::VelkoEngine::Exit();
    }
}

void GameManager::InitializePlugins(const ValdrennAppConsent& consent)
{
    for (auto& module : _gameModules) {
        module->OnConsentReceived(consent);
    }
}


// ---------------------------------------------------------------- design data

void GameManager::GameManagerDataLoadedEvent(const std::shared_ptr<GameData>& gameData)
{
    // The update event delivers records of other kinds too; the cast turns those, and a null
    // record, into null.
    auto record = std::dynamic_pointer_cast<GameManagerData>(gameData);
    if (!record) {
        return;
    }
    auto game = record->GetGroup<GameManagerData::GameGroup>();
    auto item = record->GetGroup<GameManagerData::ItemGroup>();
    // The two groups are independent: either may be absent and the other is still processed.
    if (game) {
        // Ascending by Key; the stable sort keeps pairs with equal keys in their design order.
        std::stable_sort(game->ArenaDamageMultiplierPairs.begin(), game->ArenaDamageMultiplierPairs.end(),
            [](const auto& a, const auto& b) { return a.Key < b.Key; });
    }
    if (item) {
        // The derived list lives in the record, so it is emptied first; otherwise handling the
        // same record twice would double it. Perks follow in the order global, item type, weapon
        // type, item id, without removing repeats: 2 global, 3 type and 1 id perks give 6 entries.
        item->AllItemPerks.clear();
        auto append = [&item](const auto& perks) {
            item->AllItemPerks.insert(item->AllItemPerks.end(), perks.begin(), perks.end());
        };
        append(item->ItemGlobalPerks);
        for (const auto& [type, perks] : item->ItemTypePerks) {
            append(perks);
        }
        for (const auto& [type, perks] : item->ItemWeaponTypePerks) {
            append(perks);
        }
        for (const auto& [id, perks] : item->ItemIdPerks) {
            append(perks);
        }
        item->CachedItemDict.clear();
        for (const auto& [type, templates] : item->Items) {
            for (const auto& prefab : templates) {
                if (!prefab) {
                    continue;
                }
                // A repeated id keeps its first template (the design data
                // holds none; a duplicate must not replace a live one).
                if (!item->CachedItemDict.emplace(prefab->Id, prefab).second) {
                    engine::Debug::LogWarning(fmt::format(
                        "[GameManager] Item template id {0} appears more than once in Items; the first is kept.", prefab->Id));
                }
            }
        }
    }
    // This exit must stay below the item block, which does not need the game group.
    if (!game) {
        return;
    }
    // Zero or a negative number means "not set" here and for the log buffer below: the earlier
    // value stays in force.
    if (game->RESTRequestTimeout > 0) {
        engine::PlayerPrefs::SetInt("UnityWebRequestTimeout", game->RESTRequestTimeout);
    }
    if (game->CrashReportLogBufferSize > 0) {
        engine::services::CrashReporter::LogBufferSize = game->CrashReportLogBufferSize;
    }
    GameSettingsVelkoGameModule::ApplyDesignValue("antiAliasing", game->AntiAliasing, [this] { UpdateAntiAliasing(); });
    GameSettingsVelkoGameModule::ApplyDesignValue("vSyncCount", game->VSyncCount, [this] { UpdateVerticalSyncCount(); });
    GameSettingsVelkoGameModule::ApplyDesignValue("UseSwappy", game->UseSwappy ? 1 : 0,
        [this] { UpdateTargetFramerate(GameSettingsVelkoGameModule::CurrentQualitySetting(), false); });
    GameSettingsVelkoGameModule::UpdateResolution(*record, NativeResolution);
}

void GameManager::UpdateAntiAliasing()
{
    GameSettingsVelkoGameModule::UpdateAntiAliasing();
}

void GameManager::UpdateVerticalSyncCount()
{
    GameSettingsVelkoGameModule::UpdateVerticalSyncCount();
}

void GameManager::UpdateTargetFramerate(int qualityLevel, bool silent)
{
    GameSettingsVelkoGameModule::UpdateTargetFramerate(qualityLevel, silent);
}

// ---------------------------------------------------------------- shared state

std::string GameManager::DetailedStatsPlayerPrefsKey() const
{
    // Until save data and a user are present the id is 0, so values go under "DetailedStats_0";
    // user 42 then reads "DetailedStats_42", and nothing is carried over between the keys.
    const int id = SaveDataLoaded() && _user ? _user->id : 0;
    return fmt::format("DetailedStats_{0}", id);
}

int GameManager::DetailedStats() const
{
    return engine::PlayerPrefs::GetInt(DetailedStatsPlayerPrefsKey(), 0);
}

void GameManager::SetDetailedStats(int value)
{
    const std::string key = DetailedStatsPlayerPrefsKey();
    // A missing key reads as 0, so setting 0 for a new user neither writes nor raises the event.
    if (engine::PlayerPrefs::GetInt(key, 0) == value) {
        return;
    }
    // Stored before the event, so a listener that calls DetailedStats() gets the new value.
    engine::PlayerPrefs::SetInt(key, value);
    DetailedStatsChangeEvent.Invoke(value);
}

bool GameManager::AutoBattleActive()
{
    return Subsystem<IGameScreens>().AutoBattleActive();
}

void GameManager::SetLastCameraType(GameCameraType type)
{
    if (type == _lastCameraType) {
        return;
    }
    // Assigned before the event: a listener that asks for the active camera again meets the
    // equality check above instead of raising the event recursively.
    _lastCameraType = type;
    CameraTypeChanged.Invoke(type);
}

// Not a plain getter: it records the camera type and raises CameraTypeChanged when that differs
// from the last call. In auto battle the result depends on whether its screen is open.
GameCamera* GameManager::GetActiveCamera()
{
    if (AutoBattleActive()) {
        IGameScreens& screens = Subsystem<IGameScreens>();
        if (screens.AutoBattleScreenOpen()) {
            SetLastCameraType(GameCameraType::GPSCamera);
            return screens.AutoBattleRepeatCamera();
        }
        SetLastCameraType(GameCameraType::VoidCamera);
        return VoidCamera.get();
    }
    SetLastCameraType(GameCameraType::MainCamera);
    return GameCamera::Main();
}

// Has no side effects, unlike GetActiveCamera, and does not look at whether the auto battle screen
// is open.
GameCamera* GameManager::GetActiveCameraBrain() const
{
    if (AutoBattleActive()) {
        return Subsystem<IGameScreens>().AutoBattleRepeatCamera();
    }
    return GameCamera::Main();
}

void GameManager::SetBlendTime(float time)
{
    if (GameCamera* brain = MainCameraBrain.get()) {
        brain->BlendTime = time;
    }
}

// Picks the host in order: the game manager, then the fallback component, then a free routine, so
// a null fallback is allowed. The routine is moved into exactly one of them.
engine::Coroutine StartOnGameManager(engine::Routine routine, engine::Component* fallback)
{
    if (GameManager* manager = GameManager::Instance()) {
        return manager->StartCoroutine(std::move(routine));
    }
    if (fallback != nullptr) {
        return fallback->StartCoroutine(std::move(routine));
    }
    return engine::Routines::StartFree(std::move(routine));
}

}  // namespace Valdrenn
