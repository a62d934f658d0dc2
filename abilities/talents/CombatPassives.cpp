// The code-driven passives: their hit handlers, one-time weapon changes and
// the effects they put on their owner.
#include "abilities/talents/CombatPassives.h"
#include "battle/BattleQueries.h"

// Turns activated talents into running behaviour on their owner. Hit-driven kinds drop their old
// subscriptions, then listen to the owner's weapon: pre-impact handlers get the hit by reference
// and can raise its damage, post-impact handlers get a copy and react to the outcome. Kinds that
// wait for combat run a coroutine through the routine base, which tracks one handle per talent.
// Handlers capture raw pointers to the talent and often to the owner, so they must not run once
// either is gone. The description methods pair placeholders with the value records that fill them.
VALDRENN_RECORD_TABLES(Valdrenn::RoutinePassiveTalentAction, Valdrenn::AccuratePassiveTalentAction,
                       Valdrenn::AimForTheKneesPassiveTalentAction, Valdrenn::BlindOnHitPassiveTalentAction,
                       Valdrenn::BloodThirstPassiveTalentAction, Valdrenn::CheatDeathPassiveTalentAction,
                       Valdrenn::CritStackingPassiveTalentAction, Valdrenn::FreeCastPassiveTalentAction,
                       Valdrenn::IntimidatingPassiveTalentAction, Valdrenn::MarksmanPassiveTalentAction,
                       Valdrenn::MoreEnergyMoreDamagePassiveTalentAction,
                       Valdrenn::ExtraDamageOnUnitPassiveTalentAction, Valdrenn::PenguinSlowOnHitPassiveTalentAction,
                       Valdrenn::PoisonedBulletPassiveTalentAction, Valdrenn::QuickReloadPassiveTalentAction,
                       Valdrenn::ThornsPassiveTalentAction, Valdrenn::ToughPassiveTalentAction,
                       Valdrenn::WarCryStunEffectTalentAction)

#include "abilities/UnitAbility.h"
#include "app/GameManager.h"
#include "app/SubsystemSeams.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/effects/AbilityEffect.h"
#include "combat/effects/AreaEffect.h"
#include "combat/effects/StatEffects.h"
#include "combat/effects/kinds/StatusEffectKinds.h"
#include "combat/projectiles/HeroProjectile.h"
#include "combat/projectiles/ProjectileData.h"
#include "combat/units/AttributeValueFloat.h"
#include "combat/units/Unit.h"
#include "combat/weapons/UnitWeapon.h"
#include "framework/SeedRandom.h"
#include "platform/engine/Debug.h"

#include <limits>

namespace Valdrenn {

namespace {
// Passed as a duration for effects meant to last as long as the owner keeps them; the largest
// finite float does not run out in play.
constexpr float kForever = std::numeric_limits<float>::max();
using Values = TalentAction::DescriptionValues;
}  // namespace

namespace PassiveHitFilters {

// True when the hit's projectile came from an ability other than the default weapon one. A hit
// without a projectile, without projectile data or without a source ability counts as not a skill,
// so callers let it through as a weapon hit.
bool IsSkillProjectile(const HitInfo& hit)
{
    const HeroProjectile* projectile = hit.Projectile.get();
    if (projectile == nullptr || !projectile->ProjectileData) {
        return false;
    }
    const UnitAbility* from = projectile->ProjectileData->FromAbility.get();
    return from != nullptr && !from->IsDefaultWeaponAbility();
}

// Passes direct weapon strikes: effect ticks, skill projectiles and area hits are refused, and so
// is any hit while the owner is blinded. A true result also guarantees a target, so callers may
// use hit.Target without testing it again.
bool IsWeaponHit(const HitInfo& hit, const Unit& owner)
{
    return hit.Target && !HitInfoExtensions::IsFromEffect(hit) && !IsSkillProjectile(hit) && !hit.AreaEffect &&
           !owner.HasEffect<BlindEffect>();
}

}  // namespace PassiveHitFilters

// ------------------------------------------------------------ routine base

void RoutinePassiveTalentAction::RestartRoutine(Unit& owner, engine::Routine routine)
{
    // Stop first: otherwise a second activation would overwrite the handle and leave two routines
    // waiting, each adding its effect.
    StopRoutine();
    // The game manager hosts the routine when there is one; the owner is the fallback, so the
    // start works without a manager too.
    engine::Component* host = GameManager::Instance();
    if (host == nullptr) {
        host = &owner;
    }
    _routine = host->StartCoroutine(std::move(routine));
}

// Clears the handle after stopping, so a repeated call does nothing.
void RoutinePassiveTalentAction::StopRoutine()
{
    if (_routine) {
        engine::Routines::Stop(_routine);
        _routine = {};
    }
}

// Ends once the battle reports that combat has started. Derived kinds yield this as the first step
// of their own routine, so the code after it runs in combat.
engine::Routine RoutinePassiveTalentAction::WaitForCombatStart()
{
    co_yield engine::WaitUntil([] { return BattleQueries::CombatStarted(); });
}

// ------------------------------------------------------------ 4.164 kinds

void AccuratePassiveTalentAction::Activate(Unit& owner)
{
    // Added to the bonus rather than assigned, so what other sources gave the weapon is kept.
    owner.UnitWeapon().ProjectileSpeedBonus += GetValue(Speed, 0);
}

std::string AccuratePassiveTalentAction::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    // Each pair names a placeholder and the record whose value replaces it; the braces are part of
    // the key and must match the design text exactly.
    return ProcessDescriptions(text, levelOffset, Values{{"{Speed}", Speed}});
}

void AimForTheKneesPassiveTalentAction::Activate(Unit& owner)
{
    // Dropping the earlier subscription keeps a re-activated talent from slowing twice per hit.
    ReleaseSubscriptions();
    Unit* self = &owner;
    Keep(owner.UnitWeapon().PreImpactEvent.Subscribe([this, self](HitInfo& hit) {
        // The same conditions as PassiveHitFilters::IsWeaponHit, written out: a blinded owner or
        // an area hit applies no slow.
        if (!hit.Target || HitInfoExtensions::IsFromEffect(hit) || PassiveHitFilters::IsSkillProjectile(hit) ||
            hit.AreaEffect || self->HasEffect<BlindEffect>()) {
            return;
        }
        // The owner is passed as the effect's source, and the duration is read at each hit rather
        // than fixed at activation.
        hit.Target->AddEffect<MovementSlowEffect>(self, GetValue(Duration, 0));
    }));
}

std::string AimForTheKneesPassiveTalentAction::HandleRuntimeDescription(const std::string& text,
                                                                        std::int32_t levelOffset)
{
    return ProcessDescriptions(text, levelOffset, Values{{"{Duration}", Duration}});
}

void BlindOnHitPassiveTalentAction::Activate(Unit& owner)
{
    // The effect blinds the units the owner strikes: it takes its chance
    // and the blind's length from this talent (it has none of its own).
    if (auto* effect = owner.AddEffect<BlindOnHitEffect>(&owner, GetValue(BlindDuration, 0))) {
        effect->BlindChance = GetValue(BlindChance, 0);
        effect->BlindDuration = GetValue(BlindDuration, 0);
    }
}

std::string BlindOnHitPassiveTalentAction::HandleRuntimeDescription(const std::string& text,
                                                                    std::int32_t levelOffset)
{
    return ProcessDescriptions(text, levelOffset,
                               Values{{"{BlindChance}", BlindChance}, {"{BlindDuration}", BlindDuration}});
}

void BloodThirstPassiveTalentAction::Activate(Unit& owner)
{
    ReleaseSubscriptions();
    Unit* self = &owner;
    // Subscribed after impact because the bleed depends on the hit's critical flag. The hit is a
    // copy here, so changing it would not reach the weapon.
    Keep(owner.UnitWeapon().PostImpactEvent.Subscribe([this, self](HitInfo hit) {
        if (!hit.Target || HitInfoExtensions::IsFromEffect(hit) || !hit.CriticalHit ||
            PassiveHitFilters::IsSkillProjectile(hit) || hit.AreaEffect) {
            return;
        }
        hit.Target->AddEffect<BleedEffect>(self, GetValue(Duration, 0));
    }));
}

std::string BloodThirstPassiveTalentAction::HandleRuntimeDescription(const std::string& text,
                                                                     std::int32_t levelOffset)
{
    return ProcessDescriptions(text, levelOffset, Values{{"{Duration}", Duration}});
}

void CheatDeathPassiveTalentAction::Activate(Unit& owner)
{
    // The effect is not added here but when combat starts; activating again before then replaces
    // the waiting routine.
    RestartRoutine(owner, AddEffectAtCombatStart(engine::Ref<Unit>(&owner)));
}

// The owner is taken as a Ref by value because the coroutine outlives the call to Activate. As a
// member coroutine it also uses this after the wait, so the talent must live until the routine
// ends or is stopped.
engine::Routine CheatDeathPassiveTalentAction::AddEffectAtCombatStart(engine::Ref<Unit> owner)
{
    co_yield WaitForCombatStart();
    Unit* unit = owner.get();
    // The owner may have gone while the routine waited; then there is nothing to protect.
    if (unit == nullptr) {
        co_return;
    }
    // AddEffect may give no effect, in which case there is nothing to fill in. The heal share is
    // fixed here from the record plus the "healing" perk: 0.3 and 0.1 give 0.4.
    if (auto* effect = unit->AddEffect<CheatDeathEffect>(unit, kForever)) {
        effect->HealPercentage = GetValue(HealPercentage, 0) + GetTalentPerkValue("healing", std::nullopt);
    }
}

std::string CheatDeathPassiveTalentAction::HandleRuntimeDescription(const std::string& text,
                                                                    std::int32_t levelOffset)
{
    return ProcessDescriptions(text, levelOffset, Values{{"{HealPercentage}", HealPercentage}});
}

void CritStackingPassiveTalentAction::Activate(Unit& owner)
{
    ReleaseSubscriptions();
    Valdrenn::UnitWeapon& weapon = owner.UnitWeapon();
    // Every ability hit on a target adds one step before it lands. With CritIncrease at 0.05,
    // three such hits without a critical bring the bonus to 0.15.
    Keep(weapon.PreImpactEvent.Subscribe([this](HitInfo& hit) {
        if (hit.Target && HitInfoExtensions::IsFromAbility(hit)) {
            _critBonus += GetValue(CritIncrease, 0);
        }
    }));
    // Runs after impact, so the critical hit itself still counts with its own step; the next
    // ability hit starts again from 0.
    Keep(weapon.PostImpactEvent.Subscribe([this](HitInfo hit) {
        if (HitInfoExtensions::IsFromAbility(hit) && hit.CriticalHit) {
            _critBonus = 0;
        }
    }));
}

std::string CritStackingPassiveTalentAction::HandleRuntimeDescription(const std::string& text,
                                                                      std::int32_t levelOffset)
{
    return ProcessDescriptions(text, levelOffset, Values{{"{CritIncrease}", CritIncrease}});
}

void FreeCastPassiveTalentAction::Activate(Unit& owner)
{
    ReleaseSubscriptions();
    Unit* self = &owner;
    // Listens to the owner's finished casts, not to its weapon. Default weapon abilities are
    // turned away before the draw, so ordinary shots neither roll for the effect nor advance the
    // shared random generator.
    Keep(owner.FinishCastAbilityEvent.Subscribe([this, self](UnitAbility* ability) {
        if (ability == nullptr || ability->IsDefaultWeaponAbility()) {
            return;
        }
        // Record and perk are summed before the draw: 0.2 plus 0.05 gives 0.25, so a draw of 0.24
        // grants the effect and one of 0.26 does not.
        const float chance = GetValue(Chance, 0) + GetTalentPerkValue("chance", std::nullopt);
        if (VelkoCore::SeedRandom::Default().NextDouble() <= chance) {
            self->AddEffect<FreeCastEffect>(self, GetValue(Duration, 0));
        }
    }));
}

std::string FreeCastPassiveTalentAction::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return ProcessDescriptions(text, levelOffset, Values{{"{Duration}", Duration}, {"{Chance}", Chance}});
}

// ------------------------------------------------------------ 4.205 kinds

void IntimidatingPassiveTalentAction::Activate(Unit& owner)
{
    ReleaseSubscriptions();
    Unit* self = &owner;
    Keep(owner.UnitWeapon().PreImpactEvent.Subscribe([this, self](HitInfo& hit) {
        const TeamManager* teams = TeamManager::Instance();
        if (!hit.Target || teams == nullptr) {
            return;
        }
        // Enemies are counted around the owner, not the target, and afresh for each hit, so the
        // bonus comes and goes as they move.
        const auto enemies = teams->GetEnemiesWithinRange(self, self->LastTransformPosition, GetValue(Range, 0));
        // Three is the least that counts. With DamageIncrease at 0.1, a hit of 100 becomes 110
        // with three enemies in range and stays 100 with two; more than three add nothing further.
        if (enemies.size() >= 3) {
            hit.AmountDamage += hit.AmountDamage * GetValue(DamageIncrease, 0);
        }
    }));
}

std::string IntimidatingPassiveTalentAction::HandleRuntimeDescription(const std::string& text,
                                                                      std::int32_t levelOffset)
{
    return ProcessDescriptions(text, levelOffset, Values{{"{DamageIncrease}", DamageIncrease}, {"{Range}", Range}});
}

void MarksmanPassiveTalentAction::Activate(Unit& owner)
{
    // Adds to the weapon's range bonus once per activation; unlike the hit handlers, it does not
    // follow later changes of the record.
    owner.UnitWeapon().RangeBonus += GetValue(Range, 0);
}

std::string MarksmanPassiveTalentAction::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return ProcessDescriptions(text, levelOffset, Values{{"{Range}", Range}});
}

void MoreEnergyMoreDamagePassiveTalentAction::Activate(Unit& owner)
{
    ReleaseSubscriptions();
    Unit* self = &owner;
    Keep(owner.UnitWeapon().PreImpactEvent.Subscribe([this, self](HitInfo& hit) {
        const AttributeValueFloat* energy = self->Energy();
        // No energy capacity: no share of it to reward (and no division by 0).
        if (!hit.Target || energy == nullptr || !(energy->MaxValue() > 0)) {
            return;
        }
        // The energy is read at impact, so the bonus follows what is left then. At 50 of 100
        // energy with an increase of 0.2, a hit of 100 gains 0.2 * 100 * 0.5 = 10.
        const float share = energy->Value() / energy->MaxValue();
        const float increase = GetValue(DamageIncrease, 0) + GetTalentPerkValue("maximum bonus damage", std::nullopt);
        hit.AmountDamage += increase * hit.AmountDamage * share;
    }));
}

std::string MoreEnergyMoreDamagePassiveTalentAction::HandleRuntimeDescription(const std::string& text,
                                                                              std::int32_t levelOffset)
{
    return ProcessDescriptions(text, levelOffset, Values{{"{DamageIncrease}", DamageIncrease}});
}

void ExtraDamageOnUnitPassiveTalentAction::Activate(Unit& owner)
{
    ReleaseSubscriptions();
    // The ids are resolved once per activation so that a hit compares data objects without a
    // lookup. Clearing first keeps a second activation from piling up entries, and ids without
    // data are dropped.
    _units.clear();
    for (const VelkoUnitId& id : Units) {
        if (auto data = id.GetData()) _units.push_back(std::move(data));
    }
    Keep(owner.UnitWeapon().PreImpactEvent.Subscribe([this](HitInfo& hit) {
        Unit* target = hit.Target.get();
        if (target == nullptr || !target->UnitData()) {
            return;
        }
        for (const auto& kind : _units) {
            if (kind == target->UnitData()) {
                hit.AmountDamage += hit.AmountDamage * GetValue(ExtraDamage, 0);
                // Leaving at the first match means a unit listed twice is still rewarded once: at
                // 0.25, a hit of 100 becomes 125.
                return;
            }
        }
    }));
}

std::string ExtraDamageOnUnitPassiveTalentAction::HandleRuntimeDescription(const std::string& text,
                                                                           std::int32_t levelOffset)
{
    // Builds the comma-separated list for "{Units}", passing over ids without data or with an
    // empty name so that no stray separator appears.
    std::string names;
    for (const VelkoUnitId& id : Units) {
        const auto data = id.GetData();
        if (!data || data->FriendlyName.empty()) continue;
        if (!names.empty()) names += ", ";
        names += data->FriendlyName;
    }
    std::string described;
    std::size_t start = 0;
    static constexpr std::string_view kUnits = "{Units}";
    // Copies the text piece by piece, putting the names where each tag stood. For "Hits {Units}
    // hard" the tag is at 5, so "Hits " and the names are written and start moves to 12. The
    // search goes on in the source text, never in the inserted names, so it always ends.
    for (std::size_t at = text.find(kUnits); at != std::string::npos; at = text.find(kUnits, start)) {
        described.append(text, start, at - start).append(names);
        start = at + kUnits.size();
    }
    // Adds what follows the last tag, or the whole text when there was none. The numeric
    // placeholder is left for ProcessDescriptions.
    described.append(text, start, std::string::npos);
    return ProcessDescriptions(described, levelOffset, Values{{"{ExtraDamage}", ExtraDamage}});
}

void PenguinSlowOnHitPassiveTalentAction::Activate(Unit& owner)
{
    ReleaseSubscriptions();
    Unit* self = &owner;
    Keep(owner.UnitWeapon().PreImpactEvent.Subscribe([this, self](HitInfo& hit) {
        // The filter has already proved the target present, which the next line relies on.
        if (PassiveHitFilters::IsWeaponHit(hit, *self)) {
            hit.Target->AddEffect<MovementSlowEffect>(self, GetValue(Duration, 0));
        }
    }));
}

std::string PenguinSlowOnHitPassiveTalentAction::HandleRuntimeDescription(const std::string& text,
                                                                          std::int32_t levelOffset)
{
    return ProcessDescriptions(text, levelOffset, Values{{"{Duration}", Duration}});
}

void PoisonedBulletPassiveTalentAction::Activate(Unit& owner)
{
    ReleaseSubscriptions();
    // The perk's extra time is read once per activation and reused for each hit, while the base
    // duration is read at the hit.
    _extraDuration = GetTalentPerkValue("duration", std::nullopt);
    Unit* self = &owner;
    Keep(owner.UnitWeapon().PreImpactEvent.Subscribe([this, self](HitInfo& hit) {
        if (!PassiveHitFilters::IsWeaponHit(hit, *self)) {
            return;
        }
        Unit* target = hit.Target.get();
        // The owner and its team mates are not poisoned. The team is tested for presence first,
        // since two units without a team would otherwise compare equal and be taken for allies.
        if (target == self || (target->Team() && target->Team() == self->Team())) {
            return;
        }
        target->AddEffect<PoisonEffect>(self, GetValue(Duration, 0) + _extraDuration);
    }));
}

std::string PoisonedBulletPassiveTalentAction::HandleRuntimeDescription(const std::string& text,
                                                                        std::int32_t levelOffset)
{
    return ProcessDescriptions(text, levelOffset, Values{{"{Damage}", Damage}, {"{Duration}", Duration}});
}

std::string QuickReloadPassiveTalentAction::HandleRuntimeDescription(const std::string& text,
                                                                     std::int32_t levelOffset)
{
    return ProcessDescriptions(text, levelOffset, Values{{"{ReloadSpeedIncrease}", ReloadSpeedIncrease}});
}

void ThornsPassiveTalentAction::Activate(Unit& owner)
{
    // Added at once, without waiting for combat. Range and damage are set on the returned effect,
    // because AddEffect is given just the source and the duration.
    if (auto* effect = owner.AddEffect<ThornsEffect>(&owner, kForever)) {
        effect->Range = GetValue(Range, 0);
        effect->Damage = GetValue(Damage, 0);
    }
}

std::string ThornsPassiveTalentAction::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return ProcessDescriptions(text, levelOffset, Values{{"{Damage}", Damage}, {"{Range}", Range}});
}

void ToughPassiveTalentAction::Activate(Unit& owner)
{
    // Follows the same path as the cheat-death kind: one waiting routine, restarted on each
    // activation.
    RestartRoutine(owner, AddEffectAtCombatStart(engine::Ref<Unit>(&owner)));
}

engine::Routine ToughPassiveTalentAction::AddEffectAtCombatStart(engine::Ref<Unit> owner)
{
    co_yield WaitForCombatStart();
    // Resolved after the wait, not before, so a unit lost in the meantime is seen as null.
    Unit* unit = owner.get();
    if (unit == nullptr) {
        co_return;
    }
    // Refused (none): the routine just ends.
    if (auto* effect = unit->AddEffect<ToughEffect>(unit, kForever)) {
        effect->Range = GetValue(Range, 0);
        effect->DamageReduction = GetValue(DamageReduction, 0);
    }
}

std::string ToughPassiveTalentAction::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return ProcessDescriptions(text, levelOffset,
                               Values{{"{DamageReduction}", DamageReduction}, {"{Range}", Range}});
}

std::string WarCryStunEffectTalentAction::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    // The placeholder is "{StunRange}" although the record is named Range; renaming either side
    // must keep this pairing.
    return ProcessDescriptions(text, levelOffset, Values{{"{StunRange}", Range}, {"{StunDuration}", StunDuration}});
}

// Registrations of the types declared in the header, made once at start-up.
#define VALDRENN_REGISTER_PASSIVE(T)         \
    VALDRENN_REGISTER_TYPE(T, TalentAction); \
    VALDRENN_REGISTER_TYPE(T, IPassiveTalentAction);
// Registers each kind under both TalentAction and IPassiveTalentAction, so it can be found through
// either base. RoutinePassiveTalentAction has a record table above but no entry here. The macro is
// removed after the list to keep its short name local.
VALDRENN_REGISTER_PASSIVE(AccuratePassiveTalentAction)
VALDRENN_REGISTER_PASSIVE(AimForTheKneesPassiveTalentAction)
VALDRENN_REGISTER_PASSIVE(BlindOnHitPassiveTalentAction)
VALDRENN_REGISTER_PASSIVE(BloodThirstPassiveTalentAction)
VALDRENN_REGISTER_PASSIVE(CheatDeathPassiveTalentAction)
VALDRENN_REGISTER_PASSIVE(CritStackingPassiveTalentAction)
VALDRENN_REGISTER_PASSIVE(FreeCastPassiveTalentAction)
VALDRENN_REGISTER_PASSIVE(IntimidatingPassiveTalentAction)
VALDRENN_REGISTER_PASSIVE(MarksmanPassiveTalentAction)
VALDRENN_REGISTER_PASSIVE(MoreEnergyMoreDamagePassiveTalentAction)
VALDRENN_REGISTER_PASSIVE(ExtraDamageOnUnitPassiveTalentAction)
VALDRENN_REGISTER_PASSIVE(PenguinSlowOnHitPassiveTalentAction)
VALDRENN_REGISTER_PASSIVE(PoisonedBulletPassiveTalentAction)
VALDRENN_REGISTER_PASSIVE(QuickReloadPassiveTalentAction)
VALDRENN_REGISTER_PASSIVE(ThornsPassiveTalentAction)
VALDRENN_REGISTER_PASSIVE(ToughPassiveTalentAction)
VALDRENN_REGISTER_PASSIVE(WarCryStunEffectTalentAction)
#undef VALDRENN_REGISTER_PASSIVE

}  // namespace Valdrenn
