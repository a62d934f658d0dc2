// One real battle without the battle flow: a small map built in code (ground,
// two walls on the obstacle layer, a scanned path-finding grid), the player's
// hero loaded from a build record (a pistol carrying an item effect and a
// perk, two passive talents) and waves of melee zombies taken from their
// pool through spawn entries, put on the enemy team of the TeamManager. The
// casts are the real ones: the hero's pistol fires pooled bullets through
// the physics queries, the zombies' claws hit directly. Combat is automatic
// and driven frame by frame with the controllable clock; a seeded run
// replays exactly.
//
// Not a test fixture itself: tests wrap it and the battle benchmark runs it,
// so it holds the engine, the design data, the managers and the seams for its
// lifetime (one battle at a time per process). It can also run on an engine
// its caller owns, so that a test goes on in the same engine and clock after
// the battle (the reward claim of what it dropped). Main thread only.
#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/TestKit.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Valdrenn {
class Hero;
class IDropable;
class Unit;
}  // namespace Valdrenn

namespace Valdrenn::testing {

// One damage hit a unit took.
struct BattleHit {
    int frame = 0;
    std::string attacker;
    std::string target;
    float amount = 0;
    bool critical = false;
    bool operator==(const BattleHit&) const = default;
};

class HeadlessBattle {
public:
    struct Options {
        int waves = 3;
        int zombiesPerWave = 30;
        int seed = 1;
        // Seconds per frame; the physics step is the same.
        double step = 1.0 / 30.0;
        // Seconds between a cleared wave and the next one.
        double wavePause = 4.0;
        // The battle is called off after this many frames.
        int maxFrames = 30 * 60 * 10;
        // What a kill may drop, with its weight (one roll per kill); empty:
        // three gold coins every kill.
        std::vector<std::pair<std::shared_ptr<IDropable>, double>> enemyDrops;
        // On a host's engine: the host's user and inventory records are put
        // aside for the battle and given back when it is over, so the kills'
        // silent experience claims leave the host's player as it was.
        bool ownPlayer = false;
    };

    explicit HeadlessBattle(Options options);
    HeadlessBattle() : HeadlessBattle(Options{}) {}
    // The battle on `host`, an engine that outlives it, and on the design
    // data already running there (a GameDataManager, created when absent).
    // The battle adds its unit, item and perk kinds to the live
    // configuration record instead of replacing it (so the owner's settings
    // stay), installs its own level, talent and craft records,
    // reuses the managers already in the scene, and leaves the engine, the
    // asset catalog and the player's data to their owner: its objects stay
    // in the scene until the engine ends.
    HeadlessBattle(engine::ScopedEngine& host, Options options);
    ~HeadlessBattle();
    HeadlessBattle(const HeadlessBattle&) = delete;
    HeadlessBattle& operator=(const HeadlessBattle&) = delete;

    // One frame of `step` seconds (and the wave driver); false once the
    // battle is over (every wave cleared, the hero fallen, or out of frames).
    bool Step();
    // Steps to the end; true when every wave was cleared.
    bool Run();

    bool Over() const;
    bool Won() const { return _won; }
    bool Lost() const { return _lost; }
    int Frame() const { return _frame; }
    int WavesSpawned() const { return _wavesSpawned; }
    int ZombiesKilled() const { return _zombiesKilled; }
    // Every damage hit in the order taken.
    const std::vector<BattleHit>& Hits() const { return _hits; }
    // Health the hero regained (regeneration and heals), and its lowest health.
    float HeroHealthRegained() const { return _heroHealthRegained; }
    float HeroLowestHealth() const { return _heroLowestHealth; }
    // The closest any zombie came to the hero (flat distance).
    float ClosestApproach() const { return _closestApproach; }

    // The experience and currency the kills gave the hero (what its silent
    // experience claims and its currency texts were given), and every drop
    // the battle recorded for the reward claim (the level manager's list).
    std::int64_t ExperienceGiven() const;
    std::int64_t CurrencyGiven() const;
    const std::vector<std::shared_ptr<IDropable>>& CollectedDrops() const;

    // The errors the battle logged (they are captured, not printed).
    std::vector<std::string> LoggedErrors() const;

    Valdrenn::Hero& Hero() const { return *_hero; }
    engine::ScopedEngine& Engine() { return _engine; }

private:
    struct Impl;
    void Build();
    void SpawnWave();
    void Watch(Unit& unit);
    void OnFrameEnd();
    void ReadHeroGrants();

    Options _options;
    // The engine: its own, or the host's (then _ownEngine stays empty).
    std::unique_ptr<engine::ScopedEngine> _ownEngine;
    engine::ScopedEngine& _engine;
    std::unique_ptr<Impl> _impl;
    Valdrenn::Hero* _hero = nullptr;
    std::vector<engine::EventSubscription> _subscriptions;
    std::vector<const Unit*> _watched;
    std::vector<BattleHit> _hits;
    int _frame = 0;
    int _wavesSpawned = 0;
    int _zombiesKilled = 0;
    bool _waveRequested = false;
    bool _waveArriving = false;
    double _nextWaveAt = 0;
    bool _won = false;
    bool _lost = false;
    float _heroHealthRegained = 0;
    float _heroLowestHealth = 0;
    float _lastHeroHealth = 0;
    float _closestApproach = 1e9f;
    std::int64_t _experienceGiven = 0;
    std::int64_t _currencyGiven = 0;
    std::int64_t _seenExperience = 0;
    std::int64_t _seenCurrency = 0;
    float _previousFixedStep = 0.02f;
};

}  // namespace Valdrenn::testing
