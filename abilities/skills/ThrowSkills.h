// The throw skills: the hero's grenade (a ballistic throw whose blast hurts
// the enemies around the impact, with an optional burning area, stun,
// bleeding and several grenades from its runes and perk) and an enemy's
// zombie throw (a blast at the impact that raises zombies there, up to a cap
// of living thrown zombies). Both throw at the cast clip's fire event. The
// waves that adopt raised zombies are reached through IThrownUnitWaves.
// Main thread only.
#pragma once

#include "abilities/skills/ShotSkillBase.h"
#include "abilities/talents/AbilityTalentAction.h"
#include "abilities/records/TalentValueData.h"
#include "platform/engine/Event.h"
#include "platform/serializer/Describe.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace Valdrenn {

class GrenadeStunRune;
class GrenadeAreaDamageRune;
class GrenadeMultiGrenadeRune;
class SplintersItemPerkAction;
class ThrowGrenateTalentAction;
class ThrowZombieTalentAction;

// What the zombie throw asks of the battle flow's current wave, reached
// through VelkoCore::Seam<IThrownUnitWaves>. The default answers "no wave
// running": nothing is raised.
class IThrownUnitWaves {
public:
    // What the slots wait for while the subsystem is not built.
    static constexpr const char* WaitsFor = "the battle flow (waves)";
    virtual ~IThrownUnitWaves() = default;
    // A map is loaded and one of its waves runs.
    virtual bool WaveRunning() { return false; }
    // The current wave adopts `unit` into the enemy team (which initialises
    // it) and spawns it at `position`.
    virtual void AdoptAndSpawn(Unit& unit, const glm::vec3& position) { (void)unit, (void)position; }
};

class ThrowGrenateAbility : public ProjectileSkill<ThrowGrenateTalentAction> {
public:
    static constexpr const char* TypeName = "ThrowGrenateAbility";
    // Most grenades one throw may release, whatever the multi-grenade rune's
    // value asks for (a bad value must not ask for a million projectiles).
    static constexpr std::int32_t MaxGrenadesPerVolley = 10;

    // Set by the splinters perk when it applies to the owner.
    std::shared_ptr<Valdrenn::SplintersItemPerkAction> SplintersItemPerkAction;

    void Init(Valdrenn::Unit& unit) override;
    void LateInit(Valdrenn::Unit& unit) override;
    void Interrupt(bool refundCooldown) override;
    // Throws one grenade at the actual target, or the multi-grenade rune's
    // number of them in a cross around it (at most MaxGrenadesPerVolley).
    void EventFireProjectile() override;
    // The grenades of one throw for the rune's value `amount`: its whole part,
    // 0 when not finite or negative, capped at MaxGrenadesPerVolley. Logs a
    // warning the first time this ability's value is over the cap.
    std::int32_t GrenadeVolleyCount(float amount);
    std::shared_ptr<ProjectileData> SetupProjectileData(HeroProjectile& projectile) override;
    std::shared_ptr<AreaEffectData> SetupAreaEffectData(AreaEffect& effect, HeroProjectile* projectile) override;

protected:
    // Hides the weapon and lowers the aim; nothing is thrown here.
    engine::Routine CastAbility() override;
    engine::Routine FinishCasting() override;

private:
    // The per-target extras of the blast: the rune's stun, the perk's bleed.
    void AfterBlast(Valdrenn::Unit* target);

    std::shared_ptr<GrenadeStunRune> _stunRune;
    std::shared_ptr<GrenadeAreaDamageRune> _areaDamageRune;
    std::shared_ptr<GrenadeMultiGrenadeRune> _multiGrenadeRune;
    bool _volleyCapLogged = false;
};

class ThrowZombieAbility : public ProjectileSkill<ThrowZombieTalentAction> {
public:
    static constexpr const char* TypeName = "ThrowZombieAbility";

    // Thrown zombies alive.
    std::int32_t numSpawnedUnits = 0;

    void Init(Valdrenn::Unit& unit) override;
    void LateInit(Valdrenn::Unit& unit) override;
    // False while MaxActiveZombies thrown zombies live.
    bool CanCastAuto() override;
    void EventFireProjectile() override;
    std::shared_ptr<ProjectileData> SetupProjectileData(HeroProjectile& projectile) override;
    const std::vector<engine::Ref<Valdrenn::Unit>>& SpawnedUnits() const { return _spawnedUnit; }
    // The fan position of zombie `index` of `count` raised at `impact`
    // thrown along `direction` (before the snap to the walkable grid).
    static glm::vec3 ZombiePosition(const glm::vec3& impact, const glm::vec3& direction, std::int32_t index,
                                    std::int32_t count, float angleSpread, float spawnDistance);

protected:
    engine::Routine CastAbility() override { return engine::Routine(); }
    engine::Routine FinishCasting() override;

private:
    void UnitDiedEvent(Valdrenn::Unit* unit);
    // The blast at the landing point and the zombies raised there.
    void Land(HeroProjectile& projectile);
    engine::Routine RaiseZombie(glm::vec3 impact, glm::vec3 direction, std::int32_t index, std::int32_t count);

    std::vector<engine::Ref<Valdrenn::Unit>> _spawnedUnit;
    engine::EventSubscription _enemyDied;
};

class ThrowGrenateTalentAction : public AbilityTalentAction<ThrowGrenateAbility> {
public:
    TalentValueData ThrowRange;
};
BOOST_DESCRIBE_STRUCT(ThrowGrenateTalentAction, (BaseAbilityTalentAction), (ThrowRange))

class ThrowZombieTalentAction : public AbilityTalentAction<ThrowZombieAbility> {
public:
    AssetReference ZombieToSpawn;
    TalentValueData ZombieAmount;
    // Degrees of the fan the zombies rise on.
    float AngleSpread = 0;
    // Metres from the impact point.
    float SpawnDistance = 0;
    std::int32_t MaxActiveZombies = 0;
};
BOOST_DESCRIBE_STRUCT(ThrowZombieTalentAction, (BaseAbilityTalentAction),
                      (ZombieToSpawn, ZombieAmount, AngleSpread, SpawnDistance, MaxActiveZombies))

}  // namespace Valdrenn

// Type tables built once, in ThrowSkills.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ThrowGrenateTalentAction, Valdrenn::ThrowZombieTalentAction)
