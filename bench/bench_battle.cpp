// The headless battle's speed: the hero (pistol, an item effect and a perk,
// two talents) against 3 waves of 30 melee zombies, automatic combat to the
// end in fixed frames of 1/30 s, everything real (path-finding, physics
// queries of the bullets, behaviours, casts, damage). Each iteration is one
// whole battle; only the frames are timed. Reports the cost per frame and
// how many times faster than real time the battle runs.
//
// The shares of physics, path-finding, behaviour and damage come from a
// profile of this program (perf record --call-graph dwarf; see the closing
// note of the change that added it).
#include "combat/testing/HeadlessBattle.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Valdrenn::testing::HeadlessBattle;

void BM_HeadlessBattleThreeWavesOfThirtyZombies(benchmark::State& state)
{
    double frames = 0;
    double seconds = 0;
    double simulated = 0;
    int won = 0;
    for (auto _ : state) {
        HeadlessBattle::Options options;
        options.waves = 3;
        options.zombiesPerWave = 30;
        options.seed = 5;
        HeadlessBattle battle(options);
        const auto start = std::chrono::steady_clock::now();
        won += battle.Run() ? 1 : 0;
        const auto end = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(elapsed);
        frames += battle.Frame();
        seconds += elapsed;
        simulated += battle.Frame() * options.step;
    }
    state.counters["frames"] = benchmark::Counter(frames / static_cast<double>(state.iterations()));
    state.counters["us_per_frame"] = benchmark::Counter(seconds * 1e6 / frames);
    state.counters["x_real_time"] = benchmark::Counter(simulated / seconds);
    state.counters["won"] = benchmark::Counter(won, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HeadlessBattleThreeWavesOfThirtyZombies)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
