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

template class Fixed<Unit>;
template class Fixed<AnimancerUnit>;
template class Fixed<Valdrenn::Hero>;

Unit* FakeCasting::TargetOf(const UnitAbility& ability)
{
    const Unit* owner = ability.GetComponent<Unit>();
    const UnitBehavior* behavior = owner != nullptr ? owner->Behavior() : nullptr;
    return behavior != nullptr ? behavior->Target() : nullptr;
}

float FakeCasting::Range(UnitAbility& ability)
{
    const float range = Of(ability).range;
    const Unit* owner = ability.GetComponent<Unit>();
    return range > 0 ? range : (owner != nullptr ? owner->AttackRange() : 0.0f);
}

bool FakeCasting::CastAbility(Unit& unit, UnitAbility& ability)
{
    if (!CanCast(ability)) return false;
    Unit* target = TargetOf(ability);
    Of(ability).canCastTime = engine::Time::time() + Of(ability).cooldown;
    casts.push_back({&unit, &ability, target, engine::Time::time(),
                     target ? glm::distance(unit.LastTransformPosition, target->LastTransformPosition) : 0.0f});
    if (target != nullptr && damage > 0) {
        HitInfo hit;
        hit.AmountDamage = damage;
        hit.Attacker = engine::Ref<Unit>(&unit);
        hit.Target = engine::Ref<Unit>(target);
        target->Damage(hit);
    }
    unit.FinishCastAbilityEvent.Invoke(&ability);
    return true;
}

float FakeCasting::CanCastTime(const UnitAbility& ability) { return rules[&ability].canCastTime; }
bool FakeCasting::HasEnoughEnergy(const UnitAbility&) { return true; }
bool FakeCasting::RequireTarget(const UnitAbility& ability) { return rules[&ability].requireTarget; }

bool FakeCasting::IsAvailable(UnitAbility& ability)
{
    return Of(ability).available && engine::Time::time() >= Of(ability).canCastTime;
}

bool FakeCasting::CanCast(UnitAbility& ability)
{
    if (!IsAvailable(ability)) return false;
    if (!Of(ability).requireTarget) return true;
    const Unit* target = TargetOf(ability);
    const Unit* owner = ability.GetComponent<Unit>();
    return target != nullptr && target->IsAlive() && owner != nullptr &&
           glm::distance(owner->LastTransformPosition, target->LastTransformPosition) <= Range(ability);
}

bool FakeCasting::CanCastAuto(UnitAbility& ability) { return CanCast(ability); }

Unit* FakeCasting::GetPreferredTarget(UnitAbility& ability)
{
    const auto found = preferred.find(&ability);
    return found != preferred.end() ? found->second : TargetOf(ability);
}

void FakeCasting::SetPreferredTarget(UnitAbility& ability, Unit* target) { preferredSet[&ability] = target; }
float FakeCasting::GetAbilityCastRange(UnitAbility& ability) { return Of(ability).range; }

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
    driver.Levels().WaitForDeadUnits = true;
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
    if (rescan) astar->Scan();
    return box;
}

engine::GameObject* BehaviourTest::AgentObject(const std::string& name, glm::vec3 position)
{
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
