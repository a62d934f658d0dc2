// Frame costs of the engine layer: the per-component frame call and the
// per-routine resume, each measured over one frame of 10,000 of them.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/engine/TestKit.h"

namespace {

constexpr int kCount = 10'000;

class Idle : public engine::Component {
public:
    void Update() override {}
};

engine::Routine YieldForever()
{
    for (;;) {
        co_yield nullptr;
    }
}

// One frame with kCount active components whose frame hook does nothing.
void BM_FrameWithIdleComponents(benchmark::State& state)
{
    engine::Debug::SetConsoleEnabled(false);
    engine::ScopedEngine scope;
    for (int i = 0; i < kCount; ++i) {
        engine::GameObject::Create("Idle")->AddComponent<Idle>();
    }
    scope.Step(); // Start hooks out of the way
    for (auto _ : state) {
        scope.Step();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithIdleComponents)->Unit(benchmark::kMicrosecond);

// One frame with kCount routines that yield every frame (hosted by one object).
void BM_FrameWithYieldingRoutines(benchmark::State& state)
{
    engine::Debug::SetConsoleEnabled(false);
    engine::ScopedEngine scope;
    auto* host = engine::GameObject::Create("Host")->AddComponent<engine::Component>();
    for (int i = 0; i < kCount; ++i) {
        host->StartCoroutine(YieldForever());
    }
    scope.Step();
    for (auto _ : state) {
        scope.Step();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    state.counters["ns_per_resume"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithYieldingRoutines)->Unit(benchmark::kMicrosecond);

// The same routines as free routines, each on its own handle.
void BM_FrameWithFreeRoutines(benchmark::State& state)
{
    engine::Debug::SetConsoleEnabled(false);
    engine::ScopedEngine scope;
    for (int i = 0; i < kCount; ++i) {
        engine::Routines::StartFree(YieldForever());
    }
    scope.Step();
    for (auto _ : state) {
        scope.Step();
    }
    state.counters["ns_per_resume"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithFreeRoutines)->Unit(benchmark::kMicrosecond);

// An empty frame: the fixed cost the two figures above include.
void BM_EmptyFrame(benchmark::State& state)
{
    engine::ScopedEngine scope;
    for (auto _ : state) {
        scope.Step();
    }
}
BENCHMARK(BM_EmptyFrame);

} // namespace
