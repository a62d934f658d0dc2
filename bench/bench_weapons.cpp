// Weapon behaviour speed: one hero with a pistol in automatic combat against
// 100 enemies standing in rings of 3 to 20 m around it on a 64 × 64 map. Each
// frame (1/30 s) the engine runs everything; the timed part is the hero
// behaviour's own frame: its decision (target search and choice, attack or
// walk, the turn) and its frame update (the four weight lerps, the turn
// towards the target). Every second the current target dies and comes back,
// so the measured frames include target switches. Casts are the unit's own
// casts of a pistol attack that has no clip and no cast time, so each lands
// at once, without damage. Reports the behaviour's time per frame.
#include "abilities/UnitAbility.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "app/ObjectPoolManager.h"
#include "app/SubsystemSeams.h"
#include "battle/LevelManager.h"
#include "battle/Wave.h"
#include "app/GameManager.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/hero/Hero.h"
#include "combat/weapons/WeaponUnit.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "combat/weapons/WeaponVisual.h"
#include "framework/Seam.h"
#include "framework/VelkoEngine.h"
#include "items/ItemData.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/media/Feedback.h"
#include "platform/navigation/AIPath.h"
#include "platform/navigation/AstarPath.h"
#include "platform/physics/Collider.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace Valdrenn;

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

// The pistol's attack: its main step lands at once, without damage, and
// puts the attack on its 0.25 s cooldown.
class BenchPistol : public UnitAbility {
public:
    int casts = 0;

protected:
    engine::Routine CastAbility() override
    {
        ++casts;
        SetCooldown(0.25f);
        return engine::Routine();
    }
};

struct Fight {
    Fight()
    {
        templates = CreateBuiltInHolderTemplates();
        data = GameDataManager::Create(templates);
        config = std::make_shared<GameManagerData>();
        auto body = std::make_shared<WeaponBodyItemPrefabData>();
        body->Id = 901;
        body->ItemType = ItemTypes::Body;
        body->WeaponType = WeaponTypes::Pistol;
        body->Range = 12;
        config->Item->Items[ItemTypes::Body] = {body};
        config->Game->JoystickHeroRotationSpeed = 10;  // radians per second
        data->InternalUpdate(config);
        auto* managers = engine::GameObject::Create("Managers");
        managers->AddComponent<ObjectPoolManager>();
        teams = managers->AddComponent<TeamManager>();
        // The stage driver with an enemy wave running; dead units are waited for.
        auto* levels = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
        auto* wave = engine::GameObject::Create("Wave")->AddComponent<Wave>();
        wave->WaveType = WaveTypes::Enemies;
        levels->CurrentWave = engine::Ref<Wave>(wave);
        levels->WaitForDeadUnits = true;
        levels->CombatStarted = true;
        astar = engine::GameObject::Create("Pathfinding")->AddComponent<engine::AstarPath>();
        engine::GridGraph& graph = astar->data();
        graph.width = 64;
        graph.depth = 64;
        graph.nodeSize = 1.0f;
        astar->Scan();

        auto* object = engine::GameObject::Create("Hero");
        for (const char* solver : {"AimIK", "LookAtIK", "LimbIK"}) {
            engine::GameObject::Create(solver, object->transform())->AddComponent<engine::IKSolver>();
        }
        auto* gun = engine::GameObject::Create("Gun", object->transform());
        auto* visual = gun->AddComponent<WeaponVisual>();
        auto* point = engine::GameObject::Create("FirePointTransform", gun->transform());
        point->transform()->SetLocalPosition({0.3f, 1.4f, 1.0f});
        visual->FirePointTransform = engine::Ref<engine::Transform>(point->transform());
        object->AddComponent<engine::CapsuleCollider>()->SetCenter({0, 1, 0});
        object->AddComponent<engine::AIPath>();
        object->AddComponent<engine::AnimancerComponent>();
        auto* player = object->AddComponent<FixedStats<Hero>>();
        hero = player;
        hero->IdleClip = std::make_shared<const engine::AnimationClip>("idle", 1.0f, true);
        hero->AimIdle = std::make_shared<const engine::AnimationClip>("aim", 1.0f, true);
        hero->AimClips = {hero->AimIdle};
        auto item = std::make_shared<ItemData>();
        item->ItemId = body->Id;
        hero->CharacterData->OverrideEquippedItems[ItemTypes::Body] = item;
        behavior = object->AddComponent<HeroBehavior>();
        pistol = object->AddComponent<BenchPistol>();
        pistol->SetIsDefaultWeaponAbility(true);
        pistol->Init(*hero);
        hero->DefaultAbility = engine::Ref<UnitAbility>(pistol);
        hero->SetTeam(teams->PlayerTeam());
        engine::Routines::StartFree(hero->InitializeAnimancerUnit());
        engine.Step(1.0 / 30);
        hero->Respawn({0, 0, 0}, glm::quat(1, 0, 0, 0));
        // The game manager (no modules) whose player hero fights here.
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        auto* game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        GameManager::CustomModuleList = nullptr;
        game->PlayerHero = engine::Ref<Hero>(player);

        for (int i = 0; i < 100; ++i) {
            const float angle = static_cast<float>(i) * 2.3999632f;  // golden angle
            const float radius = 3.0f + static_cast<float>(i % 18);
            const glm::vec3 at(radius * std::cos(angle), 0, radius * std::sin(angle));
            auto* enemyObject = engine::GameObject::Create("Enemy");
            enemyObject->AddComponent<engine::CapsuleCollider>()->SetCenter({0, 1, 0});
            auto* enemy = enemyObject->AddComponent<FixedStats<Unit>>();
            enemy->SetTeam(teams->EnemyTeam());
            enemy->Respawn(at, glm::quat(1, 0, 0, 0));
            enemies.push_back(enemy);
        }
    }
    ~Fight() { VelkoCore::VelkoEngine::Exit(); }

    engine::ScopedEngine engine;
    std::vector<engine::Ref<GameDataHolderBase>> templates;
    GameDataManager* data = nullptr;
    std::shared_ptr<GameManagerData> config;
    TeamManager* teams = nullptr;
    engine::AstarPath* astar = nullptr;
    WeaponUnit* hero = nullptr;
    HeroBehavior* behavior = nullptr;
    BenchPistol* pistol = nullptr;
    std::vector<Unit*> enemies;
};

void BM_PistolHeroBehaviourFrameAgainstHundredEnemies(benchmark::State& state)
{
    Fight fight;
    int frame = 0;
    int switches = 0;
    Unit* lastTarget = nullptr;
    engine::Ref<Unit> fallen;
    for (auto _ : state) {
        fight.engine.Step(1.0 / 30);
        ++frame;
        if (Unit* down = fallen.get()) {
            down->Respawn(down->LastTransformPosition, glm::quat(1, 0, 0, 0));
            fallen = nullptr;
        }
        if (frame % 30 == 0) {
            if (Unit* target = fight.behavior->Target()) {
                target->Health()->SetValue(0);
                fallen = engine::Ref<Unit>(target);
            }
        }
        const auto start = std::chrono::steady_clock::now();
        fight.behavior->UpdateBehaviour();
        fight.behavior->Update();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (fight.behavior->Target() != lastTarget) {
            lastTarget = fight.behavior->Target();
            ++switches;
        }
    }
    state.counters["target_switches"] = switches;
    state.counters["casts"] = fight.pistol->casts;
}
BENCHMARK(BM_PistolHeroBehaviourFrameAgainstHundredEnemies)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
