// One frame of 200 animated units' mixers: a looping run clip with three
// events on the base layer, a cross-fade every few frames, and an upper-body
// layer playing a shot with a fire event. Budget: under 0.1 ms a frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/animation/Animancer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TestKit.h"

namespace {

constexpr int kUnits = 200;

void BM_MixerUpdate200Units(benchmark::State& state)
{
    engine::Debug::SetConsoleEnabled(false);
    engine::ScopedEngine scope;
    auto run = std::make_shared<engine::AnimationClip>("Run", 0.8f, true,
        std::vector<engine::AnimationEvent>{{0.0f, "Step", "", 0, 0}, {0.4f, "Step", "", 0, 1}, {0.7f, "Dust", "", 0, 0}});
    auto idle = std::make_shared<engine::AnimationClip>("Idle", 2.0f, true);
    auto shot = std::make_shared<engine::AnimationClip>("Shot", 0.3f, true,
        std::vector<engine::AnimationEvent>{{0.1f, "AnimationFireProjectile", "", 0, 0}});
    std::vector<engine::AnimancerComponent*> mixers;
    long long events = 0;
    std::vector<engine::EventSubscription> subscriptions;
    for (int i = 0; i < kUnits; ++i) {
        auto* mixer = engine::GameObject::Create("Unit")->AddComponent<engine::AnimancerComponent>();
        mixer->Play(run)->SetNormalizedTime(static_cast<float>(i) / kUnits);
        mixer->Layers(1).Play(shot);
        subscriptions.push_back(mixer->clipEvent().Subscribe([&](const engine::AnimationEvent&, engine::AnimancerState&) { ++events; }));
        mixers.push_back(mixer);
    }
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (std::size_t i = 0; i < mixers.size(); ++i) {
            if ((frame + static_cast<int>(i)) % 30 == 0) {
                mixers[i]->Play(frame % 60 < 30 ? idle : run, 0.25f);
            }
            mixers[i]->Evaluate(1.0f / 60.0f);
        }
    }
    benchmark::DoNotOptimize(events);
    state.SetItemsProcessed(state.iterations() * kUnits);
}
BENCHMARK(BM_MixerUpdate200Units)->Unit(benchmark::kMicrosecond);

} // namespace
