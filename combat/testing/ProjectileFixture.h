// The projectile and area-effect tests' fixture: units with a body
// collider on the "Unit" layer placed on a team, pooled projectile and
// area-effect templates with trigger volumes, and a recorder of the hits a
// unit received. Bodies in ProjectileFixture.cpp.
#pragma once

#include "app/ObjectPoolManager.h"
#include "combat/projectiles/HeroProjectile.h"
#include "combat/testing/UnitFixture.h"
#include "combat/units/HitInfo.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"

#include <functional>
#include <map>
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
    ProjectileTest();

    // A unit of `team` at `position` with a body collider, no shield and
    // 100 health, recording the damage and heals it receives.
    TestUnit* Body(const glm::vec3& position, const std::shared_ptr<Team>& team);

    void Record(Unit* unit);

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
    static std::shared_ptr<ProjectileData> BaseData(HeroProjectile& projectile);

    // Takes a bullet from its pool, launches it from `from` with the record
    // `fill` adjusts, and steps past the launch frame.
    HeroProjectile* Launch(const glm::vec3& from, const std::function<void(HeroProjectile&, ProjectileData&)>& fill,
                           Unit* owner = nullptr);

    std::vector<ReceivedHit>& HitsOn(Unit* unit) { return received[unit]; }

    TestUnit* shooter = nullptr;
    std::map<Unit*, std::vector<ReceivedHit>> received;
    std::vector<engine::EventSubscription> subscriptions;
    std::vector<engine::Coroutine> launches;
};

}  // namespace Valdrenn::testing
