// The self-buff and self-heal skills, their talents and registrations.
#include "abilities/skills/SelfSkills.h"

#include "combat/CombatRoutineHost.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/effects/AreaEffect.h"
#include "combat/effects/StatEffects.h"
#include "combat/effects/kinds/StatusEffectKinds.h"
#include "combat/units/HitInfo.h"
#include "combat/units/Unit.h"
#include "platform/engine/Transform.h"

// Applies healing, shields, energy and status effects to the caster, and builds the record tables
// of the talents behind them. Init sets the casting flags, LateInit fetches the runes, and the
// cast then takes its base numbers from SpellInfo and its extras from the runes that are present.
// The work is done in CastAbility or, for the banner, in the fire event. One skill can also start
// an area effect, whose data it fills in through a setup override.
VALDRENN_RECORD_TABLES(Valdrenn::BandageTalentAction, Valdrenn::BannerOfHonorTalentAction,
                       Valdrenn::HiddenReserveTalentAction, Valdrenn::TakeCoverTalentAction,
                       Valdrenn::HasteTalentAction)

namespace Valdrenn {

namespace {

// A missing rune yields 0. Callers must still test the rune first, because they name the record
// through the same pointer, and that argument is evaluated before this check can help.
template <class T>
float RuneValue(const std::shared_ptr<T>& rune, const TalentValueData& record)
{
    return rune ? rune->GetValue(record, 0) : 0.0f;
}

}  // namespace

// ------------------------------------------------------------ bandage

void BandageAbility::Init(Valdrenn::Unit& unit)
{
    UnitAbility::Init(unit);
    WaitForWeaponUseRate = false;
    FindTargetType = Valdrenn::FindTargetType::All;
}

void BandageAbility::LateInit(Valdrenn::Unit& unit)
{
    UnitAbility::LateInit(unit);
    TryGetRuneAbility(_bandageArmorBuffRune);
    TryGetRuneAbility(_bandageNoCastTimeRune);
}

// The cheaper health condition comes first; above the threshold CanCast is not asked at all.
bool BandageAbility::CanCastAuto() { return IsLowOnHealth(0.5f) && CanCast(); }

engine::Routine BandageAbility::CastAbility()
{
    Valdrenn::Unit* owner = Owner();
    if (owner == nullptr || !owner->IsAlive()) {
        return engine::Routine();
    }
    HitInfo hit;
    // The heal is a share of maximum health, not of what is missing: 200 MaxHealth with a
    // SpellValue of 0.15 heals 30 at once.
    hit.AmountHeal = owner->UnitStats.MaxHealth * SpellInfo.SpellValue;
    hit.Attacker = engine::Ref<Valdrenn::Unit>(owner);
    hit.Target = engine::Ref<Valdrenn::Unit>(owner);
    hit.InfoObject = HitInfoObject(this);
    owner->Heal(hit);
    // This rune trades away the lasting heal: with it the caster receives only the instant part
    // above.
    if (!_bandageNoCastTimeRune) {
        owner->AddEffect<HealingOverTimeEffect>(owner, SpellInfo.SpellDuration);
    }
    if (_bandageArmorBuffRune) {
        owner->AddEffect<ArmorBuffEffect>(owner, RuneValue(_bandageArmorBuffRune, _bandageArmorBuffRune->Duration));
    }
    return engine::Routine();
}

void BandageTalentAction::GiveAbility(Unit& unit, std::int32_t talentSpent)
{
    // The base call must come first, since it gives the unit the ability that GetAbility then
    // looks up. If none is found, the two values are not copied.
    AbilityTalentAction<BandageAbility>::GiveAbility(unit, talentSpent);
    if (BandageAbility* bandage = GetAbility(unit)) {
        bandage->Ticks = GetValueInt(Ticks, 0);
        bandage->Healing = GetValue(Healing, 0);
    }
}

std::string BandageTalentAction::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    const std::string base = BaseAbilityTalentAction::HandleRuntimeDescription(text, levelOffset);
    // The base fills its own placeholders first, and "{Healing}" is then replaced in its result
    // with the number for the current points.
    return ProcessDescriptions(base, levelOffset, DescriptionNumbers{{"{Healing}", GetValue(Healing, 0), Healing.Type}});
}

// ------------------------------------------------------------ banner of honour

std::string BannerOfHonorTalentAction::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    const std::string base = BaseAbilityTalentAction::HandleRuntimeDescription(text, levelOffset);
    return ProcessDescriptions(base, levelOffset, DescriptionValues{{"{Duration}", Duration}});
}

void BannerOfHonorAbility::Init(Valdrenn::Unit& unit)
{
    UnitAbility::Init(unit);
    WaitForWeaponUseRate = false;
    FindTargetType = Valdrenn::FindTargetType::All;
}

void BannerOfHonorAbility::LateInit(Valdrenn::Unit& unit)
{
    UnitAbility::LateInit(unit);
    TryGetRuneAbility(instantCastAndCleanseRune);
    TryGetRuneAbility(_restoreEnergyRune);
    TryGetRuneAbility(_increasedDurationRune);
}

void BannerOfHonorAbility::EventFireProjectile()
{
    UnitAbility::EventFireProjectile();
    Valdrenn::Unit* owner = Owner();
    if (owner == nullptr) {
        return;
    }
    // The immunity is given on every successful fire event; the cleanse and the energy below
    // depend on their runes.
    owner->AddEffect<ImmunityEffect>(owner, SpellInfo.SpellDuration);
    if (instantCastAndCleanseRune) {
        owner->AddEffect<CleanseEffect>(owner, 0);
    }
    if (_restoreEnergyRune) {
        AttributeValueFloat* energy = owner->Energy();
        // The amount is added to the current energy, so 35 energy and a rune amount of 20 ask for
        // 55.
        energy->SetValue(energy->Value() + RuneValue(_restoreEnergyRune, _restoreEnergyRune->Amount));
    }
}

// ------------------------------------------------------------ hidden reserve

void HiddenReserveAbility::Init(Valdrenn::Unit& unit)
{
    UnitAbility::Init(unit);
    WaitForWeaponUseRate = false;
    RequireTarget = false;
    RequireOutOfCombat = false;
    FindTargetType = Valdrenn::FindTargetType::All;
}

void HiddenReserveAbility::LateInit(Valdrenn::Unit& unit)
{
    UnitAbility::LateInit(unit);
    TryGetRuneAbility(_movementSpeedRune);
    TryGetRuneAbility(_increasedShieldRune);
    TryGetRuneAbility(_castTimeRune);
}

// Automatic use waits until the shield is depleted and an enemy fight gives a valid target. A
// manual cast needs neither of these, as Init turns RequireTarget off.
bool HiddenReserveAbility::CanCastAuto() { return ShieldDepleted() && HasValidTarget(true) && CanCast(); }

engine::Routine HiddenReserveAbility::CastAbility()
{
    Valdrenn::Unit* owner = Owner();
    if (owner == nullptr) {
        return engine::Routine();
    }
    AttributeValueFloat* shield = owner->Shield();
    // Adds a share of the maximum to whatever shield is left: with MaxShield 100, a SpellValue of
    // 0.3 and 10 remaining, the value set is 40.
    shield->SetValue(shield->Value() + owner->UnitStats.MaxShield * SpellInfo.SpellValue);
    if (_movementSpeedRune) {
        owner->AddEffect<MovementSpeedEffect>(owner, RuneValue(_movementSpeedRune, _movementSpeedRune->Duration));
    }
    return engine::Routine();
}

// ------------------------------------------------------------ take cover

void TakecoverAbility::Init(Valdrenn::Unit& unit)
{
    UnitAbility::Init(unit);
    WaitForWeaponUseRate = false;
    RequireTarget = false;
    FindTargetType = Valdrenn::FindTargetType::All;
}

void TakecoverAbility::LateInit(Valdrenn::Unit& unit)
{
    UnitAbility::LateInit(unit);
    TryGetRuneAbility(_takeCoverCleanseRune);
    TryGetRuneAbility(_energyOnDamageRune);
    TryGetRuneAbility(_damageAroundRune);
}

bool TakecoverAbility::CanCastAuto()
{
    if (!IsLowOnHealth(0.5f)) {
        return false;
    }
    const TeamManager* teams = TeamManager::Instance();
    // Any enemy known to the team manager is enough; no distance is tested here. Without a manager
    // the skill is not cast automatically.
    if (teams == nullptr || teams->GetEnemies(Owner()).empty()) {
        return false;
    }
    return CanCast();
}

engine::Routine TakecoverAbility::CastAbility()
{
    Valdrenn::Unit* owner = Owner();
    if (owner == nullptr) {
        return engine::Routine();
    }
    if (_takeCoverCleanseRune) {
        owner->AddEffect<CleanseEffect>(owner, 0);
    }
    // A refused effect (immunity, resistance) has nothing to carry the energy rune.
    if (auto* reduction = owner->AddEffect<DamageReductionEffect>(owner, SpellInfo.SpellDuration)) {
        reduction->EnergyOnDamageRune = _energyOnDamageRune;
    }
    if (_damageAroundRune) {
        // Started on the combat host instead of this component, so the area's routine is not tied
        // to the ability's own coroutines.
        CombatRoutineHost(this)->StartCoroutine(AbilityProjectiles::SpawnAreaEffect(*this, nullptr, nullptr));
    }
    return engine::Routine();
}

std::shared_ptr<AreaEffectData> TakecoverAbility::SetupAreaEffectData(AreaEffect& effect, HeroProjectile* projectile)
{
    // The base supplies the data object, and the lines below overwrite selected fields, so they
    // must follow this call. Damage begins after half a second.
    std::shared_ptr<AreaEffectData> data = IProjectileAbility::SetupAreaEffectData(effect, projectile);
    data->AreaEffectDamageType = AreaEffectDamageType::AbilityDamagePerSecond;
    data->DamageStartDelay = 0.5f;
    data->ParticleWarmUpTime = 0;
    data->ParticleCooldownTime = 0.5f;
    if (_damageAroundRune) {
        // The cloud lasts as long as the damage reduction, since both use SpellInfo.SpellDuration;
        // damage, ticks and radius come from the rune.
        data->SetDamageCloud(RuneValue(_damageAroundRune, _damageAroundRune->Damage), SpellInfo.SpellDuration,
            RuneValue(_damageAroundRune, _damageAroundRune->Ticks), RuneValue(_damageAroundRune, _damageAroundRune->Radius));
    }
    if (Valdrenn::Unit* owner = Owner()) {
        // Parenting the area to the owner makes it move along with the caster.
        effect.transform()->SetParent(owner->transform());
    }
    return data;
}

// ------------------------------------------------------------ haste

void HasteAbility::Init(Valdrenn::Unit& unit)
{
    UnitAbility::Init(unit);
    WaitForWeaponUseRate = false;
    // Unlike the hidden reserve, this skill is limited to times out of combat.
    RequireOutOfCombat = true;
    FindTargetType = Valdrenn::FindTargetType::Self;
}

engine::Routine HasteAbility::CastAbility()
{
    if (Valdrenn::Unit* owner = Owner()) {
        owner->AddEffect<MovementSpeedEffect>(owner, SpellInfo.SpellDuration);
    }
    return engine::Routine();
}

// Registrations of the talents declared in the header, made once at start-up.
#define VALDRENN_REGISTER_SKILL_TALENT(Class)                   \
    VALDRENN_REGISTER_TYPE(Class, TalentAction);                \
    VALDRENN_REGISTER_TYPE(Class, BaseAbilityTalentAction);
// Both base types are registered for every talent, one macro line each.
VALDRENN_REGISTER_SKILL_TALENT(BandageTalentAction)
VALDRENN_REGISTER_SKILL_TALENT(BannerOfHonorTalentAction)
VALDRENN_REGISTER_SKILL_TALENT(HiddenReserveTalentAction)
VALDRENN_REGISTER_SKILL_TALENT(TakeCoverTalentAction)
VALDRENN_REGISTER_SKILL_TALENT(HasteTalentAction)
#undef VALDRENN_REGISTER_SKILL_TALENT

}  // namespace Valdrenn
