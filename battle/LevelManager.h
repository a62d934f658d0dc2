// LevelManager: the stage driver. It turns a Stage and a GameMode into a
// loaded map that waits for the player (LoadMap), places the heroes, and
// takes the battle down again (UnloadCurrentMap, ResetMapForRetry). One per
// game, living as long as it runs. Every member is read and written on the
// main thread only.
#pragma once

#include "battle/GameMode.h"
#include "dimensions/DimensionIds.h"
#include "framework/IRandomizer.h"
#include "battle/Map.h"
#include "framework/GetSetT.h"
#include "framework/MonoSingleton.h"
#include "items/IDropable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class Hero;
class Pet;
struct GameStatistics;
class Unit;
class Stage;
class Team;
class UnitAbility;
class Wave;
namespace testing {
class DriverState;
}  // namespace testing

class LevelManager final : public VelkoCore::MonoSingleton<LevelManager> {
public:
    // Frames the load waits for the player's hero before it gives up.
    static constexpr int kHeroWaitFrames = 600;
    // The most instances one pool is sized to while preloading; a larger
    // figure (a tiny fire rate in patched data) is cut to it with a log line.
    static constexpr int kMaxPreloadPoolSize = 64;
    // The text of the popup after a load that could not finish.
    static constexpr const char* kLoadFailedText = "The battle could not be loaded. You are back in the hub.";

    // The wave in play; the first wave after loading.
    engine::Ref<Wave> CurrentWave;
    // The running wave routine; at most one exists.
    engine::Coroutine ActiveWaveCoroutine;
    // The loaded stage map; none when no battle map is loaded.
    engine::Ref<Map> CurrentMap;
    std::int32_t CurrentWaveIndex = 0;
    // Enemy aggro sounds playing (counted by unit behaviours).
    std::int32_t CurrentAggroSounds = 0;
    // The wave loop walks the waves back and forth instead of ending.
    bool InfiniteWaves = true;
    // Direction of that walk: true = towards higher indices.
    bool IndexMoveTowards = true;
    // Drops picked up during the battle (one list for the driver's life).
    std::vector<std::shared_ptr<IDropable>> CollectedItems;
    // A battle map is loaded or being loaded.
    bool IsInGame = false;
    // The wave loop has been started.
    bool CombatStarted = false;
    // The running battle was counted as won or lost (Victory or Defeat ran):
    // it must not be ended again, and its combat clock stands. Cleared when
    // the next battle starts and when the map is unloaded or reset.
    bool BattleEnded = false;
    // Saving the player's tables is allowed; false from a map load until
    // the battle ends.
    bool CanSaveGame = true;
    bool Surrendered = false;
    bool WaitForDeadUnits = false;

    void Initialize() override;

    // The driver's copy of the loaded map's waves.
    const std::vector<engine::Ref<Wave>>& Waves() const { return _waves; }
    // False in arena mode; otherwise whether the current wave is the first.
    // Requires a loaded map with at least one wave (false otherwise).
    bool IsFirstWave() const;

    // No automatic-repeat run is active and no map is loaded. No side effect.
    bool CanLoadMap() const;
    // Queues the "Error" popup that refuses another battle.
    void ShowUnableToStartAnotherLevelModal() const;

    // Loads `stage` in `mode` up to the moment the battle screen waits for
    // the player. Run it to its end on the game manager's object; the
    // automatic-repeat screen runs it with `fromAutoBattle` after
    // ResetMapForRetry. A refused load changes nothing; a load that cannot
    // finish takes back what it built and returns to the hub.
    engine::Routine LoadMap(std::shared_ptr<Stage> stage, GameMode mode, bool fromAutoBattle);
    // A LoadMap routine is between its admission and its end.
    bool MapLoading() const { return _loadsRunning > 0; }
    // Takes the battle down completely (keeps CanSaveGame and CollectedItems).
    void UnloadCurrentMap();
    // Prepares the loaded map for another run of the same stage.
    void ResetMapForRetry();
    // Cleans every wave and stops a running wave loop.
    void CleanupWave();

    // ---- the battle (LevelManagerBattle.cpp) ----
    // Started by the battle screen when its wait ends: the combat clock
    // from 0, every wave cleaned, a running wave routine stopped, then the
    // first wave routine.
    engine::Routine StartGame();
    // Starts the wave routine of CurrentWave unless one runs (logged).
    void StartWave();
    // The between-waves shield refill: up to MaxShield by
    // Game.ShieldFactorPerWave of it, with the unit's shield particle; not
    // for a shield above its maximum, nor for a factor that is not finite
    // or negative.
    void UpdateShield(Unit& unit);
    // Ends the battle as won: statistics and counters into the user record,
    // the analytics event, the game-over screen, and the waves stopped.
    void Victory();
    // Ends the battle as lost; `forceQuit` leaves the player team alive.
    void Defeat(bool surrendered, bool forceQuit);
    // The player hero's own statistics record with the map's combat time
    // and kills (a fresh one without a hero); `stopRecord` detaches its
    // listeners.
    std::shared_ptr<GameStatistics> GetGameStats(bool stopRecord);
    // Starts the horde event of the current wave.
    void StartHordeEvent(std::function<void()> victoryAction, std::function<void()> defeatAction);
    // The next wave index of the walk from CurrentWaveIndex (flipping
    // IndexMoveTowards at an end when the walk is infinite); CurrentWave
    // becomes the wave there, or none.
    std::int32_t NextWaveIndex(bool advance);
    // The two loss checks over the player team's targetable units: early
    // (before and right after a wave) and late (after the final wave). An
    // escort stage loses on a targetable player-team unit in the dead list
    // in both.
    static bool EarlyLoss(bool escort);
    static bool LateLoss(bool escort);

    // Counts the wave routines started: a routine tied to one wave ends
    // when it changes.
    std::int64_t WavesStarted() const { return _wavesStarted; }

    // The combat clock and, in arena mode, the damage tiers.
    void Update() override;

    // One hero from the hero template: `setDataAction` writes its build,
    // `petSlot` reads and writes the place of its pet (empty functions: no
    // pet handling), `createdHero` receives it once hero and pet are in
    // place. Nothing happens for an invalid hero template.
    engine::Routine LoadHero(std::function<void(Hero&)> setDataAction, GetSetT<Pet*> petSlot,
                             glm::vec3 spawnPosition, glm::quat lookRotation, std::shared_ptr<Team> team,
                             std::function<void(Hero&)> createdHero);
    // Writes the player's build into `hero`: the squad loadout in squad
    // dimensions when one is set, else the current equipment and skills;
    // the floating combat texts then follow the active camera.
    void LoadPlayerHeroData(Hero& hero, GameMode mode);

    // The pool size preloaded for an ability: 1, or for the default weapon
    // ability of a weapon with a positive finite use rate, the body item's
    // fire count (1 without one) + floor(1 / useRate), capped at
    // kMaxPreloadPoolSize.
    static int AbilityPoolSize(bool defaultWeaponAbility, float useRate, std::optional<int> fireCount);
    // The arena step's framing: every hero of every team joins the map's
    // focus group with the weight and radius of its index (a hero beyond
    // the lists takes their last values, 1 for an empty list); the first
    // is followed by the overview camera; each gets its first shield
    // (UpdateShield).
    void PlaceInFocusGroup();

private:
    // Combat tests count a wave started without running its routine.
    friend class testing::DriverState;

    bool AutoActive() const;
    engine::Routine WaveRoutine(bool escort);
    // The user record after a battle, the analytics event and the store.
    void RecordBattleEnd(bool victory, const std::shared_ptr<GameStatistics>& gameStats, bool surrendered, bool forceQuit);
    // Takes back what a load built after it could not finish, hides the
    // loading screen, tells the player and returns to the hub.
    void FailLoad(engine::Component* loading, const std::string& reason);
    engine::Routine SpawnPlayerHero(GameMode mode);
    engine::Routine SpawnArenaOpponent();
    engine::Routine SpawnSquadMates();
    engine::Routine CreatePet(engine::AssetReferenceGameObjectPtr reference, engine::Ref<Hero> hero,
                              GetSetT<Pet*> petSlot);
    void SizeHordePools();
    void PreloadAbility(UnitAbility& ability, int size);

    // Counts a running LoadMap for the routine's life (its frame included).
    class LoadMark;
    int _loadsRunning = 0;
    std::vector<engine::Ref<Wave>> _waves;
    // Counts the stops of the wave loop: a wave routine that sees another
    // value after a step was stopped by that step (a victory or defeat
    // inside it) and runs nothing more.
    std::uint64_t _waveLoopGeneration = 0;
    std::int64_t _wavesStarted = 0;
};

}  // namespace Valdrenn
