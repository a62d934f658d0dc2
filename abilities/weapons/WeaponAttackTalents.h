// The weapon-attack talents: each gives its unit one default attack kind
// (WeaponAbilityTalentActionT<T>) and holds the numbers that attack reads.
// Design data; main thread only.
#pragma once

#include "abilities/talents/AbilityTalentAction.h"
#include "abilities/records/TalentValueData.h"
#include "abilities/weapons/DefaultWeaponAbility.h"
#include "platform/serializer/Describe.h"

namespace Valdrenn {

// Declares a talent with no numbers of its own. The description names WeaponAbilityTalentAction as
// the base and passes over the WeaponAbilityTalentActionT template between them, so the described
// bases stay free of template types.
#define VALDRENN_PLAIN_WEAPON_TALENT(Class, Attack)                        \
    class Class : public WeaponAbilityTalentActionT<Attack> {};            \
    BOOST_DESCRIBE_STRUCT(Class, (WeaponAbilityTalentAction), ())

// These attacks take no extra values from their talent. That holds for the dual pistols too: their
// charge values come from an item effect, through IWeaponItemRules::DualBarettasCharge.
VALDRENN_PLAIN_WEAPON_TALENT(DefaultAttackPistolTalentAction, DefaultAttackPistolAbility)
VALDRENN_PLAIN_WEAPON_TALENT(DefaultAttackSniperTalentAction, DefaultAttackSniperAbility)
VALDRENN_PLAIN_WEAPON_TALENT(DefaultAttackUmbTalentAction, DefaultAttackUmbAbility)
VALDRENN_PLAIN_WEAPON_TALENT(DefaultAttackColtPeacemakerTalentAction, DefaultAttackColtPeacemakerAbility)
VALDRENN_PLAIN_WEAPON_TALENT(DefaultAttackBigBoyTalentAction, DefaultAttackBigBoyAbility)
VALDRENN_PLAIN_WEAPON_TALENT(DefaultAttackDualBarettasTalentAction, DefaultAttackDualBarettasAbility)
#undef VALDRENN_PLAIN_WEAPON_TALENT

class DefaultAttackShotgunTalentAction : public WeaponAbilityTalentActionT<DefaultAttackShotgunAbility> {
public:
    // Degrees of the pellet fan, read as a whole number at the talent index.
    TalentValueData AngleSpread;
    // Overridden because the spread has to be copied onto the ability once the base has given it.
    void GiveAbility(Unit& unit, std::int32_t talentSpent) override;
};
// Boost.Describe sees only the members named in such a list, so a new field has to be added here
// as well as to the class.
BOOST_DESCRIBE_STRUCT(DefaultAttackShotgunTalentAction, (WeaponAbilityTalentAction), (AngleSpread))

class DefaultAreaEffectProjectileAttackTalentAction
    : public WeaponAbilityTalentActionT<DefaultAreaEffectProjectileAttackAbility> {
public:
    // Same name and default as the field on the ability. BonePosition tells only the head and the
    // chest apart; another bone gives the owner's position.
    HumanBodyBones SpawnProjectileAtBone = HumanBodyBones::Head;
    bool UniqueFireIdPerProjectile = false;
    // The records from here to TrajectoryDistanceMultiplier hold values by talent index. The
    // ability has a pointer to this talent and a TalentValue helper that turns one record into a
    // number.
    TalentValueData ThrowRange;
    TalentValueData AreaDamage;
    TalentValueData AreaRadius;
    TalentValueData AreaDuration;
    TalentValueData AreaTicks;
    TalentValueData GravityMultiplier;
    TalentValueData TrajectoryDistanceMultiplier;
    // The type is written with its namespace because the member has the same name; inside the
    // class the plain name means the member.
    Valdrenn::DamageType DamageType = Valdrenn::DamageType::Physical;
    // Seconds of each status effect the area gives; 0 or less: none.
    float BurnEffectDuration = 0;
    // The three durations are plain floats, unlike the records above, so they are the same at
    // every talent index.
    float PoisonEffectDuration = 0;
    float BleedEffectDuration = 0;
};
BOOST_DESCRIBE_STRUCT(DefaultAreaEffectProjectileAttackTalentAction, (WeaponAbilityTalentAction),
                      (SpawnProjectileAtBone, UniqueFireIdPerProjectile, ThrowRange, AreaDamage, AreaRadius,
                       AreaDuration, AreaTicks, GravityMultiplier, TrajectoryDistanceMultiplier, DamageType,
                       BurnEffectDuration, PoisonEffectDuration, BleedEffectDuration))

class DefaultZombieMeleeAttackTalentAction : public WeaponAbilityTalentActionT<DefaultZombieMeleeAttackAbility> {
public:
    // These three fields match those of DefaultZombieMeleeAttackAbility in name, type and default.
    // No GiveAbility override copies them here, as the shotgun talent does with its spread.
    bool DirectHitCollisionTest = false;
    float DirectHitDistanceCheckRange = 0;
    float DirectHitFacingTargetDotAmount = 0;
};
BOOST_DESCRIBE_STRUCT(DefaultZombieMeleeAttackTalentAction, (WeaponAbilityTalentAction),
                      (DirectHitCollisionTest, DirectHitDistanceCheckRange, DirectHitFacingTargetDotAmount))

class DefaultZombieRangedAttackTalentAction : public WeaponAbilityTalentActionT<DefaultZombieRangedAttackAbility> {
public:
    // Both fields repeat those of DefaultZombieRangedAttackAbility with the same defaults, so a
    // change to a default concerns both classes.
    HumanBodyBones SpawnProjectileAtBone = HumanBodyBones::Head;
    bool UniqueFireIdPerProjectile = false;
};
BOOST_DESCRIBE_STRUCT(DefaultZombieRangedAttackTalentAction, (WeaponAbilityTalentAction),
                      (SpawnProjectileAtBone, UniqueFireIdPerProjectile))

class DefaultBlobberMinionAttackTalentAction : public WeaponAbilityTalentActionT<DefaultBlobberMinionAttackAbility> {};
// The empty member list still matters: it gives the class a description, which the type tables are
// built from.
BOOST_DESCRIBE_STRUCT(DefaultBlobberMinionAttackTalentAction, (WeaponAbilityTalentAction), ())

}  // namespace Valdrenn

// Type tables built once, in WeaponAttackTalents.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::DefaultAttackPistolTalentAction, Valdrenn::DefaultAttackSniperTalentAction,
                        Valdrenn::DefaultAttackUmbTalentAction, Valdrenn::DefaultAttackColtPeacemakerTalentAction,
                        Valdrenn::DefaultAttackBigBoyTalentAction, Valdrenn::DefaultAttackDualBarettasTalentAction,
                        Valdrenn::DefaultAttackShotgunTalentAction,
                        Valdrenn::DefaultAreaEffectProjectileAttackTalentAction,
                        Valdrenn::DefaultZombieMeleeAttackTalentAction, Valdrenn::DefaultZombieRangedAttackTalentAction,
                        Valdrenn::DefaultBlobberMinionAttackTalentAction)
