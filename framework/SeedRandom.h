// The general-purpose random source (combat, battle flow, floating texts,
// unique ids). Seeded unpredictably by the platform generator; not reproducible.
// Threads: not synchronised; `Default()` must not be drawn from by two threads at once.
#pragma once

#include "framework/IRandomizer.h"

#include <any>
#include <functional>
#include <optional>
#include <random>

namespace VelkoCore {

class SeedRandom : public IRandomizer {
public:
    SeedRandom();
    static SeedRandom& Default();

    int RandomizeAmount() const { return _randomizeAmount; }
    // The seed given to SetSeed; 0 while the source runs on its unpredictable seed.
    int Seed() const { return _seed.value_or(0); }
    // Restarts the source from `seed`, so that what draws from it afterwards
    // (a seeded battle in a test or a benchmark) replays exactly.
    void SetSeed(int seed);
    // Receives every drawn value when set.
    std::function<void(const std::any&)> RandomizedValueEvent;

    // Uniform in [min, max); min when equal; std::out_of_range when min > max
    // (RandomizeAmount has already been counted).
    int Next(int min, int max) override;
    double NextDouble() override;
    virtual int Next();                    // Next(0, 2147483647)
    virtual float Next(float min, float max);  // counts twice (itself and its NextDouble)

private:
    int _randomizeAmount = 0;
    std::mt19937_64 _random;
    std::optional<int> _seed;
};

}  // namespace VelkoCore
