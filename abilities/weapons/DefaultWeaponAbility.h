// DefaultWeaponAbility: every unit's default attack. It is paced by the
// weapon's use rate (its cooldown follows UseRate at every cast), never
// takes energy, fires one projectile per cast through the projectile
// helpers (IProjectileAbility), spends one round of the clip and starts the
// reload when the clip runs empty. The kinds: five weapons that use it
// unchanged, the shotgun (pellets spread at random, sharing one fire id), the dual
// pistols (two shots per cast with an optional charged shot), the thrown
// area attack and three enemy attacks. What the attacks read of item
// effects and perks comes through IWeaponItemRules. Main thread only.
#pragma once

#include "abilities/UnitAbility.h"
#include "abilities/weapons/WeaponItemRules.h"
#include "combat/projectiles/ProjectileAbility.h"
#include "combat/units/HitInfo.h"
#include "platform/engine/Event.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace VelkoCore {
class SeedRandom;
}

namespace Valdrenn {

class DefaultAreaEffectProjectileAttackTalentAction;

// The body bones projectiles may start at.
enum class HumanBodyBones : std::int32_t { Hips = 0, Spine = 7, Chest = 8, Neck = 9, Head = 10, UpperChest = 54 };
BOOST_DESCRIBE_ENUM(HumanBodyBones, Hips, Spine, Chest, Neck, Head, UpperChest)

class DefaultWeaponAbility : public UnitAbility {
public:
    static constexpr const char* TypeName = "DefaultWeaponAbility";

    float DamageModifier = 1;
    bool HasFiredProjectile = false;

    void Init(Valdrenn::Unit& unit) override;
    void LateInit(Valdrenn::Unit& unit) override;
    bool CanCast() override;
    void Interrupt(bool refundCooldown) override;
    void EventFireProjectile() override;
    // The cooldown starts with the shot: CanCastTime = now + cooldown when
    // not on cooldown, listed once among the owner's abilities on cooldown.
    void DefaultAttackCooldown();

    // The weapon's on-hit choice (default hit, pierce or bounce) on the base record.
    std::shared_ptr<ProjectileData> SetupProjectileData(HeroProjectile& projectile) override;

protected:
    engine::Routine StartCastAbility() override;
    engine::Routine CastAbility() override;
    engine::Routine FinishCasting() override;
    // Fires the cast's shot(s).
    virtual engine::Routine CustomFireProjectile();
    // The talent's pierce on the record (the fourth on-hit choice).
    void ApplyTalentPierce(HeroProjectile& projectile, ProjectileData& data) const;
    // Starts the owner's reload on the routine host and waits for it.
    engine::Routine ReloadOwner();

private:
    void DefaultAttackPreCast();
    engine::EventSubscription _preCast;
};

// The five weapons that use the default attack unchanged.
class DefaultAttackPistolAbility : public DefaultWeaponAbility {};
class DefaultAttackSniperAbility : public DefaultWeaponAbility {};
class DefaultAttackUmbAbility : public DefaultWeaponAbility {};
class DefaultAttackColtPeacemakerAbility : public DefaultWeaponAbility {};
class DefaultAttackBigBoyAbility : public DefaultWeaponAbility {};

class DefaultAttackShotgunAbility : public DefaultWeaponAbility {
public:
    // Degrees of the whole fan.
    std::int32_t AngleSpread = 0;
    std::int32_t UniqueFireId = 0;

    // The turn of pellet `index` of `count` about the vertical axis in
    // degrees from its two draws r1, r2 in [0, spread): -r1 / 2 + r2 / count
    // x index. 0 for no pellets.
    static float PelletAngle(float r1, float r2, std::int32_t count, std::int32_t index);
    // The random spread of one pellet: draws r1 then r2 from `random` (the
    // shared seeded source in play), so a seeded volley replays exactly.
    static float RandomPelletAngle(VelkoCore::SeedRandom& random, std::int32_t angleSpread, std::int32_t count,
                                   std::int32_t index);
    std::shared_ptr<ProjectileData> SetupProjectileData(HeroProjectile& projectile) override;

protected:
    engine::Routine CastAbility() override;
    engine::Routine CustomFireProjectile() override;
};

class DefaultAttackDualBarettasAbility : public DefaultWeaponAbility {
public:
    float ChargeCooldown = 0;
    float ChargeTime = 0;
    bool Charged = false;
    std::int32_t UniqueFireId = 0;
    float OriginalDamageModifier = 1;

    void LateInit(Valdrenn::Unit& unit) override;
    AssetReference ProjectileAssetReference() const override;
    // The charged impact for a charged shot's record, else the base choice.
    const ImpactAssets* GetImpactAssets(const ProjectileData* data) override;
    using DefaultWeaponAbility::GetImpactAssets;
    std::shared_ptr<ProjectileData> SetupProjectileData(HeroProjectile& projectile) override;
    // After every impact of the owner's weapon: the charged shot's splash.
    void Call(const HitInfo& hit);

protected:
    engine::Routine CustomFireProjectile() override;

private:
    engine::Routine FireOne();
    std::optional<DualBarettasChargeValues> _chargedDualBarettasEffect;
    engine::EventSubscription _postImpact;
    ImpactAssets _chargedImpact;
};

class DefaultAreaEffectProjectileAttackAbility : public DefaultWeaponAbility {
public:
    HumanBodyBones SpawnProjectileAtBone = HumanBodyBones::Head;
    bool UniqueFireIdPerProjectile = false;
    std::shared_ptr<DefaultAreaEffectProjectileAttackTalentAction> Talent;

    void Init(Valdrenn::Unit& unit) override;
    void EventFireProjectile() override;
    std::shared_ptr<ProjectileData> SetupProjectileData(HeroProjectile& projectile) override;
    void LateSetupProjectileData(HeroProjectile& projectile, ProjectileData& data) override;
    std::shared_ptr<AreaEffectData> SetupAreaEffectData(AreaEffect& effect, HeroProjectile* projectile) override;

protected:
    engine::Routine CastAbility() override;
    engine::Routine FinishCasting() override;

private:
    float TalentValue(const TalentValueData& record) const;
};

class DefaultBlobberMinionAttackAbility : public DefaultWeaponAbility {
public:
    void Init(Valdrenn::Unit& unit) override;
    std::shared_ptr<ProjectileData> SetupProjectileData(HeroProjectile& projectile) override;
};

class DefaultZombieMeleeAttackAbility : public DefaultWeaponAbility {
public:
    bool DirectHitCollisionTest = false;
    float DirectHitDistanceCheckRange = 0;
    float DirectHitFacingTargetDotAmount = 0;

    void Init(Valdrenn::Unit& unit) override;
    std::shared_ptr<ProjectileData> SetupProjectileData(HeroProjectile& projectile) override;
};

class DefaultZombieRangedAttackAbility : public DefaultWeaponAbility {
public:
    HumanBodyBones SpawnProjectileAtBone = HumanBodyBones::Head;
    bool UniqueFireIdPerProjectile = false;

    void Init(Valdrenn::Unit& unit) override;
    std::shared_ptr<ProjectileData> SetupProjectileData(HeroProjectile& projectile) override;
    void LateSetupProjectileData(HeroProjectile& projectile, ProjectileData& data) override;
};

// The cached position of the owner's bone (head, chest; else its position).
glm::vec3 BonePosition(const Unit& owner, HumanBodyBones bone);
// Starts a thrown or ranged shot at the bone, towards the target's upper chest.
void StartAtBone(const Unit& owner, const Unit* target, HumanBodyBones bone, ProjectileData& data);

}  // namespace Valdrenn
