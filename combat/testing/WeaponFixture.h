// The weapon tests' battle: the behaviour fixture's map, with weapon units
// built in code (solvers on named children, a right-hand gun model with a
// fire point, clips made in code) and a body weapon template in the Item
// group. Bodies in WeaponFixture.cpp.
#pragma once

#include "combat/testing/BehaviourFixture.h"
#include "combat/weapons/UnitWeapon.h"
#include "combat/weapons/WeaponUnit.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "items/records/ItemEnums.h"
#include "platform/animation/AnimationClip.h"

#include <memory>
#include <string>

namespace Valdrenn {
class WeaponBodyItemPrefabData;
class WeaponVisual;
}  // namespace Valdrenn

namespace Valdrenn::testing {

// Instantiated once, in WeaponFixture.cpp.
extern template class Fixed<WeaponUnit>;

using FixedWeaponUnit = Fixed<WeaponUnit>;

engine::AnimationClipPtr MadeClip(const std::string& name, float length, bool loop = true);

class WeaponTest : public BehaviourTest {
protected:
    // A weapon unit of `team` at `position` with behaviour B, the aim, look-at
    // and limb solvers, a right-hand gun (left too with `leftGun`) and the
    // aiming clips; the aim mixer is built at once.
    template <class B = WeaponUnitBehavior>
    FixedWeaponUnit* Gunner(const std::shared_ptr<Team>& team, glm::vec3 position, bool leftGun = false,
                            const std::string& name = "Gunner")
    {
        FixedWeaponUnit* unit = GunnerUnit(position, leftGun, name);
        unit->gameObject()->template AddComponent<B>();
        FinishGunner(*unit, team);
        return unit;
    }

    // A gun model with a fire point one unit ahead of the hand.
    static WeaponVisual* Gun(engine::GameObject& owner, bool left);

    // A body weapon template in the Item group and an item of it in the unit's Body slot.
    std::shared_ptr<WeaponBodyItemPrefabData> EquipBody(Unit& unit, WeaponTypes type, bool dualWield = false);

    // An enemy that stands still (plain unit, no behaviour) on the enemy team.
    PlainUnit* Dummy(glm::vec3 position, const std::string& name = "Dummy");

    static void Kill(Unit* unit) { unit->Health()->SetValue(0); }

private:
    // Gunner before its behaviour: the object, solvers, guns, capsule, path
    // agent, animation player and the unit with its clips.
    static FixedWeaponUnit* GunnerUnit(glm::vec3 position, bool leftGun, const std::string& name);
    // Gunner after its behaviour: the team, and the animation set-up run now
    // (the mixer transition is not needed).
    void FinishGunner(FixedWeaponUnit& unit, const std::shared_ptr<Team>& team);
};

}  // namespace Valdrenn::testing
