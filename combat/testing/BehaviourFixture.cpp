/*
 * Builds the battle that the behaviour tests run in, with abilities, dialogue and HUD that record
 * what happens. The fixture's constructor points the static cast log at its own member, marks
 * combat as started and scans an empty grid; a test then adds kinds, walls and units. When a unit
 * casts, the ability writes to that log and damages the target, so the test reads the outcome from
 * the fixture's members.
 */
#include "combat/testing/BehaviourFixture.h"

#include "app/gamedata/GameManagerData.h"
#include "battle/LevelManager.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/units/HitInfo.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/navigation/AIPath.h"
#include "platform/navigation/AstarPath.h"
#include "platform/physics/Collider.h"

#include <glm/geometric.hpp>

namespace Valdrenn::testing {

// The header's extern declarations suppress implicit instantiation, so tests that use these kinds
// link against the code emitted here.
template class Fixed<Unit>;
template class Fixed<AnimancerUnit>;
template class Fixed<Valdrenn::Hero>;

CastLog* InstantAbility::Log = nullptr;

InstantAbility::InstantAbility()
{
    RequireTarget = true;
    SpellInfo.Cooldown = 1;
}

void InstantAbility::Awake()
{
    // Binds only if the object already has a Unit, so the unit must be added before the ability,
    // as GiveAttack does.
    if (Unit* owner = GetComponent<Unit>()) Init(*owner);
}

// An ordinary function, not a coroutine: the hit lands during the call itself, and the empty
// routine returned leaves nothing to wait for.
engine::Routine InstantAbility::CastAbility()
{
    Unit* owner = Owner();
    Unit* target = Target();
    // A skill's cost and cooldown are taken at the cast's start; the
    // default attack's here.
    if (!IsOnCooldown()) SetCooldown(SpellInfo.Cooldown);
    if (Log != nullptr && owner != nullptr) {
        // Recorded before the damage, so the distance is the one at the moment of the hit; without
        // a target it is 0.
        Log->casts.push_back({owner, this, target, engine::Time::time(),
                              target ? glm::distance(owner->LastTransformPosition, target->LastTransformPosition) : 0.0f});
        // With the log's damage at 0, casts are still recorded but hurt nobody.
        if (target != nullptr && Log->damage > 0) {
            HitInfo hit;
            hit.AmountDamage = Log->damage;
            hit.Attacker = engine::Ref<Unit>(owner);
            hit.Target = engine::Ref<Unit>(target);
            target->Damage(hit);
        }
    }
    return engine::Routine();
}

// If dialogDone is already true the routine ends without waiting a frame.
engine::Routine FakeDialog::StartDialog(std::string conversation)
{
    dialogs.push_back(conversation);
    while (!dialogDone) co_yield engine::WaitForNextFrame{};
}

engine::EventSubscription FakeDialog::OnDialogStop(std::function<void(bool)> listener)
{
    return dialogStop.Subscribe(std::move(listener));
}

engine::Routine BehaviourBattle::AnimateBattleScreen()
{
    ++animations;
    co_return;
}

void BehaviourBattle::SetUpAttributeBar(Unit&) { ++barSetUps; }

BehaviourTest::BehaviourTest()
{
    InstantAbility::Log = &casting;
    driver.Levels().WaitForDeadUnits = true;
    driver.Levels().CombatStarted = true;
    auto* map = engine::GameObject::Create("Pathfinding");
    astar = map->AddComponent<engine::AstarPath>();
    engine::GridGraph& graph = astar->data();
    graph.width = 64;
    graph.depth = 64;
    graph.nodeSize = 1.0f;
    graph.collisionDiameter = 0.5f;
    astar->Scan();
    engine.StepFrames(3);  // the local catalog gets ready
}

// The pointer is static and outlives the fixture, while the log it points to does not.
BehaviourTest::~BehaviourTest() { InstantAbility::Log = nullptr; }

void BehaviourTest::AddKind(const std::string& guid, UnitData data)
{
    configuration->Unit->UnitDataList.emplace_back(guid, VelkoCore::VelkoMTVariableWrapperT<UnitData>(data));
}

engine::BoxCollider* BehaviourTest::Wall(glm::vec3 center, glm::vec3 size, bool rescan)
{
    auto* object = engine::GameObject::Create("Wall");
    object->SetLayer(engine::LayerMask::Obstacle);
    object->transform()->SetPosition(center);
    auto* box = object->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    // Paths take account of the wall only after a scan; when adding several, pass false for all
    // but the last.
    if (rescan) astar->Scan();
    return box;
}

engine::GameObject* BehaviourTest::AgentObject(const std::string& name, glm::vec3 position)
{
    // These components go on before the unit, so that it finds them on its object.
    auto* object = engine::GameObject::Create(name);
    object->transform()->SetPosition(position);
    auto* capsule = object->AddComponent<engine::CapsuleCollider>();
    capsule->SetCenter(glm::vec3(0, 1, 0));
    object->AddComponent<engine::AIPath>();
    object->AddComponent<engine::AnimancerComponent>();
    return object;
}

void BehaviourTest::SetUpMade(Unit& unit, const std::string& guid, const std::shared_ptr<Team>& team)
{
    // An empty guid or a null team leaves the unit's own value untouched.
    if (!guid.empty()) unit.SetAssetReferenceGameObject(std::make_shared<engine::AssetReferenceGameObject>(guid));
    if (team) unit.SetTeam(team);
}

FixedHero* BehaviourTest::Hero(glm::vec3 position)
{
    auto* object = engine::GameObject::Create("Hero");
    auto* hero = object->AddComponent<FixedHero>();
    hero->SetTeam(teams->PlayerTeam());
    Place(hero, position);
    driver.SetPlayerHero(hero);
    return hero;
}

}  // namespace Valdrenn::testing
