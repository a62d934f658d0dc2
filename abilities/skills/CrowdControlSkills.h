// The skills that damage and disable groups of enemies: the silencing shout
// (the howl of its runes), the thrown flashbang (blinds around its impact),
// the smokescreen (slows every enemy, cast automatically at a running
// target) and the jump slam (slows and armour-breaks around the landing).
// Skill damage is the owner's damage per second x its skill efficiency x
// SpellValue, dealt as a physical, non-critical hit from the skill. Every
// status effect goes through the enemy's registry with the owner as caster.
// Main thread only.
#pragma once

#include "abilities/UnitAbility.h"
#include "abilities/runes/RuneKinds.h"
#include "abilities/skills/SupportSkillProjectiles.h"
#include "abilities/talents/AbilityTalentAction.h"
#include "abilities/records/TalentValueData.h"
#include "platform/serializer/Describe.h"

#include <memory>

namespace Valdrenn {

class SilenceShoutTalentAction;
class ThrowFlashbangTalentAction;
class SmokescreenTalentAction;
class JumpSlowTalentAction;

class SilenceShoutUnitAbility : public UnitAbilityT<SilenceShoutTalentAction> {
public:
    static constexpr const char* TypeName = "SilenceShoutUnitAbility";
    void Init(Valdrenn::Unit& unit) override;
    void LateInit(Valdrenn::Unit& unit) override;
    // A living enemy and the target in skill range, then the base rule.
    bool CanCastAuto() override;
    // Pays the cost; a unit under manual control shouts here.
    void EventFireProjectile() override;
    // Every enemy within SpellInfo.Range: the skill hit (when SpellValue > 0;
    // a lone enemy takes the iron-lungs bonus with its armour penetration),
    // silence for the spell duration and the howl runes' breaks.
    void DoSilenceShout();

protected:
    // A unit under automatic movement shouts when the cast finishes.
    engine::Routine FinishCasting() override;

private:
    std::shared_ptr<HowlAttackBreakRune> _howlAttackBreakRune;
    std::shared_ptr<HowlArmorBreakRune> _howlArmorBreakRune;
};

class ThrowFlashbangAbility : public ProjectileSkillT<ThrowFlashbangTalentAction> {
public:
    static constexpr const char* TypeName = "ThrowFlashbangAbility";
    float PlayerSpellDurationFactor = 0;
    float BossSpellDurationFactor = 0;

    void Init(Valdrenn::Unit& unit) override;
    void LateInit(Valdrenn::Unit& unit) override;
    // Throws the flashbang at the actual target.
    void EventFireProjectile() override;
    // Shows a weapon unit's weapon again.
    void Interrupt(bool refundCooldown) override;
    // A ballistic throw over the talent's ThrowRange whose hit is the blast.
    std::shared_ptr<ProjectileData> SetupProjectileData(HeroProjectile& projectile) override;
    // The blast: enemies within ImpactRadius of the projectile take the skill
    // hit and a blind for the spell duration (scaled for players and
    // bosses), the slow rune's slow; the projectile is released.
    void PostHitFunc(const HitObject& obj, HeroProjectile& projectile);
    // The blind length for `enemy`.
    float BlindDuration(const Valdrenn::Unit& enemy) const;

protected:
    // Hides a weapon unit's weapon and lowers its aim for the throw.
    engine::Routine CastAbility() override;
    engine::Routine FinishCasting() override;

private:
    void ShowOwnerWeapon();
    std::shared_ptr<FlashbangSlowRune> _flashbangSlowRune;
};

class SmokescreenAbility : public UnitAbilityT<SmokescreenTalentAction> {
public:
    static constexpr const char* TypeName = "SmokescreenAbility";
    // Metres per second the target must exceed.
    float MoveVelocityMagnitude = 3;

    void Init(Valdrenn::Unit& unit) override;
    bool CanCastAuto() override;
    // The target's path agent moves faster than MoveVelocityMagnitude.
    bool TargetIsMoving() const;

protected:
    // Every living, targetable enemy, however far, is slowed for the spell duration.
    engine::Routine CastAbility() override;
};

class JumpSlowAbility : public UnitAbilityT<JumpSlowTalentAction> {
public:
    static constexpr const char* TypeName = "JumpSlowAbility";
    float SlowDuration = 0;

    void Init(Valdrenn::Unit& unit) override;
    void LateInit(Valdrenn::Unit& unit) override;

protected:
    // The path agent is off for the jump (the behaviour switches it on again).
    engine::Routine StartCastAbility() override;
    // Enemies within ImpactRadius of the owner: the skill hit, then a slow
    // and an armour break for SlowDuration whatever the damage.
    engine::Routine CastAbility() override;
};

// ---- talents ----

class SilenceShoutTalentAction : public AbilityTalentAction<SilenceShoutUnitAbility> {};
BOOST_DESCRIBE_STRUCT(SilenceShoutTalentAction, (BaseAbilityTalentAction), ())

class ThrowFlashbangTalentAction : public AbilityTalentAction<ThrowFlashbangAbility> {
public:
    TalentValueData PlayerSpellDurationFactor;
    TalentValueData BossSpellDurationFactor;
    TalentValueData ThrowRange;
};
BOOST_DESCRIBE_STRUCT(ThrowFlashbangTalentAction, (BaseAbilityTalentAction),
                      (PlayerSpellDurationFactor, BossSpellDurationFactor, ThrowRange))

class SmokescreenTalentAction : public AbilityTalentAction<SmokescreenAbility> {};
BOOST_DESCRIBE_STRUCT(SmokescreenTalentAction, (BaseAbilityTalentAction), ())

class JumpSlowTalentAction : public AbilityTalentAction<JumpSlowAbility> {
public:
    TalentValueData SlowDuration;
};
BOOST_DESCRIBE_STRUCT(JumpSlowTalentAction, (BaseAbilityTalentAction), (SlowDuration))

}  // namespace Valdrenn

// Type tables built once, in CrowdControlSkills.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::SilenceShoutTalentAction, Valdrenn::ThrowFlashbangTalentAction,
                        Valdrenn::SmokescreenTalentAction, Valdrenn::JumpSlowTalentAction)
