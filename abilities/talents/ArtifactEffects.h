// The artifact effects: the passive artifact kinds that act in battle. Each
// reads its strength as ArtifactValue() (the artifact record at the source
// item's count) and its other records at offset 0. Listeners and routines
// belong to the effect and go with it; routines run on the game manager's
// object, restart at every respawn and end when the owner dies. Hits they
// build carry the talent as InfoObject. Main thread only.
#pragma once

#include "abilities/talents/ArtifactTalents.h"
#include "combat/units/BonusStatShare.h"
#include "combat/units/HitInfo.h"
#include "platform/engine/Coroutine.h"
#include "platform/serializer/Describe.h"

namespace Valdrenn {

// An artifact effect with one routine on the game manager's object,
// restarted by Respawn.
class ArtifactRoutineTalentAction : public ArtifactPassiveTalentAction {
public:
    ~ArtifactRoutineTalentAction() override { StopRoutine(); }
    // Listens to the owner's respawns (the routine starts at each).
    void Activate(Unit& owner) override;
    // Stops the running routine and starts it anew.
    void Respawn();

protected:
    virtual engine::Routine Run(engine::Ref<Unit> owner) = 0;
    void StopRoutine();

private:
    engine::Coroutine _routine;
};
BOOST_DESCRIBE_STRUCT(ArtifactRoutineTalentAction, (ArtifactPassiveTalentAction), ())

// Once per life, when the owner's health share falls to HealthPercentage:
// damage to the enemies within Range (value × the owner's damage per
// second, × ArenaMultiplier in an arena).
class ArtifactDealDamageAroundYouIfLowHealthTalentAction : public ArtifactPassiveTalentAction {
public:
    TalentValueData HealthPercentage;
    TalentValueData Range;
    TalentValueData ArenaMultiplier;
    void Activate(Unit& owner) override;
    void Call(float oldValue, float newValue);
    void Respawn() { _procced = false; }
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;

private:
    bool _procced = false;
};
BOOST_DESCRIBE_STRUCT(ArtifactDealDamageAroundYouIfLowHealthTalentAction, (ArtifactPassiveTalentAction),
                      (HealthPercentage, Range, ArenaMultiplier))

// Every value seconds, removes one random harmful effect from the owner.
class ArtifactDispelRandomHarmfulEffectTalentAction : public ArtifactRoutineTalentAction {
protected:
    engine::Routine Run(engine::Ref<Unit> owner) override;
};
BOOST_DESCRIBE_STRUCT(ArtifactDispelRandomHarmfulEffectTalentAction, (ArtifactRoutineTalentAction), ())

// Heals the owner receives grow by the value's share.
class ArtifactHealingSourceTalentAction : public ArtifactPassiveTalentAction {
public:
    void Activate(Unit& owner) override;
    void OwnerOnPreReceiveHealEvent(HitInfo& hit);
};
BOOST_DESCRIBE_STRUCT(ArtifactHealingSourceTalentAction, (ArtifactPassiveTalentAction), ())

// Hits on targets at or below HealthPercentage ignore value × 100 % armour.
class ArtifactIgnoreArmorIfLowHealthTalentAction : public ArtifactPassiveTalentAction {
public:
    TalentValueData HealthPercentage;
    void Activate(Unit& owner) override;
    void PreImpactEvent(HitInfo& hit);
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(ArtifactIgnoreArmorIfLowHealthTalentAction, (ArtifactPassiveTalentAction), (HealthPercentage))

// Ability hits heal the owner: the flat value, or the value's share of the
// hit's part of one second of damage for a percentage record.
class ArtifactLeechTalentAction : public ArtifactPassiveTalentAction {
public:
    void Activate(Unit& owner) override;
    void Leech(const HitInfo& hit);
};
BOOST_DESCRIBE_STRUCT(ArtifactLeechTalentAction, (ArtifactPassiveTalentAction), ())

// Every TriggerTime seconds marks a random enemy within TriggerRange for
// MarkDuration seconds with the value as the mark's factor.
class ArtifactMarkRandomTargetTalentAction : public ArtifactRoutineTalentAction {
public:
    TalentValueData TriggerTime;
    TalentValueData TriggerRange;
    TalentValueData MarkDuration;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;

protected:
    engine::Routine Run(engine::Ref<Unit> owner) override;
};
BOOST_DESCRIBE_STRUCT(ArtifactMarkRandomTargetTalentAction, (ArtifactRoutineTalentAction),
                      (TriggerTime, TriggerRange, MarkDuration))

// Every weapon hit deals × (1 + value).
class ArtifactMoreHarmfulEffectMoreDamageTalentAction : public ArtifactPassiveTalentAction {
public:
    void Activate(Unit& owner) override;
    void PreImpactEvent(HitInfo& hit);
};
BOOST_DESCRIBE_STRUCT(ArtifactMoreHarmfulEffectMoreDamageTalentAction, (ArtifactPassiveTalentAction), ())

// Every TriggerTime seconds takes value × (beneficial effects on the owner)
// seconds off every ability's cooldown.
class ArtifactReduceCooldownBeneficialEffectTalentAction : public ArtifactRoutineTalentAction {
public:
    TalentValueData TriggerTime;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;

protected:
    engine::Routine Run(engine::Ref<Unit> owner) override;
};
BOOST_DESCRIBE_STRUCT(ArtifactReduceCooldownBeneficialEffectTalentAction, (ArtifactRoutineTalentAction),
                      (TriggerTime))

// Every kill heals the owner by value × its maximum health.
class ArtifactRestoreHealthOnKillTalentAction : public ArtifactPassiveTalentAction {
public:
    void Activate(Unit& owner) override;
    void Call(const HitInfo& hit);
};
BOOST_DESCRIBE_STRUCT(ArtifactRestoreHealthOnKillTalentAction, (ArtifactPassiveTalentAction), ())

// Each hit received (up to Stacks per life) adds value × 100 % damage bonus.
class ArtifactStackingDamageTalentAction : public ArtifactPassiveTalentAction {
public:
    TalentValueData Stacks;
    void Activate(Unit& owner) override;
    void OnPostReceiveDamage(const HitInfo& hit);
    // A new life: no stacks (the respawn cleared the bonus block itself).
    void Respawn();
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
    std::int32_t CurrentStacks() const { return _stacks; }

private:
    std::int32_t _stacks = 0;
    float _currentIncrease = 0;
    // What this effect holds in the owner's bonus block (nothing after a respawn).
    BonusStatShare _heldIncrease;
};
BOOST_DESCRIBE_STRUCT(ArtifactStackingDamageTalentAction, (ArtifactPassiveTalentAction), (Stacks))

}  // namespace Valdrenn

// Type tables built once, in ArtifactEffects.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ArtifactRoutineTalentAction,
                        Valdrenn::ArtifactDealDamageAroundYouIfLowHealthTalentAction,
                        Valdrenn::ArtifactDispelRandomHarmfulEffectTalentAction,
                        Valdrenn::ArtifactHealingSourceTalentAction, Valdrenn::ArtifactIgnoreArmorIfLowHealthTalentAction,
                        Valdrenn::ArtifactLeechTalentAction, Valdrenn::ArtifactMarkRandomTargetTalentAction,
                        Valdrenn::ArtifactMoreHarmfulEffectMoreDamageTalentAction,
                        Valdrenn::ArtifactReduceCooldownBeneficialEffectTalentAction,
                        Valdrenn::ArtifactRestoreHealthOnKillTalentAction, Valdrenn::ArtifactStackingDamageTalentAction)
