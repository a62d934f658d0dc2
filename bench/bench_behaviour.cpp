// Unit behaviour speed: a wave of 100 melee zombies chasing one hero across
// a 64 × 64 grid with obstacles, 60 simulated seconds at 30 frames per
// second. Each zombie runs its design-data script (walk into range, attack),
// its path agent re-plans on its repath schedule while the hero walks a
// circle, and every cast is the zombie's own cast of a bite that has no clip
// and no cast time, so it lands at once, without damage (so the chase lasts
// the whole minute). Reports the CPU time of the minute and the cost per frame.
#include "abilities/UnitAbility.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "app/ObjectPoolManager.h"
#include "app/SubsystemSeams.h"
#include "app/GameManager.h"
#include "battle/LevelManager.h"
#include "combat/behaviour/BehaviorState.h"
#include "combat/behaviour/EnemyBehaviors.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/hero/Hero.h"
#include "combat/units/AnimancerUnit.h"
#include "framework/Seam.h"
#include "framework/VelkoEngine.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/navigation/AIPath.h"
#include "platform/navigation/AstarPath.h"
#include "platform/physics/Collider.h"

#include <benchmark/benchmark.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace Valdrenn;

constexpr const char* kZombieGuid = "guid-bench-chaser";
constexpr int kFramesPerSecond = 30;
constexpr int kSeconds = 60;

template <class Base>
class FixedStats : public Base {
public:
    void UpdateUnitStats(bool updateCurrentValues) override
    {
        this->UnitStats.MaxHealth = 1000;
        this->UnitStats.MovementSpeed = 3.5f;
        if (updateCurrentValues) this->Health()->SetValue(1000);
    }
};

// The zombies' bite: its main step lands at once, without damage, counts
// the cast and puts the bite on its 1 s cooldown.
class Bite : public UnitAbility {
public:
    int* casts = nullptr;

protected:
    engine::Routine CastAbility() override
    {
        if (casts != nullptr) ++*casts;
        SetCooldown(1.0f);
        return engine::Routine();
    }
};

struct Chase {
    Chase()
    {
        templates = CreateBuiltInHolderTemplates();
        data = GameDataManager::Create(templates);
        config = std::make_shared<GameManagerData>();
        UnitData zombie;
        zombie.FriendlyName = "Chaser";
        zombie.AttackDistance = 2;
        zombie.AggroDistance = 200;
        auto cast = std::make_shared<CastBehaviorCondition>();
        cast->DefaultAbility = true;
        cast->MoveInRange = true;
        auto state = std::make_shared<BehaviorState>();
        state->Condition = cast;
        zombie.BehaviorStates = std::vector<std::shared_ptr<BehaviorState>>{state};
        config->Unit->UnitDataList.push_back({kZombieGuid, VelkoCore::VelkoMTVariableWrapperT<UnitData>(zombie)});
        data->InternalUpdate(config);
        auto* managers = engine::GameObject::Create("Managers");
        managers->AddComponent<ObjectPoolManager>();
        teams = managers->AddComponent<TeamManager>();
        // The stage driver with the battle's combat started: abilities are castable.
        engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>()->CombatStarted = true;

        // A 64 × 64 grid of 1 m nodes with 24 pillars and 4 walls.
        for (int i = 0; i < 24; ++i) {
            const float x = -24.0f + static_cast<float>(i % 6) * 9.6f;
            const float z = -20.0f + static_cast<float>(i / 6) * 13.0f;
            Box({x, 1, z}, {1.5f, 2, 1.5f});
        }
        Box({-12, 1, 0}, {10, 2, 0.5f});
        Box({12, 1, 0}, {10, 2, 0.5f});
        Box({0, 1, -14}, {0.5f, 2, 8});
        Box({0, 1, 14}, {0.5f, 2, 8});
        astar = engine::GameObject::Create("Pathfinding")->AddComponent<engine::AstarPath>();
        engine::GridGraph& graph = astar->data();
        graph.width = 64;
        graph.depth = 64;
        graph.nodeSize = 1.0f;
        graph.collisionDiameter = 0.6f;
        astar->Scan();

        // The game manager (no modules) whose player hero the zombies chase.
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        auto* game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        GameManager::CustomModuleList = nullptr;
        auto* heroObject = engine::GameObject::Create("Hero");
        auto* player = heroObject->AddComponent<FixedStats<Hero>>();
        hero = player;
        hero->SetTeam(teams->PlayerTeam());
        hero->Respawn(HeroAt(0), glm::quat(1, 0, 0, 0));
        game->PlayerHero = engine::Ref<Hero>(player);

        for (int i = 0; i < 100; ++i) {
            // Along the edges of the map.
            const float t = static_cast<float>(i) / 100.0f * 4.0f;
            const int side = static_cast<int>(t);
            const float along = -30.0f + (t - static_cast<float>(side)) * 60.0f;
            const glm::vec3 at = side == 0   ? glm::vec3(along, 0, -30)
                                 : side == 1 ? glm::vec3(30, 0, along)
                                 : side == 2 ? glm::vec3(-along, 0, 30)
                                             : glm::vec3(-30, 0, -along);
            auto* object = engine::GameObject::Create("Zombie");
            object->transform()->SetPosition(at);
            object->AddComponent<engine::CapsuleCollider>()->SetCenter({0, 1, 0});
            object->AddComponent<engine::AIPath>();
            object->AddComponent<engine::AnimancerComponent>();
            auto* unit = object->AddComponent<FixedStats<AnimancerUnit>>();
            object->AddComponent<MeleeEnemyBehavior>();
            unit->SetAssetReferenceGameObject(std::make_shared<engine::AssetReferenceGameObject>(kZombieGuid));
            unit->SetTeam(teams->EnemyTeam());
            auto* bite = object->AddComponent<Bite>();
            bite->SetIsDefaultWeaponAbility(true);
            bite->casts = &casts;
            bite->Init(*unit);
            unit->DefaultAbility = engine::Ref<UnitAbility>(bite);
            unit->LateInit();
            unit->Respawn(at, glm::quat(1, 0, 0, 0));
            zombies.push_back(unit);
        }
    }
    ~Chase() { VelkoCore::VelkoEngine::Exit(); }

    static void Box(glm::vec3 center, glm::vec3 size)
    {
        auto* object = engine::GameObject::Create("Obstacle");
        object->SetLayer(engine::LayerMask::Obstacle);
        object->transform()->SetPosition(center);
        object->AddComponent<engine::BoxCollider>()->SetSize(size);
    }

    // The hero walks a circle of 18 m around the centre, once a minute.
    static glm::vec3 HeroAt(int frame)
    {
        const float angle = static_cast<float>(frame) / (kFramesPerSecond * kSeconds) * 6.2831853f;
        return {18.0f * std::cos(angle), 0, 18.0f * std::sin(angle)};
    }

    void RunMinute()
    {
        for (int frame = 0; frame < kFramesPerSecond * kSeconds; ++frame) {
            hero->transform()->SetPosition(HeroAt(frame));
            engine.Step(1.0 / kFramesPerSecond);
        }
    }

    engine::ScopedEngine engine;
    int casts = 0;
    std::vector<engine::Ref<GameDataHolderBase>> templates;
    GameDataManager* data = nullptr;
    std::shared_ptr<GameManagerData> config;
    TeamManager* teams = nullptr;
    engine::AstarPath* astar = nullptr;
    Unit* hero = nullptr;
    std::vector<Unit*> zombies;
};

void BM_HundredZombiesChaseOneHeroForAMinute(benchmark::State& state)
{
    int casts = 0;
    int searches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto chase = std::make_unique<Chase>();
        state.ResumeTiming();
        chase->RunMinute();
        state.PauseTiming();
        casts = chase->casts;
        searches = 0;
        for (Unit* zombie : chase->zombies) searches += zombie->GetComponent<engine::AIPath>()->searchCount();
        chase.reset();
        state.ResumeTiming();
    }
    const double frames = kFramesPerSecond * kSeconds;
    state.counters["frames"] = frames;
    state.counters["per_frame"] =
        benchmark::Counter(frames * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate |
                                                                                  benchmark::Counter::kInvert);
    state.counters["attacks"] = casts;
    state.counters["path_searches"] = searches;
}
BENCHMARK(BM_HundredZombiesChaseOneHeroForAMinute)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
