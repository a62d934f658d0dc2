// Costs of the physics layer over 500 moving sphere colliders, all triggers
// spread over a 100 m square: one fixed step (bodies, broad-phase refresh and
// the trigger-pair diff with its hooks) and 200 overlap-sphere queries.
// Budgets: a step under 0.5 ms, the 200 queries under 0.1 ms. The brute-force
// line is the same 200 queries tested against every collider.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/TestKit.h"
#include "platform/physics/Collider.h"

namespace {

// Times a fixed physics step and overlap queries on one generated scene, with a linear scan as the
// yardstick. Field builds the scene inside a live ScopedEngine, so the scope has to be declared
// before it in each benchmark. The step benchmark moves the colliders before every Simulate, while
// the two query benchmarks leave them where they were placed. Both query runs therefore search the
// same layout, and their times can be compared directly.
constexpr int kColliders = 500;
constexpr int kQueries = 200;

// The hooks do next to nothing, so the step's time shows the cost of calling them and not of work
// inside them.
class Counting : public engine::Component {
public:
    int events = 0;
    void OnTriggerEnter(engine::Collider&) override { ++events; }
    void OnTriggerStay(engine::Collider&) override { ++events; }
    void OnTriggerExit(engine::Collider&) override { ++events; }
};

struct Field {
    std::vector<engine::SphereCollider*> spheres;
    std::vector<glm::vec3> velocity;
    std::vector<glm::vec3> queries;
    // The fixed seed gives each benchmark the same positions and query points within a build.
    std::mt19937 rng{42};

    Field()
    {
        std::uniform_real_distribution<float> at(-50.0f, 50.0f), speed(-3.0f, 3.0f);
        for (int i = 0; i < kColliders; ++i) {
            auto* object = engine::GameObject::Create("Unit");
            object->SetLayer(engine::LayerMask::Unit);
            object->transform()->SetPosition({at(rng), 0.0f, at(rng)});
            auto* sphere = object->AddComponent<engine::SphereCollider>();
            sphere->SetRadius(0.6f);
            sphere->SetIsTrigger(true);
            object->AddComponent<Counting>();
            spheres.push_back(sphere);
            velocity.emplace_back(speed(rng), 0.0f, speed(rng));
        }
        for (int i = 0; i < kQueries; ++i) {
            queries.emplace_back(at(rng), 0.0f, at(rng));
        }
    }

    // Turns a sphere round at the edge without clamping it, so it may stand outside for one step.
    // At 3 m/s, x = 49.98 goes to 50.04, the velocity flips, and the next 0.02 s step brings it
    // back to 49.98.
    void Move(float dt)
    {
        for (std::size_t i = 0; i < spheres.size(); ++i) {
            engine::Transform* t = spheres[i]->transform();
            glm::vec3 p = t->position() + velocity[i] * dt;
            if (p.x < -50.0f || p.x > 50.0f) velocity[i].x = -velocity[i].x;
            if (p.z < -50.0f || p.z > 50.0f) velocity[i].z = -velocity[i].z;
            t->SetPosition(p);
        }
    }
};

void BM_FixedStep500MovingTriggers(benchmark::State& state)
{
    engine::Debug::SetConsoleEnabled(false);
    engine::ScopedEngine scope;
    Field field;
    // One untimed step takes the first pass over the new colliders out of the measurement.
    engine::Physics::Simulate(0.02f);
    for (auto _ : state) {
        field.Move(0.02f);
        engine::Physics::Simulate(0.02f);
    }
    // Read once after the last step, so it is a snapshot and not a mean.
    state.counters["trigger_pairs"] = engine::Physics::activeTriggerPairs();
}
BENCHMARK(BM_FixedStep500MovingTriggers)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphere200Queries(benchmark::State& state)
{
    engine::Debug::SetConsoleEnabled(false);
    engine::ScopedEngine scope;
    Field field;
    engine::Physics::Simulate(0.02f);
    // One buffer serves all queries. A query reaches centres within 3.6 m, about 40.7 of 10,000
    // square metres, so 500 colliders give about 2 hits and 64 slots are ample.
    std::vector<engine::Collider*> found(64);
    long long hits = 0;
    for (auto _ : state) {
        for (const glm::vec3& q : field.queries) {
            hits += engine::Physics::OverlapSphereNonAlloc(q, 3.0f, found);
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_OverlapSphere200Queries)->Unit(benchmark::kMicrosecond);

// The same queries by testing every collider's sphere (no broad phase).
void BM_OverlapSphere200QueriesBruteForce(benchmark::State& state)
{
    engine::Debug::SetConsoleEnabled(false);
    engine::ScopedEngine scope;
    Field field;
    // Centres are copied before timing, so the loop reads one flat array and no transforms.
    std::vector<glm::vec3> centres;
    for (auto* s : field.spheres) {
        centres.push_back(s->transform()->position());
    }
    long long hits = 0;
    for (auto _ : state) {
        for (const glm::vec3& q : field.queries) {
            for (const glm::vec3& c : centres) {
                // 3.6 is the query radius 3.0 plus the sphere radius 0.6, and has to change with
                // either.
                hits += glm::length(c - q) <= 3.6f ? 1 : 0;
            }
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_OverlapSphere200QueriesBruteForce)->Unit(benchmark::kMicrosecond);

} // namespace
