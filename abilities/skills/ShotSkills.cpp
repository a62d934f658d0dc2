// The bounce shot, power shot, paralysing shot, energy blast and rapid
// fire, with the type tables and registrations of their talents.
#include "abilities/skills/ShotSkills.h"

#include "abilities/itemeffects/ItemEffectKinds.h"
#include "abilities/runes/RuneKinds.h"
#include "app/ObjectPoolManager.h"
#include "combat/CombatRoutineHost.h"
#include "combat/CombatSettings.h"
#include "app/gamedata/settings/GameCombatSettings.h"
#include "combat/records/StatusEffectTypes.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/effects/AreaEffect.h"
#include "combat/effects/StatEffects.h"
#include "combat/effects/kinds/StatusEffectKinds.h"
#include "combat/particles/BattleParticles.h"
#include "combat/projectiles/HeroProjectile.h"
#include "combat/units/EnergyShare.h"
#include "combat/units/Unit.h"
#include "combat/weapons/UnitWeapon.h"
#include "framework/AddressablesExtensions.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

// Runs five aimed skills that turn a cast into projectiles and react to what those projectiles
// hit. Init sets the targeting flags, and LateInit looks up runes and talent values and subscribes
// to the owner's weapon events where an extra effect needs them. In four skills the fire event
// pays the cost and starts the projectile routine, while rapid fire loops over shots inside its
// cast routine. The set-up override then fills the projectile's damage record. Weapon events are
// raised for the owner's other attacks too, so the handlers first match the hit to their own
// skill.
VALDRENN_RECORD_TABLES(Valdrenn::BounceShotTalentAction, Valdrenn::PowerShotTalentAction,
                       Valdrenn::ParalyzingShotTalentAction, Valdrenn::EnergyAttackTalentAction,
                       Valdrenn::RapidFireTalentAction)

namespace Valdrenn {

bool IsHitOfSkill(const HitInfo& hit, const UnitAbility* ability)
{
    // A null ability matches nothing. Without that check, a hit whose info object is not an
    // ability would compare null with null and count as a hit of the skill.
    return ability != nullptr && hit.InfoObject.As<UnitAbility>() == ability;
}

// Marks a hit that the health link effect passed on. The post-impact handlers drop such copies, so
// one shot does not root, stun or heal again through a linked unit. An empty second info object is
// not a copy.
bool IsHealthLinkCopy(const HitInfo& hit) { return hit.InfoObject2 && hit.InfoObject2 == HealthLinkEffectType(); }

namespace {

// The flags every shot skill sets after the base Init.
void AimedShotFlags(UnitAbility& ability)
{
    ability.RequireTarget = true;
    ability.RequireAimingAtTarget = true;
    ability.FindTargetType = FindTargetType::Enemy;
}

// A skill projectile's damage from the owner's damage per second.
void DamagePerSecondShot(ProjectileData& data, float spellValue)
{
    data.ProjectileDamageAbilityType = ProjectileDamageType::AbilityDamagePerSecond;
    data.ProjectileDamageAffectsBlind = true;
    data.ProjectileDamageWithFireCount = false;
    data.ProjectileDamageSpellValue = spellValue;
}

}  // namespace

// ------------------------------------------------------------ bounce shot

void BounceShotAbility::Init(Valdrenn::Unit& unit)
{
    UnitAbility::Init(unit);
    AimedShotFlags(*this);
}

void BounceShotAbility::LateInit(Valdrenn::Unit& unit)
{
    UnitAbility::LateInit(unit);
    // The rune lookups stay ahead of the talent check because the energy refund, the bounce count
    // and the root subscription below all depend on them.
    TryGetRuneAbility(_rootRune);
    TryGetRuneAbility(_sameHitUnitsRune);
    TryGetRuneAbility(_energyRefundRune);
    const auto talent = TalentAction();
    if (!talent) {
        // Without a talent of the expected class the bounce numbers keep their earlier values and
        // the root handler is not subscribed, even when the root rune is present.
        return;
    }
    BounceReduction = talent->GetValue(talent->BounceReduction, 0);
    BounceRange = talent->GetValue(talent->BounceRange, 0);
    BounceEnergyRefund = _energyRefundRune ? _energyRefundRune->GetValue(_energyRefundRune->EnergyRefund, 0) : 0.0f;
    // Assigned before the rune's increase is added, so a repeated LateInit starts again from the
    // talent value instead of piling up. With a talent value of 3 and a rune increase of 2 the
    // shot gets 5 bounces.
    BounceAmount = talent->GetValueInt(talent->BounceAmount, 0);
    if (_sameHitUnitsRune) {
        BounceAmount += _sameHitUnitsRune->GetValueInt(_sameHitUnitsRune->IncreaseBounceAmount, 0);
    }
    if (_rootRune) {
        _postImpact = unit.UnitWeapon().PostImpactEvent.Subscribe([this](HitInfo hit) { OnPostImpact(hit); });
    }
}

void BounceShotAbility::EventFireProjectile()
{
    Consume();
    CombatRoutineHost(this)->StartCoroutine(AbilityProjectiles::FireProjectile(*this, GetActualTarget(), 0, nullptr));
}

std::shared_ptr<ProjectileData> BounceShotAbility::SetupProjectileData(HeroProjectile& projectile)
{
    std::shared_ptr<ProjectileData> data = BaseProjectileData(projectile);
    DamagePerSecondShot(*data, SpellInfo.SpellValue);
    ProjectileBounceData& bounce = data->ProjectileBounceData;
    bounce.BounceRange = BounceRange;
    bounce.MaxBounces = BounceAmount;
    // The record takes the share that remains, not the share lost: a talent value of 0.2 is stored
    // as 0.8.
    bounce.BounceDamageReduction = 1 - BounceReduction;
    // The rune that raises the bounce count also lifts the rule that a unit is hit only once, so
    // the extra bounces can return to units already struck.
    bounce.UniqueBounceUnits = _sameHitUnitsRune == nullptr;
    const engine::Ref<UnitAbility> self(this);
    // The record belongs to the projectile, so the handler goes with it.
    bounce.BounceEvent.AddListener([self](ProjectileData* record) {
        // The projectile can still be in flight when the ability is gone, so the handler goes
        // through the reference and does nothing once it is empty. A captured raw pointer would
        // dangle there.
        if (auto* ability = dynamic_cast<BounceShotAbility*>(self.get())) ability->OnBounce(record);
    });
    const engine::Ref<HeroProjectile> shot(&projectile);
    // Bouncing happens only because this function passes the finished hit back to the projectile.
    // The bounce numbers above merely configure that step.
    data->PostHitFunc = [shot](const HitObject& obj) {
        if (HeroProjectile* p = shot.get()) p->HandleBounceProjectile(obj);
    };
    return data;
}

void BounceShotAbility::OnBounce(ProjectileData* data)
{
    (void)data;
    Valdrenn::Unit* owner = Owner();
    // Runs once for each bounce event, so a refund of 5 over three bounces gives 15 energy in
    // total. BounceEnergyRefund is 0 without the refund rune, which turns this off.
    if (BounceEnergyRefund > 0 && owner != nullptr && owner->Energy() != nullptr) {
        owner->Energy()->SetValue(owner->Energy()->Value() + BounceEnergyRefund);
    }
}

void BounceShotAbility::OnPostImpact(const HitInfo& hit)
{
    Valdrenn::Unit* target = hit.Target.get();
    if (!IsHitOfSkill(hit, this) || IsHealthLinkCopy(hit) || target == nullptr || !_rootRune) {
        return;
    }
    target->AddEffect<RootEffect>(Owner(), _rootRune->GetValue(_rootRune->Duration, 0));
}

std::string BounceShotTalentAction::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    const std::string standard = BaseAbilityTalentAction::HandleRuntimeDescription(text, levelOffset);
    const DescriptionNumbers own = {
        {"{BounceReduction}", GetValue(BounceReduction, levelOffset), BounceReduction.Type},
        {"{BounceRange}", GetValue(BounceRange, levelOffset), BounceRange.Type},
        {"{BounceAmount}", GetValue(BounceAmount, levelOffset), BounceAmount.Type},
    };
    // Works on the text the base has already processed, so the generic entries are filled in
    // before this talent's three.
    return ProcessDescriptions(standard, levelOffset, own);
}

// ------------------------------------------------------------ power shot

void PowerShotAbility::Init(Valdrenn::Unit& unit)
{
    UnitAbility::Init(unit);
    AimedShotFlags(*this);
}

void PowerShotAbility::LateInit(Valdrenn::Unit& unit)
{
    UnitAbility::LateInit(unit);
    const auto explode = unit.GetCachedItemEffects<AimedShotExplodeItemEffect>();
    // Only the first matching item effect is kept; further copies on the unit do not add
    // explosions or damage.
    _aimedShotExplode = explode.empty() ? nullptr : explode.front();
    if (_aimedShotExplode) {
        _kill = unit.UnitWeapon().KillUnitEvent.Subscribe([this](HitInfo hit) { OnKillUnit(hit); });
    }
    TryGetRuneAbility(_critRune);
    TryGetRuneAbility(_pierceRune);
    TryGetRuneAbility(_armorPenetrationRune);
    if (_armorPenetrationRune) {
        // The armour break hangs on the pre-impact event, unlike the root of the bounce shot, so
        // it is on the target before the post-impact handlers run.
        _preImpact = unit.UnitWeapon().PreImpactEvent.Subscribe([this](HitInfo& hit) { OnPreImpact(hit); });
    }
}

float PowerShotAbility::GetCritBonus() const { return _critRune ? 1.0f : 0.0f; }

void PowerShotAbility::EventFireProjectile()
{
    Consume();
    CombatRoutineHost(this)->StartCoroutine(AbilityProjectiles::FireProjectile(*this, GetActualTarget(), 0, nullptr));
}

std::shared_ptr<ProjectileData> PowerShotAbility::SetupProjectileData(HeroProjectile& projectile)
{
    std::shared_ptr<ProjectileData> data = BaseProjectileData(projectile);
    // Half the spell value in the arena.
    DamagePerSecondShot(*data, SpellInfo.SpellValue * (SkillInArena() ? 0.5f : 1.0f));
    if (_pierceRune) {
        const engine::Ref<HeroProjectile> shot(&projectile);
        // Piercing needs both parts: this function hands the hit to the projectile's pierce
        // handling, and the flag below enables it in the record. Without the rune neither is set
        // and the base record stands.
        data->PostHitFunc = [shot](const HitObject& obj) {
            if (HeroProjectile* p = shot.get()) p->HandlePierceProjectile(obj);
        };
        data->ProjectilePierceData.PierceEnabled = true;
    }
    return data;
}

void PowerShotAbility::OnPreImpact(HitInfo& hit)
{
    if (Valdrenn::Unit* target = hit.Target.get(); target != nullptr && IsHitOfSkill(hit, this) && _armorPenetrationRune) {
        target->AddEffect<ArmorBreakEffect>(Owner(), _armorPenetrationRune->GetValue(_armorPenetrationRune->Duration, 0));
    }
}

void PowerShotAbility::OnKillUnit(const HitInfo& hit)
{
    Valdrenn::Unit* killed = hit.Target.get();
    // A target that is alive again by the time the event arrives sets off no explosion.
    if (!_aimedShotExplode || !IsHitOfSkill(hit, this) || killed == nullptr || killed->IsAlive()) {
        return;
    }
    // The explosion's own hits carry the enemy's position; a hit without a
    // point is centred on the unit it killed, never on the world origin.
    const glm::vec3 centre = hit.HitPoint == glm::vec3(0.0f) ? killed->LastTransformPosition : hit.HitPoint;
    const AimedShotExplodeItemEffect& effect = *_aimedShotExplode;
    // Collected before any damage is dealt and held as references, because a blast can kill or
    // remove units that come later in the list. The damage loop skips those that have become
    // empty.
    std::vector<engine::Ref<Valdrenn::Unit>> enemies;
    if (TeamManager* teams = TeamManager::Instance(); teams != nullptr && hit.Attacker) {
        for (Valdrenn::Unit* enemy : teams->GetEnemiesWithinRange(hit.Attacker.get(), centre, effect.GetValue(effect.ExplodeRange))) {
            enemies.emplace_back(enemy);
        }
    }
    // The visual starts before the check for an empty enemy list, so the explosion is shown even
    // when it reaches nobody.
    if (auto explosion = SkillTemplate(effect.ExplosionAssetReference); VelkoCore::AddressablesExtensions::IsValidReference(explosion)) {
        if (ObjectPoolManager* pools = ObjectPoolManager::Instance()) {
            engine::Component* host = CombatRoutineHost(this);
            host->StartCoroutine(pools->GetAssetReferenceCoroutine<ImpactParticle>(
                AddressableGroupType::Game, explosion, [host, centre](ImpactParticle* particle) {
                    if (particle != nullptr) host->StartCoroutine(particle->Initialize(centre, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)));
                }));
        }
    }
    Valdrenn::Unit* owner = Owner();
    if (enemies.empty() || owner == nullptr) {
        return;
    }
    // With 100 damage per second, an explosion factor of 0.5, an efficiency of 1 and a spell value
    // of 2 the blast deals 100. If the killing hit was critical and the critical factor is 1.5, it
    // deals 150. The blast makes no critical roll of its own here.
    float damage = owner->UnitStats.DamagePerSecond() * effect.GetValue(effect.ExplodeDamage) *
                   owner->GetSkillEfficiency(false, false) * SpellInfo.SpellValue;
    if (hit.CriticalHit) {
        damage *= owner->UnitStats.CriticalDamage;
    }
    for (const auto& ref : enemies) {
        Valdrenn::Unit* enemy = ref.get();
        if (enemy == nullptr) continue;
        HitInfo blast;
        blast.AmountDamage = damage;
        blast.DamageType = DamageType::Physical;
        blast.CriticalHit = hit.CriticalHit;
        blast.HitPoint = enemy->LastTransformPosition;
        blast.Attacker = engine::Ref<Valdrenn::Unit>(owner);
        blast.Target = ref;
        // Naming this skill as the source makes IsHitOfSkill accept the blast, so a kill reported
        // for it comes back to OnKillUnit and can set off a further explosion.
        blast.InfoObject = HitInfoObject(static_cast<engine::Object*>(this));
        enemy->Damage(blast);
    }
}

// ------------------------------------------------------------ paralysing shot

void ParalyzingShotAbility::Init(Valdrenn::Unit& unit)
{
    UnitAbility::Init(unit);
    AimedShotFlags(*this);
    // Subscribed in Init and without a condition, because the stun belongs to the skill itself.
    // The runes found later in LateInit are tested when a hit arrives.
    _postImpact = unit.UnitWeapon().PostImpactEvent.Subscribe([this](HitInfo hit) { OnPostImpact(hit); });
}

void ParalyzingShotAbility::LateInit(Valdrenn::Unit& unit)
{
    UnitAbility::LateInit(unit);
    std::shared_ptr<ParalyzingShotStripRune> strip;
    // Only the presence of this rune matters; no value is read from it, so the pointer is not
    // kept.
    _hasStripRune = TryGetRuneAbility(strip);
    TryGetRuneAbility(_transferHarmfulRune);
    TryGetRuneAbility(_damageCloudRune);
}

void ParalyzingShotAbility::EventFireProjectile()
{
    Consume();
    CombatRoutineHost(this)->StartCoroutine(
        AbilityProjectiles::FireProjectile(*this, GetActualTarget(), 0, [](HeroProjectile*) {}));
}

void ParalyzingShotAbility::OnPostImpact(const HitInfo& hit)
{
    Valdrenn::Unit* target = hit.Target.get();
    // Hits from an area effect are dropped as well. Otherwise the damage cloud spawned below could
    // stun its victims and spawn another cloud with its own hits.
    if (!IsHitOfSkill(hit, this) || target == nullptr || hit.AreaEffect || IsHealthLinkCopy(hit)) {
        return;
    }
    Valdrenn::Unit* owner = Owner();
    if (_hasStripRune) {
        target->AddEffect<StripEffect>(target, 0);
    }
    if (_transferHarmfulRune && owner != nullptr) {
        const std::vector<std::string>& beneficial = CombatSettings().BeneficialEffects;
        // Gathered into a separate list first, since transferring and ending effects can change
        // the owner's effect map, which must not happen while it is being iterated.
        std::vector<engine::Ref<AbilityEffect>> harmful;
        for (const auto& [type, list] : owner->AbilityEffects()) {
            // Harmful means not listed as beneficial: an effect type missing from that setting is
            // treated as harmful and can be moved to the target.
            if (std::find(beneficial.begin(), beneficial.end(), type) != beneficial.end()) continue;
            for (const auto& ref : list) {
                if (ref && !ref->EffectDisabled) harmful.push_back(ref);
            }
        }
        const std::int32_t count = _transferHarmfulRune->GetValueInt(_transferHarmfulRune->TransferAmount, 0);
        // Bounded by both the rune's amount and the list: an amount of 2 with three harmful
        // effects moves the first two, and with one effect moves just that one.
        for (std::int32_t i = 0; i < count && static_cast<std::size_t>(i) < harmful.size(); ++i) {
            AbilityEffect* effect = harmful[static_cast<std::size_t>(i)].get();
            if (effect == nullptr) continue;
            // The transfer must come before the end, as it works from the effect that is still
            // running on the owner.
            effect->Transfer(*target);
            effect->EndEffect();
        }
    }
    if (_damageCloudRune) {
        // Taken by value at impact, because the cloud arrives through a routine. It then appears
        // where the target was hit, even if the target has moved or died since.
        const glm::vec3 at = target->LastTransformPosition;
        CombatRoutineHost(this)->StartCoroutine(AbilityProjectiles::SpawnAreaEffect(*this, nullptr, [at](AreaEffect* cloud) {
            if (cloud != nullptr) cloud->transform()->SetPosition(at + cloud->PositionOffset);
        }));
    }
    target->AddEffect<StunEffect>(owner, SpellInfo.SpellDuration);
}

std::shared_ptr<AreaEffectData> ParalyzingShotAbility::SetupAreaEffectData(AreaEffect& effect, HeroProjectile* projectile)
{
    std::shared_ptr<AreaEffectData> data = BaseAreaEffectData(effect, projectile);
    data->AreaEffectDamageType = AreaEffectDamageType::AbilityDamagePerSecond;
    data->DamageStartDelay = 1;
    data->ParticleWarmUpTime = 0;
    data->ParticleCooldownTime = 0.5f;
    // OnPostImpact spawns the cloud only with this rune, so its damage, duration, ticks and radius
    // come from here. The null check leaves the base numbers in place otherwise.
    if (_damageCloudRune) {
        const ParalyzingShotDamageCloudRune& rune = *_damageCloudRune;
        data->SetDamageCloud(rune.GetValue(rune.Damage, 0), rune.GetValue(rune.Duration, 0), rune.GetValue(rune.Ticks, 0),
            rune.GetValue(rune.Radius, 0));
    }
    return data;
}

// ------------------------------------------------------------ energy blast

void EnergyAttackUnitAbility::Init(Valdrenn::Unit& unit)
{
    UnitAbility::Init(unit);
    AimedShotFlags(*this);
    // The energy has to be measured when the cast begins; the projectile set-up and the kill
    // refund later use the values stored then.
    _preCast = PreCastAbilityEvent.Subscribe([this] { PreCastAbility(); });
}

void EnergyAttackUnitAbility::LateInit(Valdrenn::Unit& unit)
{
    UnitAbility::LateInit(unit);
    TryGetRuneAbility(_armorPenetrationRune);
    TryGetRuneAbility(_energyBlastFreeCastRune);
    UnitWeapon& weapon = unit.UnitWeapon();
    if (TryGetRuneAbility(_energyBlastRefundRune)) {
        _kill = weapon.KillUnitEvent.Subscribe([this](HitInfo hit) { OnKillUnit(hit); });
    }
    if (TryGetRuneAbility(_healFromDamageRune)) {
        _postImpact = weapon.PostImpactEvent.Subscribe([this](HitInfo hit) { OnPostImpact(hit); });
    }
    if (_armorPenetrationRune) {
        _preImpact = weapon.PreImpactEvent.Subscribe([this](HitInfo& hit) { PreImpactArmorBreak(hit); });
    }
}

void EnergyAttackUnitAbility::PreCastAbility()
{
    Valdrenn::Unit* owner = Owner();
    if (owner == nullptr || owner->Energy() == nullptr) {
        return;
    }
    // Read before the energy is set to zero below. Reversing the order would leave nothing to
    // scale the damage by and nothing to refund.
    _energyValue = owner->Energy()->Value();
    _damageMultiplier = EnergyShare(_energyValue, owner->UnitStats.MaxEnergy);
    // A free cast spares the energy, yet the shot is still scaled by the amount the owner holds,
    // since the multiplier is already stored.
    if (AbilityEffect* freeCast = owner->GetEffectByType(StatusEffectTypeNames::FreeCastEffect)) {
        // Ended now, so that the fire event's payment does not find it again.
        freeCast->EndEffect();
    } else {
        owner->Energy()->SetValue(0);
    }
}

bool EnergyAttackUnitAbility::CanCastAuto()
{
    const Valdrenn::Unit* owner = Owner();
    // Automatic casting waits for at least 50 energy, as the damage grows with it: 49 is refused,
    // while 50 goes on to the base rule. This check does not bind other ways of casting.
    if (owner == nullptr || owner->Energy() == nullptr || owner->Energy()->Value() < 50) {
        return false;
    }
    return UnitAbility::CanCastAuto();
}

void EnergyAttackUnitAbility::EventFireProjectile()
{
    Consume();
    CombatRoutineHost(this)->StartCoroutine(AbilityProjectiles::FireProjectile(*this, GetActualTarget(), 0, nullptr));
    if (_energyBlastFreeCastRune) {
        if (Valdrenn::Unit* owner = Owner()) {
            // Granted after Consume, so that this cast's own payment cannot use up the free cast
            // meant for the next one.
            owner->AddEffect<FreeCastEffect>(owner, _energyBlastFreeCastRune->GetValue(_energyBlastFreeCastRune->Duration, 0));
        }
    }
}

std::shared_ptr<ProjectileData> EnergyAttackUnitAbility::SetupProjectileData(HeroProjectile& projectile)
{
    std::shared_ptr<ProjectileData> data = BaseProjectileData(projectile);
    // The multiplier stored at cast start is applied here: a spell value of 3 with a multiplier of
    // 0.5 gives 1.5.
    DamagePerSecondShot(*data, SpellInfo.SpellValue * _damageMultiplier);
    return data;
}

void EnergyAttackUnitAbility::PreImpactArmorBreak(HitInfo& hit)
{
    if (Valdrenn::Unit* target = hit.Target.get(); target != nullptr && IsHitOfSkill(hit, this) && _armorPenetrationRune) {
        target->AddEffect<ArmorBreakEffect>(Owner(), _armorPenetrationRune->GetValue(_armorPenetrationRune->Duration, 0));
    }
}

void EnergyAttackUnitAbility::OnPostImpact(const HitInfo& hit)
{
    Valdrenn::Unit* owner = Owner();
    if (!IsHitOfSkill(hit, this) || IsHealthLinkCopy(hit) || owner == nullptr || !_healFromDamageRune) {
        return;
    }
    // No attacker: the heal raises none of the owner's weapon events.
    HitInfo heal;
    // Proportional to the damage of the hit: a rune value of 0.1 on a hit of 200 heals 20.
    heal.AmountHeal = _healFromDamageRune->GetValue(_healFromDamageRune->HealAmount, 0) * hit.AmountDamage;
    heal.Target = engine::Ref<Valdrenn::Unit>(Target());
    heal.InfoObject = HitInfoObject(static_cast<engine::Object*>(this));
    owner->Heal(heal);
}

void EnergyAttackUnitAbility::OnKillUnit(const HitInfo& hit)
{
    Valdrenn::Unit* owner = Owner();
    if (!IsHitOfSkill(hit, this) || owner == nullptr || owner->Energy() == nullptr || !_energyBlastRefundRune) {
        return;
    }
    // A share of the energy held at cast start, not of the current energy, which the cast may have
    // emptied. With 80 held and a rune value of 0.5, the kill returns 40.
    const float refund = _energyBlastRefundRune->GetValue(_energyBlastRefundRune->EnergyRefund, 0) * _energyValue;
    engine::Debug::Log(fmt::format("Unit died from skill, refund energy: {}", refund));
    owner->Energy()->SetValue(owner->Energy()->Value() + refund);
}

// ------------------------------------------------------------ rapid fire

void RapidFireUnitAbility::Init(Valdrenn::Unit& unit)
{
    UnitAbility::Init(unit);
    AimedShotFlags(*this);
}

bool RapidFireUnitAbility::CanCastAuto()
{
    const Valdrenn::Unit* owner = Owner();
    const TeamManager* teams = TeamManager::Instance();
    if (owner == nullptr || teams == nullptr) {
        return false;
    }
    const std::vector<Valdrenn::Unit*> enemies = teams->GetEnemies(owner);
    // At least two living enemies are needed before the skill casts itself; dead units and empty
    // entries do not count.
    if (std::count_if(enemies.begin(), enemies.end(), [](const Valdrenn::Unit* u) { return u != nullptr && u->IsAlive(); }) < 2) {
        return false;
    }
    return UnitAbility::CanCastAuto();
}

std::shared_ptr<ProjectileData> RapidFireUnitAbility::SetupProjectileData(HeroProjectile& projectile)
{
    std::shared_ptr<ProjectileData> data = BaseProjectileData(projectile);
    data->CriticalHit = false;
    return data;
}

engine::Routine RapidFireUnitAbility::CastAbility()
{
    // The routine is suspended between shots, and the ability or its owner can vanish meanwhile.
    // Both are therefore held as references and tested again after each wait before anything of
    // theirs is used.
    const engine::Ref<UnitAbility> self(this);
    const engine::Ref<Valdrenn::Unit> owner(Owner());
    // The end time is fixed once and tested only between shots, so a shot already started is not
    // cut off.
    const float stop = engine::Time::time() + SpellInfo.SpellDuration;
    while (self && owner && engine::Time::time() < stop) {
        // The target is asked for anew with every shot, so the salvo can move on to another enemy.
        engine::Routine shot = AbilityProjectiles::FireProjectile(*this, GetActualTarget(), 0, nullptr);
        co_yield std::move(shot);
        if (!self || !owner) co_return;
        // Half the weapon's use rate, read again each time so that changes to it take effect
        // during the cast. With a duration of 3 and a use rate of 1 the gap is 0.5, giving at most
        // six shots, from 0 to 2.5; time spent in the shot routine lowers that. The lower bound
        // keeps the wait from going negative.
        co_yield engine::WaitForSeconds{std::max(owner->UnitWeapon().UseRate * 0.5f, 0.0f)};
    }
}

// Registrations of the talents declared in the header, made once at start-up.
#define VALDRENN_REGISTER_SKILL_TALENT(Class)               \
    VALDRENN_REGISTER_TYPE(Class, TalentAction);            \
    VALDRENN_REGISTER_TYPE(Class, BaseAbilityTalentAction);
// Each talent is registered under both base classes, so it can be looked up through either. A new
// shot talent needs a line here and an entry in the record tables at the top.
VALDRENN_REGISTER_SKILL_TALENT(BounceShotTalentAction)
VALDRENN_REGISTER_SKILL_TALENT(PowerShotTalentAction)
VALDRENN_REGISTER_SKILL_TALENT(ParalyzingShotTalentAction)
VALDRENN_REGISTER_SKILL_TALENT(EnergyAttackTalentAction)
VALDRENN_REGISTER_SKILL_TALENT(RapidFireTalentAction)
#undef VALDRENN_REGISTER_SKILL_TALENT

}  // namespace Valdrenn
