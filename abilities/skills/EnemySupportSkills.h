// The skills zombies and their leaders use to keep their side alive: the
// healing aura (a healing area on the weakest friendly unit), the life
// leech (the caster consumes its allies and heals for each), the blood
// thirst (the caster's hits heal it while the cast lasts) and the poison
// cloud (a poison area left where the unit dies; never cast). None has
// runes. Main thread only.
#pragma once

#include "abilities/UnitAbility.h"
#include "abilities/skills/SupportSkillProjectiles.h"
#include "abilities/talents/AbilityTalentAction.h"
#include "abilities/records/TalentValueData.h"
#include "platform/engine/Event.h"
#include "platform/serializer/Describe.h"
#include "combat/Fwd.h"

#include <memory>
#include <vector>

namespace Valdrenn {

class HealingAuraTalentAction;
class LeechHealthTalentAction;
class BloodThirstTalentAction;
class PoisonCloudTalentAction;

class HealingAuraAbility : public ProjectileSkillT<HealingAuraTalentAction> {
public:
    static constexpr const char* TypeName = "HealingAuraAbility";
    void Init(Valdrenn::Unit& unit) override;
    // Takes the health threshold from the talent.
    void LateInit(Valdrenn::Unit& unit) override;
    // The first of the owner and its allies in cast range (nearest first)
    // at or below the threshold's health fraction; none when all are above.
    Valdrenn::Unit* GetPreferredTarget() override;
    // A healing area (a percentage per tick, no floating numbers) for the
    // owner and its allies at the preferred target, else at the target.
    std::shared_ptr<AreaEffectData> SetupAreaEffectData(AreaEffect& effect, HeroProjectile* projectile) override;
    float HpThreshold() const { return _hpThreshold; }

protected:
    engine::Routine CastAbility() override;

private:
    float _hpThreshold = 0;
};

class LeechHealthAbility : public UnitAbilityT<LeechHealthTalentAction> {
public:
    static constexpr const char* TypeName = "LeechHealthAbility";
    // The soul effects of the last cast (each is destroyed after 5 s).
    std::vector<engine::Ref<engine::GameObject>> SoulParticles;

    void Init(Valdrenn::Unit& unit) override;

protected:
    // Souls fly from every ally to the caster, one ally after another; the
    // caster heals SpellValue x allies of its health maximum; every ally is
    // killed outright (no loot, experience or death event); the behaviour
    // goes back to no state.
    engine::Routine CastAbility() override;
    engine::Routine StartCastAbility() override { return engine::Routine(); }
};

class BloodThirstUnitAbility : public UnitAbilityT<BloodThirstTalentAction> {
public:
    static constexpr const char* TypeName = "BloodThirstUnitAbility";
    void Init(Valdrenn::Unit& unit) override;
    // Below half health, then the base rule.
    bool CanCastAuto() override;
    // Heals the owner by the hit's damage x SpellValue (not for the
    // dimension health link's copies).
    void OnPostImpact(const HitInfo& hit);
    // An interrupted cast drops the handler too, so that it never outlives
    // the cast.
    void Interrupt(bool refundCooldown) override;
    bool IsHealing() const { return static_cast<bool>(_postImpact); }

protected:
    // Attaches the handler to the owner's weapon until the finish step.
    engine::Routine CastAbility() override;
    engine::Routine FinishCasting() override;

private:
    engine::EventSubscription _postImpact;
};

class PoisonCloudPassiveAbility : public ProjectileSkillT<PoisonCloudTalentAction> {
public:
    static constexpr const char* TypeName = "PoisonCloudPassiveAbility";
    void Init(Valdrenn::Unit& unit) override;
    // Attaches OnDeathEvent to the owner's death event for its lifetime.
    void LateInit(Valdrenn::Unit& unit) override;
    bool CanCastAuto() override { return false; }
    bool CanCast() override { return false; }
    // Leaves a cloud where the owner died (an outright kill raises no death
    // event and leaves none).
    void OnDeathEvent(Valdrenn::Unit* killer);
    // Poison damage per second that ignores armour.
    std::shared_ptr<AreaEffectData> SetupAreaEffectData(AreaEffect& effect, HeroProjectile* projectile) override;

private:
    engine::EventSubscription _death;
};

// ---- talents ----

class HealingAuraTalentAction : public AbilityTalentAction<HealingAuraAbility> {
public:
    // Health fraction at or below which a friendly unit needs healing.
    TalentValueData HpThreshold;
};
BOOST_DESCRIBE_STRUCT(HealingAuraTalentAction, (BaseAbilityTalentAction), (HpThreshold))

class LeechHealthTalentAction : public AbilityTalentAction<LeechHealthAbility> {
public:
    // A scene object with a homing particle component.
    AssetReference SoulParticle;
};
BOOST_DESCRIBE_STRUCT(LeechHealthTalentAction, (BaseAbilityTalentAction), (SoulParticle))

class BloodThirstTalentAction : public AbilityTalentAction<BloodThirstUnitAbility> {};
BOOST_DESCRIBE_STRUCT(BloodThirstTalentAction, (BaseAbilityTalentAction), ())

class PoisonCloudTalentAction : public AbilityTalentAction<PoisonCloudPassiveAbility> {};
BOOST_DESCRIBE_STRUCT(PoisonCloudTalentAction, (BaseAbilityTalentAction), ())

}  // namespace Valdrenn

// Type tables built once, in EnemySupportSkills.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::HealingAuraTalentAction, Valdrenn::LeechHealthTalentAction,
                        Valdrenn::BloodThirstTalentAction, Valdrenn::PoisonCloudTalentAction)
