// Costs of the asset layer: one claim and release of a pooled object (goal:
// under 200 ns per pair) against a plain stack of pointers, and
// instantiating 1,000 small templates through the asset manager (requested
// in one frame, delivered in the next) against building them directly.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/AddressablesManager.h"
#include "app/IVelkoPool.h"
#include "app/ObjectPoolManager.h"
#include "framework/VelkoEngine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/assets/AssetCatalog.h"

namespace {

using Valdrenn::AddressableGroupType;

// A minimal poolable component: the claim state is one flag, the setters only store what they are
// given, and OnInstantiated does nothing, so the component itself adds almost no work to a timed
// claim and release.
class Pooled : public engine::Component, public Valdrenn::IVelkoPool {
public:
    void SetAssetReferenceGameObject(engine::AssetReferenceGameObjectPtr value) override { reference = std::move(value); }
    void SetAssetGroupType(AddressableGroupType value) override { group = value; }
    bool IsClaimed() const override { return claimed; }
    void SetIsClaimed(bool value) override { claimed = value; }
    void Claim() override { claimed = true; }
    void Release() override { claimed = false; }
    void OnInstantiated() override {}
    engine::AssetReferenceGameObjectPtr reference;
    AddressableGroupType group = AddressableGroupType::Game;
    bool claimed = false;
};

// Each instance is two game objects, a root that carries Pooled and one child, so 1,000
// instantiations create 2,000 objects.
engine::Prefab SmallTemplate()
{
    return engine::Prefab("Small", [](engine::GameObject& root) {
        root.AddComponent<Pooled>();
        engine::GameObject::Create("Child", root.transform());
    });
}

// Member order matters: engine is declared first, so it exists before the constructor body creates
// objects and is still there while the destructor body runs. The two manager pointers do not own
// anything; the components belong to the host object.
struct Scene {
    Scene()
    {
        engine::Debug::SetConsoleEnabled(false);
        engine::AssetCatalog::Clear();
        // The benchmarks build their references from this same guid, so the two strings have to
        // change together.
        engine::AssetCatalog::RegisterTemplate("guid-small", "Bench/Small", SmallTemplate());
        auto* host = engine::GameObject::Create("Managers");
        assets = host->AddComponent<Valdrenn::AddressablesManager>();
        pools = host->AddComponent<Valdrenn::ObjectPoolManager>();
        // The managers' first three frames run here, outside the timed loops.
        engine.StepFrames(3);
    }
    ~Scene()
    {
        engine::AssetCatalog::Clear();
        VelkoCore::VelkoEngine::Exit();
    }
    engine::ScopedEngine engine;
    Valdrenn::AddressablesManager* assets = nullptr;
    Valdrenn::ObjectPoolManager* pools = nullptr;
};

// Claim (a hand-out routine that ends in its first step) and release of
// one idle pooled object.
void BM_PoolClaimRelease(benchmark::State& state)
{
    Scene scene;
    auto reference = std::make_shared<engine::AssetReferenceGameObject>("guid-small");
    auto pool = scene.pools->GetAssetReferencePool(AddressableGroupType::Game, reference);
    pool->SetSize(1);
    scene.engine.StepFrames(3);
    // With an empty pool the loop would not be timing the hand-out of an idle object, so the run
    // ends with an error instead of a misleading number.
    if (pool->PoolSize() != 1) {
        state.SkipWithError("the pool did not fill");
        return;
    }
    Pooled* claimed = nullptr;
    // Built once, outside the loop. It writes to claimed by reference, so that variable has to
    // outlive each routine started with it.
    std::function<void(Pooled*)> take = [&](Pooled* p) { claimed = p; };
    for (auto _ : state) {
        engine::Routines::StartFree(pool->GetCoroutineAs<Pooled>(take));
        // No frame is stepped in between, so this relies on the callback having set claimed before
        // StartFree returned. Releasing also makes the pool's single object available to the next
        // iteration.
        pool->Release(claimed);
        benchmark::DoNotOptimize(claimed);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PoolClaimRelease);

// The same through the synchronous hand-out that the routine uses.
void BM_PoolTryGetRelease(benchmark::State& state)
{
    Scene scene;
    auto reference = std::make_shared<engine::AssetReferenceGameObject>("guid-small");
    auto pool = scene.pools->GetAssetReferencePool(AddressableGroupType::Game, reference);
    pool->SetSize(1);
    scene.engine.StepFrames(3);
    for (auto _ : state) {
        // The object comes back as the return value, so the gap to BM_PoolClaimRelease is the
        // price of the routine and its callback.
        Pooled* claimed = pool->TryGetAs<Pooled>();
        benchmark::DoNotOptimize(claimed);
        pool->Release(claimed);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PoolTryGetRelease);

// The plain library doing the bookkeeping part: a vector used as a stack.
void BM_PlainStackPopPush(benchmark::State& state)
{
    // The single entry is just some non-null address and is never dereferenced. Size goes 1, 0, 1
    // in each iteration, so the push reuses the existing capacity and nothing is allocated.
    std::vector<void*> stack{&state};
    for (auto _ : state) {
        void* top = stack.back();
        stack.pop_back();
        benchmark::DoNotOptimize(top);
        stack.push_back(top);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainStackPopPush);

constexpr int kTemplates = 1000;

// 1,000 instantiations through the asset manager, delivered next frame.
void BM_Instantiate1000ThroughTheManager(benchmark::State& state)
{
    Scene scene;
    auto reference = std::make_shared<engine::AssetReferenceGameObject>("guid-small");
    for (auto _ : state) {
        // The callbacks capture this by reference, so they have to run before the iteration ends.
        // A null result adds 0: one failed instance gives 999 and stops the benchmark below.
        int delivered = 0;
        for (int i = 0; i < kTemplates; ++i) {
            scene.assets->InstantiateAssetAsync(AddressableGroupType::Game, reference, nullptr,
                [&](engine::GameObject* made) { delivered += made != nullptr; });
        }
        scene.engine.Step();
        if (delivered != kTemplates) {
            state.SkipWithError("not every instance arrived in the next frame");
            return;
        }
        // Cleanup and the frame after it are untimed, and keep instances from piling up across
        // iterations.
        state.PauseTiming();
        scene.assets->ReleaseAllInstances(AddressableGroupType::Game);
        scene.engine.Step();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTemplates);
}
BENCHMARK(BM_Instantiate1000ThroughTheManager)->Unit(benchmark::kMillisecond);

// The same templates built directly by the engine, one frame.
void BM_Instantiate1000Directly(benchmark::State& state)
{
    Scene scene;
    const engine::Prefab prefab = SmallTemplate();
    std::vector<engine::Ref<engine::GameObject>> made;
    // Reserved up front, and clear() keeps the capacity, so the timed emplace_back calls never
    // reallocate.
    made.reserve(kTemplates);
    for (auto _ : state) {
        for (int i = 0; i < kTemplates; ++i) {
            made.emplace_back(engine::Object::Instantiate(prefab));
        }
        // Timed on purpose, as the manager's benchmark also includes one frame per batch.
        scene.engine.Step();
        state.PauseTiming();
        for (auto& object : made) {
            engine::Object::Destroy(object.get());
        }
        made.clear();
        scene.engine.Step();
        state.ResumeTiming();
    }
    // Counts instances, not batches: 5 iterations report 5,000 items.
    state.SetItemsProcessed(state.iterations() * kTemplates);
}
BENCHMARK(BM_Instantiate1000Directly)->Unit(benchmark::kMillisecond);

} // namespace
