// The bounce shot, power shot, paralysing shot, energy blast and rapid fire
// on units.
#include "abilities/itemeffects/ItemEffectKinds.h"
#include "combat/testing/DriverState.h"
#include "abilities/runes/RuneKinds.h"
#include "abilities/skills/ShotSkills.h"
#include "abilities/tests/ShotSkillFixture.h"
#include "combat/records/StatusEffectTypes.h"
#include "combat/effects/AreaEffect.h"
#include "combat/effects/StatEffects.h"
#include "combat/effects/kinds/StatusEffectKinds.h"

#include <set>

namespace Valdrenn::testing {
namespace {

// Adds known combat stats to the skill fixture and two helpers: one delivers a hit credited to a
// chosen skill without firing a projectile, the other lists the shots now in the air.
class ShotSkillTest : public SkillTest {
protected:
    ShotSkillTest()
    {
        // Equal minimum and maximum damage leave nothing to a roll, so the tests can compare
        // damage amounts directly.
        shooter->statsToInstall.MinMaxDamage = glm::vec2(10, 10);
        shooter->statsToInstall.FireRate = 2;
        shooter->statsToInstall.SkillDamageFactor = 1;
        shooter->statsToInstall.MaxEnergy = 100;
        shooter->statsToInstall.CriticalDamage = 2;
        // The installed stats count only after this update, so it has to follow the assignments
        // above.
        shooter->UpdateUnitStats(true);
    }

    // A hit of `skill` from the shooter on `target`.
    void HitWith(UnitAbility* skill, Unit* target, float amount, AreaEffect* area = nullptr)
    {
        HitInfo hit;
        hit.AmountDamage = amount;
        hit.Attacker = engine::Ref<Unit>(shooter);
        hit.Target = engine::Ref<Unit>(target);
        hit.HitPoint = target->LastTransformPosition;
        // This is what ties the hit to a skill, and skills look at it to tell their own hits from
        // others. With a null skill the hit belongs to none, which the tests use as the opposite
        // case.
        hit.InfoObject = HitInfoObject(static_cast<engine::Object*>(skill));
        hit.AreaEffect = engine::Ref<AreaEffect>(area);
        target->Damage(hit);
    }

    // Projectiles in flight, by their record.
    std::set<ProjectileData*> InFlight() const
    {
        std::set<ProjectileData*> records;
        for (auto* p : engine::Object::FindObjectsOfType<HeroProjectile>()) {
            // Projectile objects come from a pool, so finding one does not mean it is flying: it
            // must be updating and have a record. The record, not the object, identifies a shot.
            if (p->CanUpdate && p->ProjectileData) records.insert(p->ProjectileData.get());
        }
        return records;
    }
};

// One real shot covers the bounce, its damage loss and the root. The other two runes are then
// checked by calling the skill's methods directly, each on a unit of its own.
TEST_F(ShotSkillTest, BounceShotBouncesOnToANearEnemyRootingItAndRefundingEnergy)
{
    auto talent = std::make_shared<BounceShotTalentAction>();
    talent->BounceAmount.StartValue = 1;
    talent->BounceRange.StartValue = 3;
    talent->BounceReduction.StartValue = 0.25f;
    talent->ProjectileSpeed.StartValue = 20;
    talent->SpellValue.StartValue = 1;
    auto rune = std::make_shared<BounceShotRootRune>();
    rune->Duration.StartValue = 1.5f;
    TestUnit* first = Enemy(glm::vec3(0, 0, 6));
    // Two units from the first enemy, inside the bounce range of 3, so the one allowed bounce has
    // a target.
    TestUnit* second = Enemy(glm::vec3(2, 0, 6));
    auto* bounce = Give<BounceShotAbility>(*shooter, talent, rune);
    EXPECT_EQ(bounce->BounceAmount, 1);
    EXPECT_FLOAT_EQ(bounce->BounceEnergyRefund, 0) << "no refund without its rune";
    // Has to be set before the fire event, which aims the shot at it.
    bounce->SkillTarget = engine::Ref<Unit>(first);
    bounce->EventFireProjectile();
    // Ninety frames are 1.5 seconds. The shot needs about 0.3 s for 6 units at speed 20 and 0.1 s
    // more for the bounce, so both hits have landed and the 1.5 s roots are still running.
    engine.StepFrames(90);
    ASSERT_EQ(HitsOn(first).size(), 1u);
    ASSERT_EQ(HitsOn(second).size(), 1u) << "the shot bounced on";
    EXPECT_NEAR(HitsOn(second)[0].amount, HitsOn(first)[0].amount * 0.75f, 1e-3f) << "a quarter lost per bounce";
    // The bounce target is rooted like the first one, and both roots name the shooter as their
    // caster.
    for (TestUnit* unit : {first, second}) {
        ASSERT_NE(unit->GetEffect<RootEffect>(), nullptr);
        EXPECT_EQ(unit->GetEffect<RootEffect>()->Caster.get(), shooter);
    }

    // The refund rune and the same-units rune shape the record.
    auto refund = std::make_shared<BounceShotEnergyRefundRune>();
    refund->EnergyRefund.StartValue = 7;
    // A separate unit, so the refund rune's skill doesn't share its owner with the root rune's.
    TestUnit* other = Body(glm::vec3(-5, 0, 0), teams->PlayerTeam());
    other->UpdateUnitStats(true);
    auto* refunding = Give<BounceShotAbility>(*other, talent, refund);
    other->Energy()->SetValue(10);
    // Called without a unit: the refund concerns only the owner's energy, which goes from 10 to
    // 17.
    refunding->OnBounce(nullptr);
    EXPECT_FLOAT_EQ(other->Energy()->Value(), 17);
    auto same = std::make_shared<BounceShotSameHitUnitsRune>();
    same->IncreaseBounceAmount.StartValue = 2;
    TestUnit* third = Body(glm::vec3(-8, 0, 0), teams->PlayerTeam());
    auto* repeating = Give<BounceShotAbility>(*third, talent, same);
    HeroProjectile* p = FromPool<HeroProjectile>(kBulletGuid);
    const auto data = repeating->SetupProjectileData(*p);
    // The rune's 2 extra bounces are added to the talent's 1.
    EXPECT_EQ(data->ProjectileBounceData.MaxBounces, 3);
    EXPECT_FALSE(data->ProjectileBounceData.UniqueBounceUnits) << "may bounce back onto a unit it hit";
    // The record holds the share of damage that is kept, 1 - 0.25 = 0.75, while the talent's
    // BounceReduction holds the share that is lost.
    EXPECT_FLOAT_EQ(data->ProjectileBounceData.BounceDamageReduction, 0.75f);
}

// The enemies stand 2 apart and the explosion reaches 2.5. The first blast gets to the neighbour
// but not to the further enemy 4 units away, so a hit on that one proves a second blast centred on
// the neighbour.
TEST_F(ShotSkillTest, PowerShotExplosionChainsAroundEachKilledTargetNotTheWorldOrigin)
{
    auto effect = std::make_shared<AimedShotExplodeItemEffect>();
    // Minimum and maximum are set to the same number so that the effect's range and damage don't
    // depend on a roll.
    effect->ExplodeRange.MinValue = effect->ExplodeRange.MaxValue = 2.5f;
    effect->ExplodeDamage.MinValue = effect->ExplodeDamage.MaxValue = 1;
    // Filed under the effect's TypeName, the key by which the shooter's cached item effects are
    // grouped.
    shooter->CachedItemEffects[AimedShotExplodeItemEffect::TypeName].push_back(effect);
    auto talent = std::make_shared<PowerShotTalentAction>();
    talent->SpellValue.StartValue = 2;
    auto* power = Give<PowerShotAbility>(*shooter, talent);
    TestUnit* killed = Enemy(glm::vec3(0, 0, 10));
    TestUnit* neighbour = Enemy(glm::vec3(2, 0, 10));
    TestUnit* further = Enemy(glm::vec3(4, 0, 10));
    // One unit from the origin, within reach of any explosion placed there by mistake, and ten
    // from the first target.
    TestUnit* nearOrigin = Enemy(glm::vec3(1, 0, 0));
    // Worked out from the shooter's current stats, so the test follows changes in those formulas.
    // It must be above zero, or half of it would leave the neighbour dead before any explosion.
    const float explosion = shooter->UnitStats.DamagePerSecond() * shooter->GetSkillEfficiency(false, false) * 2;
    ASSERT_GT(explosion, 0.0f);
    neighbour->Health()->SetValue(explosion * 0.5f);  // dies to the explosion
    // Far more than the target's health, because the explosion starts from a kill.
    HitWith(power, killed, 1e6f);
    ASSERT_FALSE(killed->IsAlive());
    ASSERT_FALSE(neighbour->IsAlive()) << "the first explosion";
    ASSERT_EQ(HitsOn(further).size(), 1u) << "the chained explosion, centred on the neighbour";
    EXPECT_FLOAT_EQ(HitsOn(further)[0].amount, explosion);
    // Damage from the chain still names the skill as its source, which is how the neighbour's
    // death can set off the next explosion.
    EXPECT_EQ(HitsOn(further)[0].hit.InfoObject.As<UnitAbility>(), power);
    EXPECT_TRUE(HitsOn(nearOrigin).empty()) << "no explosion at the world origin";
}

// Reads the records that SetupProjectileData builds instead of firing, so one pooled projectile
// serves all the checks. The armour rune acts on a hit, so it gets a real one at the end.
TEST_F(ShotSkillTest, PowerShotRunesAndArenaShapeTheShot)
{
    auto talent = std::make_shared<PowerShotTalentAction>();
    talent->SpellValue.StartValue = 3;
    HeroProjectile* p = FromPool<HeroProjectile>(kBulletGuid);
    auto* crit = Give<PowerShotAbility>(*shooter, talent, std::make_shared<PowerShotCritRune>());
    EXPECT_FLOAT_EQ(crit->GetCritBonus(), 1);
    EXPECT_TRUE(crit->SetupProjectileData(*p)->CriticalHit) << "the crit rune always crits";
    EXPECT_FLOAT_EQ(crit->SetupProjectileData(*p)->ProjectileDamageSpellValue, 3);
    {
        // The mode is read when the record is built: the same skill gives 3 before the switch and
        // 1.5 after it. The story mode is put back so the checks that follow aren't halved.
        driver.SetGameMode(GameMode::Arena);
        EXPECT_FLOAT_EQ(crit->SetupProjectileData(*p)->ProjectileDamageSpellValue, 1.5f) << "halved in the arena";
        driver.SetGameMode(GameMode::Story);
    }
    TestUnit* other = Body(glm::vec3(-4, 0, 0), teams->PlayerTeam());
    auto* pierce = Give<PowerShotAbility>(*other, talent, std::make_shared<PowerShotPierceRune>());
    EXPECT_TRUE(pierce->SetupProjectileData(*p)->ProjectilePierceData.PierceEnabled);
    auto armour = std::make_shared<PowerShotArmorPenetrationRune>();
    armour->Duration.StartValue = 3;
    TestUnit* third = Body(glm::vec3(-8, 0, 0), teams->PlayerTeam());
    auto* breaking = Give<PowerShotAbility>(*third, talent, armour);
    TestUnit* enemy = Enemy(glm::vec3(0, 0, 10));
    // Built by hand because HitWith always names the shooter as attacker, and this skill belongs
    // to the third unit.
    HitInfo hit;
    hit.AmountDamage = 1;
    hit.Attacker = engine::Ref<Unit>(third);
    hit.Target = engine::Ref<Unit>(enemy);
    hit.InfoObject = HitInfoObject(static_cast<engine::Object*>(breaking));
    enemy->Damage(hit);
    ASSERT_NE(enemy->GetEffect<ArmorBreakEffect>(), nullptr);
    EXPECT_FLOAT_EQ(enemy->GetEffect<ArmorBreakEffect>()->Duration, 3);
}

// The two hits that must not stun come first. After the skill's own hit the enemy carries a stun,
// and a later check for its absence would mean nothing.
TEST_F(ShotSkillTest, ParalysingShotStunsSkillHitsAndMovesHarmfulEffectsOver)
{
    auto talent = std::make_shared<ParalyzingShotTalentAction>();
    talent->SpellDuration.StartValue = 2;
    auto rune = std::make_shared<ParalyzingShotTransferHarmfulRune>();
    // More than the one harmful effect the shooter carries, so the limit isn't what keeps the
    // attack buff in place.
    rune->TransferAmount.StartValue = 3;
    auto* shot = Give<ParalyzingShotAbility>(*shooter, talent, rune);
    shooter->AddEffect<BurnEffect>(shooter, 5);
    shooter->AddEffect<AttackBuffEffect>(shooter, 5);
    TestUnit* enemy = Enemy(glm::vec3(0, 0, 6));
    AreaEffect* cloud = FromPool<AreaEffect>(kZoneGuid);
    // Names the right skill but also an area effect, and that alone has to rule out the stun.
    HitWith(shot, enemy, 1, cloud);
    EXPECT_EQ(enemy->GetEffect<StunEffect>(), nullptr) << "area hits never stun";
    HitWith(nullptr, enemy, 1);
    EXPECT_EQ(enemy->GetEffect<StunEffect>(), nullptr) << "only hits of the skill";
    HitWith(shot, enemy, 1);
    ASSERT_NE(enemy->GetEffect<StunEffect>(), nullptr);
    EXPECT_FLOAT_EQ(enemy->GetEffect<StunEffect>()->Duration, 2);
    // A transfer, not a copy: the burn has to appear on the enemy and be gone from the shooter.
    EXPECT_NE(enemy->GetEffect<BurnEffect>(), nullptr) << "the harmful effect moved over";
    EXPECT_EQ(shooter->GetEffect<BurnEffect>(), nullptr);
    EXPECT_NE(shooter->GetEffect<AttackBuffEffect>(), nullptr) << "beneficial effects stay";
    EXPECT_EQ(enemy->GetEffect<AttackBuffEffect>(), nullptr);
}

TEST_F(ShotSkillTest, ParalysingShotCloudRuneLeavesADamageCloudOnTheTarget)
{
    auto talent = std::make_shared<ParalyzingShotTalentAction>();
    talent->SpellDuration.StartValue = 1;
    auto rune = std::make_shared<ParalyzingShotDamageCloudRune>();
    rune->Damage.StartValue = 0.3f;
    rune->Radius.StartValue = 2;
    rune->Duration.StartValue = 3;
    rune->Ticks.StartValue = 3;
    auto* shot = Give<ParalyzingShotAbility>(*shooter, talent, rune);
    TestUnit* enemy = Enemy(glm::vec3(2, 0, 7));
    HitWith(shot, enemy, 1);
    // Gives the area effect a few frames to appear and receive its record before the search.
    engine.StepFrames(5);
    AreaEffect* cloud = nullptr;
    for (auto* effect : engine::Object::FindObjectsOfType<AreaEffect>()) {
        if (effect->AreaEffectData) cloud = effect;
    }
    ASSERT_NE(cloud, nullptr);
    // The template may carry an offset, so the cloud is expected at the enemy's cached position
    // plus that offset.
    EXPECT_LT(glm::distance(cloud->transform()->position(), enemy->LastTransformPosition + cloud->PositionOffset), 1e-4f);
    const AreaEffectData& data = *cloud->AreaEffectData;
    EXPECT_EQ(data.AreaEffectDamageType, AreaEffectDamageType::AbilityDamagePerSecond);
    EXPECT_FLOAT_EQ(data.DamageMultiplier, 0.3f);
    EXPECT_FLOAT_EQ(data.AreaEffectLifeSpan, 3);
    EXPECT_FLOAT_EQ(data.ImpactRadius, 2);
    // One tick interval again: 3 seconds over 3 ticks is 1.
    EXPECT_FLOAT_EQ(data.DamageStartDelay, 1);
}

// Drives the pre-cast event by hand to follow the energy: it is drained, kept as a share that
// scales the damage, spared by a free-cast effect, and partly refunded on a kill.
TEST_F(ShotSkillTest, EnergyBlastSpendsAllEnergyAndScalesItsDamageWithTheShare)
{
    auto talent = std::make_shared<EnergyAttackTalentAction>();
    talent->SpellValue.StartValue = 2;
    auto* blast = Give<EnergyAttackUnitAbility>(*shooter, talent);
    shooter->Energy()->SetValue(40);
    EXPECT_FALSE(blast->CanCastAuto()) << "never below 50 energy";
    // The energy is taken here, before any shot exists. The share, 40 of 100, has to be remembered
    // by the skill because the bar is empty when the projectile is set up.
    blast->PreCastAbilityEvent.Invoke();
    EXPECT_FLOAT_EQ(shooter->Energy()->Value(), 0);
    EXPECT_FLOAT_EQ(blast->DamageMultiplier(), 0.4f);
    HeroProjectile* p = FromPool<HeroProjectile>(kBulletGuid);
    // The damage calculation works from the owner's stats and the record, so both must be in place
    // before it is called.
    p->Owner = engine::Ref<Unit>(shooter);
    p->ProjectileData = blast->SetupProjectileData(*p);
    // The talent's spell value times the energy share: 2 × 0.4 = 0.8.
    EXPECT_FLOAT_EQ(p->ProjectileData->ProjectileDamageSpellValue, 0.8f);
    p->CalculateNextDamage();
    EXPECT_FLOAT_EQ(p->ProjectileData->DamageAmount,
                    shooter->UnitStats.DamagePerSecond() * shooter->GetSkillEfficiency(false, false) * 0.8f);

    // A free-cast effect is used up instead and the energy stays.
    shooter->Energy()->SetValue(40);
    shooter->AddEffect<FreeCastEffect>(shooter, 5);
    blast->PreCastAbilityEvent.Invoke();
    EXPECT_FLOAT_EQ(shooter->Energy()->Value(), 40);
    EXPECT_EQ(shooter->GetEffectByType(StatusEffectTypeNames::FreeCastEffect), nullptr);

    // The refund rune gives back a share of the energy spent on a kill.
    auto rune = std::make_shared<EnergyBlastRefundRune>();
    rune->EnergyRefund.StartValue = 0.5f;
    TestUnit* other = Body(glm::vec3(-4, 0, 0), teams->PlayerTeam());
    other->statsToInstall.MaxEnergy = 100;
    other->UpdateUnitStats(true);
    auto* refunding = Give<EnergyAttackUnitAbility>(*other, talent, rune);
    other->Energy()->SetValue(60);
    // Spends all 60, so the 30 found after the kill is the refund alone: half of what was spent.
    refunding->PreCastAbilityEvent.Invoke();
    TestUnit* enemy = Enemy(glm::vec3(0, 0, 6));
    HitInfo kill;
    kill.AmountDamage = 1e6f;
    kill.Attacker = engine::Ref<Unit>(other);
    kill.Target = engine::Ref<Unit>(enemy);
    // The kill must name the skill, as the refund belongs to its own kills.
    kill.InfoObject = HitInfoObject(static_cast<engine::Object*>(refunding));
    enemy->Damage(kill);
    EXPECT_FLOAT_EQ(other->Energy()->Value(), 30);
}

// The same rule through a whole cast by the unit: start, animation event, flight and hit. Only the
// energy differs between the two rounds.
TEST_F(ShotSkillTest, EnergyBlastCastByTheUnitHitsHarderWithMoreEnergySpent)
{
    auto talent = std::make_shared<EnergyAttackTalentAction>();
    talent->SpellValue.StartValue = 2;
    talent->CastTime.StartValue = 0.5f;
    talent->ProjectileSpeed.StartValue = 30;
    // The ordinary cost is not charged at the start, which leaves the energy to the skill's own
    // pre-cast step.
    talent->NotConsumedOnStart = true;
    auto* blast = Give<EnergyAttackUnitAbility>(*shooter, talent);
    TestUnit* enemy = Enemy(glm::vec3(0, 0, 6));
    // Enough health to outlive both shots, since the second needs a living target.
    enemy->statsToInstall.MaxHealth = 1e6f;
    enemy->UpdateUnitStats(true);
    shooter->SetAutoCast(false);  // the player's cast: no behaviour target needed
    for (const float energy : {60.0f, 30.0f}) {
        SCOPED_TRACE(energy);
        shooter->Energy()->SetValue(energy);
        ASSERT_TRUE(shooter->CastAbility(blast));
        EXPECT_FLOAT_EQ(shooter->Energy()->Value(), 0) << "the cast start takes all the energy";
        // Lets the cast get under way before the fire event arrives.
        engine.StepFrames(3);
        shooter->AnimationFireProjectile();  // the clip's fire event
        // One second, well over the 0.2 s that 6 units take at speed 30, so the shot has landed
        // and the cast is over before the next round.
        engine.StepFrames(60);
    }
    ASSERT_EQ(HitsOn(enemy).size(), 2u);
    // Compares the two hits with each other: 60 energy against 30 gives twice the damage, whatever
    // the shooter's stats are.
    EXPECT_NEAR(HitsOn(enemy)[0].amount / HitsOn(enemy)[1].amount, 2.0f, 1e-3f);
    EXPECT_EQ(HitsOn(enemy)[0].hit.InfoObject.As<UnitAbility>(), blast);
}

// A hit of 30 with a share of 0.5 heals 15, taking the owner from 50 to 65.
TEST_F(ShotSkillTest, EnergyBlastHealRuneHealsTheOwnerByAShareOfItsDamage)
{
    auto rune = std::make_shared<EnergyBlastHealFromDamageRune>();
    rune->HealAmount.StartValue = 0.5f;
    auto* blast = Give<EnergyAttackUnitAbility>(*shooter, std::make_shared<EnergyAttackTalentAction>(), rune);
    int ownerImpacts = 0;
    // The subscription is kept in a variable for the length of the test, and the handler counts
    // into the local above it.
    auto counted = shooter->UnitWeapon().PostImpactEvent.Subscribe([&](HitInfo) { ++ownerImpacts; });
    shooter->Health()->SetValue(50);
    TestUnit* enemy = Enemy(glm::vec3(0, 0, 6));
    HitWith(blast, enemy, 30);
    EXPECT_FLOAT_EQ(shooter->Health()->Value(), 65);
    EXPECT_EQ(ownerImpacts, 1) << "the heal has no attacker: no second impact";
    HitWith(nullptr, enemy, 30);
    EXPECT_FLOAT_EQ(shooter->Health()->Value(), 65) << "only hits of the skill heal";
}

// Watches the shots from outside, frame by frame, and notes when each first appears and whom it is
// aimed at. The target is changed halfway to show that it is read for each shot and not once at
// the start.
TEST_F(ShotSkillTest, RapidFireShootsAStreamForItsDurationAtTheTargetOfTheMoment)
{
    struct TestRapidFire : RapidFireUnitAbility {
        using RapidFireUnitAbility::CastAbility;
    };
    auto talent = std::make_shared<RapidFireTalentAction>();
    talent->SpellDuration.StartValue = 2;
    // Slow on purpose: 40 units at speed 5 take 8 seconds and the test watches for 3. No shot
    // lands, so each record stays alive and its address can stand for one shot.
    talent->ProjectileSpeed.StartValue = 5;
    shooter->UnitWeapon().UseRate = 0.4f;
    // With a certain critical chance an ordinary shot would crit, so the check below can't pass by
    // luck.
    shooter->statsToInstall.CriticalChance = 1;
    shooter->UpdateUnitStats(false);
    TestUnit* first = Enemy(glm::vec3(0, 0, 40));
    TestUnit* second = Enemy(glm::vec3(5, 0, 40));
    auto* rapid = Give<TestRapidFire>(*shooter, talent);
    rapid->SkillTarget = engine::Ref<Unit>(first);
    std::set<ProjectileData*> seen;
    std::map<ProjectileData*, Unit*> aimedAt;
    float lastNew = 0;
    const float start = engine::Time::time();
    engine::Routines::StartFree(rapid->CastAbility());
    // Three seconds of frames, one more than the skill's duration, so a shot started too late
    // would be seen.
    for (int frame = 0; frame < 180; ++frame) {
        // Frame 60 is one second in, the middle of the stream, which leaves time for shots at
        // either target.
        if (frame == 60) rapid->SkillTarget = engine::Ref<Unit>(second);
        for (ProjectileData* data : InFlight()) {
            // The insert succeeds the first time a record is seen, so time and target are noted
            // once for each shot, as it appears.
            if (seen.insert(data).second) {
                lastNew = engine::Time::time() - start;
                aimedAt[data] = data->ProjectileMoveData.Target.get();
                EXPECT_FALSE(data->CriticalHit) << "rapid-fire shots never crit";
            }
        }
        engine.Step();
    }
    EXPECT_GE(seen.size(), 8u);
    EXPECT_LE(seen.size(), 11u);
    // The 0.05 s above the duration is three frames of slack for the stepping.
    EXPECT_LE(lastNew, 2.05f) << "no shot starts after the duration";
    int atFirst = 0, atSecond = 0;
    // Picks one of the two counters by target and raises it; a shot aimed at neither enemy would
    // count towards the second.
    for (const auto& [data, target] : aimedAt) (target == first ? atFirst : atSecond) += 1;
    EXPECT_GT(atFirst, 0);
    EXPECT_GT(atSecond, 0) << "each shot aims at the target of its moment";
    // One living enemy is not enough for an automatic cast.
    second->Health()->SetValue(0);
    EXPECT_FALSE(rapid->CanCastAuto());
}

}  // namespace
}  // namespace Valdrenn::testing
