/*
 * Runs a pooled area that damages or heals the units inside it over its life span. Initialize
 * takes a data record, settles the damage and activates the object; trigger callbacks then filter
 * colliders and pass them to the record's functions. The default handlers keep one entry and one
 * routine per unit inside, which hits at tick intervals until the unit leaves or dies or the use
 * ends. Update ends the use, and Release clears what is left. Since the object is reused, routines
 * recheck the effect and its record after waiting.
 */
#include "combat/effects/AreaEffect.h"

#include "abilities/UnitAbility.h"
#include "app/ObjectPoolManager.h"
#include "combat/CombatRoutineHost.h"
#include "combat/behaviour/Team.h"
#include "combat/particles/VelkoParticle.h"
#include "combat/projectiles/ImpactAssets.h"
#include "combat/units/Unit.h"
#include "framework/AddressablesExtensions.h"
#include "framework/SeedRandom.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "ui/audio/MusicManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Valdrenn {

// The pointer leads into the vector, so adding or erasing an entry invalidates it. A null argument
// matches the first entry whose unit is gone.
AreaEffectUnitCollision* AreaEffectData::FindCollision(const Valdrenn::Unit* unit)
{
    for (AreaEffectUnitCollision& entry : UnitCollisions) {
        if (entry.Unit.get() == unit) return &entry;
    }
    return nullptr;
}

void AreaEffectData::EraseCollision(const Valdrenn::Unit* unit)
{
    // Taken out before it goes: its death listener may be the one running.
    for (auto it = UnitCollisions.begin(); it != UnitCollisions.end(); ++it) {
        if (it->Unit.get() == unit) {
            AreaEffectUnitCollision gone = std::move(*it);
            UnitCollisions.erase(it);
            // Stopped after the entry has left the list. The routine may be the very one that
            // called, so UnitRoutine returns straight afterwards.
            if (gone.Routine) engine::Routines::Stop(gone.Routine);
            return;
        }
    }
}

engine::Component* AreaEffect::Host() { return CombatRoutineHost(this); }

// Prepares one use, and the order matters: record, damage, placement, late changes, tick check,
// ready callback, activation. It contains no wait, so these steps run in one go.
engine::Routine AreaEffect::Initialize(Unit* caster, DataFunc dataFunc, LateDataFunc lateDataFunc, ReadyFunc ready)
{
    Owner = engine::Ref<Unit>(caster);
    if (dataFunc) {
        AreaEffectData = dataFunc(*this);
    }
    // Without a data function, a record already set on the effect is used.
    if (AreaEffectData == nullptr) {
        engine::Debug::LogError("[AreaEffect] Initialize without a data function or record; the effect goes back to its pool.");
        ReturnToPool();
        co_return;
    }
    // A shared copy keeps this record alive through the callbacks below, even if one of them
    // replaces the member.
    const std::shared_ptr<Valdrenn::AreaEffectData> data = AreaEffectData;
    // With no owner there are no stats to read, and DamageAmount stays as the record supplies it.
    if (const Unit* owner = Owner.get()) {
        switch (data->AreaEffectDamageType) {
        case AreaEffectDamageType::AbilityDamagePerSecond:
            data->DamageAmount = owner->UnitStats.DamagePerSecond() * owner->GetSkillEfficiency(false, false) * data->DamageMultiplier;
            break;
        case AreaEffectDamageType::AbilityWeaponDamage: {
            const glm::vec2 range = owner->UnitStats.MinMaxDamage;
            // Rolled once per use, so the hits of this use share the same base amount. A range
            // that is empty or reversed takes its lower field without drawing a random number.
            data->DamageAmount = range.x < range.y ? VelkoCore::SeedRandom::Default().Next(range.x, range.y) : range.x;
            break;
        }
        // A fixed amount comes straight from the record; a percentage depends on the victim's
        // health and is worked out in HitUnit.
        case AreaEffectDamageType::Fixed:
        case AreaEffectDamageType::Percentage: break;
        }
    }
    _currentLifeSpanTime = 0;
    transform()->SetPosition(data->SpawnLocation + PositionOffset);
    transform()->SetLocalScale(glm::vec3(data->AreaEffectSize));
    if (lateDataFunc) {
        // Runs after the damage is computed, so it can still override it. The position and scale
        // have already been applied and do not follow later changes to the record.
        lateDataFunc(*this, *data);
    }
    // Written as a negation so that NaN is caught too. It comes after the late function so that a
    // tick count set there is also checked.
    if (!(data->Ticks >= 1.0f)) {
        // Design data with no ticks would divide every hit by 0.
        engine::Debug::LogWarning(fmt::format(
            "[AreaEffect] '{}' has Ticks {} (fewer than 1); it hits once per life span.", gameObject()->name(), data->Ticks));
        data->Ticks = 1;
    }
    if (ready) {
        ready(this);
    }
    gameObject()->SetActive(true);
    CanUpdate = true;
    CollectParticleSystems();
    // Particles start ahead of the first hit by their warm-up time: a damage delay of 1.0 and a
    // warm-up of 0.3 start them after 0.7 s. A negative result starts them at once.
    _particleRoutine = Host()->StartCoroutine(PlayParticlesAfter(data->DamageStartDelay - data->ParticleWarmUpTime));
}

void AreaEffect::CollectParticleSystems()
{
    // The list is gathered once and kept across uses, inactive children included; systems added to
    // the object later are not picked up.
    if (!_ps.empty()) {
        return;
    }
    for (engine::ParticleSystem* system : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        _ps.emplace_back(system);
    }
}

engine::Routine AreaEffect::PlayParticlesAfter(float delay)
{
    const engine::Ref<AreaEffect> self(this);
    if (delay > 0) {
        co_yield engine::WaitForSeconds(delay);
    }
    // The effect may have been destroyed or its use ended during the wait, and then nothing is
    // played.
    if (AreaEffect* effect = self.get(); effect != nullptr && effect->CanUpdate) {
        for (const auto& ref : effect->_ps) {
            if (engine::ParticleSystem* system = ref.get()) system->Play(true);
        }
    }
}

void AreaEffect::Update()
{
    if (!CanUpdate || AreaEffectData == nullptr) {
        return;
    }
    _currentLifeSpanTime += engine::Time::deltaTime();
    // EndOfUse clears CanUpdate, so this fires once per use.
    if (_currentLifeSpanTime >= AreaEffectData->AreaEffectLifeSpan) {
        EndOfUse();
    }
}

// Shared filter for entering and leaving colliders; it writes the accepted object only when it
// returns true. Exits after the end of a use are refused, which does no harm because EndOfUse has
// already emptied the entries.
bool AreaEffect::Accept(engine::Collider& other, HitObject& accepted) const
{
    if (!CanUpdate || AreaEffectData == nullptr || !AreaEffectData->UseCollisionDetection) {
        return false;
    }
    engine::GameObject* object = other.gameObject();
    // The mask holds one bit per layer: an object on layer 3 passes only if the bit of value 8 is
    // set.
    if ((AreaEffectData->CollisionLayerMask & (1 << object->layer())) == 0) {
        return false;
    }
    if (Unit* unit = object->GetComponent<Unit>()) {
        const TargetHitFlags flags = AreaEffectData->TargetHitFlags;
        const Unit* owner = Owner.get();
        // For the owner the Self flag alone decides; the Ally flag does not include it.
        if (unit == owner) {
            if (!HasFlag(flags, TargetHitFlags::Self)) return false;
        } else {
            // If the owner is gone nobody counts as its team mate, so a unit then passes with the
            // Enemy flag and not with Ally.
            const bool sameTeam = owner != nullptr && SameTeam(unit->Team().get(), owner->Team().get());
            const bool ally = HasFlag(flags, TargetHitFlags::Ally) && sameTeam;
            const bool enemy = HasFlag(flags, TargetHitFlags::Enemy) && !sameTeam;
            if (!ally && !enemy) return false;
        }
        accepted = HitObject::OfUnit(unit);
        return true;
    }
    // Objects without a Unit skip the team flags; the layer mask is their only filter.
    accepted = HitObject::OfTransform(other.transform());
    return true;
}

void AreaEffect::OnTriggerEnter(engine::Collider& other)
{
    HitObject accepted;
    if (Accept(other, accepted) && AreaEffectData->PostCollisionEnterFunc) {
        // Calls a copy, because the callback may replace or drop the record that holds the
        // function.
        const HitObjectFunc enter = AreaEffectData->PostCollisionEnterFunc;
        enter(accepted);
    }
}

void AreaEffect::OnTriggerExit(engine::Collider& other)
{
    HitObject accepted;
    if (Accept(other, accepted) && AreaEffectData->PostCollisionExitFunc) {
        const HitObjectFunc exit = AreaEffectData->PostCollisionExitFunc;
        exit(accepted);
    }
}

void AreaEffect::HandleDefaultCollisionEnter(const HitObject& obj)
{
    Unit* unit = obj.Unit.get();
    if (unit == nullptr || AreaEffectData == nullptr) {
        return;
    }
    const std::shared_ptr<Valdrenn::AreaEffectData> data = AreaEffectData;
    // A unit that enters again, for instance with a second collider, gets a fresh entry in place
    // of the old one. This prevents two routines hitting it and restarts its start delay.
    data->EraseCollision(unit);
    AreaEffectUnitCollision entry;
    entry.Unit = engine::Ref<Unit>(unit);
    const engine::Ref<AreaEffect> self(this);
    const engine::Ref<Unit> unitRef(unit);
    // Ends with the entry: a unit that left keeps no listener behind.
    entry.DeathListener = unit->DeathEvent.Subscribe([self, unitRef](Unit*) {
        if (AreaEffect* effect = self.get()) effect->HandleDefaultCollisionExit(HitObject::OfUnit(unitRef.get()));
    });
    entry.Routine = Host()->StartCoroutine(UnitRoutine(unitRef, data));
    // The routine may have ended at once (it never does before its first
    // wait); file it only while the use is the same.
    if (AreaEffectData == data) {
        data->UnitCollisions.push_back(std::move(entry));
    } else if (entry.Routine) {
        engine::Routines::Stop(entry.Routine);
    }
}

void AreaEffect::HandleDefaultCollisionExit(const HitObject& obj)
{
    if (AreaEffectData == nullptr) {
        return;
    }
    if (const Unit* unit = obj.Unit.get()) {
        AreaEffectData->EraseCollision(unit);
    }
}

// Hits one unit for as long as it stays inside. The arguments are taken by value because the
// coroutine outlives the call that started it.
engine::Routine AreaEffect::UnitRoutine(engine::Ref<Unit> unitRef, std::shared_ptr<Valdrenn::AreaEffectData> data)
{
    const engine::Ref<AreaEffect> self(this);
    co_yield engine::WaitForSeconds(data->DamageStartDelay);
    for (;;) {
        AreaEffect* effect = self.get();
        // A pooled effect may already serve another use, with CanUpdate true again; comparing
        // records ends a routine left over from the old one.
        if (effect == nullptr || !effect->CanUpdate || effect->AreaEffectData != data) {
            co_return;
        }
        Unit* unit = unitRef.get();
        if (unit == nullptr || !unit->IsAlive()) {
            // Dropping the entry stops this routine; nothing after it.
            data->EraseCollision(unit);
            co_return;
        }
        // Hits only while the unit is still listed. The entry is filed after the routine starts,
        // which works because the routine waits before its first check.
        if (data->FindCollision(unit) != nullptr) {
            auto* source = dynamic_cast<IProjectileImpactSource*>(data->FromAbility.get());
            if (const ImpactAssets* assets = source != nullptr ? source->GetImpactAssets(nullptr) : nullptr) {
                if (unit->IsZombie()) {
                    effect->PlayEffect(assets->UnitZombieImpactAssetReference, assets->UnitZombieImpactAudios);
                } else {
                    effect->PlayEffect(assets->UnitHumanImpactAssetReference, assets->UnitHumanImpactAudios);
                }
            }
            // Comes last in the pass: if the hit raises the unit's death event, the listener drops
            // the entry and stops this routine.
            effect->HitUnit(*unit);
        }
        // Spreads the hits over the life span: 6 s with 3 effective ticks gives one every 2 s, so
        // a start delay of 1 s puts them at 1, 3 and 5 s after entry.
        co_yield engine::WaitForSeconds(data->AreaEffectLifeSpan / data->EffectiveTicks());
    }
}

void AreaEffect::HitUnit(Unit& unit)
{
    // Held locally because the damage or healing below may end the use and change the member
    // before HandleHitFunc is called.
    const std::shared_ptr<Valdrenn::AreaEffectData> data = AreaEffectData;
    if (data == nullptr) {
        return;
    }
    HitInfo hit;
    hit.Attacker = Owner;
    hit.Target = engine::Ref<Unit>(&unit);
    hit.AreaEffect = engine::Ref<AreaEffect>(this);
    hit.InfoObject = HitInfoObject(data->FromAbility.get());
    hit.HitPoint = transform()->position();
    hit.ArmorPenetrationFlat = data->ArmorPenetrationFlat;
    hit.ArmorPenetrationPercentage = data->ArmorPenetrationPercentage;
    hit.CriticalHit = data->CriticalHit;
    hit.HideVisualizeText = data->HideVisualizeText;
    hit.DamageType = data->DamageType;
    const float ticks = data->EffectiveTicks();
    float amount;
    // The multiplier is a share of maximum health, spread over the ticks: 200 health, 0.1 and 4
    // ticks give 5 per hit. The critical factor is not applied to this kind.
    if (data->AreaEffectDamageType == AreaEffectDamageType::Percentage) {
        const float maxHealth = unit.Health() != nullptr ? unit.Health()->MaxValue() : 0.0f;
        amount = maxHealth * data->DamageMultiplier / ticks;
    } else {
        // Here the amount covers the whole life span: 100 with a critical factor of 2, 4 ticks and
        // a multiplier of 1 gives 50 per hit.
        amount = data->DamageAmount;
        if (data->CriticalHit) amount *= data->CriticalDamage;
        amount = amount / ticks * data->DamageMultiplier;
    }
    if (data->IsHeal) {
        hit.AmountHeal = amount;
        unit.Heal(hit);
    } else {
        hit.AmountDamage = amount;
        unit.Damage(hit);
    }
    // Called after the hit, so it sees the unit with the damage or healing already applied.
    if (data->HandleHitFunc) {
        data->HandleHitFunc(&unit);
    }
}

void AreaEffect::PlayEffect(const engine::AssetReferenceGameObjectPtr& impact, const std::vector<VelkoAudioId>& audios)
{
    if (VelkoCore::AddressablesExtensions::IsValidReference(impact) && AreaEffectData != nullptr) {
        glm::vec3 point = transform()->position();
        const glm::quat rotation = transform()->rotation();
        const glm::vec3 forward = transform()->forward();
        engine::RaycastHit rayHit;
        // Probes from 0.2 behind the centre to 0.2 in front, to place the particle on a nearby
        // surface. Without a hit it appears at the effect's own position.
        if (engine::Physics::Raycast(point - forward * 0.2f, forward, rayHit, 0.4f, AreaEffectData->CollisionLayerMask)) {
            point = rayHit.point;
        }
        if (ObjectPoolManager* pools = ObjectPoolManager::Instance()) {
            // The particle may arrive after this method has returned, so the callback holds copies
            // of point and rotation and does not touch the effect.
            Host()->StartCoroutine(pools->GetAssetReferenceCoroutine<DefaultVelkoParticle>(
                AddressableGroupType::Game, impact, [point, rotation](DefaultVelkoParticle* particle) {
                    if (particle != nullptr) particle->Initialize(point, rotation);
                }));
        }
    }
    // Sound does not depend on the particle: it plays even when the impact reference is not valid.
    if (MusicManager* music = MusicManager::Instance()) {
        music->PlayRandomAudio(&audios);
    }
}

// Ends the hits at once but lets particles fade before the object goes back. CanUpdate is cleared
// first, so Update and the trigger callbacks ignore the effect during the fade.
void AreaEffect::EndOfUse()
{
    CanUpdate = false;
    if (AreaEffectData != nullptr) {
        // Moved out first, so that stopping routines and dropping death listeners does not work on
        // the list being walked.
        std::vector<AreaEffectUnitCollision> running = std::move(AreaEffectData->UnitCollisions);
        AreaEffectData->UnitCollisions.clear();
        for (const AreaEffectUnitCollision& entry : running) {
            if (entry.Routine) engine::Routines::Stop(entry.Routine);
        }
    }
    const float cooldown = AreaEffectData != nullptr ? AreaEffectData->ParticleCooldownTime : 0.0f;
    if (!(cooldown > 0)) {
        ReturnToPool();
        return;
    }
    CollectParticleSystems();
    for (const auto& ref : _ps) {
        // Emission stops; live particles fade out.
        if (engine::ParticleSystem* system = ref.get()) system->Stop(true);
    }
    Host()->StartCoroutine(ReturnAfter(cooldown));
}

engine::Routine AreaEffect::ReturnAfter(float delay)
{
    const engine::Ref<AreaEffect> self(this);
    co_yield engine::WaitForSeconds(delay);
    // CanUpdate being true again means the effect was initialised anew during the fade; returning
    // it now would cut that use short.
    if (AreaEffect* effect = self.get(); effect != nullptr && !effect->CanUpdate) {
        effect->ReturnToPool();
    }
}

// Hands the effect to the pool of its asset reference. If there is no pool manager or no such
// pool, it is reset and hidden directly.
void AreaEffect::ReturnToPool()
{
    CanUpdate = false;
    if (ObjectPoolManager* pools = ObjectPoolManager::Instance()) {
        if (const ObjectPoolManager::PoolPtr pool = pools->GetAssetReferencePool(_assetGroupType, _assetReferenceGameObject)) {
            pool->Release(this);
            return;
        }
    }
    Release();
}

// Brings the object back to an idle state. It repeats the clean-up of EndOfUse because it can be
// reached without it, as when Initialize fails.
void AreaEffect::Release()
{
    CollectParticleSystems();
    for (const auto& ref : _ps) {
        if (engine::ParticleSystem* system = ref.get()) {
            system->Stop(true);
            // Unlike the fade in EndOfUse, this removes live particles too, so none show up in the
            // next use.
            system->Clear(true);
        }
    }
    // Puts the children back on the root's layer, in case a use moved them to another.
    const int layer = gameObject()->layer();
    for (engine::Transform* child : gameObject()->GetComponentsInChildren<engine::Transform>(true)) {
        if (child != transform()) child->gameObject()->SetLayer(layer);
    }
    CanUpdate = false;
    if (AreaEffectData != nullptr) {
        std::vector<AreaEffectUnitCollision> running = std::move(AreaEffectData->UnitCollisions);
        AreaEffectData->UnitCollisions.clear();
        for (const AreaEffectUnitCollision& entry : running) {
            if (entry.Routine) engine::Routines::Stop(entry.Routine);
        }
    }
    // A start still waiting from this use would otherwise find CanUpdate true in the next one and
    // play its particles at the wrong time.
    if (_particleRoutine) {
        engine::Routines::Stop(_particleRoutine);
        _particleRoutine = {};
    }
    gameObject()->SetActive(false);
    if (ObjectPoolManager* pools = ObjectPoolManager::Instance()) {
        // Reparented first, so the zero local position below is relative to the pool manager.
        transform()->SetParent(pools->transform(), true);
    }
    transform()->SetLocalPosition(glm::vec3(0.0f));
}

}  // namespace Valdrenn
