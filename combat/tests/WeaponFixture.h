// The weapon tests' battle: the behaviour fixture's map, with weapon units
// built in code (solvers on named children, a right-hand gun model with a
// fire point, clips made in code) and a body weapon template in the Item
// group.
#pragma once

#include "combat/tests/BehaviourFixture.h"
#include "combat/weapons/UnitWeapon.h"
#include "combat/weapons/WeaponUnit.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "combat/weapons/WeaponVisual.h"
#include "items/ItemData.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "platform/media/Feedback.h"

#include <memory>
#include <string>

namespace Valdrenn::testing {

using FixedWeaponUnit = Fixed<WeaponUnit>;

inline engine::AnimationClipPtr MadeClip(const std::string& name, float length, bool loop = true)
{
    return std::make_shared<const engine::AnimationClip>(name, length, loop);
}

class WeaponTest : public BehaviourTest {
protected:
    // A weapon unit of `team` at `position` with behaviour B, the aim, look-at
    // and limb solvers, a right-hand gun (left too with `leftGun`) and the
    // aiming clips; the aim mixer is built at once.
    template <class B = WeaponUnitBehavior>
    FixedWeaponUnit* Gunner(const std::shared_ptr<Team>& team, glm::vec3 position, bool leftGun = false,
                            const std::string& name = "Gunner")
    {
        auto* object = engine::GameObject::Create(name);
        object->transform()->SetPosition(position);
        for (const char* solver : {"AimIK", "LookAtIK", "LimbIK", "FullBodyBipedIK", "SecondHandOnGun"}) {
            auto* child = engine::GameObject::Create(solver, object->transform());
            child->AddComponent<engine::IKSolver>();
        }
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
        for (const char* clip : {"strafe-stand", "strafe-back", "strafe-left", "strafe-right", "strafe-forward"}) {
            unit->AimMoveClips.push_back(MadeClip(clip, 1));
        }
        object->AddComponent<B>();
        if (team) unit->SetTeam(team);
        // The mixer transition is not needed: the animation set-up runs now.
        engine::Routines::StartFree(unit->InitializeAnimancerUnit());
        engine.Step();
        return unit;
    }

    // A gun model with a fire point one unit ahead of the hand.
    static WeaponVisual* Gun(engine::GameObject& owner, bool left)
    {
        auto* model = engine::GameObject::Create(left ? "GunLeft" : "GunRight", owner.transform());
        auto* visual = model->AddComponent<WeaponVisual>();
        visual->LeftHand = left;
        auto* point = engine::GameObject::Create("FirePointTransform", model->transform());
        point->transform()->SetLocalPosition(glm::vec3(left ? -0.3f : 0.3f, 1.4f, 1.0f));
        visual->FirePointTransform = engine::Ref<engine::Transform>(point->transform());
        return visual;
    }

    // A body weapon template in the Item group and an item of it in the unit's Body slot.
    std::shared_ptr<WeaponBodyItemPrefabData> EquipBody(Unit& unit, WeaponTypes type, bool dualWield = false)
    {
        auto body = std::make_shared<WeaponBodyItemPrefabData>();
        body->Id = 601;
        body->ItemType = ItemTypes::Body;
        body->WeaponType = type;
        body->DualWield = dualWield;
        body->Range = 8;
        body->AttackSafeDistance = 0;
        configuration->Item->Items[ItemTypes::Body] = {body};
        configuration->Item->CachedItemDict.clear();
        auto item = std::make_shared<ItemData>();
        item->ItemId = body->Id;
        unit.CharacterData->OverrideEquippedItems[ItemTypes::Body] = item;
        unit.GetBodyItem(false);
        return body;
    }

    // An enemy that stands still (plain unit, no behaviour) on the enemy team.
    PlainUnit* Dummy(glm::vec3 position, const std::string& name = "Dummy")
    {
        auto* object = engine::GameObject::Create(name);
        auto* capsule = object->AddComponent<engine::CapsuleCollider>();
        capsule->SetCenter(glm::vec3(0, 1, 0));
        auto* unit = object->AddComponent<PlainUnit>();
        unit->SetTeam(teams->EnemyTeam());
        Place(unit, position);
        return unit;
    }

    static void Kill(Unit* unit) { unit->Health()->SetValue(0); }
};

}  // namespace Valdrenn::testing
