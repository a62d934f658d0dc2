/*
 * Gives projectile and area-effect tests targets, a shooter and a record of what was hit. The
 * constructor registers the two templates and places the shooter. Body adds units, and Record
 * files their damage and heal events in `received`. Launch takes a bullet from the pool, starts
 * its Initialize routine and steps the engine once; later hits come in as the test steps on.
 */
#include "combat/testing/ProjectileFixture.h"

#include "combat/effects/AreaEffect.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Time.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

#include <glm/gtc/quaternion.hpp>

namespace Valdrenn::testing {

ProjectileTest::ProjectileTest()
{
    engine::AssetCatalog::RegisterTemplate(kBulletGuid, "Projectiles/Bullet", engine::Prefab("Bullet", [](engine::GameObject& root) {
        root.AddComponent<HeroProjectile>();
        auto* volume = root.AddComponent<engine::SphereCollider>();
        volume->SetIsTrigger(true);
        // Added to the 0.5 radius of a Body, this makes the volumes touch when the bullet's centre
        // is 0.7 from the body's axis.
        volume->SetRadius(0.2f);
    }));
    engine::AssetCatalog::RegisterTemplate(kZoneGuid, "Effects/Zone", engine::Prefab("Zone", [](engine::GameObject& root) {
        root.AddComponent<AreaEffect>();
        auto* volume = root.AddComponent<engine::SphereCollider>();
        volume->SetIsTrigger(true);
        volume->SetRadius(2.0f);
    }));
    engine.StepFrames(3);
    shooter = Body(glm::vec3(0.0f, 0.0f, -20.0f), teams->PlayerTeam());
}

// Shield and regeneration are zero so that neither blurs the health a hit takes. A null team keeps
// the one MakeUnit left, and recording starts after Respawn, so events raised during it are not
// filed.
TestUnit* ProjectileTest::Body(const glm::vec3& position, const std::shared_ptr<Team>& team)
{
    TestUnit* unit = MakeUnit();
    unit->statsToInstall.MaxShield = 0;
    unit->statsToInstall.HealthRegen = 0;
    unit->gameObject()->SetLayer(engine::LayerMask::Unit);
    auto* body = unit->gameObject()->AddComponent<engine::CapsuleCollider>();
    body->SetRadius(0.5f);
    body->SetHeight(2.0f);
    if (team) unit->SetTeam(team);
    unit->Respawn(position, glm::quat(1, 0, 0, 0));
    Record(unit);
    return unit;
}

// Damage and heals share one list per unit, in order of arrival. Recording the same unit twice
// would file each hit twice.
void ProjectileTest::Record(Unit* unit)
{
    auto note = [this, unit](const HitInfo& hit, float amount) {
        received[unit].push_back({amount, engine::Time::time(), hit.Projectile.get() != nullptr,
                                  hit.AreaEffect.get() != nullptr, hit});
    };
    subscriptions.push_back(unit->PostReceiveDamageEvent.Subscribe([note](HitInfo hit) { note(hit, hit.AmountDamage); }));
    subscriptions.push_back(unit->PostReceiveHealEvent.Subscribe([note](HitInfo hit) { note(hit, hit.AmountHeal); }));
}

std::shared_ptr<ProjectileData> ProjectileTest::BaseData(HeroProjectile& projectile)
{
    auto data = std::make_shared<ProjectileData>();
    data->DamageAmount = 10;
    data->ProjectileSpeed = 10;
    // At speed 10, 5 seconds carry a bullet 50 units, well past the 20 between the shooter and the
    // origin.
    data->ProjectileLifeSpan = 5;
    data->DamageMultiplier = 1;
    data->CriticalDamage = 2;
    data->UseCollisionDetection = true;
    data->HandleDefaultProjectileHit = true;
    data->CollisionLayerMask = engine::LayerMask::GetMask({"Unit", "Walkable", "Obstacle", "Building"});
    data->UniqueFireId = 1234;
    // The callback holds a Ref and checks it, so a hit reported after the projectile is gone does
    // nothing.
    const engine::Ref<HeroProjectile> self(&projectile);
    data->PostHitFunc = [self](const HitObject& obj) {
        if (HeroProjectile* p = self.get()) p->HandleDefaultProjectile(obj);
    };
    return data;
}

HeroProjectile* ProjectileTest::Launch(const glm::vec3& from, const std::function<void(HeroProjectile&, ProjectileData&)>& fill,
                                       Unit* owner)
{
    HeroProjectile* projectile = FromPool<HeroProjectile>(kBulletGuid);
    if (projectile == nullptr) return nullptr;
    // `from` and `fill` are captured by value because the routine may outlive this call. `fill`
    // runs last, so it can override any default, even the start position.
    auto make = [from, fill](HeroProjectile& p) {
        auto data = BaseData(p);
        data->SpawnProjectileWorldPosition = from;
        fill(p, *data);
        return data;
    };
    launches.push_back(engine::Routines::StartFree(
        projectile->Initialize(owner != nullptr ? owner : shooter, make, nullptr, nullptr)));
    engine.Step();
    return projectile;
}

}  // namespace Valdrenn::testing
