// The double tap and the type tables and registration of its talent.
#include "abilities/skills/DoubleTap.h"

#include "abilities/itemeffects/ItemEffectKinds.h"
#include "abilities/runes/RuneKinds.h"
#include "abilities/skills/ShotSkills.h"
#include "abilities/weapons/DefaultWeaponAbility.h"
#include "app/SubsystemSeams.h"
#include "battle/BattleHud.h"
#include "combat/CombatRoutineHost.h"
#include "battle/BattleQueries.h"
#include "combat/effects/StatEffects.h"
#include "combat/projectiles/HeroProjectile.h"
#include "combat/units/Unit.h"
#include "combat/weapons/UnitWeapon.h"
#include "combat/weapons/WeaponUnit.h"
#include "framework/SeedRandom.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Transform.h"
#include "platform/system/NumberFormat.h"
#include "ui/audio/MusicManager.h"

#include <algorithm>
#include <climits>

// Fires the skill's shots through the hero's own gun and reacts to what they hit.
// EventFireProjectile starts Fire on the routine host, and CustomFireProjectile then picks a
// pellet fan, a pair of bullets or a single one from the owner's default attack and weapon body.
// SetupProjectileData fills the projectile's record and stamps shotgun pellets with the fire id
// drawn for that shot. The shot count and the recorded hits describe one volley and are cleared
// together when the cost is paid. LateInit links the runes to the weapon's kill and impact events,
// so without it neither the stun nor the shield gain happens.
VALDRENN_RECORD_TABLES(Valdrenn::DoubleTapTalentAction)

namespace Valdrenn {

namespace {

// Callers pass a weak reference's pointer, so a default attack that has gone costs only the sound,
// not the shot.
void PlaySpawnAudio(const UnitAbility* ability)
{
    if (ability == nullptr) return;
    if (MusicManager* music = MusicManager::Instance()) {
        const std::vector<VelkoAudioId> audios = ability->SpawnAssets().SpawnAudios;
        music->PlayRandomAudio(&audios);
    }
}

}  // namespace

void DoubleTapUnitAbility::Init(Valdrenn::Unit& unit)
{
    UnitAbility::Init(unit);
    RequireTarget = true;
    RequireAimingAtTarget = true;
    FindTargetType = Valdrenn::FindTargetType::Enemy;
}

void DoubleTapUnitAbility::LateInit(Valdrenn::Unit& unit)
{
    UnitAbility::LateInit(unit);
    const auto effects = unit.GetCachedItemEffects<DoubleTapNoCooldownMoreEnergyItemEffect>();
    _doubleTapNoCooldownItemEffect = effects.empty() ? nullptr : effects.front();
    // Changes this ability's own SpellInfo on top of what the base LateInit left there: a power
    // cost of 40 with an increase of 10 becomes 50. The tooltip is refreshed for the player's hero
    // alone.
    if (_doubleTapNoCooldownItemEffect) {
        SpellInfo.Cooldown = 0;
        SpellInfo.PowerCost += _doubleTapNoCooldownItemEffect->GetValue(_doubleTapNoCooldownItemEffect->IncreaseEnergy);
        if (&unit == BattleQueries::PlayerHero()) BattleHud().UpdateSkillToolTip(SpellInfo);
    }
    TryGetRuneAbility(_moreHitsRune);
    UnitWeapon& weapon = unit.UnitWeapon();
    // Subscribed only when the rune is present. The handler captures this, so the subscription is
    // held in a member rather than dropped at the end of LateInit.
    if (TryGetRuneAbility(_shieldOnKillRune)) {
        _kill = weapon.KillUnitEvent.Subscribe([this](HitInfo hit) { OnKillUnit(hit); });
    }
    if (TryGetRuneAbility(_stunRune)) {
        _postImpact = weapon.PostImpactEvent.Subscribe([this](HitInfo hit) { OnPostImpact(hit); });
    }
}

void DoubleTapUnitAbility::ResetAbility()
{
    _fireCount = 0;
    _fireHitInfo.clear();
}

std::int32_t DoubleTapUnitAbility::ShotsAllowed() const
{
    // The rune's number replaces the base of 2 and is not added to it.
    return _moreHitsRune ? _moreHitsRune->GetValueInt(_moreHitsRune->Shots, 0) : 2;
}

void DoubleTapUnitAbility::EventFireProjectile()
{
    // Pays at the first fire event of a cast whose talent defers payment.
    if (Consume()) {
        ResetAbility();
    }
    // With two shots allowed, the first event resets the count to 0, fires and leaves 1, the
    // second fires and leaves 2, and further events of the clip do nothing until the next payment.
    // The count rises when the shot is started, not when its routine ends.
    if (_fireCount < ShotsAllowed()) {
        CombatRoutineHost(this)->StartCoroutine(Fire());
        _fireCount += 1;
    }
}

engine::Routine DoubleTapUnitAbility::Fire()
{
    engine::Routine shot = CustomFireProjectile();
    co_yield std::move(shot);
}

float DoubleTapUnitAbility::PelletYaw(float angleSpread, std::int32_t fireCount, std::int32_t index)
{
    if (fireCount <= 0) return 0;
    // Spread 30 with 5 pellets gives steps of 6 degrees: -15, -9, -3, 3 and 9. The guard above
    // keeps a zero count from dividing.
    return -angleSpread * 0.5f + angleSpread / static_cast<float>(fireCount) * static_cast<float>(index);
}

engine::Routine DoubleTapUnitAbility::CustomFireProjectile()
{
    // The routine is suspended while projectiles are fired, and the ability or its owner may be
    // destroyed meanwhile. These references turn null then, which a raw pointer would not.
    const engine::Ref<UnitAbility> self(this);
    const engine::Ref<Valdrenn::Unit> owner(Owner());
    if (!owner) {
        co_return;
    }
    // Drawn before any pellet is set up, because SetupProjectileData copies it into the pellet's
    // record.
    UniqueFireId = VelkoCore::SeedRandom::Default().Next(0, INT_MAX);
    const auto body = owner->GetBodyItem(true);
    if (auto* shotgun = dynamic_cast<DefaultAttackShotgunAbility*>(owner->DefaultAbility.get())) {
        const std::int32_t count = body != nullptr ? body->FireCount : 1;
        const float spread = static_cast<float>(shotgun->AngleSpread);
        const engine::Ref<UnitAbility> attack(shotgun);
        // The fan gets no target: each pellet flies along its own yawed direction. Sound is tied
        // to pellet 0 so that a shot of many pellets is heard once.
        engine::Routine fan = AbilityProjectiles::FireProjectiles(*this, count, nullptr, [attack, spread, count](HeroProjectile* p, int i) {
            if (p == nullptr || !p->ProjectileData) return;
            if (i == 0) PlaySpawnAudio(attack.get());
            const glm::vec3 forward = p->transform()->forward();
            glm::vec3 direction = engine::Quaternion::AngleAxis(PelletYaw(spread, count, i), glm::vec3(0.0f, 1.0f, 0.0f)) * forward;
            // Flattened so that the pellets travel level even when the muzzle points up or down.
            direction.y = 0;
            p->ProjectileData->ProjectileMoveData.Direction = direction;
        });
        co_yield std::move(fan);
        co_return;
    }
    const engine::Ref<UnitAbility> defaultAttack(owner->DefaultAbility.get());
    const auto sound = [defaultAttack](HeroProjectile*) { PlaySpawnAudio(defaultAttack.get()); };
    Valdrenn::Unit* target = GetActualTarget();
    // The second bullet of a pair leaves after a suspension, so the target is read again through
    // the reference and is null if the unit has gone.
    const engine::Ref<Valdrenn::Unit> targetRef(target);
    auto* weaponUnit = dynamic_cast<WeaponUnit*>(owner.get());
    if (weaponUnit != nullptr && body != nullptr && body->DualWield) {
        // Switched before each bullet, so the two leave from different fire points. Two switches
        // restore the starting value: false becomes true for the first bullet and false again for
        // the second.
        weaponUnit->AlternateFirePoint = !weaponUnit->AlternateFirePoint;
        engine::Routine first = AbilityProjectiles::FireProjectile(*this, targetRef.get(), 0, sound);
        co_yield std::move(first);
        // Must come before weaponUnit is used again, since that raw pointer is only valid while
        // the owner exists.
        if (!self || !owner) co_return;
        weaponUnit->AlternateFirePoint = !weaponUnit->AlternateFirePoint;
        engine::Routine second = AbilityProjectiles::FireProjectile(*this, targetRef.get(), 0, sound);
        co_yield std::move(second);
        co_return;
    }
    engine::Routine one = AbilityProjectiles::FireProjectile(*this, target, 0, sound);
    co_yield std::move(one);
}

std::shared_ptr<ProjectileData> DoubleTapUnitAbility::SetupProjectileData(HeroProjectile& projectile)
{
    std::shared_ptr<ProjectileData> data = BaseProjectileData(projectile);
    data->ProjectileDamageAbilityType = ProjectileDamageType::AbilityDamagePerSecond;
    data->ProjectileDamageAffectsBlind = true;
    // The damage is shared out over the weapon's fire count.
    data->ProjectileDamageWithFireCount = true;
    // In the arena the skill deals half: a SpellValue of 3 is passed on as 1.5.
    data->ProjectileDamageSpellValue = SpellInfo.SpellValue * (SkillInArena() ? 0.5f : 1.0f);
    Valdrenn::Unit* owner = Owner();
    UnitAbility* attack = owner != nullptr ? owner->DefaultAbility.get() : nullptr;
    // A missing owner or default attack gives a null cast, so the base record stands with the
    // settings above. Inside the branch the owner is known to exist, because attack came from it.
    if (auto* shotgun = dynamic_cast<DefaultAttackShotgunAbility*>(attack)) {
        const engine::Ref<HeroProjectile> shot(&projectile);
        // The record can be held longer than the projectile lives, hence the reference instead of
        // a captured pointer.
        data->PostHitFunc = [shot](const HitObject& obj) {
            if (HeroProjectile* p = shot.get()) p->HandlePierceProjectile(obj);
        };
        data->UseCollisionDetection = true;
        data->DestroyIfLerpTargetReached = true;
        // One id per shot: the repeated-hit reduction treats its pellets as one fire.
        data->UniqueFireId = UniqueFireId;
        data->ProjectileMoveData.MoveType = ProjectileMoveType::MoveForward;
        data->ProjectileMoveData.MaxDistance = owner->UnitStats.AttackRange;
        data->ProjectileMoveData.ExtraTravelDistance = owner->UnitStats.ExtraBulletTravelDistance;
        data->DamageAmount = shotgun->DamageModifier;
        data->ProjectilePierceData.PierceEnabled = true;
    } else if (auto* dual = dynamic_cast<DefaultAttackDualBarettasAbility*>(attack)) {
        data->DamageMultiplier = dual->DamageModifier;
    }
    return data;
}

void DoubleTapUnitAbility::OnPostImpact(const HitInfo& hit)
{
    // The weapon event also reports hits that are not from this skill, and health link copies
    // would count one bullet twice.
    if (!IsHitOfSkill(hit, this) || IsHealthLinkCopy(hit) || !_stunRune) {
        return;
    }
    _fireHitInfo.push_back(hit);
    Valdrenn::Unit* target = hit.Target.get();
    const std::int32_t needed = _stunRune->GetValueInt(_stunRune->AmountOfHitsForStun, 0);
    // Equality, not at least, limits the stun to one per volley. With 2 needed, hits on A and A
    // stun A; hits on A and B do not, and a later hit makes the size 3, so that volley can no
    // longer stun.
    if (static_cast<std::int64_t>(_fireHitInfo.size()) != needed || target == nullptr) {
        return;
    }
    const bool sameTarget = std::all_of(_fireHitInfo.begin(), _fireHitInfo.end(),
                                        [target](const HitInfo& recorded) { return recorded.Target.get() == target; });
    if (sameTarget) {
        target->AddEffect<StunEffect>(Owner(), _stunRune->GetValue(_stunRune->StunDuration, 0));
    }
}

void DoubleTapUnitAbility::OnKillUnit(const HitInfo& hit)
{
    Valdrenn::Unit* owner = Owner();
    if (!IsHitOfSkill(hit, this) || owner == nullptr || owner->Shield() == nullptr || !_shieldOnKillRune) {
        return;
    }
    AttributeValueFloat& shield = *owner->Shield();
    // The gain is a fraction of the maximum, not of the current shield: 20 of 100 with a gain of
    // 0.25 asks for 45.
    shield.SetValue(shield.Value() + _shieldOnKillRune->GetValue(_shieldOnKillRune->ShieldGain, 0) * shield.MaxValue());
}

// ------------------------------------------------------------ talent

float DoubleTapTalentAction::GetTalentUpBoostValue(std::int32_t talentBoost) const
{
    return SpellValue.GetBoostValue(talentBoost);
}

std::string DoubleTapTalentAction::GetTalentUpDescription(std::int32_t talentBoost) const
{
    // Shown with two decimals, so a growth of 0.5 reads 0.50.
    return engine::FormatNumber(GetTalentUpBoostValue(talentBoost), "F2");
}

std::string DoubleTapTalentAction::GetTalentUpDescriptionBoostType() const { return TalentName() + " damage"; }

// Registered under both base types, so the talent can be found through either one.
VALDRENN_REGISTER_TYPE(DoubleTapTalentAction, TalentAction);
VALDRENN_REGISTER_TYPE(DoubleTapTalentAction, BaseAbilityTalentAction);

}  // namespace Valdrenn
