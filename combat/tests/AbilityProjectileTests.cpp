/*
 * Runs the shared projectile and area set-ups against a fake ability whose answers are plain
 * fields. The fixture puts that ability on the shooter at the origin, and a test changes the
 * fields it cares about before starting a routine. Templates come from pools over several frames,
 * so tests step the engine before reading the resulting data records, particles and hits. Other
 * tests call the perk, throw-offset and blast code directly, without waiting for a pool.
 */
#include "combat/effects/AreaEffect.h"
#include "combat/projectiles/ProjectileAbility.h"
#include "platform/physics/Physics.h"

#include "abilities/UnitAbility.h"
#include "abilities/perks/ItemPerkKinds.h"
#include "combat/particles/BattleParticles.h"
#include "combat/testing/ProjectileFixture.h"
#include "framework/VelkoEngine.h"
#include "platform/media/ParticleSystem.h"

#include <set>

namespace Valdrenn::testing {
namespace {

constexpr const char* kFlashGuid = "guid-flash";
// Serves as the shell template in one test and as the magazine template in another.
constexpr const char* kCasingGuid = "guid-casing";

// Overrides the questions the set-ups ask of an ability and answers from public fields, so a test
// can change one input without talents or a cast. Flash and casing start out null: a test that
// wants those particles has to set them.
class FakeProjectileAbility : public UnitAbility {
public:
    engine::Ref<Unit> owner;
    engine::Ref<Unit> target;
    // Filled by position. The tests read back 12 as projectile speed, 2 as the area's life span,
    // 1.5 as the damage multiplier of areas and blasts, and the final 4 as the number of ticks.
    ProjectileSpellValues spell{12, 2, 1.5f, 1, 3, 4};
    engine::AssetReferenceGameObjectPtr projectile = std::make_shared<engine::AssetReferenceGameObject>(kBulletGuid);
    engine::AssetReferenceGameObjectPtr zone = std::make_shared<engine::AssetReferenceGameObject>(kZoneGuid);
    engine::AssetReferenceGameObjectPtr flash;
    engine::AssetReferenceGameObjectPtr casing;

    UnitAbility* Ability() override { return this; }
    Unit* AbilityOwner() const override { return owner.get(); }
    Unit* AbilityTarget() const override { return target.get(); }
    ProjectileSpellValues SpellValues() const override { return spell; }
    engine::AssetReferenceGameObjectPtr ProjectileTemplate() const override { return projectile; }
    engine::AssetReferenceGameObjectPtr AreaEffectTemplate() const override { return zone; }
    engine::AssetReferenceGameObjectPtr MuzzleFlashTemplate() const override { return flash; }
    engine::AssetReferenceGameObjectPtr EjectedShellTemplate() const override { return casing; }
};

class AbilityProjectileTest : public ProjectileTest {
protected:
    AbilityProjectileTest()
    {
        // The pointer argument carries only a type: T is deduced from it and the null value is not
        // dereferenced. This lets one lambda build prefabs for both particle classes.
        auto particle = [](auto* tag, const char* name) {
            using T = std::remove_pointer_t<decltype(tag)>;
            return engine::Prefab(name, [](engine::GameObject& root) {
                root.AddComponent<T>();
                // A looping system does not finish by itself, so the particle is still there when
                // a test counts it.
                root.AddComponent<engine::ParticleSystem>()->loop = true;
            });
        };
        engine::AssetCatalog::RegisterTemplate(kFlashGuid, "Fx/Flash", particle(static_cast<MuzzleParticle*>(nullptr), "Flash"));
        engine::AssetCatalog::RegisterTemplate(kCasingGuid, "Fx/Casing", particle(static_cast<EjectParticle*>(nullptr), "Casing"));
        engine.StepFrames(3);
        ability = shooter->gameObject()->AddComponent<FakeProjectileAbility>();
        ability->owner = engine::Ref<Unit>(shooter);
        // Position and remembered last position are set together, so the two agree when the test
        // starts.
        shooter->transform()->SetPosition(glm::vec3(0.0f));
        shooter->LastTransformPosition = glm::vec3(0.0f);
    }
    FakeProjectileAbility* ability = nullptr;
};

TEST_F(AbilityProjectileTest, PoolThatYieldsNothingStillCallsBack)
{
    // With no template there is nothing to take from a pool, yet a caller waiting on the callback
    // must still hear back.
    ability->projectile = nullptr;
    ability->zone = nullptr;
    int projectileCalls = 0, effectCalls = 0;
    // Starts true and is only ever narrowed, so it would also hold if no callback ran; the two
    // call counts rule that out.
    bool gotNone = true;
    engine::Routines::StartFree(AbilityProjectiles::FireProjectile(*ability, nullptr, 0, [&](HeroProjectile* p) {
        ++projectileCalls;
        gotNone = gotNone && p == nullptr;
    }));
    engine::Routines::StartFree(AbilityProjectiles::SpawnAreaEffect(*ability, nullptr, [&](AreaEffect* e) {
        ++effectCalls;
        gotNone = gotNone && e == nullptr;
    }));
    engine.StepFrames(3);
    EXPECT_EQ(projectileCalls, 1);
    EXPECT_EQ(effectCalls, 1);
    EXPECT_TRUE(gotNone);
}

TEST_F(AbilityProjectileTest, VolleyHasOneRecordAndFireIdPerProjectileAndOneMuzzleFlash)
{
    TestUnit* target = Body(glm::vec3(6.0f, 0.0f, 0.0f), teams->EnemyTeam());
    // The aim comes from the ability: the null passed to the volley below does not clear it, and
    // the records still name this target.
    ability->target = engine::Ref<Unit>(target);
    ability->flash = std::make_shared<engine::AssetReferenceGameObject>(kFlashGuid);
    std::vector<std::pair<HeroProjectile*, int>> fired;
    engine::Routines::StartFree(AbilityProjectiles::FireProjectiles(*ability, 3, nullptr, [&](HeroProjectile* p, int i) {
        fired.emplace_back(p, i);
    }));
    engine.StepFrames(6);
    ASSERT_EQ(fired.size(), 3u);
    // Sets drop duplicates, so a size of 3 after three inserts proves that the values differ.
    std::set<int> ids, indexes;
    std::set<ProjectileData*> records;
    for (auto [p, i] : fired) {
        ASSERT_NE(p, nullptr);
        indexes.insert(i);
        EXPECT_EQ(p->SpawnIndex, i);
        ProjectileData& data = *p->ProjectileData;
        ids.insert(data.UniqueFireId);
        records.insert(&data);
        EXPECT_EQ(data.ProjectileSpeed, 12.0f);
        EXPECT_EQ(data.FromAbility.get(), ability);
        EXPECT_EQ(data.ProjectileMoveData.Target.get(), target);
        EXPECT_EQ(data.ProjectileMoveData.MoveType, ProjectileMoveType::MoveToTarget);
        // The projectile's own 5 s, not the 2 in the spell values, which goes to areas.
        EXPECT_EQ(data.ProjectileLifeSpan, 5.0f);
        EXPECT_EQ(data.CollisionLayerMask, engine::LayerMask::GetMask({"Unit", "Walkable", "Obstacle", "Building"}));
        EXPECT_EQ(data.ProjectileMoveData.TrajectoryIterationLimit, 100);
        EXPECT_TRUE(data.AutoCalculateProjectileDamage);
    }
    EXPECT_EQ(indexes, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(records.size(), 3u);
    // Writing through one record and reading another shows that the projectiles do not share their
    // data.
    fired[0].first->ProjectileData->DamageMultiplier = 0.25f;
    EXPECT_EQ(fired[1].first->ProjectileData->DamageMultiplier, 1.0f);
    int flashes = 0;
    // The search also returns particles waiting in their pool; the claimed ones are those in use.
    for (auto* flash : engine::Object::FindObjectsOfType<MuzzleParticle>()) flashes += flash->IsClaimed() ? 1 : 0;
    EXPECT_EQ(flashes, 1);
    // The target is 6 units away at speed 12, about half a second of flight, and the three shots
    // must all land.
    engine.StepFrames(60);
    EXPECT_EQ(HitsOn(target).size(), 3u);
}

TEST_F(AbilityProjectileTest, ShotsOfOneFrameEjectTheirShellsTogether)
{
    ability->casing = std::make_shared<engine::AssetReferenceGameObject>(kCasingGuid);
    // All three are started before a frame passes, so the later shots come while the ejector is
    // still loading. They must add to the pending count instead of asking for an ejector of their
    // own.
    for (int shot = 0; shot < 3; ++shot) {
        engine::Routines::StartFree(AbilityProjectiles::FireProjectile(*ability, nullptr, 0, nullptr));
    }
    engine.StepFrames(6);
    long long emitted = 0;
    int ejectors = 0;
    for (auto* ejector : engine::Object::FindObjectsOfType<EjectParticle>()) {
        // Ejectors resting in the pool would distort both totals.
        if (!ejector->IsClaimed()) continue;
        ++ejectors;
        emitted += ejector->GetParticleSystem()->emittedCount();
    }
    EXPECT_EQ(emitted, 3);
    EXPECT_EQ(ejectors, 1) << "shots fired while the ejector loads wait for it";
    // The pending count is used up: three shots went in and three shells came out of one ejector.
    EXPECT_EQ(shooter->EjectEmitsLeft, 0);
    EXPECT_TRUE(shooter->EjectParticleObject);
}

TEST_F(AbilityProjectileTest, PerksOfTheShooterSetArmourPenetrationAndLowHealthCriticals)
{
    // Built directly and not launched, since only the data record made for it matters here.
    auto* projectile = engine::GameObject::Create("Shot")->AddComponent<HeroProjectile>();
    shooter->UnitStats.CriticalChance = -1.0f;  // no roll ever succeeds
    shooter->UnitStats.MaxHealth = 100;
    auto lowHealth = std::make_shared<LowHealthAlwaysCriticalHitItemPerkAction>();
    // A share of maximum health: 0.3 of 100 puts the limit at 30. The limit itself counts, so 30
    // is critical and 31 is not.
    lowHealth->HealthRange.MinValue = 0.3f;
    auto ignoreArmor = std::make_shared<IgnoreArmorItemPerkAction>();
    ignoreArmor->IgnoreArmor.MinValue = 25.0f;
    shooter->ItemPerks = {lowHealth, ignoreArmor};
    struct Case {
        float health;
        bool critical;
    } const cases[] = {{30.0f, true}, {10.0f, true}, {31.0f, false}, {100.0f, false}};
    for (const Case& c : cases) {
        shooter->Health()->SetValue(c.health);
        // Health is judged when the record is made, so a new record is needed for each case.
        // Armour penetration does not depend on health and holds in all four.
        const auto data = ability->SetupProjectileData(*projectile);
        EXPECT_EQ(data->CriticalHit, c.critical) << "health " << c.health;
        EXPECT_EQ(data->ArmorPenetrationPercentage, 25.0f);
    }
}

// A default attack whose spawn assets name a magazine.
class MagazineAttack : public UnitAbility {
public:
    // Names a magazine and no shell, so whatever drops here can only have come from the magazine
    // reference.
    VelkoSpawnAssetData SpawnAssets() const override
    {
        VelkoSpawnAssetData assets;
        assets.EjectedMagazineAssetReference.AssetGUID = kCasingGuid;
        return assets;
    }
};

TEST_F(AbilityProjectileTest, EachClipDropEjectsOneMagazineAndDropsOfAFrameLeaveTogether)
{
    // The engine manager drains the end-of-frame container; this fixture
    // has none, so the test ends the frames itself.
    const auto endFrames = [this](int frames) {
        for (int i = 0; i < frames; ++i) {
            engine.StepFrames(1);
            // Stepping the engine does not run work queued for the end of the frame; without this
            // call the queued drops would stay pending.
            VelkoCore::VelkoEngine::ExecuteDispatchContainer(VelkoCore::DispatchContainerType::WaitForEndOfFrame);
        }
    };
    shooter->AnimationClipDrop();
    EXPECT_EQ(shooter->EjectMagazineEmitsLeft, 0) << "without a default ability nothing drops";
    auto* attack = shooter->gameObject()->AddComponent<MagazineAttack>();
    shooter->DefaultAbility = engine::Ref<UnitAbility>(attack);
    // Two drops before a frame ends, to be gathered into one ejector that emits twice.
    shooter->AnimationClipDrop();
    shooter->AnimationClipDrop();
    endFrames(6);
    ASSERT_TRUE(shooter->EjectMagazineParticleObject);
    EXPECT_EQ(shooter->EjectMagazineParticleObject->GetParticleSystem()->emittedCount(), 2);
    EXPECT_EQ(shooter->EjectMagazineEmitsLeft, 0);
    shooter->AnimationClipDrop();
    // One frame is enough now, because the ejector is already loaded. The emitted count is a
    // running total, so it goes from 2 to 3.
    endFrames(1);
    EXPECT_EQ(shooter->EjectMagazineParticleObject->GetParticleSystem()->emittedCount(), 3) << "the ejector is reused";
    EXPECT_FALSE(shooter->EjectParticleObject) << "magazines have their own ejector";
}

TEST(ThrowAimOffsetTest, VolleyLandsInACross)
{
    // A value the spread of 3 cannot produce, so index 5 returning it shows that the fallback is
    // passed through. Index 0 is the centre, and 1 to 4 step 3 units along x and then z.
    const glm::vec3 keep(7, 0, 7);
    struct Case {
        int index;
        glm::vec3 offset;
    } cases[] = {{0, {0, 0, 0}}, {1, {-3, 0, 0}}, {2, {3, 0, 0}}, {3, {0, 0, -3}}, {4, {0, 0, 3}}, {5, {7, 0, 7}}};
    for (const Case& c : cases) EXPECT_EQ(AbilityProjectiles::ThrowAimOffset(c.index, 3, keep), c.offset) << c.index;
}

TEST_F(AbilityProjectileTest, BlastHitsEnemiesInItsRadiusAndAlwaysReleases)
{
    // The second round deals no damage, to show that the callback and the release of the
    // projectile do not depend on a hit being dealt.
    for (float damage : {10.0f, 0.0f}) {
        // The hits pile up in the fixture, so the first round's would otherwise remain in the list
        // during the second.
        received.clear();
        shooter->statsToInstall.MinMaxDamage = glm::vec2(damage, damage);
        shooter->statsToInstall.FireRate = 1;
        // The numbers above are only a source; this call brings them into the unit's stats.
        shooter->UpdateUnitStats(false);
        // The blast is centred at z 30: this enemy is 1 unit away, the next one 8, and the team
        // mate 1 unit on the other side, so distance and team are tested separately.
        TestUnit* near = Body(glm::vec3(1.0f, 0.0f, 30.0f), teams->EnemyTeam());
        TestUnit* far = Body(glm::vec3(8.0f, 0.0f, 30.0f), teams->EnemyTeam());
        TestUnit* mate = Body(glm::vec3(-1.0f, 0.0f, 30.0f), teams->PlayerTeam());
        engine.Step();
        HeroProjectile* projectile = Launch(glm::vec3(0.0f, 0.0f, 30.0f), [&](HeroProjectile& p, ProjectileData& data) {
            // Without collisions the projectile cannot hit by itself, which leaves the blast as
            // the source of the hits counted below.
            data.UseCollisionDetection = false;
            data.ProjectileMoveData.MoveType = ProjectileMoveType::MoveForward;
            data.ProjectileMoveData.Direction = glm::vec3(0.0f, 0.0f, 1.0f);
            data.ProjectileMoveData.MaxDistance = 50;
            AbilityProjectiles::SetupThrownProjectile(*ability, p, data, 1, 1, 5, nullptr);
            // Set again after the throw set-up, so the shot flies forward whatever movement that
            // call chose.
            data.ProjectileMoveData.MoveType = ProjectileMoveType::MoveForward;
        });
        ASSERT_NE(projectile, nullptr);
        std::vector<Unit*> extras;
        AbilityProjectiles::AreaBlast(*ability, HitObject::Nothing(), *projectile, DamageType::Fire, false,
                                      [&](Unit* u) { extras.push_back(u); });
        // The closing 1.5 is the multiplier from the fake's spell values; the rest is read from
        // the live stats, so it becomes 0 in the second round.
        const float expected = shooter->UnitStats.DamagePerSecond() * shooter->GetSkillEfficiency(false, false) * 1.5f;
        EXPECT_EQ(extras, std::vector<Unit*>{near}) << damage;
        // A blast worth 0 records no hit at all, rather than a hit of 0, although the callback
        // above still received the enemy.
        EXPECT_EQ(HitsOn(near).size(), expected > 0 ? 1u : 0u) << damage;
        if (expected > 0) {
            EXPECT_FLOAT_EQ(HitsOn(near)[0].amount, expected);
            EXPECT_EQ(HitsOn(near)[0].hit.DamageType, DamageType::Fire);
        }
        EXPECT_TRUE(HitsOn(far).empty());
        EXPECT_TRUE(HitsOn(mate).empty());
        // Inactive means handed back, in the round without damage too.
        EXPECT_FALSE(projectile->gameObject()->activeSelf());
        // Moved 70 units from the blast centre; left in place, this round's enemy would be caught
        // again and the next round would find two.
        for (TestUnit* u : {near, far, mate}) u->transform()->SetPosition(glm::vec3(0.0f, 0.0f, 100.0f));
    }
}

TEST_F(AbilityProjectileTest, AreaEffectFromTheAbilityUsesTheSpellNumbers)
{
    // Half a unit from the shooter, where the area lands because no target is set.
    TestUnit* enemy = Body(glm::vec3(0.5f, 0.0f, 0.0f), teams->EnemyTeam());
    AreaEffect* got = nullptr;
    engine::Routines::StartFree(AbilityProjectiles::SpawnAreaEffect(*ability, nullptr, [&](AreaEffect* e) { got = e; }));
    engine.StepFrames(2);
    ASSERT_NE(got, nullptr);
    const AreaEffectData& data = *got->AreaEffectData;
    EXPECT_EQ(data.AreaEffectLifeSpan, 2.0f);
    EXPECT_EQ(data.DamageMultiplier, 1.5f);
    EXPECT_EQ(data.Ticks, 4.0f);
    EXPECT_EQ(data.TargetHitFlags, TargetHitFlags::Enemy);
    EXPECT_EQ(data.SpawnLocation, shooter->transform()->position());
    EXPECT_EQ(got->Owner.get(), shooter);
    // Long enough for the area to live out its 2 s: the enemy takes one hit per tick, 4 in all,
    // while the shooter at the centre is spared by the enemy-only flag.
    engine.StepFrames(150);
    EXPECT_EQ(HitsOn(enemy).size(), 4u);
    EXPECT_TRUE(HitsOn(shooter).empty());
}

}  // namespace
}  // namespace Valdrenn::testing
