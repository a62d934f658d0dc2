// The ability base: spell values from the talent and rune, its assets and
// set-up, cast conditions and targets, projectiles and cast particles.
#include "abilities/UnitAbility.h"
#include "battle/BattleQueries.h"

#include "abilities/PassiveTalentAction.h"
#include "abilities/RuneAbilityTalentAction.h"
#include "abilities/perks/ItemPerkKinds.h"
#include "abilities/talents/CombatPassives.h"
#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "app/ObjectPoolManager.h"
#include "app/SubsystemSeams.h"
#include "app/gamedata/settings/GameCombatSettings.h"
#include "combat/CombatRoutineHost.h"
#include "combat/CombatSettings.h"
#include "combat/records/StatusEffectTypes.h"
#include "combat/behaviour/Team.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/effects/AbilityEffect.h"
#include "combat/particles/BattleParticles.h"
#include "combat/units/HitInfo.h"
#include "combat/units/Unit.h"
#include "combat/weapons/UnitWeapon.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/assets/AssetReference.h"
#include "ui/audio/MusicManager.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <optional>

namespace Valdrenn {

namespace {
float Distance(const Unit& a, const Unit& b) { return glm::distance(a.LastTransformPosition, b.LastTransformPosition); }

engine::AssetReferenceGameObjectPtr Template(const AssetReference& reference) { return AbilityAssetTemplate(reference); }
}  // namespace

engine::AssetReferenceGameObjectPtr AbilityAssetTemplate(const AssetReference& reference)
{
    if (!reference.RuntimeKeyIsValid()) return nullptr;
    return std::make_shared<engine::AssetReferenceGameObject>(reference.AssetGUID);
}

void ToImpactAssets(const VelkoImpactAssetData& from, ImpactAssets& to)
{
    to.UnitHumanImpactAssetReference = AbilityAssetTemplate(from.UnitHumanImpactAssetReference);
    to.UnitHumanImpactAudios = from.UnitHumanImpactAudios;
    to.UnitZombieImpactAssetReference = AbilityAssetTemplate(from.UnitZombieImpactAssetReference);
    to.UnitZombieImpactAudios = from.UnitZombieImpactAudios;
    to.OtherImpactAssetReference = AbilityAssetTemplate(from.OtherImpactAssetReference);
    to.OtherImpactAudios = from.OtherImpactAudios;
    to.NullImpactAssetReference = AbilityAssetTemplate(from.NullImpactAssetReference);
    to.NullImpactAudios = from.NullImpactAudios;
}

UnitAbility::UnitAbility() = default;
UnitAbility::~UnitAbility()
{
    // The rune is shared design data: a link to this unit's talent would keep
    // the talent (and, through its rune id, the rune) alive in a cycle.
    if (Rune && _talentAction && Rune->LinkedAbility.get() == _talentAction.get()) Rune->LinkedAbility.reset();
}

bool UnitAbility::HideFromSkillSlot() const { return _talentAction != nullptr && _talentAction->HideFromSkillSlot; }

// ------------------------------------------------------------------ assets

AssetReference UnitAbility::MuzzleFlashAssetReference() const
{
    if (Rune && Rune->OverrideMuzzleFlashAssetReference) return *Rune->OverrideMuzzleFlashAssetReference;
    return _talentAction ? _talentAction->MuzzleFlashAssetReference : AssetReference{};
}

AssetReference UnitAbility::ProjectileAssetReference() const
{
    if (Rune && Rune->OverrideProjectileAssetReference) return *Rune->OverrideProjectileAssetReference;
    return _talentAction ? _talentAction->ProjectileAssetReference : AssetReference{};
}

AssetReference UnitAbility::AreaEffectAssetReference() const
{
    if (Rune && Rune->OverrideAreaEffectAssetReference) return *Rune->OverrideAreaEffectAssetReference;
    return _talentAction ? _talentAction->AreaEffectAssetReference : AssetReference{};
}

VelkoImpactAssetData UnitAbility::GetImpactAssets(const void* source) const
{
    (void)source;
    if (Rune && Rune->OverrideImpactAssets) return *Rune->OverrideImpactAssets;
    return _talentAction ? _talentAction->ImpactAssets : VelkoImpactAssetData{};
}

VelkoSpawnAssetData UnitAbility::SpawnAssets() const
{
    if (Rune && Rune->OverrideSpawnAssets) return *Rune->OverrideSpawnAssets;
    return _talentAction ? _talentAction->SpawnAssets : VelkoSpawnAssetData{};
}

const VelkoCastAssetData& UnitAbility::StartCastAbilityData() const
{
    static const VelkoCastAssetData none;
    if (Rune && Rune->OverrideStartCastAbility) return *Rune->OverrideStartCastAbility;
    return _talentAction ? _talentAction->StartCastAbility : none;
}

const VelkoCastAssetData& UnitAbility::FinishCastAbilityData() const
{
    static const VelkoCastAssetData none;
    if (Rune && Rune->OverrideFinishCastAbility) return *Rune->OverrideFinishCastAbility;
    return _talentAction ? _talentAction->FinishCastAbility : none;
}

// ------------------------------------------------------------------ set-up

void UnitAbility::LoadAbilityData(std::shared_ptr<BaseAbilityTalentAction> talentAction, std::int32_t talentSpent)
{
    _talentAction = std::move(talentAction);
    SpellInfo = UISpellInfo{};
    BaseAbilityTalentAction* talent = _talentAction.get();
    if (talent == nullptr) {
        return;
    }
    SpellInfo.Id = talent->AbilityId;
    SpellInfo.Name = talent->TalentName();
    SpellInfo.IconAssetReference = talent->TalentIconAssetReference();
    SpellInfo.LinkedTalent = _talentAction;
    const std::int32_t index = std::max(0, std::min(talent->MaxPoints(), talentSpent) - 1);

    if (!Rune) {
        SpellInfo.Description = talent->GetRuntimeDescription(talent->TalentDescription(), 0);
        SpellInfo.DescriptionLocalized = talent->TalentDescriptionLocalization();
    } else {
        Rune->LinkedAbility = _talentAction;
        if (Rune->AppendDescription) {
            SpellInfo.Description = talent->GetRuntimeDescription(talent->TalentDescription(), 0);
            SpellInfo.DescriptionLocalized = talent->TalentDescriptionLocalization();
        } else {
            SpellInfo.Description = Rune->GetRuntimeDescription(Rune->TalentDescription(), 0);
            SpellInfo.DescriptionLocalized = Rune->TalentDescriptionLocalization();
        }
    }

    const auto value = [&](SkillBoostTypes kind, float (BaseAbilityTalentAction::*getter)(std::int32_t, std::int32_t)) {
        if (Rune) {
            if (const std::optional<float> overridden = Rune->GetOverrideValue(kind, *talent)) return *overridden;
        }
        return (talent->*getter)(index, 0);
    };
    SpellInfo.PowerCost = value(SkillBoostTypes::PowerCost, &BaseAbilityTalentAction::GetPowerCost);
    SpellInfo.Cooldown = value(SkillBoostTypes::Cooldown, &BaseAbilityTalentAction::GetCooldown);
    SpellInfo.StartCooldown = value(SkillBoostTypes::StartCooldown, &BaseAbilityTalentAction::GetStartCooldown);
    SpellInfo.CastTime = value(SkillBoostTypes::CastTime, &BaseAbilityTalentAction::GetCastTime);
    SpellInfo.Range = value(SkillBoostTypes::Range, &BaseAbilityTalentAction::GetRange);
    SpellInfo.SpellValue = value(SkillBoostTypes::Damage, &BaseAbilityTalentAction::GetSpellValue);
    SpellInfo.SpellDuration = value(SkillBoostTypes::Duration, &BaseAbilityTalentAction::GetSpellDuration);
    SpellInfo.Ticks = value(SkillBoostTypes::Tick, &BaseAbilityTalentAction::GetTicks);
    SpellInfo.ProjectileSpeed = value(SkillBoostTypes::ProjectileSpeed, &BaseAbilityTalentAction::GetProjectileSpeed);
    SpellInfo.AreaEffectSize = value(SkillBoostTypes::AreaEffectSize, &BaseAbilityTalentAction::GetAreaEffectSize);
    SpellInfo.ImpactRadius = value(SkillBoostTypes::ImpactRadius, &BaseAbilityTalentAction::GetImpactRadius);
}

void UnitAbility::Init(Valdrenn::Unit& unit)
{
    _unit = engine::Ref<Valdrenn::Unit>(&unit);
    CanCastTime = engine::Time::time() + SpellInfo.StartCooldown;
    ListOnCooldown();
}

void UnitAbility::SetStartCooldown() { SetCooldown(SpellInfo.StartCooldown); }

void UnitAbility::LateInit(Valdrenn::Unit& unit)
{
    unit.GetCachedPerk(_lowHealthAlwaysCriticalPerk);
    unit.GetCachedPerk(_ignoreArmorPerk);
    _perksCached = true;
    // The owner's crit-stacking passive, once it is switched on (listed
    // among its passives); its stacked bonus feeds GetCritBonus.
    _critStackingPassive.reset();
    for (const auto& passive : unit.Passives) {
        if (auto stacking = std::dynamic_pointer_cast<CritStackingPassiveTalentAction>(passive)) {
            _critStackingPassive = std::move(stacking);
            break;
        }
    }
    const engine::Ref<UnitAbility> self(this);
    const auto hasFireEvent = [](const engine::AnimationClip& clip) {
        return std::any_of(clip.events().begin(), clip.events().end(),
                           [](const engine::AnimationEvent& event) { return event.functionName == FireAnimationEvent; });
    };
    LoadAnimation(StartCastAbilityData().AbilityAnimation, [self, hasFireEvent](engine::AnimationClipPtr clip) {
        if (UnitAbility* ability = self.get(); ability != nullptr && clip) {
            ability->StartRequireFireAnimationEvent = hasFireEvent(*clip);
            ability->StartCastAbilityAnimation = std::move(clip);
        }
    });
    LoadAnimation(FinishCastAbilityData().AbilityAnimation, [self, hasFireEvent](engine::AnimationClipPtr clip) {
        if (UnitAbility* ability = self.get(); ability != nullptr && clip) {
            ability->FinishRequireFireAnimationEvent = hasFireEvent(*clip);
            ability->FinishCastAbilityAnimation = std::move(clip);
        }
    });
    UpdateCooldownVisual();
}

// ----------------------------------------------------------------- queries

Valdrenn::Unit* UnitAbility::Target() const
{
    const Valdrenn::Unit* owner = _unit.get();
    const UnitBehavior* behavior = owner != nullptr ? owner->Behavior() : nullptr;
    return behavior != nullptr ? behavior->Target() : nullptr;
}

bool UnitAbility::IsOnCooldown() const { return engine::Time::time() < CanCastTime; }

bool UnitAbility::HasEnoughEnergy() const
{
    const Valdrenn::Unit* owner = _unit.get();
    if (owner == nullptr) {
        return false;
    }
    if (owner->Energy() != nullptr && owner->Energy()->Value() >= SpellInfo.PowerCost) {
        return true;
    }
    return owner->GetEffectByType(StatusEffectTypeNames::FreeCastEffect) != nullptr;
}

float UnitAbility::GetAbilityCastRange() const
{
    if (SpellInfo.Range > 0) {
        return SpellInfo.Range;
    }
    const Valdrenn::Unit* owner = _unit.get();
    return owner != nullptr ? owner->AttackRange() : 0.0f;
}

Valdrenn::Unit* UnitAbility::GetActualTarget() const
{
    Valdrenn::Unit* skillTarget = SkillTarget.get();
    Valdrenn::Unit* target = Target();
    if (skillTarget == nullptr || (!skillTarget->IsAlive() && target != nullptr)) {
        return target;
    }
    return skillTarget;
}

bool UnitAbility::IsAvailable()
{
    return Enabled && BattleQueries::CombatStarted() && HasEnoughEnergy() && !IsOnCooldown() &&
           HasValidTarget(RequireTarget) && OutOfCombat() && !BattleQueries::IsFirstWave();
}

bool UnitAbility::CanCast()
{
    const Valdrenn::Unit* owner = _unit.get();
    if (!Enabled || owner == nullptr || owner->UnitWeapon().IsReloading) {
        return false;
    }
    // The stage's first wave blocks every ability, the default attack too:
    // first waves are non-combat waves.
    return BattleQueries::CombatStarted() && TargetInAttackRangeAndAngle(RequireTarget, false) && HasEnoughEnergy() &&
           !IsOnCooldown() && HasValidTarget(RequireTarget) && CheckLineOfSight() && OutOfCombat() &&
           !BattleQueries::IsFirstWave();
}

bool UnitAbility::CanCastAuto() { return CanCast(); }

bool UnitAbility::HasValidTarget(bool requireTarget) const
{
    const Valdrenn::Unit* owner = _unit.get();
    if (!requireTarget || owner == nullptr || !owner->AutoCast()) {
        return true;
    }
    const Valdrenn::Unit* target = Target();
    if (target == nullptr || !target->IsAlive()) {
        return false;
    }
    if (HasFlag(FindTargetType, FindTargetType::Self) && target == owner) {
        return true;
    }
    const bool sameTeam = SameTeam(target->Team().get(), owner->Team().get());
    if (HasFlag(FindTargetType, FindTargetType::Enemy) && !sameTeam) {
        return true;
    }
    return HasFlag(FindTargetType, FindTargetType::Ally) && sameTeam;
}

bool UnitAbility::TargetInAttackRangeAndAngle(bool requireTarget, bool requireAimingAtTarget) const
{
    (void)requireAimingAtTarget;
    const Valdrenn::Unit* owner = _unit.get();
    if (!requireTarget || owner == nullptr || !owner->AutoCast()) {
        return true;
    }
    const Valdrenn::Unit* target = Target();
    return target != nullptr && Distance(*owner, *target) <= GetAbilityCastRange();
}

bool UnitAbility::CheckLineOfSight() const
{
    const Valdrenn::Unit* target = Target();
    if (target == nullptr || !RequireAimingAtTarget) {
        return true;
    }
    const Valdrenn::Unit* owner = _unit.get();
    const UnitBehavior* behavior = owner != nullptr ? owner->Behavior() : nullptr;
    return behavior == nullptr || behavior->CanSeeTarget(target);
}

bool UnitAbility::OutOfCombat() const
{
    if (!RequireOutOfCombat) {
        return true;
    }
    const Valdrenn::Unit* owner = _unit.get();
    return owner != nullptr && owner->OutOfCombat();
}

Valdrenn::Unit* UnitAbility::GetPreferredTarget()
{
    if (Valdrenn::Unit* target = Target(); target != nullptr && HasValidTarget(true)) {
        return target;
    }
    const std::vector<Valdrenn::Unit*> targets = GetAvailableTargets(FindTargetType);
    return targets.empty() ? nullptr : targets.front();
}

std::vector<Valdrenn::Unit*> UnitAbility::GetAvailableTargets(Valdrenn::FindTargetType type) const
{
    std::vector<Valdrenn::Unit*> targets;
    Valdrenn::Unit* owner = _unit.get();
    if (owner == nullptr) {
        return targets;
    }
    if (HasFlag(type, FindTargetType::Self)) {
        targets.push_back(owner);
    }
    const TeamManager* teams = TeamManager::Instance();
    if (teams == nullptr) {
        return targets;
    }
    const float range = GetAbilityCastRange();
    if (HasFlag(type, FindTargetType::Ally)) {
        for (Valdrenn::Unit* ally : teams->GetAlliesWithinRangeOrdered(owner, owner->LastTransformPosition, range, false)) {
            targets.push_back(ally);
        }
    }
    if (HasFlag(type, FindTargetType::Enemy)) {
        for (Valdrenn::Unit* enemy : teams->GetEnemiesWithinRangeOrdered(owner, owner->LastTransformPosition, range)) {
            targets.push_back(enemy);
        }
    }
    return targets;
}

bool UnitAbility::IsLowOnHealth(float healthRatio) const
{
    const Valdrenn::Unit* owner = _unit.get();
    if (owner == nullptr || owner->Health() == nullptr || !(owner->UnitStats.MaxHealth > 0)) {
        return false;
    }
    return owner->Health()->Value() / owner->UnitStats.MaxHealth < healthRatio;
}

bool UnitAbility::ShieldDepleted() const
{
    const Valdrenn::Unit* owner = _unit.get();
    return owner != nullptr && owner->Shield() != nullptr && owner->Shield()->Value() <= 0;
}

bool UnitAbility::HasNotMoved(float time) const
{
    const Valdrenn::Unit* owner = _unit.get();
    return owner != nullptr && owner->HasNotMoved(time);
}

bool UnitAbility::TargetInSkillRange() const
{
    const Valdrenn::Unit* owner = _unit.get();
    const Valdrenn::Unit* target = Target();
    return owner != nullptr && target != nullptr && Distance(*owner, *target) <= SpellInfo.Range;
}

bool UnitAbility::TargetInAttackRange() const
{
    const Valdrenn::Unit* owner = _unit.get();
    const Valdrenn::Unit* target = Target();
    return owner != nullptr && target != nullptr && Distance(*owner, *target) <= owner->AttackRange();
}

std::int32_t UnitAbility::GetUtilityPointSpend(const PointTreeEntry& entry) const
{
    const Valdrenn::Unit* owner = _unit.get();
    const TalentNode* node = entry.TalentNode();
    if (owner == nullptr || !owner->IsHero() || node == nullptr || !owner->CharacterData) {
        return 0;
    }
    return owner->CharacterData->SpentUtilityPoints(node->TalentId);
}

float UnitAbility::GetCritBonus() const { return _critStackingPassive ? _critStackingPassive->CritBonus() : 0.0f; }

std::shared_ptr<LowHealthAlwaysCriticalHitItemPerkAction> UnitAbility::LowHealthAlwaysCriticalPerk() const
{
    if (_perksCached) return _lowHealthAlwaysCriticalPerk;
    std::shared_ptr<LowHealthAlwaysCriticalHitItemPerkAction> perk;
    if (Valdrenn::Unit* owner = AbilityOwner()) owner->GetCachedPerk(perk);
    return perk;
}

std::shared_ptr<IgnoreArmorItemPerkAction> UnitAbility::IgnoreArmorPerk() const
{
    if (_perksCached) return _ignoreArmorPerk;
    std::shared_ptr<IgnoreArmorItemPerkAction> perk;
    if (Valdrenn::Unit* owner = AbilityOwner()) owner->GetCachedPerk(perk);
    return perk;
}

// ------------------------------------------------------------ projectiles

ProjectileSpellValues UnitAbility::SpellValues() const
{
    return {SpellInfo.ProjectileSpeed, SpellInfo.SpellDuration, SpellInfo.SpellValue,
            SpellInfo.AreaEffectSize,  SpellInfo.ImpactRadius,  SpellInfo.Ticks};
}

engine::AssetReferenceGameObjectPtr UnitAbility::ProjectileTemplate() const { return Template(ProjectileAssetReference()); }

engine::AssetReferenceGameObjectPtr UnitAbility::AreaEffectTemplate() const { return Template(AreaEffectAssetReference()); }

engine::AssetReferenceGameObjectPtr UnitAbility::MuzzleFlashTemplate() const { return Template(MuzzleFlashAssetReference()); }

engine::AssetReferenceGameObjectPtr UnitAbility::EjectedShellTemplate() const
{
    const Valdrenn::Unit* owner = Owner();
    const UnitAbility* attack = owner != nullptr ? owner->DefaultAbility.get() : nullptr;
    return attack != nullptr ? Template(attack->SpawnAssets().EjectedShellAssetReference) : nullptr;
}

std::vector<VelkoAudioId> UnitAbility::SpawnAudios() const { return SpawnAssets().SpawnAudios; }

const ImpactAssets* UnitAbility::GetImpactAssets(const ProjectileData* data)
{
    ToImpactAssets(GetImpactAssets(static_cast<const void*>(data)), _impactAssets);
    return &_impactAssets;
}

// ---------------------------------------------------------- cast particles

CastEffectParticle* UnitAbility::StartCastEffectParticle() const { return _startCastEffectParticle.particle.get(); }

CastEffectParticle* UnitAbility::FinishCastEffectParticle() const { return _finishCastEffectParticle.particle.get(); }

void UnitAbility::SpawnCastParticle(const VelkoCastAssetData& data, CastParticleSlot UnitAbility::*slot)
{
    CastParticleSlot& own = this->*slot;
    // A particle still held from an earlier cast runs out first.
    EndCastParticle(own);
    if (data.Asset.AssetGUID.empty()) {
        return;
    }
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    if (pools == nullptr) {
        return;
    }
    own.open = true;
    const std::uint32_t serial = ++own.serial;
    const engine::Ref<UnitAbility> self(this);
    CombatRoutineHost(this)->StartCoroutine(pools->GetAssetReferenceCoroutine<CastEffectParticle>(
        AddressableGroupType::Game, Template(data.Asset), [self, slot, serial](CastEffectParticle* particle) {
            if (particle == nullptr) return;
            UnitAbility* ability = self.get();
            Valdrenn::Unit* owner = ability != nullptr ? ability->Owner() : nullptr;
            if (owner == nullptr) {
                // Nobody to show it on: straight back to its pool.
                particle->ReturnToPool();
                return;
            }
            const CastEffectSpell spell{ability->SpellInfo.SpellDuration, ability->SpellInfo.ImpactRadius};
            particle->Initialize(owner, &spell);
            CastParticleSlot& target = ability->*slot;
            if (target.open && target.serial == serial) {
                target.particle = engine::Ref<CastEffectParticle>(particle);
            } else {
                // Its cast step is over already.
                particle->PostStartCast();
            }
        }));
}

void UnitAbility::EndCastParticle(CastParticleSlot& slot)
{
    slot.open = false;
    if (slot.particle.slotIndex() == 0) {
        return;  // none held (most casts show no particle)
    }
    if (CastEffectParticle* particle = slot.particle.get()) {
        particle->PostStartCast();
    }
    slot.particle = engine::Ref<CastEffectParticle>();
}

}  // namespace Valdrenn
