// The type tables and registrations of the weapon-attack talents.
#include "abilities/weapons/WeaponAttackTalents.h"

// The same eleven classes appear in three places: here, in the header's VALDRENN_EXTERN_RECORDS
// list and in the registrations below. Keep the three in step when a talent is added or removed.
VALDRENN_RECORD_TABLES(Valdrenn::DefaultAttackPistolTalentAction, Valdrenn::DefaultAttackSniperTalentAction,
                       Valdrenn::DefaultAttackUmbTalentAction, Valdrenn::DefaultAttackColtPeacemakerTalentAction,
                       Valdrenn::DefaultAttackBigBoyTalentAction, Valdrenn::DefaultAttackDualBarettasTalentAction,
                       Valdrenn::DefaultAttackShotgunTalentAction,
                       Valdrenn::DefaultAreaEffectProjectileAttackTalentAction,
                       Valdrenn::DefaultZombieMeleeAttackTalentAction, Valdrenn::DefaultZombieRangedAttackTalentAction,
                       Valdrenn::DefaultBlobberMinionAttackTalentAction)

namespace Valdrenn {

// Gives the attack through the base class first, then copies the fan width onto the unit's shotgun
// ability, whose own AngleSpread starts at 0.
void DefaultAttackShotgunTalentAction::GiveAbility(Unit& unit, std::int32_t talentSpent)
{
    WeaponAbilityTalentActionT<DefaultAttackShotgunAbility>::GiveAbility(unit, talentSpent);
    // Looked up only after the base call, which is what gives the ability; when the unit has none,
    // nothing is copied.
    if (auto* shotgun = GetAbility(unit)) {
        // Degrees of the whole fan. With r1 = 20, r2 = 10 and 5 pellets, pellet 2 turns by -20 / 2
        // + 10 / 5 x 2 = -6 degrees.
        shotgun->AngleSpread = AngleSpread.GetValueInt(TalentIndex());
    }
}

// Registrations of the types declared in the header, made once at start-up.
#define VALDRENN_REGISTER_WEAPON_TALENT(Class)                 \
    VALDRENN_REGISTER_TYPE(Class, TalentAction);               \
    VALDRENN_REGISTER_TYPE(Class, BaseAbilityTalentAction);    \
    VALDRENN_REGISTER_TYPE(Class, WeaponAbilityTalentAction);
// Each class is registered under all three of its bases, not only the nearest one.
VALDRENN_REGISTER_WEAPON_TALENT(DefaultAttackPistolTalentAction)
VALDRENN_REGISTER_WEAPON_TALENT(DefaultAttackSniperTalentAction)
VALDRENN_REGISTER_WEAPON_TALENT(DefaultAttackUmbTalentAction)
VALDRENN_REGISTER_WEAPON_TALENT(DefaultAttackColtPeacemakerTalentAction)
VALDRENN_REGISTER_WEAPON_TALENT(DefaultAttackBigBoyTalentAction)
VALDRENN_REGISTER_WEAPON_TALENT(DefaultAttackDualBarettasTalentAction)
VALDRENN_REGISTER_WEAPON_TALENT(DefaultAttackShotgunTalentAction)
VALDRENN_REGISTER_WEAPON_TALENT(DefaultAreaEffectProjectileAttackTalentAction)
VALDRENN_REGISTER_WEAPON_TALENT(DefaultZombieMeleeAttackTalentAction)
VALDRENN_REGISTER_WEAPON_TALENT(DefaultZombieRangedAttackTalentAction)
VALDRENN_REGISTER_WEAPON_TALENT(DefaultBlobberMinionAttackTalentAction)
#undef VALDRENN_REGISTER_WEAPON_TALENT

}  // namespace Valdrenn
