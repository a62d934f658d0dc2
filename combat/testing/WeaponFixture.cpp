/*
 * Builds armed units for the weapon tests in code, with no assets. Gunner has GunnerUnit assemble
 * the object, adds the behaviour and then calls FinishGunner, so the behaviour is in place before
 * the animation set-up runs. EquipBody puts a weapon in a unit's Body slot, and Dummy supplies a
 * target on the enemy team.
 */
#include "combat/testing/WeaponFixture.h"

#include "app/gamedata/GameManagerData.h"
#include "combat/weapons/WeaponVisual.h"
#include "items/ItemData.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/Transform.h"
#include "platform/media/Feedback.h"
#include "platform/navigation/AIPath.h"
#include "platform/physics/Collider.h"

namespace Valdrenn::testing {

// The header declares this instantiation extern, so files that include it rely on the code
// generated here; without this line they would fail to link.
template class Fixed<WeaponUnit>;

engine::AnimationClipPtr MadeClip(const std::string& name, float length, bool loop)
{
    return std::make_shared<const engine::AnimationClip>(name, length, loop);
}

FixedWeaponUnit* WeaponTest::GunnerUnit(glm::vec3 position, bool leftGun, const std::string& name)
{
    auto* object = engine::GameObject::Create(name);
    object->transform()->SetPosition(position);
    for (const char* solver : {"AimIK", "LookAtIK", "LimbIK", "FullBodyBipedIK", "SecondHandOnGun"}) {
        auto* child = engine::GameObject::Create(solver, object->transform());
        child->AddComponent<engine::IKSolver>();
    }
    // The right-hand gun is always made, the left one on request. Both hang under the object
    // before the unit component is added.
    Gun(*object, false);
    if (leftGun) Gun(*object, true);
    auto* capsule = object->AddComponent<engine::CapsuleCollider>();
    capsule->SetCenter(glm::vec3(0, 1, 0));
    object->AddComponent<engine::AIPath>();
    object->AddComponent<engine::AnimancerComponent>();
    auto* unit = object->AddComponent<FixedWeaponUnit>();
    unit->IdleClip = MadeClip("idle", 1);
    unit->MoveClip = MadeClip("move", 1);
    unit->AimIdle = MadeClip("aim-idle", 1);
    unit->AimClips = {MadeClip("aim-low", 1), MadeClip("aim-high", 1)};
    // The list keeps this order, from stand at index 0 to forward at index 4.
    for (const char* clip : {"strafe-stand", "strafe-back", "strafe-left", "strafe-right", "strafe-forward"}) {
        unit->AimMoveClips.push_back(MadeClip(clip, 1));
    }
    return unit;
}

// The step comes after the start so that the set-up routine gets a frame to run in before Gunner
// returns the unit.
void WeaponTest::FinishGunner(FixedWeaponUnit& unit, const std::shared_ptr<Team>& team)
{
    if (team) unit.SetTeam(team);
    engine::Routines::StartFree(unit.InitializeAnimancerUnit());
    engine.Step();
}

WeaponVisual* WeaponTest::Gun(engine::GameObject& owner, bool left)
{
    auto* model = engine::GameObject::Create(left ? "GunLeft" : "GunRight", owner.transform());
    auto* visual = model->AddComponent<WeaponVisual>();
    visual->LeftHand = left;
    auto* point = engine::GameObject::Create("FirePointTransform", model->transform());
    // The hands mirror each other in x: with the owner unrotated at the origin, the left gun fires
    // from (-0.3, 1.4, 1) and the right from (0.3, 1.4, 1).
    point->transform()->SetLocalPosition(glm::vec3(left ? -0.3f : 0.3f, 1.4f, 1.0f));
    visual->FirePointTransform = engine::Ref<engine::Transform>(point->transform());
    return visual;
}

std::shared_ptr<WeaponBodyItemPrefabData> WeaponTest::EquipBody(Unit& unit, WeaponTypes type, bool dualWield)
{
    auto body = std::make_shared<WeaponBodyItemPrefabData>();
    // The id is the same for each weapon type, so tell templates apart by the returned pointer,
    // not by id.
    body->Id = 601;
    body->ItemType = ItemTypes::Body;
    body->WeaponType = type;
    body->DualWield = dualWield;
    body->Range = 8;
    body->AttackSafeDistance = 0;
    return EquipBodyItem(unit, std::move(body));
}

PlainUnit* WeaponTest::Dummy(glm::vec3 position, const std::string& name)
{
    auto* object = engine::GameObject::Create(name);
    auto* capsule = object->AddComponent<engine::CapsuleCollider>();
    capsule->SetCenter(glm::vec3(0, 1, 0));
    auto* unit = object->AddComponent<PlainUnit>();
    // The team is set before the unit is placed, so it stands on the map as an enemy from the
    // start.
    unit->SetTeam(teams->EnemyTeam());
    Place(unit, position);
    return unit;
}

}  // namespace Valdrenn::testing
