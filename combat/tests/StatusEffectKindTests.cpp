// Status-effect kinds: the periodic ticks and their rhythm across a refresh,
// the hit handlers (cheat death, mark, blind on hit), the removers, and the
// handlers and routines that exist once per effect.
#include "abilities/runes/RuneKinds.h"
#include "app/gamedata/GameManagerData.h"
#include "app/gamedata/settings/GameCombatSettings.h"
#include "combat/effects/AbilityEffectTypes.h"
#include "combat/effects/StatEffects.h"
#include "combat/effects/kinds/StatusEffectKinds.h"
#include "combat/testing/UnitFixture.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetCatalog.h"

#include <limits>

namespace Valdrenn::testing {
namespace {

// Shared setup for the effect tests: a target and a caster, known intervals and factors, and a log
// of bleed hits on the target. Tests add effects, move the clock with RunTo and then compare
// health, events or surviving components.
class StatusEffectKindTest : public UnitTest {
protected:
    StatusEffectKindTest()
    {
        // Other tests of this program may register stand-ins under these names.
        AbilityEffectTypes::Register<BleedEffect>();
        AbilityEffectTypes::Register<HealingOverTimeEffect>();
        AbilityEffectTypes::Register<CheatDeathEffect>();
        AbilityEffectTypes::Register<MarkEffect>();
        AbilityEffectTypes::Register<BlindOnHitEffect>();
        AbilityEffectTypes::Register<BlindEffect>();
        AbilityEffectTypes::Register<CleanseEffect>();
        AbilityEffectTypes::Register<StripEffect>();
        AbilityEffectTypes::Register<AttackBuffEffect>();
        AbilityEffectTypes::Register<ArmorBreakEffect>();
        AbilityEffectTypes::Register<DamageReductionEffect>();
        // One-second intervals let the tests read tick counts straight from elapsed seconds.
        configuration->Game->BleedInterval = 1.0f;
        configuration->Game->HealingOverTimeHealInterval = 1.0f;
        configuration->Game->AbilityEffectFactors["BleedEffect"] = 0.1f;
        configuration->Game->AbilityEffectFactors["HealingOverTimeEffect"] = 0.05f;
        // AttackBuffEffect is listed here and ArmorBreakEffect is not; the cleanse and strip test
        // relies on that split.
        configuration->Game->BeneficialEffects = {"AttackBuffEffect", "HealingOverTimeEffect", "CleanseEffect"};
        target = Spawned();
        caster = Spawned();
        // Values in statsToInstall reach the unit through UpdateUnitStats, so every change to them
        // is followed by that call.
        target->statsToInstall.DOTMultiplier = 1;
        target->statsToInstall.MaxHealth = 1000;
        target->UpdateUnitStats(true);
        // Logs just the hits whose InfoObject is a BleedEffect, so other damage cannot disturb the
        // tick counts.
        subs.push_back(target->PostReceiveDamageEvent.Subscribe([this](HitInfo hit) {
            if (hit.InfoObject.As<BleedEffect>() != nullptr) {
                tickTimes.push_back(engine::Time::time() - start);
                tickAttackers.push_back(hit.Attacker.get());
            }
        }));
        start = engine::Time::time();
    }

    // Steps the clock in twentieths of a second up to `seconds` after the start.
    void RunTo(float seconds)
    {
        while (engine::Time::time() - start < seconds - 1e-3f) engine.Step(0.05);
    }

    TestUnit* target = nullptr;
    TestUnit* caster = nullptr;
    // Zero point for RunTo, whose argument counts from here and is not a further wait: RunTo(2.5f)
    // followed by RunTo(7.3f) advances about 4.8 s. The small tolerance in its loop keeps rounding
    // in the clock from adding an extra step.
    float start = 0;
    std::vector<float> tickTimes;
    std::vector<Unit*> tickAttackers;
    std::vector<engine::EventSubscription> subs;
};

// A refresh extends the duration but must not restart the tick timer. The refresh at 2.5 s moves
// the end from 5 s to 7.5 s, while ticks stay on whole seconds. A restarted timer would put the
// third tick at 3.5 s.
TEST_F(StatusEffectKindTest, BleedTicksEveryIntervalAndARefreshKeepsTheRhythm)
{
    BleedEffect* bleed = target->AddEffect<BleedEffect>(caster, 5);
    ASSERT_NE(bleed, nullptr);
    // Factor 0.1 of 1000 maximum health gives 100 per tick.
    EXPECT_FLOAT_EQ(bleed->DamagePerTick(), 0.1f * 1000 * 1 * 1);
    RunTo(2.5f);
    ASSERT_EQ(tickTimes.size(), 2u);
    // The tolerance is slightly wider than one 0.05 s clock step, since a tick can land a step
    // late.
    EXPECT_NEAR(tickTimes[0], 1.0f, 0.06f);
    EXPECT_NEAR(tickTimes[1], 2.0f, 0.06f);
    EXPECT_EQ(target->AddEffect<BleedEffect>(caster, 5), bleed);  // refresh: same component
    // Stops after the tick at 7 s and before the end at 7.5 s, so the effect must still be
    // present.
    RunTo(7.3f);
    ASSERT_GE(tickTimes.size(), 3u);
    EXPECT_NEAR(tickTimes[2], 3.0f, 0.06f);
    EXPECT_EQ(tickTimes.size(), 7u);  // 3 … 7
    EXPECT_EQ(target->GetEffect<BleedEffect>(), bleed);
    RunTo(7.6f);
    EXPECT_EQ(target->GetEffect<BleedEffect>(), nullptr);  // ran out at 7.5
    RunTo(10);
    EXPECT_EQ(tickTimes.size(), 7u);  // no tick after the removal
    for (Unit* attacker : tickAttackers) EXPECT_EQ(attacker, caster);
}

TEST_F(StatusEffectKindTest, TotalDamageLeftFollowsResistanceAndFactors)
{
    struct Case {
        float resistance;
        float factor;
        float expectedShare;  // of DamagePerTick × ticks left
    };
    // The expected share is 1 minus the resistance, held between 0 and 1: a resistance of 1.5
    // gives 0 rather than negative damage, and -0.5 gives 1 rather than a bonus. With 0.25 the
    // damage left is 0.1 × 1000 × 3 × 0.75 = 225.
    const Case cases[] = {{0, 0.1f, 1}, {0.25f, 0.1f, 0.75f}, {1, 0.1f, 0}, {1.5f, 0.1f, 0}, {-0.5f, 0.1f, 1}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resistance);
        configuration->Game->AbilityEffectFactors["BleedEffect"] = c.factor;
        target->statsToInstall.BleedResistance = c.resistance;
        target->UpdateUnitStats(false);
        BleedEffect* bleed = target->AddEffect<BleedEffect>(caster, 4);
        ASSERT_NE(bleed, nullptr);
        engine.Step(0.05);
        // A 4 s bleed has three ticks left after the first step, which is the 3 used in the
        // expected total below.
        ASSERT_EQ(bleed->AmountOfTicksLeft, 3);
        EXPECT_FLOAT_EQ(bleed->TotalDamageLeft(), c.factor * 1000 * 3 * c.expectedShare);
        // Ending the bleed and stepping once gives the next case a new effect; otherwise AddEffect
        // would refresh this one.
        bleed->EndEffect();
        engine.Step(0.05);
    }
}

// With no duration to run out, the carrier's death is what must account for the removal.
TEST_F(StatusEffectKindTest, BleedOnADeadCarrierRemovesItself)
{
    BleedEffect* bleed = target->AddEffect<BleedEffect>(caster, 0);  // never runs out
    ASSERT_NE(bleed, nullptr);
    RunTo(1);
    target->Health()->SetValue(0);
    RunTo(3);
    EXPECT_EQ(target->GetEffect<BleedEffect>(), nullptr);
}

// Unlike a bleed, the heal does not remove itself when its carrier dies. Its tick routine stops,
// but the component stays until the 3 s are over.
TEST_F(StatusEffectKindTest, HealingOverTimeOnADeadUnitStaysUntilItsDurationEnds)
{
    target->Health()->SetValue(500);
    HealingOverTimeEffect* heal = target->AddEffect<HealingOverTimeEffect>(caster, 3);
    ASSERT_NE(heal, nullptr);
    RunTo(1);
    EXPECT_FLOAT_EQ(target->Health()->Value(), 550);  // 0.05 × 1000 × 1 s
    target->Health()->SetValue(0);
    RunTo(2);
    EXPECT_FALSE(heal->TickRoutineRunning());
    EXPECT_EQ(target->GetEffect<HealingOverTimeEffect>(), heal);
    RunTo(3.25f);
    EXPECT_EQ(target->GetEffect<HealingOverTimeEffect>(), nullptr);
}

// The rescue needs damage strictly greater than health plus shield, and it is spent after one use.
// A hit that exactly uses up both still kills.
TEST_F(StatusEffectKindTest, CheatDeathSavesOnceFromAHitAboveHealthAndShield)
{
    auto* cheat = target->AddEffect<CheatDeathEffect>(caster, 0);
    ASSERT_NE(cheat, nullptr);
    cheat->HealPercentage = 0.5f;
    target->Health()->SetValue(100);
    target->Shield()->SetValue(20);
    const auto hit = [&](float amount) {
        HitInfo info;
        info.AmountDamage = amount;
        info.Attacker = engine::Ref<Unit>(caster);
        info.Target = engine::Ref<Unit>(target);
        target->Damage(info);
    };
    hit(0);    // keeps the numbers
    hit(120);  // exactly health + shield: no rescue
    EXPECT_FALSE(cheat->Procced());
    EXPECT_FALSE(target->IsAlive());

    // Restores the unit by hand; the effect is still unspent because the hit of 120 did not
    // trigger it.
    target->Health()->SetValue(100);
    target->Shield()->SetValue(20);
    hit(500);
    EXPECT_TRUE(cheat->Procced());
    EXPECT_TRUE(target->IsAlive());
    // The heal is added to the health held before the hit, so none of the 500 damage is taken off.
    EXPECT_FLOAT_EQ(target->Health()->Value(), 600);  // 100 + 0.5 × 1000
    // Far above the remaining health and shield, so a second rescue would be the one way to
    // survive.
    hit(5000);
    EXPECT_FALSE(target->IsAlive());  // only once
}

TEST_F(StatusEffectKindTest, HandlersExistOncePerEffectAndGoWithIt)
{
    // Counts are compared with this baseline because the unit may already have listeners of its
    // own.
    const std::size_t before = target->PreReceiveDamageEvent.listenerCount();
    auto* mark = target->AddEffect<MarkEffect>(caster, 5);
    ASSERT_NE(mark, nullptr);
    target->AddEffect<MarkEffect>(caster, 5);  // refresh runs Apply again
    // A second subscription on refresh would show as two more listeners and could apply the mark
    // twice to one hit.
    EXPECT_EQ(target->PreReceiveDamageEvent.listenerCount(), before + 1);
    mark->EndEffect();
    EXPECT_EQ(target->PreReceiveDamageEvent.listenerCount(), before);
}

// The factor is a bonus on top of the full hit: 10 × (1 + 0.5) = 15.
TEST_F(StatusEffectKindTest, MarkRaisesDamageTakenByItsFactor)
{
    configuration->Game->AbilityEffectFactors["MarkEffect"] = 0.5f;
    ASSERT_NE(target->AddEffect<MarkEffect>(caster, 5), nullptr);
    target->Shield()->SetValue(0);
    float dealt = 0;
    subs.push_back(target->PostReceiveDamageEvent.Subscribe([&](HitInfo hit) { dealt = hit.AmountDamage; }));
    HitInfo info;
    info.AmountDamage = 10;
    info.Attacker = engine::Ref<Unit>(caster);
    info.Target = engine::Ref<Unit>(target);
    target->Damage(info);
    EXPECT_FLOAT_EQ(dealt, 15);
}

// The effect blinds the unit the carrier struck, never the carrier itself.
TEST_F(StatusEffectKindTest, BlindOnHitBlindsTheUnitTheCarrierHits)
{
    auto* blindOnHit = caster->AddEffect<BlindOnHitEffect>(caster, 0);
    ASSERT_NE(blindOnHit, nullptr);
    // A chance of 1 here and 0 further down makes the outcome certain, so no random roll can upset
    // the test.
    blindOnHit->BlindChance = 1;
    blindOnHit->BlindDuration = 2;
    HitInfo hit;
    hit.AmountDamage = 5;
    hit.Attacker = engine::Ref<Unit>(caster);
    hit.Target = engine::Ref<Unit>(target);
    // Raises the weapon's impact event directly, which tests the handler without a real attack.
    caster->UnitWeapon().PostImpactEvent.Invoke(hit);
    BlindEffect* blind = target->GetEffect<BlindEffect>();
    ASSERT_NE(blind, nullptr);
    EXPECT_EQ(blind->Caster.get(), caster);
    EXPECT_FLOAT_EQ(blind->Duration, 2);
    EXPECT_EQ(caster->GetEffect<BlindEffect>(), nullptr);

    // Skipped: hits without an attacker, the health link's copies, hits on the carrier.
    blind->EndEffect();
    // Each variant copies the hit that has just blinded the target and changes one field, so a
    // blind appearing afterwards would mean that field was not checked.
    HitInfo noAttacker = hit;
    noAttacker.Attacker = engine::Ref<Unit>();
    caster->UnitWeapon().PostImpactEvent.Invoke(noAttacker);
    HitInfo linked = hit;
    linked.InfoObject2 = HealthLinkEffectType();
    caster->UnitWeapon().PostImpactEvent.Invoke(linked);
    HitInfo self = hit;
    self.Target = engine::Ref<Unit>(caster);
    caster->UnitWeapon().PostImpactEvent.Invoke(self);
    EXPECT_EQ(target->GetEffect<BlindEffect>(), nullptr);
    EXPECT_EQ(caster->GetEffect<BlindEffect>(), nullptr);

    // Sends the original valid hit again, so the chance alone prevents the blind.
    blindOnHit->BlindChance = 0;
    caster->UnitWeapon().PostImpactEvent.Invoke(hit);
    EXPECT_EQ(target->GetEffect<BlindEffect>(), nullptr);
}

// Cleanse takes away the effect missing from BeneficialEffects and leaves the buff; strip does the
// reverse.
TEST_F(StatusEffectKindTest, CleanseAndStripEachRemoveTheirSideAndThemselves)
{
    struct Case {
        bool cleanse;
        bool buffLeft;
        bool breakLeft;
    };
    for (const Case c : {Case{true, true, false}, Case{false, false, true}}) {
        SCOPED_TRACE(c.cleanse);
        ASSERT_NE(target->AddEffect<AttackBuffEffect>(caster, 5), nullptr);
        ASSERT_NE(target->AddEffect<ArmorBreakEffect>(caster, 5), nullptr);
        if (c.cleanse) {
            // The effect does its work and is gone by the time AddEffect returns, as the checks
            // below run without a clock step. Its result is therefore not kept.
            target->AddEffect<CleanseEffect>(caster, 0);
        } else {
            target->AddEffect<StripEffect>(caster, 0);
        }
        EXPECT_EQ(target->GetEffect<AttackBuffEffect>() != nullptr, c.buffLeft);
        EXPECT_EQ(target->GetEffect<ArmorBreakEffect>() != nullptr, c.breakLeft);
        EXPECT_EQ(target->GetEffect<CleanseEffect>(), nullptr);
        EXPECT_EQ(target->GetEffect<StripEffect>(), nullptr);
        // Clears the survivor of this pass, so the next one adds new effects instead of refreshing
        // old ones.
        for (auto* effect : target->gameObject()->GetComponents<AbilityEffect>()) effect->EndEffect();
        engine.Step();
    }
}

// Runes are assigned straight to the effect after it is added, so both effects must read them when
// used, not when applied.
TEST_F(StatusEffectKindTest, RunesAddToTheWarCryBuffAndGiveEnergyUnderCover)
{
    configuration->Game->AbilityEffectFactors["AttackBuffEffect"] = 0.2f;
    auto* buff = target->AddEffect<AttackBuffEffect>(caster, 5);
    ASSERT_NE(buff, nullptr);
    EXPECT_FLOAT_EQ(buff->GetEffectFactor(), 0.2f);
    auto rune = std::make_shared<WarCryIncreasedDamageRune>();
    rune->IncreasedDamage.StartValue = 0.3f;
    buff->WarCryIncreasedDamageRune = rune;
    // The rune's value is added to the factor, 0.2 + 0.3 = 0.5, not multiplied into it.
    EXPECT_FLOAT_EQ(buff->GetEffectFactor(), 0.5f);

    auto* cover = target->AddEffect<DamageReductionEffect>(target, 5);
    ASSERT_NE(cover, nullptr);
    auto energyRune = std::make_shared<TakeCoverEnergyOnDamageTakenRune>();
    energyRune->Energy.StartValue = 4;
    cover->EnergyOnDamageRune = energyRune;
    target->Energy()->SetValue(10);
    HitInfo info;
    info.AmountDamage = 1;
    info.Attacker = engine::Ref<Unit>(caster);
    info.Target = engine::Ref<Unit>(target);
    target->Damage(info);
    // The hit adds the rune's 4 to the 10 set above. Once the cover has ended, the same hit must
    // leave the energy at 14.
    EXPECT_FLOAT_EQ(target->Energy()->Value(), 14);
    cover->EndEffect();
    target->Damage(info);
    EXPECT_FLOAT_EQ(target->Energy()->Value(), 14);
}


// Two enemies in range leave a hit of 10 unchanged. When the third comes within range 5, the
// reduction of 0.5 brings it down to 5.
TEST_F(StatusEffectKindTest, ToughReducesDamageOnlyWithThreeEnemiesNear)
{
    AbilityEffectTypes::Register<ToughEffect>();
    engine::AssetCatalog::RegisterAsset("guid-tough", "Icons/Tough",
                                        [] { return engine::Asset::Create<engine::Sprite>("ToughIcon"); });
    configuration->Game->AbilityEffectIcons["ToughEffect"] = AssetReference{"guid-tough"};
    target->SetTeam(teams->PlayerTeam());
    target->Shield()->SetValue(0);
    std::vector<TestUnit*> enemies;
    for (int i = 0; i < 3; ++i) enemies.push_back(Spawned(teams->EnemyTeam()));
    // The transform and LastTransformPosition are moved together so that both report the same
    // place to a range check.
    enemies[2]->transform()->SetPosition(glm::vec3(100, 0, 0));
    enemies[2]->LastTransformPosition = glm::vec3(100, 0, 0);
    auto* tough = target->AddEffect<ToughEffect>(target, 0);
    ASSERT_NE(tough, nullptr);
    tough->Range = 5;
    tough->DamageReduction = 0.5f;
    float dealt = 0;
    subs.push_back(target->PostReceiveDamageEvent.Subscribe([&](HitInfo hit) { dealt = hit.AmountDamage; }));
    const auto hit = [&] {
        HitInfo info;
        info.AmountDamage = 10;
        info.Attacker = engine::Ref<Unit>(enemies[0]);
        info.Target = engine::Ref<Unit>(target);
        target->Damage(info);
    };
    // Gives the effect time to look for enemies; the wait after the third enemy moves closer
    // serves the same purpose.
    RunTo(0.6f);
    EXPECT_FALSE(tough->CanProc());
    hit();
    EXPECT_FLOAT_EQ(dealt, 10);

    enemies[2]->transform()->SetPosition(glm::vec3(1, 0, 0));
    enemies[2]->LastTransformPosition = glm::vec3(1, 0, 0);
    RunTo(1.2f);
    EXPECT_TRUE(tough->CanProc());
    hit();
    EXPECT_FLOAT_EQ(dealt, 5);
    ASSERT_FALSE(battle.iconVisibility.empty());
    // The last recorded icon state is visible and the first hidden, in step with the condition
    // becoming true.
    EXPECT_TRUE(battle.iconVisibility.back());
    EXPECT_FALSE(battle.iconVisibility.front());
}

// One pulse lands per second on enemies in range, taking 7 health each time: 100, 93, 86. The
// enemy 100 units away stays untouched.
TEST_F(StatusEffectKindTest, ThornsPulseAroundTheCarrierWhileItLives)
{
    AbilityEffectTypes::Register<ThornsEffect>();
    target->SetTeam(teams->PlayerTeam());
    TestUnit* near = Spawned(teams->EnemyTeam());
    TestUnit* far = Spawned(teams->EnemyTeam());
    far->transform()->SetPosition(glm::vec3(100, 0, 0));
    far->LastTransformPosition = glm::vec3(100, 0, 0);
    for (TestUnit* enemy : {near, far}) {
        // Without a shield the pulse damage comes straight off health, which keeps the expected
        // values simple.
        enemy->statsToInstall.MaxShield = 0;
        enemy->UpdateUnitStats(true);
    }
    auto* thorns = target->AddEffect<ThornsEffect>(target, 0);
    ASSERT_NE(thorns, nullptr);
    thorns->Range = 5;
    thorns->Damage = 7;
    // The extra 0.05 s puts each check just past a whole second, after that second's pulse.
    RunTo(1.05f);
    EXPECT_FLOAT_EQ(near->Health()->Value(), 93);
    EXPECT_FLOAT_EQ(far->Health()->Value(), 100);
    RunTo(2.05f);
    EXPECT_FLOAT_EQ(near->Health()->Value(), 86);
    target->Health()->SetValue(0);
    // Two more pulses would have been due by now, so unchanged health shows that they stop with
    // the carrier's death.
    RunTo(4.05f);
    EXPECT_FLOAT_EQ(near->Health()->Value(), 86);
}
}  // namespace
}  // namespace Valdrenn::testing

#include "combat/units/EnergyShare.h"

namespace Valdrenn::testing {
namespace {

TEST(EnergyShare, NoShareWithoutAPositiveMaximum)
{
    struct Case {
        float energy;
        float maxEnergy;
        float expected;
    };
    // Zero, negative and NaN maximums all give 0, so callers never receive NaN from 0 / 0. The
    // 1e-45f case is positive but so small that 40 divided by it overflows to infinity, and it
    // must give 0 as well.
    const Case cases[] = {{40, 100, 0.4f}, {100, 100, 1}, {0, 100, 0}, {40, 0, 0}, {0, 0, 0}, {40, -5, 0},
                          {40, std::numeric_limits<float>::quiet_NaN(), 0}, {40, 1e-45f, 0}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(EnergyShare(c.energy, c.maxEnergy), c.expected) << c.energy << " / " << c.maxEnergy;
    }
}

// Covers the overload that takes a unit. The same unit goes from a maximum of 0 to one of 50,
// where 25 energy gives 0.5.
TEST_F(StatusEffectKindTest, EnergyShareOfAUnitWithoutEnergyIsZero)
{
    target->statsToInstall.MaxEnergy = 0;
    target->UpdateUnitStats(true);
    EXPECT_FLOAT_EQ(EnergyShare(*target), 0);
    target->statsToInstall.MaxEnergy = 50;
    target->UpdateUnitStats(true);
    target->Energy()->SetValue(25);
    EXPECT_FLOAT_EQ(EnergyShare(*target), 0.5f);
}

}  // namespace
}  // namespace Valdrenn::testing
