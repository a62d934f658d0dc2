// The brute boss's skills. The enrage is a meditation after which the brute
// grows, heals and raises every one of its abilities by one talent level, up
// to MaxEnrage times a life; from LateInit on it also makes the brute take
// ExtraDamageTaken more damage and makes its own hits ignore ArmorPenetration
// of the armour. The brute shield builds a shield of up to the health
// maximum over a few ticks, holds it and lets it decay again. Both do their
// work while the start of the cast runs. Main thread only.
#pragma once

#include "abilities/UnitAbility.h"
#include "abilities/talents/AbilityTalentAction.h"
#include "abilities/records/TalentValueData.h"
#include "platform/engine/Event.h"
#include "platform/serializer/Describe.h"
#include "combat/Fwd.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace Valdrenn {

class BruteEnrageTalentAction;
class BruteShieldTalentAction;

class BruteEnrageAbility : public UnitAbilityT<BruteEnrageTalentAction> {
public:
    static constexpr const char* TypeName = "BruteEnrageAbility";
    engine::AnimationClipPtr StartMeditate;
    engine::AnimationClipPtr LoopMeditate;
    engine::AnimationClipPtr EndMeditate;

    void Init(Valdrenn::Unit& unit) override;
    // Loads the meditation clips, notes the owner's scale and attaches the
    // respawn, before-impact and before-damage handlers for the owner's life.
    void LateInit(Valdrenn::Unit& unit) override;
    bool CanCastAuto() override { return true; }
    // One enrage step: counts, and below the maximum grows the owner, heals
    // it and raises every ability (this one and the default attack too) by
    // one talent level.
    void Enrage();
    // Enrages this life so far.
    std::int32_t EnrageCounter() const { return _enrageCounter; }
    const glm::vec3& InitialScale() const { return _initialScale; }

protected:
    // Start clip, loop clip with the enrage and the meditation, end clip.
    engine::Routine StartCastAbility() override;

private:
    float TalentValue(const TalentValueData& record) const;
    engine::Routine ScaleUnit(float duration);
    engine::Routine PlayAndWait(engine::AnimationClipPtr clip, bool fromStart, bool loop);
    void OnRespawned();
    void PreImpactEvent(HitInfo& hit);
    void PreReceiveDamage(HitInfo& hit);
    void RaiseAbilityLevels(bool reset);

    std::int32_t _enrageCounter = 0;
    glm::vec3 _initialScale{1.0f};
    glm::vec3 _targetScale{1.0f};
    engine::Coroutine _scaleCoroutine;
    std::vector<engine::EventSubscription> _handlers;
};

class BruteShieldAbility : public UnitAbilityT<BruteShieldTalentAction> {
public:
    static constexpr const char* TypeName = "BruteShieldAbility";
    // Takes the shield bonus back: BonusUnitStats.MaxShield 0 and the stats
    // recomputed.
    void Reset();
    // The decay in progress.
    bool IsDecaying() const { return _decayCoroutine.running(); }

protected:
    // Waits DelayForShield, then builds spell value x the health at that
    // moment in Ticks steps over ShieldGenerateTime (the shield's maximum
    // becomes the health maximum), then starts the decay on the game
    // manager. A death at any wait resets the bonus.
    engine::Routine StartCastAbility() override;

private:
    engine::Routine Decay(std::int32_t ticks);
    engine::Coroutine _decayCoroutine;
};

// ---- talents ----

class BruteEnrageTalentAction : public AbilityTalentAction<BruteEnrageAbility> {
public:
    // Fraction of the maximum health healed per enrage; below 0: no heal.
    TalentValueData HealAmount;
    TalentValueData ExtraDamageTaken;
    TalentValueData ArmorPenetration;
    TalentValueData ScalePerEnrage;
    TalentValueData MaxEnrage;
    TalentValueData EnrageScaleDuration;
    TalentValueData EnrageScaleDelay;
    TalentValueData MeditationDuration;
    AssetReference StartMeditateAnimation;
    AssetReference LoopMeditateAnimation;
    AssetReference EndMeditateAnimation;
};
BOOST_DESCRIBE_STRUCT(BruteEnrageTalentAction, (BaseAbilityTalentAction),
                      (HealAmount, ExtraDamageTaken, ArmorPenetration, ScalePerEnrage, MaxEnrage, EnrageScaleDuration,
                       EnrageScaleDelay, MeditationDuration, StartMeditateAnimation, LoopMeditateAnimation,
                       EndMeditateAnimation))

class BruteShieldTalentAction : public AbilityTalentAction<BruteShieldAbility> {
public:
    // Seconds.
    float DelayForShield = 1;
    float ShieldGenerateTime = 2.5f;
    float DelayForDecayStart = 1;
    float DecayTime = 5;
};
BOOST_DESCRIBE_STRUCT(BruteShieldTalentAction, (BaseAbilityTalentAction),
                      (DelayForShield, ShieldGenerateTime, DelayForDecayStart, DecayTime))

}  // namespace Valdrenn

// Type tables built once, in BruteSkills.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::BruteEnrageTalentAction, Valdrenn::BruteShieldTalentAction)
