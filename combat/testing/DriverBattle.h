// One battle through the real stage driver: a map built in code (ground,
// two walls, a grid the load scans, the hero's spawn point, an Empty first
// wave and then Enemies waves ahead of it), a stage record whose spawn entry
// holds melee zombies, and the player's records (level, talents, the pistol
// equipped). The LevelManager loads it with LoadMap as the running client
// does, spawns the player's hero from its template (automatic mode), and
// once the battle starts its wave loop spawns, places and waits for the
// zombies wave after wave until it calls Victory or Defeat. Those end calls
// go to a recording stand-in of the battle screens, with the statistics the
// driver handed them. Stepped frame by frame with the controllable clock; a
// seeded run replays exactly.
//
// The same unit kinds, pistol, perk and talents as HeadlessBattle (whose
// own wave loop stays the benchmarked one). Owns its engine and the
// design data; one battle at a time per process. Main thread only.
#pragma once

#include "combat/testing/HeadlessBattle.h"

#include "platform/engine/Event.h"
#include "platform/engine/TestKit.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {
class Hero;
class LevelManager;
class Stage;
class Unit;
struct GameStatistics;
}  // namespace Valdrenn

namespace Valdrenn::testing {

class DriverBattle {
public:
    struct Options {
        // Enemies waves after the Empty first wave.
        int enemyWaves = 2;
        int zombiesPerWave = 12;
        // The spawn disc radius of every wave.
        float waveRadius = 4.0f;
        int seed = 1;
        // Seconds per frame; the physics step is the same.
        double step = 1.0 / 30.0;
        // The battle is called off after this many frames.
        int maxFrames = 30 * 60 * 10;
        // The hero's unit kind: its health and regeneration per second
        // (below 0: the shared design's 900 and 20).
        float heroMaxHealth = -1;
        float heroHealthRegen = -1;
    };

    explicit DriverBattle(Options options);
    DriverBattle() : DriverBattle(Options{}) {}
    ~DriverBattle();
    DriverBattle(const DriverBattle&) = delete;
    DriverBattle& operator=(const DriverBattle&) = delete;

    // LoadMap of the stage to its end (the battle screen shown); false when
    // it had not ended after `frameBudget` frames.
    bool Load(int frameBudget = 600);
    // Starts the wave loop as the battle screen does once its intro is over
    // (LevelManager::StartGame).
    void Start();
    // One frame of `step` seconds; false once the battle is over (the
    // driver called Victory or Defeat, or out of frames).
    bool Step();
    // Loads and starts when not done yet, then steps to the end; true on a
    // victory.
    bool Run();

    bool Over() const;
    bool Won() const { return _victories > 0; }
    bool Lost() const { return !_defeats.empty(); }
    int Frame() const { return _frame; }
    // The frames LoadMap took.
    int LoadFrames() const { return _loadFrames; }
    // The driver's end calls: victories, and each defeat's "surrendered".
    int Victories() const { return _victories; }
    const std::vector<bool>& Defeats() const { return _defeats; }
    // The figures the driver gave its last end call.
    const std::shared_ptr<GameStatistics>& EndStatistics() const { return _endStats; }
    // The objective lines the driver's waves started, in order.
    const std::vector<std::string>& Objectives() const { return _objectives; }

    // Enemies placed by the driver's waves, the zombies that died, and
    // every damage hit in the order taken. Hits name the hero "Hero" and
    // each zombie "Zombie-<n>", n counting from 1 the units in the order they
    // first joined the enemy team (a unit taken again from its pool keeps
    // its name).
    int EnemiesSpawned() const { return _enemiesSpawned; }
    int ZombiesKilled() const { return _zombiesKilled; }
    const std::vector<BattleHit>& Hits() const { return _hits; }
    // The closest any zombie came to the hero (flat distance, over the
    // units' last transform positions).
    float ClosestApproach() const { return _closestApproach; }
    // The farthest a zombie stood from the hero (flat distance between their
    // transforms) when one of its hits reached the hero.
    float FarthestHitOnHero() const { return _farthestHitOnHero; }

    // The errors the battle logged (they are captured, not printed).
    std::vector<std::string> LoggedErrors() const;

    LevelManager& Levels() const { return *_levels; }
    // The player's hero the driver spawned; none before Load.
    Valdrenn::Hero* Hero() const;
    std::shared_ptr<Stage> StageRecord() const { return _stage; }
    engine::ScopedEngine& Engine() { return _engine; }

private:
    struct Impl;
    void Watch(Unit& unit);
    void OnFrameEnd();

    Options _options;
    engine::ScopedEngine _engine;
    std::unique_ptr<Impl> _impl;
    LevelManager* _levels = nullptr;
    std::shared_ptr<Stage> _stage;
    std::vector<engine::EventSubscription> _subscriptions;
    std::map<const Unit*, std::string> _names;
    std::map<const Unit*, std::uint32_t> _lives;
    std::vector<BattleHit> _hits;
    std::vector<std::string> _objectives;
    std::shared_ptr<GameStatistics> _endStats;
    int _victories = 0;
    std::vector<bool> _defeats;
    bool _loaded = false;
    bool _started = false;
    int _frame = 0;
    int _loadFrames = 0;
    int _enemiesSpawned = 0;
    int _zombiesKilled = 0;
    float _closestApproach = 1e9f;
    float _farthestHitOnHero = 0;
    float _previousFixedStep = 0.02f;
};

}  // namespace Valdrenn::testing
