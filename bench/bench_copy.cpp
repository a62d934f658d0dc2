// Costs of copying object trees (Object::Instantiate of a GameObject): a
// screen-sized tree whose components hold references to the tree's own
// objects, against the same tree whose components hold plain numbers of the
// same size; and copying a list of references against a list of plain
// pairs of the same size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/TestKit.h"

namespace {

constexpr int kRows = 200;
constexpr int kList = 1000;

class WithRefs : public engine::CopyableComponent<WithRefs> {
public:
    engine::Ref<engine::GameObject> a, b;
    engine::Ref<engine::Transform> c;
    engine::Ref<WithRefs> d;
};

class WithNumbers : public engine::CopyableComponent<WithNumbers> {
public:
    std::uint64_t a = 1, b = 2, c = 3, d = 4;
};

// A root with kRows rows, each with a label child; every row's component
// names its label, the root, its own transform and the previous row's.
template <class Cell>
engine::GameObject* Screen()
{
    engine::GameObject* root = engine::GameObject::Create("Screen");
    Cell* previous = nullptr;
    for (int i = 0; i < kRows; ++i) {
        engine::GameObject* row = engine::GameObject::Create("Row", root->transform());
        engine::GameObject* label = engine::GameObject::Create("Label", row->transform());
        auto* cell = row->AddComponent<Cell>();
        if constexpr (std::is_same_v<Cell, WithRefs>) {
            cell->a = engine::Ref<engine::GameObject>(label);
            cell->b = engine::Ref<engine::GameObject>(root);
            cell->c = engine::Ref<engine::Transform>(row->transform());
            cell->d = engine::Ref<WithRefs>(previous);
        }
        previous = cell;
    }
    root->SetActive(false);
    return root;
}

template <class Cell>
void BM_CopyScreen(benchmark::State& state)
{
    engine::Debug::SetConsoleEnabled(false);
    engine::ScopedEngine scope;
    engine::GameObject* screen = Screen<Cell>();
    for (auto _ : state) {
        engine::GameObject* copy = engine::Object::Instantiate(*screen);
        benchmark::DoNotOptimize(copy);
        engine::Object::DestroyImmediate(copy);
    }
    state.SetItemsProcessed(state.iterations() * kRows * 2);
}
BENCHMARK(BM_CopyScreen<WithNumbers>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyScreen<WithRefs>)->Unit(benchmark::kMicrosecond);

void BM_CopyRefList(benchmark::State& state)
{
    engine::ScopedEngine scope;
    engine::GameObject* object = engine::GameObject::Create("Target");
    const std::vector<engine::Ref<engine::GameObject>> list(kList, engine::Ref<engine::GameObject>(object));
    for (auto _ : state) {
        std::vector<engine::Ref<engine::GameObject>> copy = list;
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * kList);
}
BENCHMARK(BM_CopyRefList);

void BM_CopyPairList(benchmark::State& state)
{
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> list(kList, {7u, 1u});
    for (auto _ : state) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> copy = list;
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * kList);
}
BENCHMARK(BM_CopyPairList);

} // namespace
