// The projectile and area-effect tests' fixture: units with a body
// collider on the "Unit" layer placed on a team, pooled projectile and
// area-effect templates with trigger volumes, and a recorder of the hits a
// unit received.
#pragma once

#include "combat/effects/AreaEffect.h"
#include "combat/projectiles/HeroProjectile.h"
#include "combat/tests/UnitFixture.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

#include <memory>
#include <vector>

namespace Valdrenn::testing {

inline constexpr const char* kBulletGuid = "guid-bullet";
inline constexpr const char* kZoneGuid = "guid-zone";

struct ReceivedHit {
    float amount = 0;
    float time = 0;
    bool fromProjectile = false;
    bool fromAreaEffect = false;
    HitInfo hit;
};

class ProjectileTest : public UnitTest {
protected:
    ProjectileTest()
    {
        engine::AssetCatalog::RegisterTemplate(kBulletGuid, "Projectiles/Bullet", engine::Prefab("Bullet", [](engine::GameObject& root) {
            root.AddComponent<HeroProjectile>();
            auto* volume = root.AddComponent<engine::SphereCollider>();
            volume->SetIsTrigger(true);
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

    // A unit of `team` at `position` with a body collider, no shield and
    // 100 health, recording the damage and heals it receives.
    TestUnit* Body(const glm::vec3& position, const std::shared_ptr<Team>& team)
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

    void Record(Unit* unit)
    {
        auto note = [this, unit](const HitInfo& hit, float amount) {
            received[unit].push_back({amount, engine::Time::time(), hit.Projectile.get() != nullptr,
                                      hit.AreaEffect.get() != nullptr, hit});
        };
        subscriptions.push_back(unit->PostReceiveDamageEvent.Subscribe([note](HitInfo hit) { note(hit, hit.AmountDamage); }));
        subscriptions.push_back(unit->PostReceiveHealEvent.Subscribe([note](HitInfo hit) { note(hit, hit.AmountHeal); }));
    }

    template <class T>
    T* FromPool(const char* guid)
    {
        T* got = nullptr;
        pools->StartCoroutine(pools->GetAssetReferenceCoroutine<T>(
            AddressableGroupType::Game, std::make_shared<engine::AssetReferenceGameObject>(guid), [&](T* item) { got = item; }));
        for (int i = 0; i < 5 && got == nullptr; ++i) engine.Step();
        return got;
    }

    // A record as the firing abilities fill it: collision detection on the
    // unit and scenery layers, released after its first hit.
    static std::shared_ptr<ProjectileData> BaseData(HeroProjectile& projectile)
    {
        auto data = std::make_shared<ProjectileData>();
        data->DamageAmount = 10;
        data->ProjectileSpeed = 10;
        data->ProjectileLifeSpan = 5;
        data->DamageMultiplier = 1;
        data->CriticalDamage = 2;
        data->UseCollisionDetection = true;
        data->HandleDefaultProjectileHit = true;
        data->CollisionLayerMask = engine::LayerMask::GetMask({"Unit", "Walkable", "Obstacle", "Building"});
        data->UniqueFireId = 1234;
        const engine::Ref<HeroProjectile> self(&projectile);
        data->PostHitFunc = [self](const HitObject& obj) {
            if (HeroProjectile* p = self.get()) p->HandleDefaultProjectile(obj);
        };
        return data;
    }

    // Takes a bullet from its pool, launches it from `from` with the record
    // `fill` adjusts, and steps past the launch frame.
    HeroProjectile* Launch(const glm::vec3& from, const std::function<void(HeroProjectile&, ProjectileData&)>& fill,
                           Unit* owner = nullptr)
    {
        HeroProjectile* projectile = FromPool<HeroProjectile>(kBulletGuid);
        if (projectile == nullptr) return nullptr;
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

    std::vector<ReceivedHit>& HitsOn(Unit* unit) { return received[unit]; }

    TestUnit* shooter = nullptr;
    std::map<Unit*, std::vector<ReceivedHit>> received;
    std::vector<engine::EventSubscription> subscriptions;
    std::vector<engine::Coroutine> launches;
};

}  // namespace Valdrenn::testing
