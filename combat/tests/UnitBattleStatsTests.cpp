// The hero's battle statistics: shots, damage dealt and taken with the
// shield split, heals (wave heals once), regeneration, and recordings
// started and stopped again on one reused unit.
#include "battle/GameStatistics.h"
#include "battle/Wave.h"
#include "platform/engine/GameObject.h"
#include "combat/testing/UnitFixture.h"

#include <memory>

namespace Valdrenn::testing {
namespace {

// The hero is the recorded unit and the enemy its opponent. Only the hero is player controlled,
// and both are set up anew for each test.
class UnitBattleStatsTest : public UnitTest {
protected:
    UnitBattleStatsTest()
    {
        hero = Spawned();
        hero->PlayerControlled = true;
        enemy = Spawned();
    }

    // Valid only once a recording has been started, since it dereferences the hero's current
    // record. After another start it reads the new record.
    const GameStatistics& Stats() const { return *hero->GameStatistics; }

    // The attacker decides whose damage a hit counts as. The result needs a named variable,
    // because Damage writes the shield split back into it.
    HitInfo DamageHit(float amount, Unit* attacker)
    {
        HitInfo hit;
        hit.AmountDamage = amount;
        hit.Attacker = engine::Ref<Unit>(attacker);
        return hit;
    }

    // Without a tag the heal counts as a skill heal; with the wave as its tag it counts as a wave
    // heal.
    HitInfo HealHit(float amount, HitInfoObject tag = {})
    {
        HitInfo hit;
        hit.AmountHeal = amount;
        hit.InfoObject = std::move(tag);
        return hit;
    }

    // A wave of the battle: its heals carry it as their InfoObject.
    Wave* wave = [] {
        // Runs before the constructor body. The object is switched off before the component is
        // added, as the wave serves only as a tag for heals.
        auto* object = engine::GameObject::Create("Wave");
        object->SetActive(false);
        return object->AddComponent<Wave>();
    }();
    TestUnit* hero = nullptr;
    TestUnit* enemy = nullptr;
};

TEST_F(UnitBattleStatsTest, DamageTakenSplitsWhatTheShieldAbsorbed)
{
    struct Case {
        const char* name;
        float shield;
        float damage;
        float taken;
        float withShield;
    };
    // The shield absorbs the smaller of shield and damage, and the rest counts as taken: 50 damage
    // on a shield of 20 gives 20 absorbed and 30 taken.
    const Case cases[] = {
        {"fully absorbed", 20, 15, 0, 15},
        {"partly absorbed", 20, 50, 30, 20},
        {"no shield", 0, 40, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero->UpdateUnitStats(true);
        hero->Shield()->SetValue(c.shield);
        // Starting after the setup keeps those changes out of the figures, and the fresh record
        // keeps one case from adding to the next.
        hero->StartRecordUnitStats();
        HitInfo hit = DamageHit(c.damage, enemy);
        hero->Damage(hit);
        EXPECT_FLOAT_EQ(Stats().DamageTaken, c.taken);
        EXPECT_FLOAT_EQ(Stats().DamageTakenWithShield, c.withShield);
        EXPECT_FLOAT_EQ(Stats().HighestDamageTaken, c.damage) << "both parts of the hit";
        EXPECT_FLOAT_EQ(Stats().HealthRegenerated, 0.0f) << "a loss is no regeneration";
        hero->StopRecordUnitStats();
    }
}

TEST_F(UnitBattleStatsTest, HealsCountAsHealAndAsIncreaseExceptWaveHeals)
{
    struct Case {
        const char* name;
        bool wave;
        float missing;
        float heal;
        float regenerated;
    };
    // A skill heal adds its nominal amount and also the real rise in health: 20 on 30 missing
    // gives 20 + 20 = 40, and at full health 20 + 0 = 20. A wave heal adds only the rise, so 50 on
    // 50 missing stays 50.
    const Case cases[] = {
        {"wave heal at full health", true, 0, 50, 0},
        {"wave heal on 50 missing", true, 50, 50, 50},
        {"skill heal of 20 on 30 missing", false, 30, 20, 40},
        {"skill heal at full health", false, 0, 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero->UpdateUnitStats(true);
        hero->Health()->SetValue(hero->Health()->MaxValue() - c.missing);
        hero->StartRecordUnitStats();
        HitInfo hit = HealHit(c.heal, c.wave ? HitInfoObject(static_cast<engine::Object*>(wave)) : HitInfoObject{});
        hero->Heal(hit);
        EXPECT_FLOAT_EQ(Stats().HealthRegenerated, c.regenerated);
        hero->StopRecordUnitStats();
    }
}

TEST_F(UnitBattleStatsTest, ShotsAndImpactsOfTheOwnWeaponAddUp)
{
    hero->StartRecordUnitStats();
    // The event is raised directly, so no projectile or target is needed to count shots.
    for (int i = 0; i < 3; ++i) hero->UnitWeapon().FireWeaponEvent.Invoke(1);

    enemy->Shield()->SetValue(10);
    float dealt = 0;
    // The shield of 10 takes part of the first hit, 15 + 10, and the later hits of 5 and 12 go
    // through in full: 42 in total.
    for (const float amount : {25.0f, 5.0f, 12.0f}) {
        HitInfo hit = DamageHit(amount, hero);
        enemy->Damage(hit);
        // Read after Damage has split the hit. Summing AmountDamage alone would miss the 10 that
        // the shield absorbed.
        dealt += hit.AmountDamage + hit.AmountDamageShieldAbsorb;
    }
    // Another unit's hits on the same target are not the hero's.
    HitInfo foreign = DamageHit(30, enemy);
    enemy->Damage(foreign);

    EXPECT_EQ(Stats().ShotsFired, 3);
    EXPECT_FLOAT_EQ(Stats().DamageDealt, dealt);
    EXPECT_FLOAT_EQ(Stats().DamageDealt, 42.0f) << "shield-absorbed parts included";
    EXPECT_FLOAT_EQ(Stats().HighestDamageDealt, 25.0f);
    EXPECT_FLOAT_EQ(Stats().DamageTaken, 0.0f);
}

TEST_F(UnitBattleStatsTest, RegenerationOverFramesIsCountedAsItHappens)
{
    // Lets both values change from frame to frame, which is what this test records.
    hero->Health()->SetCanUpdate(true);
    hero->Energy()->SetCanUpdate(true);
    hero->Health()->SetValue(40);
    hero->Energy()->SetValue(0);
    hero->StartRecordUnitStats();
    engine.StepFrames(60);
    // The expected figures come from the values reached, so the test does not depend on the
    // regeneration rates. The two assertions below rule out a pass with no change at all.
    const float health = hero->Health()->Value();
    const float energy = hero->Energy()->Value();
    ASSERT_GT(health, 40.0f) << "health regenerates";
    ASSERT_GT(energy, 0.0f) << "energy regenerates";
    EXPECT_FLOAT_EQ(Stats().HealthRegenerated, health - 40.0f);
    EXPECT_FLOAT_EQ(Stats().EnergyRegenerated, energy);

    // This is a drop only if the sixty frames have brought the energy above 5; a rise would be
    // counted.
    hero->Energy()->SetValue(5);  // spending counts nothing
    EXPECT_FLOAT_EQ(Stats().EnergyRegenerated, energy);
}

TEST_F(UnitBattleStatsTest, StopDetachesEveryListenerTheEnergyOneIncluded)
{
    hero->Energy()->SetValue(0);
    hero->Health()->SetValue(50);
    hero->StartRecordUnitStats();
    hero->StopRecordUnitStats();
    // A second owner of the record, so the figures can be read whatever the unit does with its own
    // pointer.
    const std::shared_ptr<GameStatistics> kept = hero->GameStatistics;
    ASSERT_NE(kept, nullptr) << "the figures stay for the stage driver";

    // From here each kind of recorded event happens once after the stop: a shot, a hit dealt, a
    // hit taken, a heal and an energy gain.
    hero->UnitWeapon().FireWeaponEvent.Invoke(1);
    HitInfo dealt = DamageHit(10, hero);
    enemy->Damage(dealt);
    HitInfo taken = DamageHit(30, enemy);
    hero->Damage(taken);
    HitInfo heal = HealHit(10);
    hero->Heal(heal);
    // A rise from 0 to 40, which a listener left on the energy would add to the record.
    hero->Energy()->SetValue(40);

    EXPECT_EQ(kept->ShotsFired, 0);
    EXPECT_FLOAT_EQ(kept->DamageDealt, 0.0f);
    EXPECT_FLOAT_EQ(kept->DamageTaken, 0.0f);
    EXPECT_FLOAT_EQ(kept->HealthRegenerated, 0.0f);
    EXPECT_FLOAT_EQ(kept->EnergyRegenerated, 0.0f);
}

TEST_F(UnitBattleStatsTest, RepeatedRecordingsOnOneReusedUnitCountEverythingOnce)
{
    // Holds the records of finished runs, so that later runs can be shown to leave them unchanged.
    std::vector<std::shared_ptr<GameStatistics>> battles;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        // The same unit is used in each run, so listeners left over from an earlier one would
        // still be attached to it.
        hero->Respawn(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));  // back from the pool
        // Zeroed before the start, so that the rise to 10 below is the whole recorded gain.
        hero->Energy()->SetValue(0);
        hero->StartRecordUnitStats();
        if (run == 1) hero->StartRecordUnitStats();  // a second start replaces the first
        ASSERT_TRUE(battles.empty() || hero->GameStatistics != battles.back()) << "a fresh record";
        hero->Energy()->SetValue(10);
        hero->UnitWeapon().FireWeaponEvent.Invoke(1);
        HitInfo hit = DamageHit(20, enemy);
        hero->Damage(hit);
        EXPECT_FLOAT_EQ(Stats().EnergyRegenerated, 10.0f);
        EXPECT_EQ(Stats().ShotsFired, 1);
        EXPECT_FLOAT_EQ(Stats().DamageTakenWithShield, 20.0f) << "the full shield took it";
        battles.push_back(hero->GameStatistics);
        hero->StopRecordUnitStats();
    }
    // No recording is running now. The rise from 0 to 50 would push a record above 10 if its
    // listener were still attached.
    hero->Energy()->SetValue(0);
    hero->Energy()->SetValue(50);
    for (const auto& record : battles) {
        EXPECT_FLOAT_EQ(record->EnergyRegenerated, 10.0f) << "no earlier recording keeps listening";
        EXPECT_EQ(record->ShotsFired, 1);
        EXPECT_FLOAT_EQ(record->DamageTakenWithShield, 20.0f);
    }
}

}  // namespace
}  // namespace Valdrenn::testing
