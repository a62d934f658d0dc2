// Projectile speed: one game frame of 1/50 s (one fixed physics step with
// its trigger pairs, then every frame update) with 1,000 projectiles in
// flight over a field of 200 units with body colliders, the projectiles'
// trigger volumes passing through the units' grid cells; against the same
// frame with the 200 units alone, and the 1,000 flight updates alone.
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/projectiles/HeroProjectile.h"
#include "combat/units/Unit.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Valdrenn;

// Builds a battlefield of units and launched projectiles, then times either whole engine frames or
// the projectiles' own updates on it. Field's constructor does the setup in order of need: game
// data, teams, the shooter, the units, and last the projectiles, whose launches take the shooter.
// Launches run as routines, so the constructor also steps the engine before any timing starts. The
// benchmarks differ in the counts they pass to Field and in whether they step the engine or call
// Update themselves.
class BenchUnit : public Unit {};

struct Field {
    Field(int unitCount, int projectileCount)
    {
        // Matches the 0.02 s passed to Step, so a frame holds one fixed step. Half this value
        // would put two in each frame and change what is measured.
        engine::Time::SetFixedDeltaTime(0.02f);
        templates = CreateBuiltInHolderTemplates();
        data = GameDataManager::Create(templates);
        data->InternalUpdate(std::make_shared<GameManagerData>());
        teams = engine::GameObject::Create("Teams")->AddComponent<TeamManager>();
        shooter = engine::GameObject::Create("Shooter")->AddComponent<BenchUnit>();
        shooter->SetTeam(teams->PlayerTeam());
        for (int i = 0; i < unitCount; ++i) {
            auto* object = engine::GameObject::Create("Unit " + std::to_string(i));
            object->SetLayer(engine::LayerMask::Unit);
            // Twenty units to a row, 2 m apart, with rows 4 m apart: unit 199 is column 19, row 9,
            // at x = 38, z = 36. The projectiles start over nearly the same rectangle, number 999
            // at x = 39, z = 38.4.
            object->transform()->SetPosition(glm::vec3(static_cast<float>(i % 20) * 2.0f, 0.0f, static_cast<float>(i / 20) * 4.0f));
            auto* body = object->AddComponent<engine::CapsuleCollider>();
            body->SetRadius(0.5f);
            body->SetHeight(2.0f);
            auto* unit = object->AddComponent<BenchUnit>();
            unit->UnitStats.MaxHealth = 1e9f;
            unit->Health()->SetValue(1e9f);
            unit->SetTeam(teams->EnemyTeam());
        }
        const int mask = engine::LayerMask::GetMask({"Unit", "Walkable", "Obstacle", "Building"});
        for (int i = 0; i < projectileCount; ++i) {
            auto* object = engine::GameObject::Create("Projectile " + std::to_string(i));
            auto* volume = object->AddComponent<engine::SphereCollider>();
            volume->SetIsTrigger(true);
            volume->SetRadius(0.2f);
            auto* projectile = object->AddComponent<HeroProjectile>();
            object->SetActive(false);
            // Over the units' heads, crossing their cells: the contact test
            // runs against the bodies without hitting them.
            const glm::vec3 from(static_cast<float>(i % 40), 2.5f, static_cast<float>(i / 40) * 1.6f);
            // Captures by value because the launch routine may call this after the loop's locals
            // are gone. Each call makes a new record, so projectiles share no flight state.
            auto make = [from, mask](HeroProjectile&) {
                auto record = std::make_shared<ProjectileData>();
                record->DamageAmount = 10;
                record->ProjectileSpeed = 1;
                // Lifespan here and MaxDistance below are set far beyond what a run covers, so
                // projectiles do not expire midway and lighten the load.
                record->ProjectileLifeSpan = 1e9f;
                record->DamageMultiplier = 1;
                record->UseCollisionDetection = true;
                record->HandleDefaultProjectileHit = true;
                record->CollisionLayerMask = mask;
                record->SpawnProjectileWorldPosition = from;
                record->ProjectileMoveData.MoveType = ProjectileMoveType::MoveForward;
                record->ProjectileMoveData.Direction = glm::vec3(1.0f, 0.0f, 0.0f);
                record->ProjectileMoveData.MaxDistance = 1e6f;
                return record;
            };
            launches.push_back(engine::Routines::StartFree(projectile->Initialize(shooter, make, nullptr, nullptr)));
            projectiles.push_back(projectile);
        }
        // Two untimed frames give the launch routines time to run. The flying_at_start counter
        // shows how many projectiles were updating afterwards.
        engine.Step(0.02);
        engine.Step(0.02);
    }
    // Declared first, so the engine exists before the constructor body creates objects and is
    // destroyed after the templates and launch handles below.
    engine::ScopedEngine engine;
    std::vector<engine::Ref<GameDataHolderBase>> templates;
    GameDataManager* data = nullptr;
    TeamManager* teams = nullptr;
    BenchUnit* shooter = nullptr;
    std::vector<HeroProjectile*> projectiles;
    std::vector<engine::Coroutine> launches;
};

void BM_FrameWith1000ProjectilesAnd200Units(benchmark::State& state)
{
    Field field(200, 1000);
    int flying = 0;
    // Counted outside the timed loop, here and again after it. Equal counters mean the load held;
    // a lower end count means the mean time covers frames with fewer projectiles.
    for (HeroProjectile* p : field.projectiles) flying += p->CanUpdate ? 1 : 0;
    for (auto _ : state) {
        field.engine.Step(0.02);
    }
    int still = 0;
    for (HeroProjectile* p : field.projectiles) still += p->CanUpdate ? 1 : 0;
    state.counters["flying_at_start"] = flying;
    state.counters["flying_at_end"] = still;
}
BENCHMARK(BM_FrameWith1000ProjectilesAnd200Units)->Unit(benchmark::kMicrosecond);

// The baseline keeps the same managers and shooter, so subtracting its time from the full frame
// leaves roughly the projectiles' share.
void BM_FrameWith200UnitsOnly(benchmark::State& state)
{
    Field field(200, 0);
    for (auto _ : state) {
        field.engine.Step(0.02);
    }
}
BENCHMARK(BM_FrameWith200UnitsOnly)->Unit(benchmark::kMicrosecond);

void BM_FlightUpdatesOf1000Projectiles(benchmark::State& state)
{
    Field field(200, 1000);
    for (auto _ : state) {
        // Calls Update directly without stepping the engine, so no physics step or unit update is
        // counted. One iteration covers 1,000 calls: a reported 500 us would mean 0.5 us per
        // projectile.
        for (HeroProjectile* p : field.projectiles) p->Update();
    }
}
BENCHMARK(BM_FlightUpdatesOf1000Projectiles)->Unit(benchmark::kMicrosecond);

}  // namespace
