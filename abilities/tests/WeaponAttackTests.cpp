// The weapon attacks: the shotgun's fan and shared fire id, the on-hit
// choice of the default attack, rounds and reloads, the thrown attack's
// damage by weapon type, and the enemy attacks' move types.
#include "abilities/weapons/DefaultWeaponAbility.h"
#include "abilities/weapons/WeaponAttackTalents.h"
#include "app/gamedata/GameManagerData.h"
#include "app/gamedata/settings/GameCombatSettings.h"
#include "combat/effects/AreaEffect.h"
#include "combat/testing/ProjectileFixture.h"
#include "combat/weapons/UnitWeapon.h"
#include "framework/Seam.h"
#include "framework/SeedRandom.h"
#include "items/ItemData.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "platform/engine/Mathf.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <set>

namespace Valdrenn::testing {
namespace {

TEST(ShotgunSpread, PelletAngleComesFromItsTwoDraws)
{
    struct Case {
        float r1, r2;
        std::int32_t count, index;
        float angle;
    };
    // The turn is -r1 / 2 + r2 / count x index. The second case gives -10 / 2 + 20 / 5 x 4 = 11
    // and the last one -4 / 2 + 29.5 / 2 x 1 = 12.75. With index 0 the second draw drops out, so a
    // lone pellet turns by -r1 / 2.
    for (const Case& c : {Case{30, 30, 5, 0, -15}, Case{10, 20, 5, 4, 11}, Case{0, 0, 3, 2, 0}, Case{12, 5, 1, 0, -6},
                          Case{4, 29.5f, 2, 1, 12.75f}}) {
        EXPECT_FLOAT_EQ(DefaultAttackShotgunAbility::PelletAngle(c.r1, c.r2, c.count, c.index), c.angle)
            << "r1 " << c.r1 << ", r2 " << c.r2 << ", pellet " << c.index << " of " << c.count;
    }
    // The formula divides by the count, so 0 needs its own answer. The result is 0 and not -15, so
    // the first draw is dropped as well.
    EXPECT_FLOAT_EQ(DefaultAttackShotgunAbility::PelletAngle(30, 30, 0, 0), 0.0f) << "no pellets: no turn";
}

// Exposes the firing steps.
class TestShotgun : public DefaultAttackShotgunAbility {
public:
    using DefaultAttackShotgunAbility::CastAbility;
    using DefaultAttackShotgunAbility::CustomFireProjectile;
    using DefaultAttackShotgunAbility::FinishCasting;
};
class TestPistol : public DefaultAttackPistolAbility {
public:
    using DefaultAttackPistolAbility::FinishCasting;
};

// A shooter whose reload is counted.
class ReloadingUnit : public TestUnit {
public:
    int reloads = 0;
    engine::Routine Reload() override
    {
        ++reloads;
        // Fills the clip at once, without a reload time, so a test can read the full clip a few
        // frames later.
        UnitWeapon().Reload(true);
        co_return;
    }
};

// Lets a test decide what each item source answers. An empty optional means the source is not
// there at all, while false or a chance of 0 means it is there but doesn't apply this time.
class ScriptedItemRules : public IWeaponItemRules {
public:
    std::optional<bool> pierce;
    std::optional<float> perk;
    std::optional<std::pair<bool, BounceShotValues>> bounce;
    std::optional<bool> PierceItemEffectProcced(Unit&) override { return pierce; }
    std::optional<float> PiercePerkChance(Unit&) override { return perk; }
    std::optional<std::pair<bool, BounceShotValues>> BounceShotProcced(Unit&) override { return bounce; }
};

class WeaponAttackTest : public ProjectileTest {
protected:
    WeaponAttackTest()
    {
        // At the origin with both positions equal, so directions and distances in the tests can be
        // read straight from the other units' coordinates.
        shooter->transform()->SetPosition(glm::vec3(0.0f));
        shooter->LastTransformPosition = glm::vec3(0.0f);
    }

    // An attack of kind A given by talent T to `unit`, firing the test bullet.
    template <class A, class T>
    A* Give(Unit& unit, std::shared_ptr<T> talent = std::make_shared<T>())
    {
        // Set before the ability loads the talent, so that the shots use the test bullet. The
        // ability keeps working with this talent object, which is why tests can change it after
        // Give and see the effect.
        talent->ProjectileAssetReference.AssetGUID = kBulletGuid;
        auto* ability = unit.gameObject()->AddComponent<A>();
        ability->LoadAbilityData(talent, 1);
        ability->Init(unit);
        ability->SetIsDefaultWeaponAbility(true);
        // Makes the new attack the unit's default one. A second Give on the same unit replaces
        // this reference and leaves the earlier component on the object.
        unit.DefaultAbility = engine::Ref<UnitAbility>(ability);
        return ability;
    }

    std::shared_ptr<WeaponBodyItemPrefabData> EquipBody(Unit& unit, WeaponTypes type, std::int32_t fireCount = 1)
    {
        // Creates a new body each time, so a test can change the weapon type by calling this
        // again. For the shotgun, the fire count is the number of pellets.
        auto body = std::make_shared<WeaponBodyItemPrefabData>();
        body->Id = 701;
        body->ItemType = ItemTypes::Body;
        body->WeaponType = type;
        body->FireCount = fireCount;
        return EquipBodyItem(unit, std::move(body));
    }

    ScriptedItemRules rules;
    // Refers to the rules above, so it has to stay declared after them: members are destroyed in
    // reverse order, and the seam is taken down first.
    VelkoCore::ScopedSeam<IWeaponItemRules> rulesInstalled{rules};
};

TEST_F(WeaponAttackTest, ShotgunVolleySharesOneFireIdAndSpreadsItsPelletsAtRandom)
{
    EquipBody(*shooter, WeaponTypes::Shotgun, 5);
    shooter->statsToInstall.AttackRange = 10;  // the pellets' reach
    shooter->UpdateUnitStats(false);
    auto* shotgun = Give<TestShotgun, DefaultAttackShotgunTalentAction>(*shooter);
    // The upper limit of both random draws, so each lies in [0, 30).
    shotgun->AngleSpread = 30;
    // Fires one volley under `fireId` and gives its pellets' turns in degrees, sorted.
    const auto volley = [&](std::int32_t fireId) {
        shotgun->UniqueFireId = fireId;
        // The shotgun is passed as a parameter and not captured. A coroutine copies its parameters
        // into its own frame, but captures stay in the lambda object, which is gone after this
        // statement while the routine may still be running.
        pools->StartCoroutine([](TestShotgun* s) -> engine::Routine { co_yield s->CustomFireProjectile(); }(shotgun));
        engine.StepFrames(3);
        std::vector<float> angles;
        for (auto* p : engine::Object::FindObjectsOfType<HeroProjectile>()) {
            // Pellets of an earlier volley may still be flying. The fire id separates them from
            // the volley being measured.
            if (!p->CanUpdate || p->ProjectileData->UniqueFireId != fireId) continue;
            const ProjectileData& data = *p->ProjectileData;
            EXPECT_EQ(data.ProjectileMoveData.MoveType, ProjectileMoveType::MoveForward);
            EXPECT_TRUE(data.DestroyIfLerpTargetReached);
            EXPECT_FALSE(data.ProjectileDamageWithFireCount);
            const glm::vec3 d = data.ProjectileMoveData.Direction;
            EXPECT_NEAR(d.y, 0.0f, 1e-6f);
            // The turn around the vertical axis, measured from +z and converted from radians to
            // degrees.
            angles.push_back(std::atan2(d.x, d.z) * 57.29578f);
        }
        // The search doesn't promise the firing order, so volleys are compared as sorted lists.
        std::sort(angles.begin(), angles.end());
        return angles;
    };

    // The seed is set before the first volley and again before the third. The second continues the
    // random sequence and so has to differ, while the third starts over and has to repeat the
    // first.
    VelkoCore::SeedRandom::Default().SetSeed(1234);
    const std::vector<float> first = volley(4242);
    const std::vector<float> second = volley(4243);
    VelkoCore::SeedRandom::Default().SetSeed(1234);
    const std::vector<float> replayed = volley(4244);

    ASSERT_EQ(first.size(), 5u) << "one pellet per fire count, all under the volley's fire id";
    ASSERT_EQ(second.size(), 5u);
    for (const float angle : first) {
        // -r1/2 lies in (-15, 0], r2/5 x index in [0, 24).
        EXPECT_GT(angle, -15.0f - 1e-3f);
        EXPECT_LT(angle, 24.0f + 1e-3f);
    }
    // This is the fan that would result if both draws were 30 for each pellet: -15 plus steps of
    // 30 / 5 = 6.
    EXPECT_NE(first, std::vector<float>({-15, -9, -3, 3, 9})) << "no even fan";
    EXPECT_NE(first, second) << "every volley draws its own spread";
    ASSERT_EQ(replayed.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_NEAR(replayed[i], first[i], 1e-4f) << "the same seed replays the volley, pellet " << i;
    }
}

TEST_F(WeaponAttackTest, OnHitHandlingTakesTheFirstSourceThatApplies)
{
    auto talent = std::make_shared<DefaultAttackPistolTalentAction>();
    auto* attack = Give<DefaultAttackPistolAbility>(*shooter, talent);
    attack->DamageModifier = 0.75f;
    HeroProjectile* projectile = FromPool<HeroProjectile>(kBulletGuid);
    ASSERT_NE(projectile, nullptr);
    // The bounce count is given as 2.9 and arrives as 2, so the fraction is cut off. The cases
    // without a bounce expect 5, the count that the data holds when nothing sets it.
    const BounceShotValues bounce{4, 2.9f, 0.3f};
    struct Case {
        std::optional<bool> pierce;
        std::optional<float> perk;
        std::optional<std::pair<bool, BounceShotValues>> bounce;
        bool talentPierce;
        bool pierces;
        int bounces;
        const char* what;
    };
    // In the first three rows the bounce is ready to apply, so each of them also proves the order:
    // an earlier source that applies must keep it out. The perk's chance is 1 or 0, which leaves
    // nothing to luck.
    for (const Case& c : {Case{true, std::nullopt, std::pair{true, bounce}, false, true, 5, "the pierce effect wins when it procs"},
                          Case{false, 1.0f, std::pair{true, bounce}, false, true, 5, "then the pierce perk"},
                          Case{false, 0.0f, std::pair{true, bounce}, false, false, 2, "then the bounce effect"},
                          Case{false, std::nullopt, std::pair{false, bounce}, true, true, 5, "then the talent's pierce"},
                          Case{std::nullopt, std::nullopt, std::nullopt, false, false, 5, "else the default hit"}}) {
        rules.pierce = c.pierce;
        rules.perk = c.perk;
        rules.bounce = c.bounce;
        // Written into the talent after the attack was given, so the attack has to read it at each
        // setup.
        talent->PierceThroughTarget = c.talentPierce;
        const auto data = attack->SetupProjectileData(*projectile);
        EXPECT_EQ(data->ProjectilePierceData.PierceEnabled, c.pierces) << c.what;
        EXPECT_EQ(data->ProjectileBounceData.MaxBounces, c.bounces) << c.what;
        EXPECT_TRUE(data->UseCollisionDetection);
        // Checked in each case: the attack's own damage modifier reaches the projectile whichever
        // source was chosen.
        EXPECT_FLOAT_EQ(data->DamageMultiplier, 0.75f);
    }
}

TEST_F(WeaponAttackTest, ShotgunUsesOnlyTheTalentsPierce)
{
    auto talent = std::make_shared<DefaultAttackShotgunTalentAction>();
    auto* shotgun = Give<DefaultAttackShotgunAbility>(*shooter, talent);
    HeroProjectile* projectile = FromPool<HeroProjectile>(kBulletGuid);
    // The pierce effect would proc for the pistol, yet the shotgun's shot must stay without pierce
    // until its talent turns it on.
    rules.pierce = true;
    EXPECT_FALSE(shotgun->SetupProjectileData(*projectile)->ProjectilePierceData.PierceEnabled);
    talent->PierceThroughTarget = true;
    talent->PierceDamageFactor = 0.5f;
    const auto data = shotgun->SetupProjectileData(*projectile);
    EXPECT_TRUE(data->ProjectilePierceData.PierceEnabled);
    EXPECT_FLOAT_EQ(data->ProjectilePierceData.PierceDamageFactor, 0.5f);
}

TEST_F(WeaponAttackTest, EachCastSpendsARoundAndAnEmptyClipReloads)
{
    // A unit of its own is needed here, since the fixture's shooter doesn't count its reloads.
    auto* unit = engine::GameObject::Create("Reloader")->AddComponent<ReloadingUnit>();
    unit->Respawn(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    auto* pistol = Give<TestPistol, DefaultAttackPistolTalentAction>(*unit);
    UnitWeapon& weapon = unit->UnitWeapon();
    const auto finish = [&] {
        // The pistol is again a parameter of the coroutine, because the lambda object doesn't
        // outlive this statement.
        engine::Routines::StartFree([](TestPistol* p) -> engine::Routine { co_yield p->FinishCasting(); }(pistol));
        engine.StepFrames(2);
    };
    // Two rounds in a clip of three: the first cast leaves one, the second leaves none and starts
    // the reload, which fills the clip to 3.
    weapon.SetMaxClipSize(3);
    weapon.Ammo = 2;
    finish();
    EXPECT_EQ(weapon.Ammo, 1);
    EXPECT_EQ(unit->reloads, 0);
    finish();
    EXPECT_EQ(unit->reloads, 1) << "the shot that empties the clip reloads";
    EXPECT_EQ(weapon.Ammo, 3);

    // A weapon without a clip never spends rounds nor reloads.
    weapon.SetMaxClipSize(0);
    weapon.Ammo = 0;
    // The ammo is 0 the whole time. A check of the ammo alone would reload after each of these
    // casts, so the clip size has to be looked at first.
    for (int i = 0; i < 5; ++i) finish();
    EXPECT_EQ(weapon.Ammo, 0);
    EXPECT_EQ(unit->reloads, 1);
}

TEST_F(WeaponAttackTest, CooldownFollowsTheUseRateAtEveryCast)
{
    auto* pistol = Give<DefaultAttackPistolAbility, DefaultAttackPistolTalentAction>(*shooter);
    // Changed after the attack was set up, so the cooldown must be read anew when the cast begins.
    shooter->UnitWeapon().UseRate = 0.25f;
    pistol->PreCastAbilityEvent.Invoke();
    EXPECT_FLOAT_EQ(pistol->SpellInfo.Cooldown, 0.25f);
    pistol->DefaultAttackCooldown();
    // CanCastTime is a point in time and not a duration, so the current time is taken off before
    // comparing.
    EXPECT_NEAR(pistol->CanCastTime - engine::Time::time(), 0.25f, 1e-5f);
    const auto& listed = shooter->AbilitiesOnCooldown;
    EXPECT_EQ(std::count_if(listed.begin(), listed.end(), [&](const auto& r) { return r.get() == pistol; }), 1);
    // The second call finds the attack already listed. A duplicate entry would make the count 2.
    pistol->DefaultAttackCooldown();
    EXPECT_EQ(std::count_if(listed.begin(), listed.end(), [&](const auto& r) { return r.get() == pistol; }), 1)
        << "listed once";
}

TEST_F(WeaponAttackTest, ThrownAttackDamageUsesTheWeaponTypeEfficiencyOfTheGameGroup)
{
    // Two types get a factor and the pistol gets none here, so its case expects the neutral factor
    // 1.
    configuration->Game->WeaponSkillEfficiency[WeaponTypes::Shotgun] = 0.5f;
    configuration->Game->WeaponSkillEfficiency[WeaponTypes::Sniper] = 2.0f;
    shooter->statsToInstall.MinMaxDamage = glm::vec2(10, 10);
    shooter->statsToInstall.FireRate = 2;
    shooter->statsToInstall.SkillDamageFactor = 1;
    shooter->UpdateUnitStats(false);
    auto talent = std::make_shared<DefaultAreaEffectProjectileAttackTalentAction>();
    auto* thrown = Give<DefaultAreaEffectProjectileAttackAbility>(*shooter, talent);
    thrown->SpellInfo.SpellValue = 3;
    HeroProjectile* projectile = FromPool<HeroProjectile>(kBulletGuid);
    projectile->Owner = engine::Ref<Unit>(shooter);
    const float dps = shooter->UnitStats.DamagePerSecond();
    // With a damage of 0 each comparison below would hold whatever the efficiency was.
    ASSERT_GT(dps, 0.0f);
    struct Case {
        WeaponTypes type;
        float efficiency;
    };
    for (const Case c : {Case{WeaponTypes::Shotgun, 0.5f}, Case{WeaponTypes::Sniper, 2.0f}, Case{WeaponTypes::Pistol, 1.0f}}) {
        EquipBody(*shooter, c.type);
        // Set up again after each change of weapon, so the damage is worked out for the type now
        // equipped.
        projectile->ProjectileData = thrown->SetupProjectileData(*projectile);
        EXPECT_EQ(projectile->ProjectileData->ProjectileDamageAbilityType, ProjectileDamageType::AbilityDamagePerSecond);
        projectile->CalculateNextDamage();
        // The last factor is the SpellValue set above: 1.5 times the damage per second for the
        // shotgun, 6 times for the sniper and 3 times for the pistol.
        EXPECT_FLOAT_EQ(projectile->ProjectileData->DamageAmount, dps * c.efficiency * 3) << static_cast<int>(c.type);
    }
}

TEST_F(WeaponAttackTest, ThrownAttackAreaTakesTheTalentsNumbersAndSurvivesZeroTicks)
{
    auto talent = std::make_shared<DefaultAreaEffectProjectileAttackTalentAction>();
    talent->AreaDamage.StartValue = 2;
    talent->AreaDuration.StartValue = 3;
    talent->AreaRadius.StartValue = 1.5f;
    talent->BurnEffectDuration = 2;
    auto* thrown = Give<DefaultAreaEffectProjectileAttackAbility>(*shooter, talent);
    AreaEffect* zone = FromPool<AreaEffect>(kZoneGuid);
    ASSERT_NE(zone, nullptr);
    struct Case {
        float ticks, delay;
    };
    // The delay before the first damage is 1 / ticks, so 4 ticks give 0.25. With 0 ticks it is 0,
    // and the rest of the data has to stay the same.
    for (const Case c : {Case{4, 0.25f}, Case{0, 0.0f}}) {
        talent->AreaTicks.StartValue = c.ticks;
        const auto data = thrown->SetupAreaEffectData(*zone, nullptr);
        EXPECT_EQ(data->AreaEffectDamageType, AreaEffectDamageType::AbilityDamagePerSecond);
        EXPECT_FLOAT_EQ(data->DamageMultiplier, 2);
        EXPECT_FLOAT_EQ(data->AreaEffectLifeSpan, 3);
        // The talent's one radius is used twice, as the size of the area and as its impact radius.
        EXPECT_FLOAT_EQ(data->AreaEffectSize, 1.5f);
        EXPECT_FLOAT_EQ(data->ImpactRadius, 1.5f);
        EXPECT_FLOAT_EQ(data->DamageStartDelay, c.delay) << "ticks " << c.ticks << ": no division by zero";
        EXPECT_FLOAT_EQ(data->ParticleCooldownTime, 0.5f);
        EXPECT_TRUE(data->HandleHitFunc);
    }
}

TEST_F(WeaponAttackTest, EnemyAttacksChooseTheirMoveTypes)
{
    // One projectile serves all the setups, since the test looks at the returned data and never
    // fires it.
    HeroProjectile* projectile = FromPool<HeroProjectile>(kBulletGuid);
    auto melee = std::make_shared<DefaultZombieMeleeAttackTalentAction>();
    melee->DirectHitCollisionTest = true;
    melee->DirectHitDistanceCheckRange = 2;
    melee->DirectHitFacingTargetDotAmount = 0.5f;
    TestUnit* zombie = Body(glm::vec3(0, 0, 0), teams->EnemyTeam());
    auto* bite = Give<DefaultZombieMeleeAttackAbility>(*zombie, melee);
    EXPECT_FALSE(bite->RequireAimingAtTarget);
    const auto data = bite->SetupProjectileData(*projectile);
    EXPECT_EQ(data->ProjectileMoveData.MoveType, ProjectileMoveType::DirectHitCollisionTest);
    ASSERT_TRUE(data->ProjectileMoveData.CollisionEvaluator);
    TestUnit* far = Body(glm::vec3(0, 0, 5), teams->PlayerTeam());
    // The unit stands 5 away and the check range is 2, so the distance alone rules it out. The
    // evaluator also has to accept a null target and answer false.
    EXPECT_FALSE(data->ProjectileMoveData.CollisionEvaluator(far)) << "beyond the check range";
    EXPECT_FALSE(data->ProjectileMoveData.CollisionEvaluator(nullptr));

    // The talent object is shared, so this change reaches the first zombie's attack too. That is
    // why its data is checked before this line.
    melee->DirectHitCollisionTest = false;
    auto* plain = Give<DefaultZombieMeleeAttackAbility>(*Body(glm::vec3(3, 0, 0), teams->EnemyTeam()), melee);
    EXPECT_EQ(plain->SetupProjectileData(*projectile)->ProjectileMoveData.MoveType, ProjectileMoveType::DirectHit);
    // Uses a talent with default values, so the forward move comes from the kind of attack and not
    // from a setting.
    auto* ranged = Give<DefaultZombieRangedAttackAbility, DefaultZombieRangedAttackTalentAction>(*Body(glm::vec3(6, 0, 0), teams->EnemyTeam()));
    EXPECT_EQ(ranged->SetupProjectileData(*projectile)->ProjectileMoveData.MoveType, ProjectileMoveType::MoveForward);
}

}  // namespace
}  // namespace Valdrenn::testing
