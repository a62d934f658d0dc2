// The enemy support skills, their talents and registrations.
#include "abilities/skills/EnemySupportSkills.h"

#include "app/AddressablesManager.h"
#include "combat/CombatRoutineHost.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/effects/AreaEffect.h"
#include "combat/particles/BattleParticles.h"
#include "combat/units/HitInfo.h"
#include "combat/units/Unit.h"
#include "combat/weapons/UnitWeapon.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

// Implements four skills that heal their caster's side or leave harm behind. The healing aura and
// the poison cloud both spawn an area effect and shape it in SetupAreaEffectData, one from a cast
// and the other from the owner's death event. The life leech is a single long routine that gathers
// allies, plays their souls, heals the caster and then kills the allies. The blood thirst does its
// work outside the cast routine: casting attaches a handler to the weapon's impact event, and
// finishing or interrupting removes it.
VALDRENN_RECORD_TABLES(Valdrenn::HealingAuraTalentAction, Valdrenn::LeechHealthTalentAction,
                       Valdrenn::BloodThirstTalentAction, Valdrenn::PoisonCloudTalentAction)

namespace Valdrenn {

// ------------------------------------------------------------ healing aura

void HealingAuraAbility::Init(Valdrenn::Unit& unit)
{
    UnitAbility::Init(unit);
    // The flags are joined as integers and cast back. The member has the same name as the enum, so
    // the type is written with its namespace.
    FindTargetType = static_cast<Valdrenn::FindTargetType>(static_cast<std::int32_t>(FindTargetType::Self) |
                                                           static_cast<std::int32_t>(FindTargetType::Ally));
}

void HealingAuraAbility::LateInit(Valdrenn::Unit& unit)
{
    UnitAbility::LateInit(unit);
    // Without a talent the threshold stays 0, and then only a unit with no health left would
    // match.
    if (const auto talent = TalentAction()) _hpThreshold = talent->GetValue(talent->HpThreshold, 0);
}

Valdrenn::Unit* HealingAuraAbility::GetPreferredTarget()
{
    for (Valdrenn::Unit* unit : GetAvailableTargets(FindTargetType)) {
        // The first match wins, not the lowest health: with a threshold of 0.5 and units at 0.9,
        // 0.4 and 0.1 in that order, the one at 0.4 is returned. A unit exactly at the threshold
        // counts.
        if (unit != nullptr && unit->Health()->Percentage() <= _hpThreshold) return unit;
    }
    return nullptr;
}

engine::Routine HealingAuraAbility::CastAbility()
{
    co_yield AbilityProjectiles::SpawnAreaEffect(*this, nullptr, nullptr);
}

std::shared_ptr<AreaEffectData> HealingAuraAbility::SetupAreaEffectData(AreaEffect& effect, HeroProjectile* projectile)
{
    // The base record comes first, and the lines below override parts of it for a heal.
    std::shared_ptr<AreaEffectData> data = IProjectileAbility::SetupAreaEffectData(effect, projectile);
    data->IsHeal = true;
    data->TargetHitFlags = TargetHitFlags::Self | TargetHitFlags::Ally;
    // Without either the area stays where the base record put it (at the owner).
    if (const Valdrenn::Unit* preferred = PreferredTarget.get()) {
        data->SpawnLocation = preferred->LastTransformPosition;
    } else if (const Valdrenn::Unit* target = Target()) {
        data->SpawnLocation = target->LastTransformPosition;
    }
    data->AreaEffectDamageType = AreaEffectDamageType::Percentage;
    data->ParticleCooldownTime = 0.5f;
    data->DamageStartDelay = 1;
    data->ParticleWarmUpTime = 0;
    data->HideVisualizeText = true;
    return data;
}

// ------------------------------------------------------------ life leech

void LeechHealthAbility::Init(Valdrenn::Unit& unit)
{
    UnitAbility::Init(unit);
    RequireTarget = true;
    FindTargetType = Valdrenn::FindTargetType::Enemy;
}

engine::Routine LeechHealthAbility::CastAbility()
{
    // Souls are loaded across several suspensions, during which the ability, the caster or an ally
    // may be destroyed. All of them are therefore held as references and tested again after each
    // wait.
    const engine::Ref<LeechHealthAbility> self(this);
    const engine::Ref<Valdrenn::Unit> owner(Owner());
    const TeamManager* teams = TeamManager::Instance();
    if (!owner || teams == nullptr) co_return;
    std::vector<engine::Ref<Valdrenn::Unit>> allies;
    for (Valdrenn::Unit* ally : teams->GetAllies(owner.get(), false)) allies.emplace_back(ally);
    SoulParticles.clear();

    const auto talent = TalentAction();
    engine::AssetReferenceGameObjectPtr soul = talent ? AbilityAssetTemplate(talent->SoulParticle) : nullptr;
    AddressablesManager* assets = AddressablesManager::Instance();
    for (const engine::Ref<Valdrenn::Unit>& ref : allies) {
        const Valdrenn::Unit* ally = ref.get();
        // A missing soul asset or asset manager skips only the visuals; the heal and the kills
        // below still take place.
        if (ally == nullptr || !soul || assets == nullptr) continue;
        // Read before the wait and captured by value, because the ally may no longer exist when
        // its soul has loaded.
        const glm::vec3 chest = ally->LastUpperChestTransformPosition;
        co_yield assets->InstantiateAssetCoroutine(
            AddressableGroupType::ReleaseOnDestroy, soul, [self, owner, chest](engine::GameObject* object) {
                if (object == nullptr) return;
                // The ability and the caster are tested separately: the soul is still placed and
                // given its 5 second life when either has gone.
                if (self) self->SoulParticles.emplace_back(object);
                if (auto* homing = object->GetComponent<HomingParticle>(); homing != nullptr && owner) {
                    homing->SetTarget(owner->UpperChestTransform.get());
                }
                object->transform()->SetPosition(chest);
                engine::Object::Destroy(object, 5.0f);
            });
        if (!self || !owner) co_return;
    }

    // Only the allies still alive after the soul phase are consumed: one that
    // died meanwhile was counted and dropped by its own death already.
    std::erase_if(allies, [](const engine::Ref<Valdrenn::Unit>& ref) {
        const Valdrenn::Unit* ally = ref.get();
        return ally == nullptr || !ally->IsAlive();
    });
    // With a SpellValue of 0.1, three living allies and a health maximum of 1000, the factor is
    // 0.3 and the heal 300. With no allies left the factor is 0 and no heal is sent.
    const float factor = SpellInfo.SpellValue * static_cast<float>(allies.size());
    if (factor > 0 && owner->IsAlive()) {
        HitInfo hit;
        hit.AmountHeal = factor * owner->Health()->MaxValue();
        hit.HitPoint = owner->transform()->position();
        hit.Attacker = owner;
        hit.Target = owner;
        hit.InfoObject = HitInfoObject(this);
        owner->Heal(hit);
    }
    for (const engine::Ref<Valdrenn::Unit>& ref : allies) {
        // Tested once more, since the heal or an earlier kill in this loop may have removed the
        // unit.
        if (Valdrenn::Unit* ally = ref.get()) ally->Kill(false, false, false);
    }
    if (UnitBehavior* behavior = owner->Behavior()) behavior->SetUnitState(UnitState::None);
}

// ------------------------------------------------------------ blood thirst

void BloodThirstUnitAbility::Init(Valdrenn::Unit& unit)
{
    UnitAbility::Init(unit);
    RequireTarget = true;
}

// The health limit sits here alone and is not added to CanCast, so it restricts automatic casting
// only.
bool BloodThirstUnitAbility::CanCastAuto() { return IsLowOnHealth(0.5f) && CanCast(); }

engine::Routine BloodThirstUnitAbility::CastAbility()
{
    if (Valdrenn::Unit* owner = Owner()) {
        // This is a plain function, not a coroutine, so the handler is attached as soon as it is
        // called. The empty routine it returns has no work left: the healing comes from the
        // impacts that follow.
        _postImpact = owner->UnitWeapon().PostImpactEvent.Subscribe([this](HitInfo hit) { OnPostImpact(hit); });
    }
    return engine::Routine();
}

engine::Routine BloodThirstUnitAbility::FinishCasting()
{
    // Runs at the call itself, before the base routine is even created, so impacts during the
    // finish step no longer heal.
    _postImpact.reset();
    return UnitAbility::FinishCasting();
}

void BloodThirstUnitAbility::Interrupt(bool refundCooldown)
{
    // Dropped before the base interrupt, so nothing that step sets off can still heal through this
    // handler.
    _postImpact.reset();
    UnitAbility::Interrupt(refundCooldown);
}

void BloodThirstUnitAbility::OnPostImpact(const HitInfo& hit)
{
    Valdrenn::Unit* owner = Owner();
    // A health link copy repeats damage that was already counted, so healing for it would pay
    // twice for one hit.
    if (owner == nullptr || hit.InfoObject2 == HealthLinkEffectType()) {
        return;
    }
    // No attacker: the heal is no weapon impact of its own.
    HitInfo heal;
    // A hit of 100 with a SpellValue of 0.2 heals 20. The hit is not checked for its source, so
    // any impact the weapon reports during the cast counts.
    heal.AmountHeal = hit.AmountDamage * SpellInfo.SpellValue;
    heal.InfoObject = HitInfoObject(this);
    owner->Heal(heal);
}

// ------------------------------------------------------------ poison cloud

void PoisonCloudPassiveAbility::Init(Valdrenn::Unit& unit)
{
    UnitAbility::Init(unit);
    FindTargetType = Valdrenn::FindTargetType::Enemy;
}

void PoisonCloudPassiveAbility::LateInit(Valdrenn::Unit& unit)
{
    UnitAbility::LateInit(unit);
    // The cloud hangs on this subscription alone, as both cast checks of the class refuse.
    _death = unit.DeathEvent.Subscribe([this](Valdrenn::Unit* killer) { OnDeathEvent(killer); });
}

void PoisonCloudPassiveAbility::OnDeathEvent(Valdrenn::Unit* killer)
{
    (void)killer;
    // An event handler cannot yield as a cast routine does, so the spawn routine is handed to the
    // routine host to be run.
    CombatRoutineHost(this)->StartCoroutine(AbilityProjectiles::SpawnAreaEffect(*this, nullptr, nullptr));
}

std::shared_ptr<AreaEffectData> PoisonCloudPassiveAbility::SetupAreaEffectData(AreaEffect& effect, HeroProjectile* projectile)
{
    // No spawn location is set afterwards, so the cloud stays where the base record puts it.
    std::shared_ptr<AreaEffectData> data = IProjectileAbility::SetupAreaEffectData(effect, projectile);
    data->AreaEffectDamageType = AreaEffectDamageType::AbilityDamagePerSecond;
    data->ParticleCooldownTime = 0.5f;
    data->ArmorPenetrationPercentage = 100;
    data->DamageStartDelay = 1;
    data->ParticleWarmUpTime = 0;
    data->DamageType = DamageType::Poison;
    return data;
}

// Registrations of the talents declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(HealingAuraTalentAction, TalentAction);
// Each talent is registered under both of its bases; a new talent in this group needs the same
// pair and an entry in the type tables above.
VALDRENN_REGISTER_TYPE(HealingAuraTalentAction, BaseAbilityTalentAction);
VALDRENN_REGISTER_TYPE(LeechHealthTalentAction, TalentAction);
VALDRENN_REGISTER_TYPE(LeechHealthTalentAction, BaseAbilityTalentAction);
VALDRENN_REGISTER_TYPE(BloodThirstTalentAction, TalentAction);
VALDRENN_REGISTER_TYPE(BloodThirstTalentAction, BaseAbilityTalentAction);
VALDRENN_REGISTER_TYPE(PoisonCloudTalentAction, TalentAction);
VALDRENN_REGISTER_TYPE(PoisonCloudTalentAction, BaseAbilityTalentAction);

}  // namespace Valdrenn
