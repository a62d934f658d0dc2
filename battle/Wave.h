// Wave: one wave placed in a battle map, in play order in Map::Waves. Its
// kind says what is spawned when it begins, which objective the battle
// screen shows and what must happen before the battle moves on. The stage
// driver runs three routines per wave: generation (GenerateWave: the spawn),
// the run (StartWave: objective and completion) and the close
// (WaveCompleted: pickups, heal, shield, reload). SetUnit and SpawnUnit are
// the two placement steps every unit that enters a battle goes through.
// Waves live as long as their map object. Main thread only.
#pragma once

#include "battle/BattleIds.h"
#include "battle/Map.h"
#include "battle/WaveTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class PlayableDirector;
}  // namespace engine

namespace Valdrenn {

class CollectTarget;
struct HordeData;
class Stage;
struct SpawnInfo;
class Team;
class Unit;
struct UserTrialData;

class Wave final : public engine::Component {
public:
    // The wave kinds (battle/WaveTypes.h).
    using WaveTypes = Valdrenn::WaveTypes;
    // The event kinds StartEvent knows.
    enum class EventTypes : std::int32_t { Horde = 0 };

    // The point the wave is about: a Finish wave's destination, the hero's
    // walk target when no enemy is around.
    engine::Ref<engine::Transform> MoveTarget;
    // Radius of the random spawn disc around the wave's position.
    float Radius = 0;
    // Given to the map's interactable ally at an Event or Conversation wave.
    std::string Conversation;
    // The tutorial started when the wave runs (empty: none).
    std::string TutorialName;
    // The wave's objective and horde in LevelManagerData (0: none).
    VelkoCollectId CollectId;
    VelkoHordeId HordeId;
    // The kind of the wave; overwritten by the spawn.
    WaveTypes WaveType = WaveTypes::Enemies;
    // The event horde: enemies in all, and alive at once.
    std::int32_t MaxEnemies = 6;
    std::int32_t ActiveEnemiesAtOnce = 3;
    std::int32_t SpawnedEnemies = 0;
    // The objective object spawned for this wave while the map loads.
    engine::Ref<Valdrenn::CollectTarget> CollectTarget;
    // The cutscene played when the wave is generated; none: no cutscene.
    engine::Ref<engine::PlayableDirector> Director;
    // Run once when the bosses of a Boss wave are all dead; cleared when
    // the Boss wave ends.
    std::function<void()> BossKillAction;
    // The running event horde.
    engine::Coroutine EventCoroutine;
    // While false a Trial wave is run again.
    bool TrialCompleted = false;
    // The trial run of a Trial wave, created at its first level; kept for
    // the whole battle (Cleanup leaves it) and read by the trial kills'
    // experience factor and the result screens.
    std::shared_ptr<UserTrialData> CurrentTrialData;

    // ---- placement ----
    // Puts `unit` into `team` (none: no team), names it "[Team<id>] Active:
    // <name>", gives it the stage's attribute type when it has none, and
    // initialises it the first time it joins any team only.
    static void SetUnit(Wave* wave, Unit& unit, std::shared_ptr<Team> team);
    // Turns the unit's path agent on and places it: at the override, else
    // at a random walkable point of the spawn disc kept away from the hero;
    // facing the player's hero when there is one.
    void SpawnUnit(Unit& unit, std::optional<glm::vec3> overrideSpawnPosition);
    // Ground under `pos` on the "Walkable" layer (raised by 0.005); with
    // `calculateNext` under the nearest walkable grid node instead. True
    // when found and at least Game.MinimumSpawnDistance from the player's
    // hero (always, without a hero); `position` is `pos` on a miss.
    static bool GetSpawnPosition(glm::vec3 pos, bool calculateNext, glm::vec3& position);
    // `originalSpawnPosition` unchanged without a hero or when farther than
    // the spawn distance from it; else the first ground point at that
    // distance around the hero: along the line through the point, then
    // forward, left, right and back.
    static glm::vec3 GetBestSpawnPosition(glm::vec3 originalSpawnPosition, std::optional<float> overrideSpawnDistance);

    // ---- generation ----
    // Waits a frame and spawns the wave once as `waveType` (nothing in
    // arena mode).
    engine::Routine GenerateWave(WaveTypes waveType);
    // The once-only spawn: the first call per battle spawns one pass.
    engine::Routine Spawn(WaveTypes waveType);
    // The wave's cutscene: the camera tracks bound to the brain in use, the
    // hero stopped and the battle screen's input off until the timeline's
    // length passed or the map is unloaded.
    static engine::Routine PlayCutscene(engine::PlayableDirector& director);
    // Sets WaveType, spawns `amount` passes of the kind and hands the units
    // to `spawnedUnitsAction` (may be empty). A kind outside the table is
    // logged as an error and ends the routine without the callback.
    engine::Routine Spawn(std::int32_t amount, WaveTypes waveType,
                          std::function<void(std::vector<Unit*>)> spawnedUnitsAction);
    // Clears the event horde, the spawned flag and the horde count.
    void Cleanup();

    // ---- the run and the close ----
    // The wave is fought: objective, the kind's completion, the final loss
    // check (which calls LevelManager::Defeat) and the collect gate.
    engine::Routine StartWave();
    // After the run: pickups fly to the hero, units hear the wave ended,
    // the hero heals and the heroes' shields refill (not in arena mode),
    // and the hero reloads.
    engine::Routine WaveCompleted();
    // Starts the event horde (Horde; any other kind does nothing).
    void StartEvent(EventTypes eventType, std::function<void()> victoryAction, std::function<void()> defeatAction);
    bool IsTrialCompleted() const { return TrialCompleted; }

    // ---- hordes ----
    // Runs one horde to its end: the spawn loop on the game manager's object
    // until its goal is met (then every enemy still alive dies with loot and
    // experience) or no player-team unit is targetable (the enemies stay).
    // No data completes at once.
    engine::Routine ExecuteHordeData(std::shared_ptr<HordeData> data);
    // Spawns groups around MoveTarget until the horde's goal is met, then
    // calls `hordeCompleteEvent`. At most one step or one spawn request runs
    // per frame.
    engine::Routine HordeDataUpdateLoop(std::shared_ptr<HordeData> data, std::function<void()> hordeCompleteEvent);

    // ---- trials ----
    // One trial level's horde (TrialRules::GeneratedTrialHorde for the
    // loaded stage) whose running time drives the trial panel's timer.
    std::shared_ptr<HordeData> GetGeneratedTrialHorde();
    // Spawns the bosses of the run's current level one after the other,
    // each around its own random centre near MoveTarget, and waits until
    // one side has no targetable unit and the enemy bodies are cleared. No
    // level entry in the horde or no boss list: ends at once.
    engine::Routine ExecuteTrialBoss(std::shared_ptr<UserTrialData> userTrialData, std::shared_ptr<HordeData> hordeData);
    // With a trial run whose definition has an attribute table, `unit`
    // takes a draw from it (SeedRandom::Default); otherwise nothing.
    void DrawTrialAttribute(Unit& unit) const;

    // ---- the run's team rules (over TeamManager's player and enemy teams) ----
    // Escort: a targetable player-team unit lies dead; otherwise no
    // targetable unit is alive in the player team.
    static bool LossRule(bool escort);
    // No targetable unit is alive in the enemy team.
    static bool EnemiesDead();
    // No targetable enemy body is still taken from its pool.
    static bool BodiesCleared();
    // The loaded stage's objective is an escort (false without map or stage).
    static bool EscortStage();

    // ---- map helpers ----
    // The wave `offset` after `fromWave` in the current map's waves,
    // clamped to the list; none when `fromWave` is not in it.
    static Wave* GetWaveByOffset(const Wave* fromWave, int offset);
    // Every tile path from one tile to another over the map generator's
    // path directions (depth first, in the order found).
    static std::vector<std::vector<MapGenerator::Tile*>> GetAllPossiblePaths(MapGenerator::Tile* fromTile,
                                                                             MapGenerator::Tile* targetTile);

    // "Wave <name> (<type>)".
    std::string ToString() const;

private:
    engine::Routine HordeEvent(std::function<void()> victoryAction, std::function<void()> defeatAction);
    // One spawn entry's draw: its units from the pool, each joined to the
    // enemy team and placed; appended to `spawned`.
    engine::Routine SpawnEntry(std::shared_ptr<Stage> keep, SpawnInfo* entry, std::vector<Unit*>* spawned);
    void SpawnAlly(bool onGround, std::vector<Unit*>& spawned);
    // The Trial case of the spawn: the run created or continued, the
    // player's choice awaited; a stop ends the battle as a victory.
    engine::Routine PrepareTrialLevel();
    // The Trial row of the run: the level's horde, its bosses, level + 1.
    engine::Routine RunTrialLevel();

    bool _hasAlreadySpawned = false;
};

}  // namespace Valdrenn
