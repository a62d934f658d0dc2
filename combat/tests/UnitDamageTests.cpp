/*
 * Checks how damage and healing change a unit's health, shield, floating texts and events. The
 * fixture spawns a target and an attacker, Hit packs them with an amount and a type into a
 * HitInfo, and the tests pass that to Damage or Heal and then read the target back. Element
 * factors, armour rules and the repeated-hit setting come from the shared configuration, which a
 * test overwrites before it hits. Most expected values start from 100 health, and several tests
 * empty the shield first so that the whole hit reaches health.
 */
#include "app/gamedata/GameManagerData.h"
#include "combat/units/Unit.h"

#include "app/gamedata/settings/GameCombatSettings.h"
#include "combat/effects/AbilityEffect.h"
#include "combat/effects/kinds/StatusEffectKinds.h"
#include "combat/effects/AbilityEffectTypes.h"
#include "combat/testing/UnitFixture.h"
#include "platform/media/Feedback.h"

#include <cmath>
#include <limits>

namespace Valdrenn::testing {
namespace {

// Applying it does nothing, so the protection it gives has to come from the unit noticing that it
// carries the effect.
class InvincibleEffect : public AbilityEffect {
public:
    static constexpr const char* TypeName = "InvincibleEffect";
    std::string_view EffectTypeName() const override { return TypeName; }

protected:
    void Apply() override {}
};

class UnitDamageTest : public UnitTest {
protected:
    UnitDamageTest()
    {
        // The log is static and outlives a single test, so it is emptied here; otherwise texts
        // left by an earlier test would turn up in the first Shown.
        engine::FloatingText::ClearLog();
        target = Spawned();
        attacker = Spawned();
    }
    // The texts shown since the last call, as "style:text|…".
    static std::string Shown()
    {
        std::string out;
        for (const auto& t : engine::FloatingText::log()) out += (out.empty() ? "" : "|") + t.styleKey + ":" + t.text;
        // Reading empties the log, so a bare call to Shown also serves to drop the texts produced
        // by a test's setup.
        engine::FloatingText::ClearLog();
        return out;
    }
    // Fills both amounts, so the same HitInfo can go to Damage or to Heal. It reads target and
    // attacker at the moment of the call, so a test that replaces either must do so first. Each
    // hit gets a new HitInfo because Damage and Heal work on the caller's object.
    HitInfo Hit(float amount, DamageType type = DamageType::Physical)
    {
        HitInfo hit;
        hit.AmountDamage = amount;
        hit.AmountHeal = amount;
        hit.DamageType = type;
        hit.Attacker = engine::Ref<Unit>(attacker);
        hit.Target = engine::Ref<Unit>(target);
        return hit;
    }
    TestUnit* target = nullptr;
    TestUnit* attacker = nullptr;
};

TEST_F(UnitDamageTest, ShieldTakesWhatItCanAndTheRestReachesHealth)
{
    struct Case {
        float shield, damage;
        float shieldAfter, healthAfter, amount, withoutShield, absorbed;
        const char* shown;
        bool regenDelayRestarted;
    };
    // In the first row a shield of 30 takes 30 of the 50 damage and the other 20 lowers health to
    // 80. In the second the shield takes everything, so health and its regeneration delay stay
    // untouched and the text uses the shield style. In the last row health loses exactly 0.2 while
    // the text shows 1.
    const Case cases[] = {
        {30, 50, 0, 80, 20, 20, 30, "NormalDamage:20", true},
        {50, 30, 20, 100, 0, 0, 30, "ShieldDamage:30", false},
        {0, 10, 0, 90, 10, 0, 0, "NormalDamage:10", true},
        {0, 0.2f, 0, 99.8f, 0.2f, 0, 0, "NormalDamage:1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // A new unit for each row, because a hit that reached health leaves the start delay
        // running and the assertion below needs it at 0.
        target = Spawned();
        ASSERT_FLOAT_EQ(target->Health()->StartDelay(), 0);
        target->statsToInstall.MaxShield = 100;
        // Installs the maximum shield of 100 before the shield's value is set, so there is room
        // for the 30 or 50 of the rows.
        target->UpdateUnitStats(false);
        target->Shield()->SetValue(c.shield);
        target->Health()->SetValue(100);
        // Sets only the length of the delay. StartDelay rises above 0 when damage reaches health,
        // which is what the last check of the loop reads.
        target->Health()->SetAutoUpdateStartDelay(5);
        Shown();
        HitInfo hit = Hit(c.damage);
        HitInfo after;
        // The handler takes a copy of the hit as it stands after the shield has done its part. The
        // subscription is held in a local so that it is still there when Damage runs.
        auto listening = target->PostReceiveDamageEvent.Subscribe([&](HitInfo h) { after = h; });
        target->Damage(hit);
        EXPECT_FLOAT_EQ(target->Shield()->Value(), c.shieldAfter);
        EXPECT_FLOAT_EQ(target->Health()->Value(), c.healthAfter);
        EXPECT_FLOAT_EQ(after.AmountDamage, c.amount);
        EXPECT_FLOAT_EQ(after.AmountDamageWithoutShieldAbsorb, c.withoutShield);
        EXPECT_FLOAT_EQ(after.AmountDamageShieldAbsorb, c.absorbed);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(target->Health()->StartDelay() > 0, c.regenDelayRestarted);
    }
}

TEST_F(UnitDamageTest, ElementTable)
{
    // The four factors are different primes and none is 1, so a wrong result shows which factor
    // was picked by mistake.
    configuration->Game->NeutralReceiveElementFactor = 2;
    configuration->Game->NeutralDealingElementFactor = 3;
    configuration->Game->AttributeWeaknessFactor = 5;
    configuration->Game->AttributeAdvantageFactor = 7;
    using E = UnitAttributeType;
    struct Case {
        E target, attacker;
        float factor;
    };
    // The target comes first in each row and all 25 pairs are covered. A Neutral target takes 2
    // from every other element and a Neutral attacker deals 3 to every other target. Red hit by
    // Green gives the weakness factor 5, while Red hit by Blue gives the advantage factor 7.
    const Case cases[] = {
        {E::Neutral, E::Neutral, 1}, {E::Neutral, E::Red, 2}, {E::Neutral, E::Green, 2},
        {E::Neutral, E::Blue, 2},    {E::Neutral, E::None, 2},
        {E::Red, E::Neutral, 3},     {E::Red, E::Red, 1},     {E::Red, E::Green, 5},
        {E::Red, E::Blue, 7},        {E::Red, E::None, 1},
        {E::Green, E::Neutral, 3},   {E::Green, E::Red, 7},   {E::Green, E::Green, 1},
        {E::Green, E::Blue, 5},      {E::Green, E::None, 1},
        {E::Blue, E::Neutral, 3},    {E::Blue, E::Red, 5},    {E::Blue, E::Green, 7},
        {E::Blue, E::Blue, 1},       {E::Blue, E::None, 1},
        {E::None, E::Neutral, 3},    {E::None, E::Red, 1},    {E::None, E::Green, 1},
        {E::None, E::Blue, 1},       {E::None, E::None, 1},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Unit::ElementFactor(c.target, c.attacker), c.factor)
            << static_cast<int>(c.target) << " hit by " << static_cast<int>(c.attacker);
    }
    // Through the chain.
    target->AttributeType = E::Blue;
    // Blue hit by Green has factor 7, so a hit of 2 costs 14 health.
    attacker->AttributeType = E::Green;
    target->Shield()->SetValue(0);
    HitInfo hit = Hit(2);
    target->Damage(hit);
    EXPECT_FLOAT_EQ(target->Health()->Value(), 100 - 14);
}

TEST_F(UnitDamageTest, ResistancesAndReductionsNeverHeal)
{
    struct Case {
        const char* name;
        DamageType type;
        float fire, poison, bleed, percentage;
        std::int32_t flat;
        float damage, health;
    };
    // Resistance scales the hit by one minus its value, so a fire resistance of 0.25 turns 40 into
    // 30. A poison resistance of 1.5 would give -20, which must count as 0 and not heal. The
    // percentage goes before the flat part: 40 x 0.5 - 5 = 15 leaves 85, whereas the other order
    // would leave 82.5.
    const Case cases[] = {
        {"poison above full resistance", DamageType::Poison, 0, 1.5f, 0, 0, 0, 40, 100},
        {"fire quarter", DamageType::Fire, 0.25f, 0, 0, 0, 0, 40, 70},
        {"bleed half", DamageType::Bleed, 0, 0, 0.5f, 0, 0, 40, 80},
        {"physical ignores resistances", DamageType::Physical, 1, 1, 1, 0, 0, 40, 60},
        {"percentage then flat", DamageType::Physical, 0, 0, 0, 0.5f, 5, 40, 85},
        {"flat larger than the hit", DamageType::Physical, 0, 0, 0, 0, 50, 40, 100},
        {"negative damage", DamageType::Physical, 0, 0, 0, 0, 0, -40, 100},
        {"NaN damage", DamageType::Physical, 0, 0, 0, 0, 0, std::nanf(""), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target->Health()->SetValue(100);
        target->Shield()->SetValue(0);
        // The rows share one target, so each writes all five stats and nothing carries over from
        // the row before.
        target->UnitStats.FireResistance = c.fire;
        target->UnitStats.PoisonResistance = c.poison;
        target->UnitStats.BleedResistance = c.bleed;
        target->UnitStats.DamageReductionPercentage = c.percentage;
        target->UnitStats.DamageReduction = c.flat;
        HitInfo hit = Hit(c.damage, c.type);
        target->Damage(hit);
        EXPECT_FLOAT_EQ(target->Health()->Value(), c.health);
        // A negative hit must not fill the shield either.
        EXPECT_FLOAT_EQ(target->Shield()->Value(), 0);
    }
}

TEST_F(UnitDamageTest, ArmourAppliesToDirectHitsOnlyAndAHitWithoutAttackerIsSafe)
{
    configuration->Game->ArmorPerStageLevel = 5;
    configuration->Game->ArmorIncreaseByStageLevelStep = 1;
    configuration->Game->ArmorStageLevelStep = 10;
    target->UnitStats.Armor = 100;
    target->Level = 10;
    attacker->Level = 10;
    target->Shield()->SetValue(0);
    const float mitigation = target->UnitStats.GetArmorMitigation(attacker, 0, 0);
    // With a mitigation of 0 or 1 the checks below could not tell a hit reduced by armour from one
    // that ignored it or was lost altogether.
    ASSERT_GT(mitigation, 0);
    ASSERT_LT(mitigation, 1);

    HitInfo direct = Hit(50);
    target->Damage(direct);
    EXPECT_NEAR(target->Health()->Value(), 100 - 50 * (1 - mitigation), 1e-3);

    // A periodic hit skips armour.
    target->Health()->SetValue(100);
    BleedEffect* bleed = target->AddEffect<BleedEffect>(attacker, 0);
    ASSERT_NE(bleed, nullptr);
    HitInfo periodic = Hit(50);
    // The effect in InfoObject is what marks the hit as periodic; apart from that it equals the
    // direct hit above.
    periodic.InfoObject = HitInfoObject(bleed);
    target->Damage(periodic);
    EXPECT_FLOAT_EQ(target->Health()->Value(), 50);

    // No attacker: neutral, no focus, and armour at the target's own level.
    target->Health()->SetValue(100);
    HitInfo hazard = Hit(50);
    hazard.Attacker = nullptr;
    target->Damage(hazard);
    const float neutral = Unit::ElementFactor(target->AttributeType, UnitAttributeType::Neutral);
    // The target is passed as its own attacker, which gives the armour formula the target's level.
    EXPECT_NEAR(target->Health()->Value(),
                100 - 50 * neutral * (1 - target->UnitStats.GetArmorMitigation(target, 0, 0)), 1e-3);
}

TEST_F(UnitDamageTest, RepeatedHitShareReadsTheSettingAsAPercentage)
{
    // The share is the setting divided by 100. A negative or NaN setting gives 0, meaning no
    // reduction.
    struct ShareCase {
        float setting, share;
    };
    // One reading only: 1 is one percent, not the whole damage.
    for (const ShareCase& c : {ShareCase{25, 0.25f}, ShareCase{10, 0.1f}, ShareCase{1, 0.01f}, ShareCase{0.5f, 0.005f},
                               ShareCase{0, 0}, ShareCase{-3, 0}, ShareCase{std::nanf(""), 0}, ShareCase{100, 1}}) {
        EXPECT_FLOAT_EQ(Unit::RepeatedHitReductionShare(c.setting), c.share) << c.setting;
    }
    struct SequenceCase {
        float setting;
        std::vector<std::int32_t> fireIds;
        std::vector<float> factors;
    };
    // The first hit of a firing counts in full and the n-th one keeps 1 - n x share, never less
    // than 0. With a setting of 10 the second hit keeps 1 - 2 x 0.1 = 0.8 and the third 0.7; with
    // 25 the fourth reaches 0 and the fifth stays there. Id 0 is never counted as a repeat.
    const SequenceCase sequences[] = {
        {10, {7, 7, 7}, {1, 0.8f, 0.7f}},
        {25, {7, 7, 7, 7, 7}, {1, 0.5f, 0.25f, 0, 0}},  // the default no longer zeroes the second hit
        {25, {7, 7, 8, 8}, {1, 0.5f, 1, 0.5f}},        // another firing resets the count
        {25, {0, 0, 0}, {1, 1, 1}},                    // not a firing
    };
    for (const SequenceCase& s : sequences) {
        configuration->Game->UniqueMultipleHitsReduction = s.setting;
        // The unit remembers the last firing and its count, so each sequence starts on a new one.
        TestUnit* unit = Spawned();
        for (std::size_t i = 0; i < s.fireIds.size(); ++i) {
            EXPECT_NEAR(unit->RepeatedHitFactor(s.fireIds[i]), s.factors[i], 1e-6) << s.setting << " hit " << i;
        }
    }
}

TEST_F(UnitDamageTest, DivisionsGiveFiniteAnswers)
{
    UnitStatsData stats;
    stats.MaxHealth = 80;
    stats.MaxShield = 20;
    // No armour and a level-0 attacker: no reduction.
    attacker->Level = 0;
    EXPECT_FLOAT_EQ(stats.GetArmorMitigation(attacker, 0, 0), 0);
    // Full mitigation (no armour base per level): the health is unchanged.
    configuration->Game->ArmorPerStageLevel = 0;
    configuration->Game->ArmorIncreaseByStageLevelStep = 0;
    configuration->Game->ArmorStageLevelStep = 10;
    stats.Armor = 10;
    ASSERT_FLOAT_EQ(stats.GetArmorMitigation(nullptr, 0, 0), 1);
    // The expected value is the plain sum of 80 health and 20 shield. Dividing by one minus the
    // mitigation would divide by 0 here.
    EXPECT_FLOAT_EQ(stats.EffectiveHealth(), 100);
    // A percentage of an attribute with maximum 0.
    target->statsToInstall.MaxHealth = 0;
    target->UpdateUnitStats(false);
    // A value of 0 over a maximum of 0 has to read as 0, not NaN.
    EXPECT_FLOAT_EQ(target->Health()->Percentage(), 0);
}

TEST_F(UnitDamageTest, KillingHitRaisesDeathOnceAndCreditsTheAttacker)
{
    int deaths = 0;
    Unit* killer = nullptr;
    int kills = 0;
    // The count catches a death raised twice, and the pointer shows who was credited with it.
    auto onDeath = target->DeathEvent.Subscribe([&](Unit* k) { ++deaths, killer = k; });
    auto onKill = attacker->UnitWeapon().KillUnitEvent.Subscribe([&](HitInfo) { ++kills; });
    int preImpacts = 0;
    auto onImpact = attacker->UnitWeapon().PreImpactEvent.Subscribe([&](HitInfo&) { ++preImpacts; });
    HitInfo hit = Hit(500);
    target->Damage(hit);
    EXPECT_FALSE(target->IsAlive());
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(killer, attacker);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(preImpacts, 1);
    // A hit on a dead unit must stop before the attacker's hooks run, so the pre-impact count
    // stays at 1. The heal that follows must not bring the unit back above 0.
    HitInfo later = Hit(5);
    target->Damage(later);
    HitInfo heal = Hit(5);
    target->Heal(heal);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(preImpacts, 1);
    EXPECT_FLOAT_EQ(target->Health()->Value(), 0);
}

TEST_F(UnitDamageTest, InvincibleTakesNothing)
{
    AbilityEffectTypes::Register<InvincibleEffect>();
    ASSERT_NE(target->AddEffect<InvincibleEffect>(target, 0), nullptr);
    // With no shield to absorb the hit, unchanged health can only come from the effect.
    target->Shield()->SetValue(0);
    HitInfo hit = Hit(50);
    target->Damage(hit);
    EXPECT_FLOAT_EQ(target->Health()->Value(), 100);
}

TEST_F(UnitDamageTest, HealIsHalvedWhileBleedingBeforeTheHooks)
{
    target->Health()->SetValue(50);
    float seen = 0;
    // The hook sees the amount after the bleeding penalty, so with a bleed on the target a heal of
    // 10 arrives here as 5.
    auto onHeal = target->PreReceiveHealEvent.Subscribe([&](HitInfo& h) { seen = h.AmountHeal; });
    HitInfo heal = Hit(10);
    target->Heal(heal);
    EXPECT_FLOAT_EQ(seen, 10);
    EXPECT_FLOAT_EQ(target->Health()->Value(), 60);
    EXPECT_EQ(Shown(), "Heal:+10");

    ASSERT_NE(target->AddEffect<BleedEffect>(attacker, 0), nullptr);
    HitInfo bled = Hit(10);
    target->Heal(bled);
    EXPECT_FLOAT_EQ(seen, 5);
    EXPECT_FLOAT_EQ(target->Health()->Value(), 65);

    HitInfo none = Hit(0);
    target->Heal(none);
    // The log was last emptied before the bleed was added, so this covers both later heals, and
    // only the halved one may have left a text.
    EXPECT_EQ(Shown(), "Heal:+5") << "a heal of 0 shows nothing";
}

}  // namespace
}  // namespace Valdrenn::testing
