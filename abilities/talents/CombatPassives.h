// Passives whose behaviour is code: once switched on for a unit they hook
// the unit's weapon or cast events, change a weapon value once, or put a
// lasting status effect on the owner. Every value is the talent's GetValue
// of the named record at offset 0 (the current index with the owner's
// talent boosts). Listeners belong to the passive and go with it; a second
// activation replaces the first one's listeners and routine. Main thread
// only.
#pragma once

#include "abilities/PassiveTalentAction.h"
#include "app/records/AssetReference.h"
#include "combat/records/UnitData.h"
#include "combat/records/UnitIds.h"
#include "combat/units/HitInfo.h"
#include "platform/engine/Coroutine.h"
#include "platform/serializer/Describe.h"

#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {


namespace PassiveHitFilters {
// The hit came through a projectile fired by an ability other than the
// default weapon attack.
bool IsSkillProjectile(const HitInfo& hit);
// Target set, not from a status effect, not a skill projectile, no area
// effect, and the owner is not blinded.
bool IsWeaponHit(const HitInfo& hit, const Unit& owner);
}  // namespace PassiveHitFilters

// A passive with a routine on the game manager's object (it outlives
// screens); the routine is stopped when the passive goes or restarts.
class RoutinePassiveTalentAction : public PassiveTalentAction {
public:
    ~RoutinePassiveTalentAction() override { StopRoutine(); }

protected:
    // Stops the running routine (if any) and starts `routine` on the game
    // manager (the owner when there is no game manager).
    void RestartRoutine(Unit& owner, engine::Routine routine);
    void StopRoutine();
    // Waits until the battle's combat has started.
    static engine::Routine WaitForCombatStart();

private:
    engine::Coroutine _routine;
};
BOOST_DESCRIBE_STRUCT(RoutinePassiveTalentAction, (PassiveTalentAction), ())

// ------------------------------------------------------------ 4.164 kinds

// The owner's projectiles fly faster by Speed, once.
class AccuratePassiveTalentAction : public PassiveTalentAction {
public:
    TalentValueData Speed;
    void Activate(Unit& owner) override;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(AccuratePassiveTalentAction, (PassiveTalentAction), (Speed))

// Weapon hits slow their target for Duration seconds.
class AimForTheKneesPassiveTalentAction : public PassiveTalentAction {
public:
    TalentValueData Duration;
    void Activate(Unit& owner) override;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(AimForTheKneesPassiveTalentAction, (PassiveTalentAction), (Duration))

// Puts a blind-on-hit effect on the owner for BlindDuration seconds, with
// the talent's BlindChance and BlindDuration; the effect does the rest.
class BlindOnHitPassiveTalentAction : public PassiveTalentAction {
public:
    TalentValueData BlindChance;
    TalentValueData BlindDuration;
    // Not used by the talent.
    std::string BlindSpriteId;
    void Activate(Unit& owner) override;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(BlindOnHitPassiveTalentAction, (PassiveTalentAction), (BlindChance, BlindDuration, BlindSpriteId))

// Critical weapon hits bleed their target for Duration seconds.
class BloodThirstPassiveTalentAction : public PassiveTalentAction {
public:
    TalentValueData Duration;
    void Activate(Unit& owner) override;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(BloodThirstPassiveTalentAction, (PassiveTalentAction), (Duration))

// Once combat has started, a never-ending cheat-death effect on the owner
// healing HealPercentage plus the "healing" perk bonus.
class CheatDeathPassiveTalentAction : public RoutinePassiveTalentAction {
public:
    TalentValueData HealPercentage;
    void Activate(Unit& owner) override;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;

private:
    engine::Routine AddEffectAtCombatStart(engine::Ref<Unit> owner);
};
BOOST_DESCRIBE_STRUCT(CheatDeathPassiveTalentAction, (RoutinePassiveTalentAction), (HealPercentage))

// Every ability hit that is not critical adds CritIncrease to CritBonus
// (read by the owner's abilities); the first critical one resets it.
class CritStackingPassiveTalentAction : public PassiveTalentAction {
public:
    TalentValueData CritIncrease;
    // The stacked critical chance; starts at 0 in every clone, kept over respawns.
    float CritBonus() const { return _critBonus; }
    void Activate(Unit& owner) override;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;

private:
    float _critBonus = 0;
};
BOOST_DESCRIBE_STRUCT(CritStackingPassiveTalentAction, (PassiveTalentAction), (CritIncrease))

// After each finished skill cast, with Chance plus the "chance" perk bonus
// (drawn from SeedRandom::Default, a draw ≤ the chance wins): a free-cast
// effect on the owner for Duration seconds.
class FreeCastPassiveTalentAction : public PassiveTalentAction {
public:
    TalentValueData Duration;
    TalentValueData Chance;
    void Activate(Unit& owner) override;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(FreeCastPassiveTalentAction, (PassiveTalentAction), (Duration, Chance))

// ------------------------------------------------------------ 4.205 kinds

// With at least 3 enemies within Range: damage × (1 + DamageIncrease).
class IntimidatingPassiveTalentAction : public PassiveTalentAction {
public:
    TalentValueData DamageIncrease;
    TalentValueData Range;
    void Activate(Unit& owner) override;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(IntimidatingPassiveTalentAction, (PassiveTalentAction), (DamageIncrease, Range))

// The owner's weapon range bonus grows by Range, once per activation.
class MarksmanPassiveTalentAction : public PassiveTalentAction {
public:
    TalentValueData Range;
    void Activate(Unit& owner) override;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(MarksmanPassiveTalentAction, (PassiveTalentAction), (Range))

// damage += (DamageIncrease + "maximum bonus damage" perk) × damage ×
// energy share; an owner without energy capacity gains nothing.
class MoreEnergyMoreDamagePassiveTalentAction : public PassiveTalentAction {
public:
    TalentValueData DamageIncrease;
    void Activate(Unit& owner) override;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(MoreEnergyMoreDamagePassiveTalentAction, (PassiveTalentAction), (DamageIncrease))

// Hits on the listed unit kinds deal × (1 + ExtraDamage).
class ExtraDamageOnUnitPassiveTalentAction : public PassiveTalentAction {
public:
    std::vector<VelkoUnitId> Units;
    TalentValueData ExtraDamage;
    void Activate(Unit& owner) override;
    // "{Units}" becomes the names of the kinds that resolve, joined by ", ".
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;

private:
    std::vector<std::shared_ptr<UnitData>> _units;
};
BOOST_DESCRIBE_STRUCT(ExtraDamageOnUnitPassiveTalentAction, (PassiveTalentAction), (Units, ExtraDamage))

// Weapon hits slow their target for Duration seconds.
class PenguinSlowOnHitPassiveTalentAction : public PassiveTalentAction {
public:
    TalentValueData Duration;
    void Activate(Unit& owner) override;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(PenguinSlowOnHitPassiveTalentAction, (PassiveTalentAction), (Duration))

// Weapon hits on enemies poison them for Duration plus the "duration" perk.
class PoisonedBulletPassiveTalentAction : public PassiveTalentAction {
public:
    // Description only.
    TalentValueData Damage;
    // Read by nothing.
    TalentValueData Ticks;
    TalentValueData Duration;
    void Activate(Unit& owner) override;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;

private:
    float _extraDuration = 0;
};
BOOST_DESCRIBE_STRUCT(PoisonedBulletPassiveTalentAction, (PassiveTalentAction), (Damage, Ticks, Duration))

// Description only.
class QuickReloadPassiveTalentAction : public PassiveTalentAction {
public:
    TalentValueData ReloadSpeedIncrease;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(QuickReloadPassiveTalentAction, (PassiveTalentAction), (ReloadSpeedIncrease))

// A never-ending thorns effect on the owner with Range and Damage.
class ThornsPassiveTalentAction : public PassiveTalentAction {
public:
    TalentValueData Damage;
    TalentValueData Range;
    // No rule reads it.
    AssetReference VisualEffectPrefab;
    void Activate(Unit& owner) override;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(ThornsPassiveTalentAction, (PassiveTalentAction), (Damage, Range, VisualEffectPrefab))

// Once combat has started, a never-ending tough effect on the owner with
// Range and DamageReduction.
class ToughPassiveTalentAction : public RoutinePassiveTalentAction {
public:
    TalentValueData DamageReduction;
    TalentValueData Range;
    AssetReference VisualEffectPrefab;
    void Activate(Unit& owner) override;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;

private:
    engine::Routine AddEffectAtCombatStart(engine::Ref<Unit> owner);
};
BOOST_DESCRIBE_STRUCT(ToughPassiveTalentAction, (RoutinePassiveTalentAction),
                      (DamageReduction, Range, VisualEffectPrefab))

// Description only ("{StunRange}" from Range, "{StunDuration}").
class WarCryStunEffectTalentAction : public PassiveTalentAction {
public:
    TalentValueData StunDuration;
    TalentValueData Range;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(WarCryStunEffectTalentAction, (PassiveTalentAction), (StunDuration, Range))

}  // namespace Valdrenn

// Type tables built once, in CombatPassives.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::RoutinePassiveTalentAction, Valdrenn::AccuratePassiveTalentAction,
                        Valdrenn::AimForTheKneesPassiveTalentAction, Valdrenn::BlindOnHitPassiveTalentAction,
                        Valdrenn::BloodThirstPassiveTalentAction, Valdrenn::CheatDeathPassiveTalentAction,
                        Valdrenn::CritStackingPassiveTalentAction, Valdrenn::FreeCastPassiveTalentAction,
                        Valdrenn::IntimidatingPassiveTalentAction, Valdrenn::MarksmanPassiveTalentAction,
                        Valdrenn::MoreEnergyMoreDamagePassiveTalentAction,
                        Valdrenn::ExtraDamageOnUnitPassiveTalentAction, Valdrenn::PenguinSlowOnHitPassiveTalentAction,
                        Valdrenn::PoisonedBulletPassiveTalentAction, Valdrenn::QuickReloadPassiveTalentAction,
                        Valdrenn::ThornsPassiveTalentAction, Valdrenn::ToughPassiveTalentAction,
                        Valdrenn::WarCryStunEffectTalentAction)
