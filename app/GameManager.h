// GameManager: the application hub. A singleton component created by the
// first scene's loader that lives for the whole run. It owns the game
// modules and drives their life cycle (in list order, see VelkoGameModule.h),
// holds the run-time state many subsystems share, applies the global
// configuration record whenever design data loads, adds play time and saves
// when the application goes to the background, and runs the one logout
// sequence of the client.
//
// It calls the player data, the stage driver and the tutorials directly;
// subsystems not built yet are reached through their interfaces in
// SubsystemSeams.h. Main thread only: callers on other threads reach Logout
// through VelkoEngine::SimpleDispatch.
#pragma once

#include "app/GameCamera.h"
#include "app/SubsystemSeams.h"
#include "app/ValdrennAppConsent.h"
#include "app/VelkoGameModule.h"
#include "framework/MonoSingleton.h"
#include "webapi/Dto/UserRole.h"
#include "platform/system/TimeSpan.h"
#include "framework/DateTimeRange.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/Asset.h"
#include "platform/engine/assets/AssetReference.h"
#include "app/Fwd.h"
#include "battle/Fwd.h"
#include "dimensions/Fwd.h"
#include "items/Fwd.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace VelkoCore {
template <class K, class V>
class VelkoPair;
}

namespace Valdrenn {

class Blueprint;
class GameData;
class Hero;
class ItemDropHolder;
class Pet;
class GameManagerData;
class ItemData;
struct DimensionData;
struct GameStatistics;

// The signed-in player as far as the application core needs it: the sign-in
// flow sets it from its User record.
struct UserIdentity {
    std::int32_t id = 0;
    std::string role;
    // The account's creation time (User.created_at).
    engine::DateTime createdAt = engine::DateTime();
};

// A stopwatch on the engine's real-time clock (which tests control).
class PlayTimeStopwatch {
public:
    // Starts (or restarts) from zero.
    void Restart();
    // Stops and sets the elapsed time to zero.
    void Reset();
    double ElapsedSeconds() const;
    bool IsRunning() const { return _running; }

private:
    bool _running = false;
    double _startedAt = 0.0;
};

class GameManager final : public VelkoCore::MonoSingleton<GameManager> {
public:
    using ModuleList = std::vector<std::unique_ptr<VelkoGameModuleBase>>;

    static constexpr float PauseTimeScale = 0.00001f;
    static constexpr float UnpauseTimeScale = 1.0f;

    // When set, replaces the default module list (the scene's saved data
    // may supply another list; tests use it). Asked once per construction.
    static inline std::function<ModuleList()> CustomModuleList;

    // The default list: REST, advertising, consent, JSON, notification,
    // placeholder, hub, Apple sign-in, game settings, server log (the
    // advertising and hub slots only when IAdvertising and IGameHub make a
    // module).
    static ModuleList DefaultModuleList();

    GameManager();
    ~GameManager() override;

    // --- editor-set fields ---
    engine::Prefab RequestLoadingOverlayPrefab;
    // The item pickup template (an inactive object carrying an
    // ItemDropHolder), copied where a unit drops an item; none: a dropped
    // item is granted without a pickup on the ground.
    engine::Ref<ItemDropHolder> ItemDropHolderPrefab;
    // The hero unit template (asset group "Units"): battle heroes and the
    // screens' hero previews are instantiated from it.
    engine::AssetReferenceGameObjectPtr HeroAssetAddressable;
    // The menu hero template the shop's skin previews wear the offered skin on.
    engine::AssetReferenceGameObjectPtr PreviewHeroAssetReference;
    // Template of the markers of the hero's path to its move target.
    engine::AssetReferenceGameObjectPtr MoveTargetDirectionParticleAssetReference;
    bool AllowPullDataInEditor = false;
    // The game logo the title screen shows (none: the title shows no logo).
    engine::Ref<engine::Sprite> LogoSprite;

    // --- the heroes and pets of the battle (set by the stage driver) ---
    engine::Ref<Hero> PlayerHero;
    engine::Ref<Pet> PlayerPet;
    engine::Ref<Hero> ArenaEnemyHero;
    engine::Ref<Pet> ArenaEnemyPet;
    // Squad mates' heroes and pets by the mate's user id.
    std::map<std::int32_t, engine::Ref<Hero>> SquadHeroes;
    std::map<std::int32_t, engine::Ref<Pet>> SquadHeroPets;

    // --- run-time state ---
    const ModuleList& GameModules() const { return _gameModules; }
    const std::vector<IGameModuleUpdate*>& GameModulesUpdate() const { return _gameModulesUpdate; }

    const std::optional<UserIdentity>& User() const { return _user; }
    void SetUser(std::optional<UserIdentity> user) { _user = std::move(user); }
    // The signed-in player's display name (set with the user by sign-in).
    const std::string& UserName() const { return _userName; }
    void SetUserName(std::string name) { _userName = std::move(name); }

    // Started by the sign-in flow; cleared at logout.
    std::optional<PlayTimeStopwatch>& TimeSinceLogin() { return _timeSinceLogin; }

    engine::Ref<GameCamera> VoidCamera;
    engine::Ref<GameCamera> MainCameraBrain;
    GameCameraType LastCameraType() const { return _lastCameraType; }
    void SetLastCameraType(GameCameraType type);
    engine::Event<GameCameraType> CameraTypeChanged;
    engine::Event<int> DetailedStatsChangeEvent;

    int SaveDataFallbackAtFailCount = 0;
    static inline std::optional<std::pair<int, int>> NativeResolution;

    // --- life cycle ---
    void Initialize() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;
    void ApplicationQuit() override;

    // The logout sequence: save data reset, tutorial stopped, map unloaded
    // (when one is loaded), screens logged out, A/B values reverted, every
    // module's Logout, request failures reset, and one frame later the title
    // screen.
    void Logout();
    // Hands the consent to OnConsentReceived of every module in list order.
    void InitializePlugins(const ValdrennAppConsent& consent);
    // The design-data handler (ignores every record but GameManagerData).
    void GameManagerDataLoadedEvent(const std::shared_ptr<GameData>& gameData);

    // --- shared state ---
    std::string DetailedStatsPlayerPrefsKey() const;
    int DetailedStats() const;
    void SetDetailedStats(int value);
    // The automatic-repeat run is active (the game screens' answer); needs
    // no running game manager.
    static bool AutoBattleActive();
    GameCamera* GetActiveCamera();
    GameCamera* GetActiveCameraBrain() const;
    void SetBlendTime(float time);
    void UpdateAntiAliasing();
    void UpdateVerticalSyncCount();
    void UpdateTargetFramerate(int qualityLevel, bool silent);

    // --- game-wide services ---
    HalvaneWebAPIShared::Dto::UserRole GetChatRole() const;
    void SendChatMessage(const std::optional<std::string>& channel, const std::string& chatMessage);
    // Nothing unless the save data is loaded.
    void SendGameSync(const HalvaneWebAPIShared::Websocket::WSGameSync& gameSync);
    // Only a Mythic blueprint, with the save data loaded.
    void SendBlueprintPull(const Blueprint* blueprint);
    // With the save data loaded, for a pull type other than 0 or a Mythic item.
    void SendItemDataPull(const ItemData* itemData, int pullType);
    // Asks for the dimension leaderboard (the entry of `leaderboardId` when
    // given); `callback` runs once with the server's answer.
    void SubmitDimensionLeaderboardGet(std::optional<int> leaderboardId,
        std::function<void(const HalvaneWebAPIShared::Websocket::WSGameSync&)> callback);
    // A won battle in a non-empty dimension: its result to the leaderboard.
    void SubmitDimensionUpdate(const DimensionData* dimension, const GameStatistics& stats, bool victory);
    // A won battle in a non-empty dimension: starts the squad progression
    // routine on this object.
    void SubmitSquadDimensionUpdate(const DimensionData* dimension, const GameStatistics& stats, bool victory);
    // The boost fractions of the configured date windows that hold the
    // server time, plus the weekend boost from Friday 00:00 to Monday 00:00.
    float GetExperienceBoostFromEvent() const;
    float GetExperienceBoostMultiplier(bool fromEvent, bool fromPlayerBoost, bool includeSquadBonus) const;
    // The longest positive time left of the event boosts (eventBonus) or of
    // the player's own boosts; TimeSpan::MinValue() when none is active or
    // the save data is not loaded.
    engine::TimeSpan GetExperienceBoostRemainingTime(bool eventBonus) const;
    // Friday 00:00 to the Monday 00:00 at or after the date of `serverTime`
    // (the Monday as NowOrNext gives it), year fixed.
    static DateTimeRange WeekendWindow(const engine::DateTime& serverTime);
    // The pair (combat time, multiplier) in force at `time`, or none.
    std::optional<std::pair<float, float>> GetArenaDamageMultiplierTier(float time) const;
    static std::optional<std::pair<float, float>> ArenaDamageMultiplierTier(
        const std::vector<VelkoCore::VelkoPair<float, float>>& pairs, float time);
    void UnloadUnusedResources(bool unloadAssets, bool doGC);
    engine::Routine UnloadUnusedResourcesCoroutine();
    // "a.b" as the integer ab; 0 for another shape or a part that is no number.
    static int ToAndroidVersion(std::string_view bundleVersion);

    // Whether the player's save data is loaded (PlayerSaveData::DataLoaded).
    static bool SaveDataLoaded();

private:
    void PlayTimeCheck(bool background, bool pause);
    engine::Routine ShowTitleScreenNextFrame();
    engine::Routine SquadProgressionRoutine(int dimensionLevel, int storedLevel, float combatTime);

    ModuleList _gameModules;
    std::vector<IGameModuleUpdate*> _gameModulesUpdate;
    std::optional<UserIdentity> _user;
    std::string _userName;
    std::optional<PlayTimeStopwatch> _timeSinceLogin;
    GameCameraType _lastCameraType = GameCameraType::None;
    engine::EventToken _gameDataToken{};
    bool _gameDataSubscribed = false;
};

// Starts a routine on the game manager, which outlives the screens and
// entries that start it; without a game manager, on `fallback`, or unowned
// when no fallback is given.
engine::Coroutine StartOnGameManager(engine::Routine routine, engine::Component* fallback = nullptr);

}  // namespace Valdrenn
