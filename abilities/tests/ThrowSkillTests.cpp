// The grenade and the zombie throw on units.
#include "abilities/perks/ItemPerkKinds.h"
#include "combat/testing/DriverState.h"
#include "abilities/runes/RuneKinds.h"
#include "abilities/skills/ThrowSkills.h"
#include "abilities/tests/ShotSkillFixture.h"
#include "app/ObjectPoolManager.h"
#include "combat/effects/AreaEffect.h"
#include "combat/effects/StatEffects.h"
#include "combat/effects/kinds/StatusEffectKinds.h"
#include "framework/Seam.h"

#include <cmath>

namespace Valdrenn::testing {
namespace {

// The battle of the arena cases; the driver's map gives their game
// mode.
class ArenaBattle : public FakeBattle {};

class ThrowSkillTest : public SkillTest {
protected:
    ThrowSkillTest()
    {
        // Equal lower and upper damage leave no spread, so hits can be compared with exact
        // numbers. UpdateUnitStats has to come last: Blast() reads UnitStats, not the numbers
        // written here.
        shooter->statsToInstall.MinMaxDamage = glm::vec2(10, 10);
        shooter->statsToInstall.FireRate = 2;
        shooter->statsToInstall.SkillDamageFactor = 1;
        shooter->UpdateUnitStats(false);
    }

    // A projectile of `ability` set up by it and placed at `at`.
    template <class A>
    HeroProjectile* Landing(A& ability, const glm::vec3& at)
    {
        // Leaves out the flight. The tests call PostHitFunc on the returned projectile themselves,
        // so the place given here is the point of impact.
        HeroProjectile* projectile = FromPool<HeroProjectile>(kBulletGuid);
        projectile->Owner = engine::Ref<Unit>(ability.Owner());
        projectile->ProjectileData = ability.SetupProjectileData(*projectile);
        projectile->transform()->SetPosition(at);
        return projectile;
    }

    // The damage of a skill hit with a factor of 1. A test multiplies it by the talent's
    // SpellValue.
    float Blast() const { return shooter->UnitStats.DamagePerSecond() * shooter->GetSkillEfficiency(false, false); }

    ArenaBattle arenaBattle;
};

TEST_F(ThrowSkillTest, MultiGrenadeVolleyLandsInACrossAroundTheTarget)
{
    auto rune = std::make_shared<GrenadeMultiGrenadeRune>();
    rune->GrenadeAmount.StartValue = 5;
    auto talent = std::make_shared<ThrowGrenateTalentAction>();
    talent->ThrowRange.StartValue = 8;
    talent->ProjectileSpeed.StartValue = 10;
    TestUnit* target = Enemy(glm::vec3(0, 0, 10));
    auto* grenade = Give<ThrowGrenateAbility>(*shooter, talent, rune);
    // The target is set and the fire event called by hand, so the volley starts without a cast.
    grenade->SkillTarget = engine::Ref<Unit>(target);
    grenade->EventFireProjectile();
    engine.StepFrames(3);
    std::map<int, glm::vec3> offsets;
    for (auto* p : engine::Object::FindObjectsOfType<HeroProjectile>()) {
        // The search can also return projectiles that aren't in flight. Those without CanUpdate or
        // without data are passed over.
        if (!p->CanUpdate || !p->ProjectileData) continue;
        const ProjectileMoveData& move = p->ProjectileData->ProjectileMoveData;
        EXPECT_EQ(move.MoveType, ProjectileMoveType::MoveTrajectory);
        EXPECT_FLOAT_EQ(move.TrajectoryThrowRange, 8);
        EXPECT_FALSE(p->ProjectileData->HandleDefaultProjectileHit);
        // Keyed by spawn index, so the order in which the search finds the projectiles doesn't
        // matter. Two projectiles with the same index would leave the map one entry short and fail
        // the comparison.
        offsets[p->SpawnIndex] = move.TrajectoryAimOffset;
    }
    // Index 0 goes straight to the target, 1 and 2 land 3 units to either side along x, and 3 and
    // 4 do the same along z.
    const std::map<int, glm::vec3> expected = {{0, {0, 0, 0}}, {1, {-3, 0, 0}}, {2, {3, 0, 0}}, {3, {0, 0, -3}}, {4, {0, 0, 3}}};
    EXPECT_EQ(offsets, expected);
}

TEST_F(ThrowSkillTest, MultiGrenadeVolleyIsCappedAtTheDesignLimitAndLoggedOnce)
{
    // Taken from the class, so the cases below follow the limit when it changes.
    const std::int32_t cap = ThrowGrenateAbility::MaxGrenadesPerVolley;
    auto rune = std::make_shared<GrenadeMultiGrenadeRune>();
    rune->GrenadeAmount.StartValue = 1.0e6f;  // a bad design value
    auto talent = std::make_shared<ThrowGrenateTalentAction>();
    talent->ThrowRange.StartValue = 8;
    talent->ProjectileSpeed.StartValue = 10;
    TestUnit* target = Enemy(glm::vec3(0, 0, 10));
    auto* grenade = Give<ThrowGrenateAbility>(*shooter, talent, rune);

    // Has to exist before the first call, or the single warning could be missed.
    engine::LogCapture log;
    struct Case {
        float amount;
        std::int32_t count;
    };
    // Fractions are cut off (3.9 gives 3), an amount equal to the cap passes unchanged, and NaN or
    // a negative amount gives no grenades. Two cases lie above the cap, cap + 1 and 2.0e9, yet
    // together they may log one warning.
    for (const Case& c : {Case{3, 3}, Case{3.9f, 3}, Case{static_cast<float>(cap), cap}, Case{cap + 1.0f, cap},
                          Case{2.0e9f, cap}, Case{std::nanf(""), 0}, Case{-4, 0}}) {
        EXPECT_EQ(grenade->GrenadeVolleyCount(c.amount), c.count) << c.amount;
    }
    EXPECT_EQ(log.Count(engine::LogType::Warning, "multi-grenade rune asks for"), 1) << "logged the first time only";

    grenade->SkillTarget = engine::Ref<Unit>(target);
    grenade->EventFireProjectile();
    engine.StepFrames(3);
    // Counted after the frames have run, again leaving out projectiles that aren't in flight.
    int thrown = 0;
    for (auto* p : engine::Object::FindObjectsOfType<HeroProjectile>()) {
        if (p->CanUpdate && p->ProjectileData) ++thrown;
    }
    EXPECT_EQ(thrown, cap) << "a million asked, the cap thrown";
}

TEST_F(ThrowSkillTest, GrenadeBlastStunsAndBleedsTheEnemiesAroundTheImpact)
{
    auto rune = std::make_shared<GrenadeStunRune>();
    rune->StunDuration.StartValue = 2;
    rune->ArenaMultiplier.StartValue = 0.5f;
    auto talent = std::make_shared<ThrowGrenateTalentAction>();
    talent->SpellValue.StartValue = 3;
    talent->ImpactRadius.StartValue = 2;
    auto* grenade = Give<ThrowGrenateAbility>(*shooter, talent, rune);
    auto splinters = std::make_shared<SplintersItemPerkAction>();
    // Equal bounds fix the bleed at 4, whatever is rolled between them.
    splinters->Duration.MinValue = splinters->Duration.MaxValue = 4;
    shooter->ItemPerks.push_back(splinters);
    // Applied after Give, because the perk looks for the grenade on the unit and stores itself
    // there. The assertion below stops the test if that link is missing, since no bleed could
    // follow.
    splinters->ApplyPerkAction(*shooter, nullptr);
    ASSERT_EQ(grenade->SplintersItemPerkAction, splinters) << "the perk finds the grenade";

    struct Case {
        bool arena;
        float stun;
        float z;
    };
    // The arena case halves the stun: 2 x 0.5 = 1. It plays at z 16 instead of 8, so its blast of
    // radius 2 can't reach the units left over from the story case.
    for (const Case c : {Case{false, 2.0f, 8}, Case{true, 1.0f, 16}}) {
        SCOPED_TRACE(c.arena ? "arena" : "story");
        driver.SetGameMode(c.arena ? GameMode::Arena : GameMode::Story);
        // With an impact radius of 2 and the blast at x 0, the unit at x 1 is inside and the unit
        // at x 4 is outside.
        TestUnit* inside = Enemy(glm::vec3(1, 0, c.z));
        TestUnit* outside = Enemy(glm::vec3(4, 0, c.z));
        HeroProjectile* p = Landing(*grenade, glm::vec3(0, 0, c.z));
        p->ProjectileData->PostHitFunc(HitObject::OfUnit(inside));
        ASSERT_EQ(HitsOn(inside).size(), 1u);
        // The factor 3 is the talent's SpellValue.
        EXPECT_FLOAT_EQ(HitsOn(inside)[0].amount, Blast() * 3);
        EXPECT_EQ(HitsOn(inside)[0].hit.InfoObject.As<UnitAbility>(), grenade);
        ASSERT_NE(inside->GetEffect<StunEffect>(), nullptr);
        EXPECT_FLOAT_EQ(inside->GetEffect<StunEffect>()->Duration, c.stun);
        ASSERT_NE(inside->GetEffect<BleedEffect>(), nullptr);
        // The bleed stays at 4 in both modes: the arena multiplier belongs to the stun rune and
        // doesn't touch the perk.
        EXPECT_FLOAT_EQ(inside->GetEffect<BleedEffect>()->Duration, 4);
        EXPECT_TRUE(HitsOn(outside).empty());
        EXPECT_EQ(outside->GetEffect<StunEffect>(), nullptr);
        EXPECT_EQ(engine::Object::FindObjectsOfType<AreaEffect>().size(), 0u) << "no burning area without its rune";
    }
}

TEST_F(ThrowSkillTest, GrenadeAreaRuneLeavesABurningAreaAtTheImpact)
{
    auto rune = std::make_shared<GrenadeAreaDamageRune>();
    rune->Damage.StartValue = 0.5f;
    // Differs from the talent's ImpactRadius of 2 below, so the size check can tell which of the
    // two the area took.
    rune->Radius.StartValue = 2.5f;
    rune->Duration.StartValue = 4;
    rune->Ticks.StartValue = 2;
    auto talent = std::make_shared<ThrowGrenateTalentAction>();
    talent->ImpactRadius.StartValue = 2;
    auto* grenade = Give<ThrowGrenateAbility>(*shooter, talent, rune);
    TestUnit* hit = Enemy(glm::vec3(1, 0, 8));
    HeroProjectile* p = Landing(*grenade, glm::vec3(0, 0, 8));
    p->ProjectileData->PostHitFunc(HitObject::OfUnit(hit));
    // The area is not there right after the hit; it is looked for once some frames have passed.
    engine.StepFrames(5);
    AreaEffect* area = nullptr;
    // An effect without data is not an active area, so the search passes over it.
    for (auto* effect : engine::Object::FindObjectsOfType<AreaEffect>()) {
        if (effect->AreaEffectData) area = effect;
    }
    ASSERT_NE(area, nullptr) << "the rune's burning area";
    EXPECT_LT(glm::distance(area->transform()->position(), hit->LastTransformPosition + area->PositionOffset), 1e-4f)
        << "placed at the unit that was hit";
    // Asks the ability for the area's data directly, so the numbers are checked without waiting
    // for the area to tick.
    const auto data = grenade->SetupAreaEffectData(*area, nullptr);
    EXPECT_EQ(data->DamageType, DamageType::Fire);
    EXPECT_EQ(data->AreaEffectDamageType, AreaEffectDamageType::AbilityDamagePerSecond);
    EXPECT_FLOAT_EQ(data->DamageMultiplier, 0.5f);
    EXPECT_FLOAT_EQ(data->AreaEffectLifeSpan, 4);
    EXPECT_FLOAT_EQ(data->Ticks, 2);
    EXPECT_FLOAT_EQ(data->AreaEffectSize, 2.5f);
    EXPECT_FLOAT_EQ(data->DamageStartDelay, 1);
}

// Takes the place of the running waves for the zombie throw. It does what the skill needs from
// them, putting the unit on the enemy team and bringing it to life at the position, and keeps a
// record of each call.
class FakeWaves : public IThrownUnitWaves {
public:
    Team* team = nullptr;
    bool running = true;
    // The units in the order they were spawned, each with the position asked for. The pointers
    // don't own the units.
    std::vector<std::pair<Unit*, glm::vec3>> spawned;
    bool WaveRunning() override { return running; }
    void AdoptAndSpawn(Unit& unit, const glm::vec3& position) override
    {
        unit.SetTeam(TeamManager::Instance()->EnemyTeam());
        unit.Respawn(position, glm::quat(1, 0, 0, 0));
        spawned.emplace_back(&unit, position);
    }
};

TEST_F(ThrowSkillTest, ZombieThrowRaisesZombiesOnAFanUpToTheCap)
{
    // Declared before the seam that refers to it, so it is destroyed after the seam has been taken
    // down. The next test relies on the same order.
    FakeWaves waves;
    VelkoCore::ScopedSeam<IThrownUnitWaves> wavesInstalled{waves};
    TestUnit* thrower = Enemy(glm::vec3(0, 0, 0));
    thrower->statsToInstall = shooter->statsToInstall;
    thrower->UpdateUnitStats(false);
    // The thrower is on the enemy team, so a body of the player's team is what its landing has to
    // hurt.
    TestUnit* hero = Body(glm::vec3(0.5f, 0, 5), teams->PlayerTeam());
    hero->LastTransformPosition = glm::vec3(0.5f, 0, 5);
    auto talent = std::make_shared<ThrowZombieTalentAction>();
    talent->ZombieToSpawn.AssetGUID = kZombieGuid;
    talent->ZombieAmount.StartValue = 5;
    // Below the amount of five, so the cap decides how many zombies rise.
    talent->MaxActiveZombies = 3;
    talent->AngleSpread = 90;
    talent->SpawnDistance = 2;
    talent->ImpactRadius.StartValue = 1;
    talent->SpellValue.StartValue = 1;
    talent->SetTalentSpent(2);
    auto* throw_ = Give<ThrowZombieAbility>(*thrower, talent);

    HeroProjectile* p = Landing(*throw_, glm::vec3(0, 0, 5));
    p->transform()->SetRotation(glm::quat(1, 0, 0, 0));  // thrown along +z
    // The throw lands without hitting a unit, so both the damage and the zombies have to come from
    // the place of impact.
    p->ProjectileData->PostHitFunc(HitObject::Nothing());
    engine.StepFrames(5);
    EXPECT_EQ(HitsOn(hero).size(), 1u) << "the landing hurts the enemies around it";
    ASSERT_EQ(waves.spawned.size(), 3u) << "three free places of five zombies";
    for (int i = 0; i < 3; ++i) {
        // The spread of 90 degrees is divided by the five zombies asked for, not by the three that
        // rise: 90 / 5 = 18 degrees a step, starting at -45. The places used are therefore -45,
        // -27 and -9. For the first one this gives about (-1.41, 0, 6.41).
        const float angle = glm::radians(-45.0f + 18.0f * static_cast<float>(i));
        const glm::vec3 expected = glm::vec3(0, 0, 5) + 2.0f * glm::vec3(std::sin(angle), 0, std::cos(angle));
        bool found = false;
        // Compares each expected place with all the spawned ones, so the order of spawning is left
        // open.
        for (const auto& [unit, position] : waves.spawned) found = found || glm::distance(position, expected) < 1e-4f;
        EXPECT_TRUE(found) << "fan index " << i;
    }
    // Thrown zombies give neither loot nor experience, but they can use their skills.
    for (const auto& [unit, position] : waves.spawned) {
        EXPECT_FALSE(unit->CanDropLoot);
        EXPECT_FALSE(unit->CanDropExp);
        EXPECT_TRUE(unit->CanCastSkills);
    }
    EXPECT_EQ(throw_->numSpawnedUnits, 3);
    EXPECT_FALSE(throw_->CanCastAuto()) << "the cap is reached";

    // A throw at the cap still hurts but raises nothing.
    HeroProjectile* again = Landing(*throw_, glm::vec3(0, 0, 5));
    again->ProjectileData->PostHitFunc(HitObject::Nothing());
    engine.StepFrames(5);
    // The hits add up over the test: one from the first landing and one from this.
    EXPECT_EQ(HitsOn(hero).size(), 2u);
    EXPECT_EQ(waves.spawned.size(), 3u);

    // A thrown zombie that dies frees its place.
    Unit* first = waves.spawned.front().first;
    HitInfo kill;
    // Far more than the zombie's life, so that one hit kills it.
    kill.AmountDamage = 1e6f;
    kill.Attacker = engine::Ref<Unit>(hero);
    kill.Target = engine::Ref<Unit>(first);
    first->Damage(kill);
    // No frame is stepped after the hit, so the place has to be freed during the Damage call
    // itself.
    EXPECT_EQ(throw_->numSpawnedUnits, 2);
    EXPECT_EQ(throw_->SpawnedUnits().size(), 2u);

    // A single zombie rises at the impact point itself.
    EXPECT_EQ(ThrowZombieAbility::ZombiePosition(glm::vec3(1, 0, 2), glm::vec3(0, 0, 1), 0, 1, 90, 2), glm::vec3(1, 0, 2));
}

TEST_F(ThrowSkillTest, ALandingWhileNoWaveRunsReturnsTheTakenZombiesToTheirPool)
{
    FakeWaves waves;
    // The one condition that keeps the zombies from rising here: two are asked for and the cap of
    // three leaves room for both.
    waves.running = false;
    VelkoCore::ScopedSeam<IThrownUnitWaves> wavesInstalled{waves};
    TestUnit* thrower = Enemy(glm::vec3(0, 0, 0));
    thrower->statsToInstall = shooter->statsToInstall;
    thrower->UpdateUnitStats(false);
    auto talent = std::make_shared<ThrowZombieTalentAction>();
    talent->ZombieToSpawn.AssetGUID = kZombieGuid;
    talent->ZombieAmount.StartValue = 2;
    talent->MaxActiveZombies = 3;
    talent->ImpactRadius.StartValue = 1;
    auto* throw_ = Give<ThrowZombieAbility>(*thrower, talent);

    HeroProjectile* p = Landing(*throw_, glm::vec3(0, 0, 5));
    p->ProjectileData->PostHitFunc(HitObject::Nothing());
    engine.StepFrames(5);
    EXPECT_TRUE(waves.spawned.empty());
    // Units that never rose must not hold places, or later throws would reach the cap too early.
    EXPECT_EQ(throw_->numSpawnedUnits, 0);
    // Looks the pool up through a new reference with the same GUID, so the pool is found by the
    // asset and not by the reference object.
    const auto pool = ObjectPoolManager::Instance()->GetAssetReferencePool(
        AddressableGroupType::Game, std::make_shared<engine::AssetReferenceGameObject>(kZombieGuid));
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->PoolSize(), 2) << "both zombies taken for the landing are idle in the pool again";
}

}  // namespace
}  // namespace Valdrenn::testing
