// The artifact effects in battle: their listeners and routines.
#include "abilities/talents/ArtifactEffects.h"
#include "battle/BattleQueries.h"

// Turns an artifact's strength value into battle behaviour by hooking the owner's events. Activate
// drops the earlier subscriptions and binds callbacks to the owner, its health or its weapon, and
// nothing more happens until those events fire. Callbacks that take a HitInfo by reference change
// a heal or a hit before it lands, while those that take a copy react afterwards. The three
// periodic effects share a base whose Respawn starts their Run, which waits for combat and loops
// until the owner is gone or dead. State that spans several hits, such as the spent flag and the
// stack count, is reset by the respawn event.
VALDRENN_RECORD_TABLES(Valdrenn::ArtifactRoutineTalentAction,
                       Valdrenn::ArtifactDealDamageAroundYouIfLowHealthTalentAction,
                       Valdrenn::ArtifactDispelRandomHarmfulEffectTalentAction,
                       Valdrenn::ArtifactHealingSourceTalentAction, Valdrenn::ArtifactIgnoreArmorIfLowHealthTalentAction,
                       Valdrenn::ArtifactLeechTalentAction, Valdrenn::ArtifactMarkRandomTargetTalentAction,
                       Valdrenn::ArtifactMoreHarmfulEffectMoreDamageTalentAction,
                       Valdrenn::ArtifactReduceCooldownBeneficialEffectTalentAction,
                       Valdrenn::ArtifactRestoreHealthOnKillTalentAction, Valdrenn::ArtifactStackingDamageTalentAction)

#include "abilities/UnitAbility.h"
#include "app/GameManager.h"
#include "app/SubsystemSeams.h"
#include "app/gamedata/settings/GameCombatSettings.h"
#include "combat/CombatSettings.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/effects/AbilityEffect.h"
#include "combat/effects/kinds/StatusEffectKinds.h"
#include "combat/units/AttributeValueFloat.h"
#include "combat/units/Unit.h"
#include "combat/weapons/UnitWeapon.h"
#include "framework/SeedRandom.h"

#include <algorithm>

namespace Valdrenn {

namespace {

using Values = TalentAction::DescriptionValues;

// Membership is decided by the effect's type name against the combat settings list. An effect
// whose type is not listed counts as harmful for the dispel below, so a new beneficial kind must
// be added to that list or it can be dispelled.
bool IsBeneficial(const AbilityEffect& effect)
{
    const auto& beneficial = CombatSettings().BeneficialEffects;
    return std::find(beneficial.begin(), beneficial.end(), effect.EffectTypeName()) != beneficial.end();
}

// Shared first step of the periodic effects. A respawn may come before the fight begins, and
// without this wait their timers would already run then.
engine::Routine WaitForCombatStart()
{
    co_yield engine::WaitUntil([] { return BattleQueries::CombatStarted(); });
}

// A hit built by an artifact effect: the talent as its source.
HitInfo TalentHit(const std::shared_ptr<TalentAction>& talent)
{
    HitInfo hit;
    hit.InfoObject = HitInfoObject(talent);
    return hit;
}

}  // namespace

// --------------------------------------------------------- routine base

void ArtifactRoutineTalentAction::Activate(Unit& owner)
{
    // Released first so that a second Activate replaces the listener instead of adding another,
    // which would restart the routine twice per respawn.
    ReleaseSubscriptions();
    Keep(owner.RespawnEvent.Subscribe([this] { Respawn(); }));
}

// The old routine is stopped before the owner is checked, so an effect whose owner is gone ends up
// with no routine at all. Stopping first also keeps two loops from running side by side after a
// second respawn.
void ArtifactRoutineTalentAction::Respawn()
{
    StopRoutine();
    Unit* owner = Owner().get();
    if (owner == nullptr) {
        return;
    }
    // The owner hosts the routine only when there is no game manager. Run gets a Ref to the owner
    // rather than a raw pointer, because the unit can disappear while the routine is waiting.
    engine::Component* host = GameManager::Instance();
    if (host == nullptr) {
        host = owner;
    }
    _routine = host->StartCoroutine(Run(engine::Ref<Unit>(owner)));
}

void ArtifactRoutineTalentAction::StopRoutine()
{
    // The handle is cleared after the stop, so a repeated call, such as the destructor after a
    // respawn that found no owner, does nothing.
    if (_routine) {
        engine::Routines::Stop(_routine);
        _routine = {};
    }
}

// ------------------------------------------------------ low-health blast

void ArtifactDealDamageAroundYouIfLowHealthTalentAction::Activate(Unit& owner)
{
    ReleaseSubscriptions();
    // An owner without a health value gets no health listener, but the respawn listener is still
    // set.
    if (AttributeValueFloat* health = owner.Health()) {
        Keep(health->ValueChangeEvent().Subscribe([this](float oldValue, float newValue) { Call(oldValue, newValue); }));
    }
    Keep(owner.RespawnEvent.Subscribe([this] { Respawn(); }));
}

// Runs at every change of the health value, up or down. The two numbers are ignored because the
// threshold is compared with the share read from the health itself.
void ArtifactDealDamageAroundYouIfLowHealthTalentAction::Call(float oldValue, float newValue)
{
    (void)oldValue, (void)newValue;
    Unit* owner = Owner().get();
    // The spent flag is tested here and set before any damage is dealt, so a health change caused
    // while the hits resolve returns at once instead of starting a second blast.
    if (_procced || owner == nullptr || owner->Health() == nullptr ||
        owner->Health()->Percentage() > GetValue(HealthPercentage, 0)) {
        return;
    }
    // Spent for this life whether or not an enemy is in range.
    _procced = true;
    const TeamManager* teams = TeamManager::Instance();
    const auto targets = teams != nullptr
                             ? teams->GetEnemiesWithinRange(owner, owner->LastTransformPosition, GetValue(Range, 0))
                             : std::vector<Unit*>{};
    // Outside an arena the factor is 1. With a value of 1.5, 200 damage per second and an arena
    // multiplier of 0.5, each target takes 300 normally and 0.5 × 300 = 150 in an arena.
    const float multiplier = BattleQueries::InArena() ? GetValue(ArenaMultiplier, 0) : 1.0f;
    const auto self = weak_from_this().lock();
    bool dealt = false;
    for (Unit* target : targets) {
        HitInfo hit = TalentHit(self);
        hit.Attacker = engine::Ref<Unit>(owner);
        hit.Target = engine::Ref<Unit>(target);
        hit.DamageType = DamageType::Physical;
        hit.AmountDamage = multiplier * (ArtifactValue() * owner->UnitStats.DamagePerSecond());
        target->Damage(hit);
        dealt = true;
    }
    // The text appears once over the owner however many targets were hit, and not at all when none
    // was in range.
    if (dealt) {
        HitInfoExtensions::VisualizeCustomText(TalentName(), owner, HitInfoType::TalentAction);
    }
}

std::string ArtifactDealDamageAroundYouIfLowHealthTalentAction::HandleRuntimeDescription(const std::string& text,
                                                                                         std::int32_t levelOffset)
{
    // The kind's own placeholders are filled first, and the result goes to the base, which fills
    // {Value}. Passing the original text on instead would lose the first step.
    const std::string own = ProcessDescriptions(
        text, levelOffset,
        Values{{"{HealthPercentage}", HealthPercentage}, {"{Range}", Range}, {"{ArenaMultiplier}", ArenaMultiplier}});
    return ArtifactPassiveTalentAction::HandleRuntimeDescription(own, levelOffset);
}

// ------------------------------------------------------------- dispel

engine::Routine ArtifactDispelRandomHarmfulEffectTalentAction::Run(engine::Ref<Unit> owner)
{
    co_yield WaitForCombatStart();
    while (owner && owner->IsAlive()) {
        // The wait comes before the removal, so the first effect goes one full interval after
        // combat starts. The interval is read again each round and follows a changed artifact
        // value.
        co_yield engine::WaitForSeconds(ArtifactValue());
        Unit* unit = owner.get();
        // The owner may have died or been destroyed during the wait, so the check at the loop head
        // no longer holds and is repeated before the unit is used.
        if (unit == nullptr || !unit->IsAlive()) {
            break;
        }
        // Candidates are gathered first and one is destroyed after the loop, so the effects are
        // not altered while they are being walked.
        std::vector<AbilityEffect*> harmful;
        for (AbilityEffect* effect : unit->GetEffectsByType(AbilityEffect::TypeName)) {
            if (effect != nullptr && !IsBeneficial(*effect)) harmful.push_back(effect);
        }
        // With nothing to remove, the round ends without a text and a full interval is waited
        // again. This also keeps the random pick below from indexing an empty list.
        if (harmful.empty()) {
            continue;
        }
        AbilityEffect* picked =
            harmful[static_cast<std::size_t>(VelkoCore::SeedRandom::Default().Next(0, static_cast<int>(harmful.size())))];
        engine::Object::Destroy(picked);
        HitInfoExtensions::VisualizeCustomText(TalentName(), unit, HitInfoType::TalentAction);
    }
}

// ------------------------------------------------------------ healing

void ArtifactHealingSourceTalentAction::Activate(Unit& owner)
{
    ReleaseSubscriptions();
    Keep(owner.PreReceiveHealEvent.Subscribe([this](HitInfo& hit) { OwnerOnPreReceiveHealEvent(hit); }));
}

void ArtifactHealingSourceTalentAction::OwnerOnPreReceiveHealEvent(HitInfo& hit)
{
    // The hit is taken by reference, so the change reaches the heal still to be applied. A heal of
    // 100 with a value of 0.25 becomes 125, and a second listener with the same value would raise
    // that to 156.25.
    hit.AmountHeal += hit.AmountHeal * ArtifactValue();
}

// ------------------------------------------------------ armour piercing

void ArtifactIgnoreArmorIfLowHealthTalentAction::Activate(Unit& owner)
{
    ReleaseSubscriptions();
    Keep(owner.UnitWeapon().PreImpactEvent.Subscribe([this](HitInfo& hit) { PreImpactEvent(hit); }));
}

void ArtifactIgnoreArmorIfLowHealthTalentAction::PreImpactEvent(HitInfo& hit)
{
    Unit* target = hit.Target.get();
    // Hits without a target, on the owner itself or on something without health are left as they
    // are.
    if (target == nullptr || target == Owner().get() || target->Health() == nullptr) {
        return;
    }
    if (target->Health()->Percentage() <= GetValue(HealthPercentage, 0)) {
        // The field is in percent while the artifact value is a fraction, so 0.3 is written as 30.
        // It is assigned, not added to what the hit already carried.
        hit.ArmorPenetrationPercentage = ArtifactValue() * 100.0f;
    }
}

std::string ArtifactIgnoreArmorIfLowHealthTalentAction::HandleRuntimeDescription(const std::string& text,
                                                                                 std::int32_t levelOffset)
{
    const std::string own = ProcessDescriptions(text, levelOffset, Values{{"{HealthPercentage}", HealthPercentage}});
    return ArtifactPassiveTalentAction::HandleRuntimeDescription(own, levelOffset);
}

// ---------------------------------------------------------------- leech

void ArtifactLeechTalentAction::Activate(Unit& owner)
{
    ReleaseSubscriptions();
    Keep(owner.UnitWeapon().PostImpactEvent.Subscribe([this](HitInfo hit) { Leech(hit); }));
}

void ArtifactLeechTalentAction::Leech(const HitInfo& hit)
{
    Unit* owner = Owner().get();
    // Only ability hits leech; hits from other sources end here.
    if (owner == nullptr || !HitInfoExtensions::IsFromAbility(hit)) {
        return;
    }
    float amount = 0;
    if (Value.Type == BoostType::Flat) {
        amount = ArtifactValue();
    } else {
        // Damage taken by a shield counts like damage to health. With 200 damage per second, a hit
        // of 50 plus 30 absorbed gives a share of 80 / 200 = 0.4, and a value of 0.1 heals 0.1 ×
        // 200 × 0.4 = 8. A hit of 500 is capped at share 1 and heals 20.
        const float perSecond = owner->UnitStats.DamagePerSecond();
        // No damage per second: no share of it to heal (and no division by 0).
        const float share = perSecond > 0
            ? std::clamp((hit.AmountDamage + hit.AmountDamageShieldAbsorb) / perSecond, 0.0f, 1.0f) : 0.0f;
        amount = ArtifactValue() * perSecond * share;
    }
    // Amounts below one point are dropped, for the flat form as well, so tiny hits raise no heal.
    if (amount >= 1.0f) {
        HitInfo heal = TalentHit(weak_from_this().lock());
        heal.Target = engine::Ref<Unit>(owner);
        heal.AmountHeal = amount;
        owner->Heal(heal);
    }
}

// -------------------------------------------------------------- marking

engine::Routine ArtifactMarkRandomTargetTalentAction::Run(engine::Ref<Unit> owner)
{
    co_yield WaitForCombatStart();
    while (owner && owner->IsAlive()) {
        // The loop acts before it waits, so the first mark comes as soon as combat starts.
        Unit* unit = owner.get();
        const TeamManager* teams = TeamManager::Instance();
        const auto enemies = teams != nullptr
                                 ? teams->GetEnemiesWithinRange(unit, unit->LastTransformPosition,
                                                                GetValue(TriggerRange, 0))
                                 : std::vector<Unit*>{};
        if (!enemies.empty()) {
            Unit* target = enemies[static_cast<std::size_t>(
                VelkoCore::SeedRandom::Default().Next(0, static_cast<int>(enemies.size())))];
            // The factor is set on the mark that was returned; when none comes back there is
            // nothing to set and the round simply ends.
            if (auto* mark = target->AddEffect<MarkEffect>(unit, GetValue(MarkDuration, 0))) {
                mark->EffectFactor = ArtifactValue();
            }
        }
        // This wait must stay outside the enemy check: a round without enemies would otherwise
        // loop without ever yielding and hang the main thread.
        co_yield engine::WaitForSeconds(GetValue(TriggerTime, 0));
    }
}

std::string ArtifactMarkRandomTargetTalentAction::HandleRuntimeDescription(const std::string& text,
                                                                          std::int32_t levelOffset)
{
    const std::string own = ProcessDescriptions(
        text, levelOffset,
        Values{{"{TriggerTime}", TriggerTime}, {"{TriggerRange}", TriggerRange}, {"{MarkDuration}", MarkDuration}});
    return ArtifactPassiveTalentAction::HandleRuntimeDescription(own, levelOffset);
}

// ---------------------------------------------------------- more damage

void ArtifactMoreHarmfulEffectMoreDamageTalentAction::Activate(Unit& owner)
{
    ReleaseSubscriptions();
    Keep(owner.UnitWeapon().PreImpactEvent.Subscribe([this](HitInfo& hit) { PreImpactEvent(hit); }));
}

void ArtifactMoreHarmfulEffectMoreDamageTalentAction::PreImpactEvent(HitInfo& hit)
{
    // Depends on the hit's amount and the artifact value alone: 200 damage with a value of 0.15
    // becomes 230. It has to run before impact, while the amount can still be changed.
    hit.AmountDamage += hit.AmountDamage * ArtifactValue();
}

// ---------------------------------------------------- cooldown reduction

engine::Routine ArtifactReduceCooldownBeneficialEffectTalentAction::Run(engine::Ref<Unit> owner)
{
    co_yield WaitForCombatStart();
    while (owner && owner->IsAlive()) {
        Unit* unit = owner.get();
        std::int32_t beneficial = 0;
        for (AbilityEffect* effect : unit->GetEffectsByType(AbilityEffect::TypeName)) {
            if (effect != nullptr && IsBeneficial(*effect)) ++beneficial;
        }
        // Effects are counted afresh each round. A value of 0.5 with three beneficial effects
        // gives 1.5, which is passed as a negative flat amount to shorten the cooldown.
        const float reduction = ArtifactValue() * static_cast<float>(beneficial);
        // Skills hidden from the slots are in Abilities too and are shortened as well.
        // WeaponAbilityTalentActionT does not list its attack there, so that attack is not reached
        // through it.
        for (const auto& ability : unit->Abilities) {
            if (UnitAbility* a = ability.get()) a->AddCooldown(BoostType::Flat, -reduction);
        }
        co_yield engine::WaitForSeconds(GetValue(TriggerTime, 0));
    }
}

std::string ArtifactReduceCooldownBeneficialEffectTalentAction::HandleRuntimeDescription(const std::string& text,
                                                                                         std::int32_t levelOffset)
{
    const std::string own = ProcessDescriptions(text, levelOffset, Values{{"{TriggerTime}", TriggerTime}});
    return ArtifactPassiveTalentAction::HandleRuntimeDescription(own, levelOffset);
}

// ----------------------------------------------------- heal on kill

void ArtifactRestoreHealthOnKillTalentAction::Activate(Unit& owner)
{
    ReleaseSubscriptions();
    Keep(owner.UnitWeapon().KillUnitEvent.Subscribe([this](HitInfo hit) { Call(hit); }));
}

void ArtifactRestoreHealthOnKillTalentAction::Call(const HitInfo& hit)
{
    (void)hit;
    Unit* owner = Owner().get();
    if (owner == nullptr) {
        return;
    }
    // The heal is scaled by the owner's maximum health, not by the hit or the victim: a value of
    // 0.05 with 2000 maximum health gives 100.
    HitInfo heal = TalentHit(weak_from_this().lock());
    heal.Target = engine::Ref<Unit>(owner);
    heal.AmountHeal = ArtifactValue() * owner->UnitStats.MaxHealth;
    owner->Heal(heal);
}

// ------------------------------------------------------ stacking damage

void ArtifactStackingDamageTalentAction::Activate(Unit& owner)
{
    ReleaseSubscriptions();
    Keep(owner.PostReceiveDamageEvent.Subscribe([this](HitInfo hit) { OnPostReceiveDamage(hit); }));
    Keep(owner.RespawnEvent.Subscribe([this] { Respawn(); }));
}

void ArtifactStackingDamageTalentAction::Respawn()
{
    // The count returns to zero so that the new life can again gather up to Stacks hits.
    _stacks = 0;
    _currentIncrease = 0;
    if (Unit* owner = Owner().get()) {
        // Held in an earlier life of the bonus block: nothing to take back.
        _heldIncrease.Remove(*owner, owner->BonusUnitStats.DamageBonusPercentage);
    }
}

void ArtifactStackingDamageTalentAction::OnPostReceiveDamage(const HitInfo& hit)
{
    Unit* owner = Owner().get();
    // Hits that come from effects give no stack. The limit is compared before counting: with
    // Stacks at 5, the fifth hit sees 4 and counts, the sixth sees 5 and is ignored.
    if (owner == nullptr || !hit.Target || HitInfoExtensions::IsFromEffect(hit) ||
        !(GetValue(Stacks, 0) > static_cast<float>(_stacks))) {
        return;
    }
    ++_stacks;
    float& bonus = owner->BonusUnitStats.DamageBonusPercentage;
    // The old share is taken out before the new total goes in. With a value of 0.02 the bonus is 2
    // after one stack and 4 after two; adding without removing would give 6.
    _heldIncrease.Remove(*owner, bonus);
    _currentIncrease = ArtifactValue() * static_cast<float>(_stacks) * 100.0f;
    _heldIncrease.Add(*owner, bonus, _currentIncrease);
    // Called after the bonus block holds the new share, so that the update works with it.
    owner->UpdateUnitStats(false);
    HitInfoExtensions::VisualizeCustomText(TalentName() + " +" + std::to_string(_stacks), owner,
                                           HitInfoType::TalentAction);
}

std::string ArtifactStackingDamageTalentAction::HandleRuntimeDescription(const std::string& text,
                                                                         std::int32_t levelOffset)
{
    const std::string own = ProcessDescriptions(text, levelOffset, Values{{"{Stacks}", Stacks}});
    return ArtifactPassiveTalentAction::HandleRuntimeDescription(own, levelOffset);
}

// Registrations of the types declared in the header, made once at start-up.
#define VALDRENN_REGISTER_ARTIFACT_EFFECT(T) \
    VALDRENN_REGISTER_TYPE(T, TalentAction); \
    VALDRENN_REGISTER_TYPE(T, IPassiveTalentAction);
// Each effect is registered under both TalentAction and IPassiveTalentAction. The routine base has
// no row because its Run is pure virtual and it cannot be created. A new concrete effect needs a
// row here besides its entry in the record table lists.
VALDRENN_REGISTER_ARTIFACT_EFFECT(ArtifactDealDamageAroundYouIfLowHealthTalentAction)
VALDRENN_REGISTER_ARTIFACT_EFFECT(ArtifactDispelRandomHarmfulEffectTalentAction)
VALDRENN_REGISTER_ARTIFACT_EFFECT(ArtifactHealingSourceTalentAction)
VALDRENN_REGISTER_ARTIFACT_EFFECT(ArtifactIgnoreArmorIfLowHealthTalentAction)
VALDRENN_REGISTER_ARTIFACT_EFFECT(ArtifactLeechTalentAction)
VALDRENN_REGISTER_ARTIFACT_EFFECT(ArtifactMarkRandomTargetTalentAction)
VALDRENN_REGISTER_ARTIFACT_EFFECT(ArtifactMoreHarmfulEffectMoreDamageTalentAction)
VALDRENN_REGISTER_ARTIFACT_EFFECT(ArtifactReduceCooldownBeneficialEffectTalentAction)
VALDRENN_REGISTER_ARTIFACT_EFFECT(ArtifactRestoreHealthOnKillTalentAction)
VALDRENN_REGISTER_ARTIFACT_EFFECT(ArtifactStackingDamageTalentAction)
#undef VALDRENN_REGISTER_ARTIFACT_EFFECT

}  // namespace Valdrenn
