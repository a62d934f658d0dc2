// The close-range skills: the war cry (a shout that buffs the caster's
// attack and, with runes, breaks or wounds the enemies near it), the
// whirlwind (a spin that strikes every enemy around the caster at the
// talent's timings) and the zombie feast (an enemy grows and levels up all
// its abilities with each feast, back to its first size and level at every
// respawn). Each comes with its talent class. Main thread only.
#pragma once

#include "abilities/UnitAbility.h"
#include "abilities/talents/AbilityTalentAction.h"
#include "abilities/records/TalentValueData.h"
#include "platform/engine/Event.h"
#include "platform/serializer/Describe.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace Valdrenn {

class WarCryAttackBreakRune;
class WarCryDurationRune;
class WarCryIncreasedDamageRune;
class WarCryBleedRune;
class WarCryTalentAction;
class WhirlWindTalentAction;
class ZombieFeastTalentAction;

class WarCryUnitAbility : public UnitAbilityT<WarCryTalentAction> {
public:
    static constexpr const char* TypeName = "WarCryUnitAbility";

    void Init(Valdrenn::Unit& unit) override;
    void LateInit(Valdrenn::Unit& unit) override;
    // Waits for a living enemy target in automatic mode.
    bool CanCastAuto() override;

protected:
    // The shout, at once: the runes' effects on the enemies in their range,
    // then the caster's own attack buff.
    engine::Routine CastAbility() override;

private:
    std::shared_ptr<WarCryAttackBreakRune> _warCryAttackBreakRune;
    std::shared_ptr<WarCryDurationRune> _warCryDurationRune;
    std::shared_ptr<WarCryIncreasedDamageRune> _increasedDamageRune;
    std::shared_ptr<WarCryBleedRune> _bleedRune;
};

class WhirlWindAbility : public UnitAbilityT<WhirlWindTalentAction> {
public:
    static constexpr const char* TypeName = "WhirlWindAbility";

    void Init(Valdrenn::Unit& unit) override;

protected:
    // The strikes, while the start clip plays: AmountOfHits strikes, each
    // after its DamageTimings pause (strikes past the list follow at once),
    // on every enemy within DamageRange at that moment. Ends when the
    // caster dies.
    engine::Routine StartCastAbility() override;
    engine::Routine CastAbility() override { return engine::Routine(); }
};

class ZombieFeastAbility : public UnitAbilityT<ZombieFeastTalentAction> {
public:
    static constexpr const char* TypeName = "ZombieFeastAbility";

    engine::AnimationClipPtr FeastAnimation;

    void Init(Valdrenn::Unit& unit) override;
    void LateInit(Valdrenn::Unit& unit) override;
    bool CanCastAuto() override { return true; }
    // The feast: one more enrage, growth while under MaxEnrage, and one
    // more point on every ability of the unit.
    void EventFireProjectile() override;
    // Back to the first size and one point on every ability.
    void OnRespawned();
    std::int32_t EnrageCounter() const { return _enrageCounter; }

protected:
    engine::Routine CastAbility() override { return engine::Routine(); }

private:
    engine::Routine ScaleTo(glm::vec3 target, float duration);

    std::int32_t _enrageCounter = 0;
    glm::vec3 _initialScale{1.0f};
    engine::EventSubscription _respawned;
};

class WarCryTalentAction : public AbilityTalentAction<WarCryUnitAbility> {};
BOOST_DESCRIBE_STRUCT(WarCryTalentAction, (BaseAbilityTalentAction), ())

class WhirlWindTalentAction : public AbilityTalentAction<WhirlWindAbility> {
public:
    // Metres around the caster.
    TalentValueData DamageRange;
    // Strikes per cast, read as a whole number.
    TalentValueData AmountOfHits;
    // Seconds before each strike, counted from the previous one.
    std::vector<float> DamageTimings;
};
BOOST_DESCRIBE_STRUCT(WhirlWindTalentAction, (BaseAbilityTalentAction), (DamageRange, AmountOfHits, DamageTimings))

class ZombieFeastTalentAction : public AbilityTalentAction<ZombieFeastAbility> {
public:
    TalentValueData ScalePerEnrage;
    TalentValueData MaxEnrage;
    // Seconds the growth takes; 0 or less resizes at once.
    TalentValueData EnrageScaleDuration;
};
BOOST_DESCRIBE_STRUCT(ZombieFeastTalentAction, (BaseAbilityTalentAction), (ScalePerEnrage, MaxEnrage, EnrageScaleDuration))

}  // namespace Valdrenn

// Type tables built once, in MeleeSkills.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::WarCryTalentAction, Valdrenn::WhirlWindTalentAction, Valdrenn::ZombieFeastTalentAction)
