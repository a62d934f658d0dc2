// Rune kinds: their value overrides of the linked skill, their texts over
// the skill's ten standard numbers, and the base rules of a rune.
#include "abilities/runes/RuneKinds.h"
#include "abilities/tests/DescriptionMarkup.h"
#include "abilities/UnitAbility.h"
#include "abilities/talents/AbilityTalentAction.h"
#include "combat/testing/CombatFixture.h"

#include <gtest/gtest.h>

namespace Valdrenn {
namespace {

// The minimum sits far below every number used here, so an expected result comes from the rune's
// arithmetic and not from this floor.
TalentValueData Value(float start, BoostType type = BoostType::Flat)
{
    TalentValueData value;
    value.StartValue = start;
    value.MinValue = -1000;
    value.Type = type;
    return value;
}

// An empty skill that gives AbilityTalentAction a type argument. No test here puts it on a unit;
// the tests work on the talent's numbers alone.
class RuneSkill : public UnitAbility {
public:
    static constexpr const char* TypeName = "RuneSkill";
};

class RuneKindTest : public testing::CombatFixture {
protected:
    // The six values all differ, so a wrong result shows which of the skill's fields it was taken
    // from.
    RuneKindTest()
    {
        skill = std::make_shared<AbilityTalentAction<RuneSkill>>();
        skill->Cooldown = Value(8);
        skill->PowerCost = Value(20);
        skill->SpellValue = Value(50);
        skill->SpellDuration = Value(4);
        skill->Range = Value(10);
        skill->CastTime = Value(1);
    }
    // Shared because the text tests hand it to a rune as its LinkedAbility, while the override
    // test passes it by reference.
    std::shared_ptr<BaseAbilityTalentAction> skill;
};

// Covers the three outcomes of an override: combined with the skill's value (4 + 2 = 6 for the
// duration, 50 + 5 = 55 for the howl's damage), put in its place (7 instead of 50), or absent.
TEST_F(RuneKindTest, OverridesAddToOrReplaceTheSkillsValues)
{
    struct Case {
        std::shared_ptr<RuneAbilityTalentAction> rune;
        SkillBoostTypes kind;
        // Empty means the rune leaves that kind alone, which is not the same as an override of 0
        // such as the free cast time.
        std::optional<float> expected;
    };
    auto reduced = std::make_shared<BandageReducedEnergyCooldownRune>();
    // Larger than the skill's cooldown of 8 on purpose: 8 - 10 gives -2, which shows that
    // GetOverrideValue applies no floor at zero.
    reduced->ReducedCooldown = Value(10);
    reduced->ReducedEnergy = Value(5);
    auto duration = std::make_shared<WarCryDurationRune>();
    duration->IncreasedDuration = Value(2);
    auto howl = std::make_shared<HowlRangeDamageRune>();
    howl->Damage = Value(5);
    howl->ExtraRange = Value(3);
    auto multi = std::make_shared<GrenadeMultiGrenadeRune>();
    // The same field name as on the howl rune but the other rule: here 7 replaces the skill's 50,
    // where the howl's 5 is added to it.
    multi->Damage = Value(7);
    const Case cases[] = {
        {reduced, SkillBoostTypes::Cooldown, -2.0f},  // not clamped
        {reduced, SkillBoostTypes::PowerCost, 15.0f},
        {reduced, SkillBoostTypes::Range, std::nullopt},
        {duration, SkillBoostTypes::Duration, 6.0f},
        {howl, SkillBoostTypes::Damage, 55.0f},
        {howl, SkillBoostTypes::Range, 13.0f},
        {multi, SkillBoostTypes::Damage, 7.0f},
        {std::make_shared<BandageNoCastTimeRune>(), SkillBoostTypes::CastTime, 0.0f},
        {std::make_shared<HiddenReserveCastTimeRune>(), SkillBoostTypes::CastTime, 0.0f},
        {std::make_shared<BannerOfHonorRestoreEnergyRune>(), SkillBoostTypes::PowerCost, 0.0f},
        {std::make_shared<PowerShotCritRune>(), SkillBoostTypes::Damage, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const std::optional<float> got = c.rune->GetOverrideValue(c.kind, *skill);
        // Stops the test on a mismatch, so both optionals are known to hold a value when they are
        // read below.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            // No item perks: the boosts add nothing.
            EXPECT_FLOAT_EQ(*got, *c.expected);
        }
    }
}

// The rune sets no number of its own, so each placeholder falls through to the linked skill's
// value, in the markup that Green builds.
TEST_F(RuneKindTest, ARuneWithoutOwnNumbersFillsTheSkillsPlaceholders)
{
    auto rune = std::make_shared<PowerShotPierceRune>();
    rune->LinkedAbility = skill;
    EXPECT_EQ(rune->HandleRuntimeDescription("{Cooldown} {SpellValue} {Range}", 0),
              Green("8") + " " + Green("50") + " " + Green("10"));
}

// {SpellDuration} shows the overridden value, 4 + 2 = 6, and {IncreasedDuration} the rune's own 2.
TEST_F(RuneKindTest, OverridesShowInTheTextAndOwnNumbersFollow)
{
    auto rune = std::make_shared<FlashbangDurationRune>();
    rune->IncreasedDuration = Value(2);
    rune->LinkedAbility = skill;
    EXPECT_EQ(rune->HandleRuntimeDescription("{SpellDuration} (+{IncreasedDuration})", 0),
              Green("6") + " (+" + Green("2") + ")");
}

TEST_F(RuneKindTest, ARuneOfAPassiveFillsOnlyItsOwnNumbers)
{
    auto rune = std::make_shared<WarCryBleedRune>();
    rune->Duration = Value(3);
    // A plain TalentAction has no skill numbers to offer, so {Cooldown} must stay in the text as
    // written while {Duration} is still filled.
    rune->LinkedAbility = std::make_shared<TalentAction>();
    EXPECT_EQ(rune->HandleRuntimeDescription("{Duration} {Cooldown}", 0), Green("3") + " {Cooldown}");
}

TEST_F(RuneKindTest, ARuneCountsOnePointAndShowsItsOwnIdentity)
{
    BandageArmorBuffRune rune;
    rune.RuneName = "Armored Bandage";
    // Whatever number is set, a rune reports one point: 5 goes in and 1 comes out.
    rune.SetTalentSpent(5);
    EXPECT_EQ(rune.TalentSpent(), 1);
    EXPECT_EQ(rune.TalentName(), "Armored Bandage");
    EXPECT_TRUE(rune.AppendDescription);
}

// {HealAmount} is the rune's own 30, and {TotalHealAmount} adds it to the linked skill's spell
// value: 50 + 30 = 80.
TEST_F(RuneKindTest, TotalHealAmountIsTheSpellValueWithTheRune)
{
    auto rune = std::make_shared<BandageNoCastTimeRune>();
    rune->HealAmount = Value(30);
    rune->LinkedAbility = skill;
    EXPECT_EQ(rune->HandleRuntimeDescription("{HealAmount} {TotalHealAmount}", 0), Green("30") + " " + Green("80"));
}

}  // namespace
}  // namespace Valdrenn
