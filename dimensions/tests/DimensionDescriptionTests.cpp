// The description templating: value placeholders, unit-type text, plural
// choices, member templates and malformed input.
#include "dimensions/DimensionParameterKinds.h"
#include "dimensions/tests/DimensionTestFixture.h"
#include "app/gamedata/settings/GameCombatSettings.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace Valdrenn::testing {
namespace {

// Both ends are equal and ValueType keeps its default, so a roll has no span to act on. The sign
// matters: negative values print in red.
DimensionParameterValueData Fixed(float v, BoostType type = BoostType::Flat)
{
    DimensionParameterValueData d;
    d.MinValue = v;
    d.MaxValue = v;
    d.Type = type;
    return d;
}

// Setting ValueType is what turns the two ends into a range; the formatting can then print both
// ends or, with a roll, a single number between them.
DimensionParameterValueData Range(float min, float max, BoostType type = BoostType::Flat)
{
    DimensionParameterValueData d;
    d.MinValue = min;
    d.MaxValue = max;
    d.ValueType = ValueType::MinMax;
    d.Type = type;
    return d;
}

using DimensionDescriptionTest = DimensionTest;

TEST_F(DimensionDescriptionTest, ValuePlaceholdersFormatTheirNumbers)
{
    struct Case {
        const char* name;
        DimensionParameterValueData value;
        // Empty prints a range as both ends; a number picks the point between them.
        std::optional<float> roll;
        std::int32_t roundBy;
        const char* affix;
        std::string expected;
    };
    // Percentages are scaled by 100 and take a percent sign in place of the affix. Whole flat
    // numbers lose their decimals (5 prints as 5 with one decimal asked for), while percentages
    // keep them (25.0). A negative value prints without its minus sign, so the red colour alone
    // carries it. The halfway roll gives 0.05 + 0.5 * 0.05 = 0.075, printed as 7.5. A NaN compares
    // false with every number, so an ordinary clamp may let it through, hence its own case. Asking
    // for 100000 decimals gives ten.
    const std::vector<Case> cases = {
        {"whole flat with affix", Fixed(5), {}, 1, " sec", Green("5") + " sec"},
        {"fraction flat with affix", Fixed(5.5f), {}, 1, " sec", Green("5.5") + " sec"},
        {"two decimals", Fixed(1.25f), {}, 2, "", Green("1.25")},
        {"negative flat is red", Fixed(-3), {}, 1, "", Red("3")},
        {"total percentage", Fixed(0.25f, BoostType::PercentageTotal), {}, 1, " sec", Green("25.0") + "%"},
        {"negative percentage", Fixed(-0.25f, BoostType::PercentageTotal), {}, 1, "", Red("25.0") + "%"},
        {"base percentage", Fixed(0.1f, BoostType::PercentageBase), {}, 0, "", Green("10") + "%"},
        {"range without roll", Range(0.05f, 0.10f, BoostType::PercentageTotal), {}, 1, "",
         Green("5.0") + "-" + Green("10.0") + "%"},
        {"range rolled halfway", Range(0.05f, 0.10f, BoostType::PercentageTotal), 0.5f, 1, "", Green("7.5") + "%"},
        {"flat range without roll", Range(2, 4), {}, 1, "", Green("2") + "-" + Green("4")},
        {"roll above 1 reads as 1", Range(2, 4), 1.7f, 1, "", Green("4")},
        {"NaN roll reads as 0", Range(2, 4), std::numeric_limits<float>::quiet_NaN(), 1, "", Green("2")},
        {"absurd decimals are capped", Fixed(0.5f), {}, 100000, "", Green("0.5000000000")},
    };
    for (const Case& c : cases) {
        OnlyAutoPlayDimensionParameter parameter;
        parameter.RollValue = c.roll;
        parameter.RoundBy = c.roundBy;
        parameter.CustomStringAffix = c.affix;
        // The key is the whole placeholder with its braces, spelled as it stands in the text.
        const DescriptionValueList values{{"{Value}", c.value}};
        EXPECT_EQ(parameter.ProcessDescriptions("{Value}", &values), c.expected) << c.name;
    }
}

TEST_F(DimensionDescriptionTest, FormatCodesInTheTextAreReadAndBounded)
{
    struct Case {
        const char* text;
        std::string expected;
    };
    // The code after the colon sets the decimals and keeps trailing zeros, so F3 turns 1.5 into
    // 1.500. The long digit run does not fit a 32-bit integer and must still end at the cap of ten
    // decimals instead of failing.
    const std::vector<Case> cases = {
        {"{value:F3}", Green("1.500")},           // case ignored, the text's own code
        {"{Value:F99999999999}", Green("1.5000000000")},
        {"{Value:Fx}", Green("1.5")},             // a malformed code: plain form
        {"{Value:a:b}", "{Value:a:b}"},            // three parts: not a placeholder of this value
        {"{Value", "{Value"},                      // no closing brace
    };
    for (const Case& c : cases)
        EXPECT_EQ(DimensionParameter::ReplaceCaseInsensitive(c.text, "{Value}", 1.5f), c.expected) << c.text;
    EXPECT_EQ(DimensionParameter::ReplaceCaseInsensitive("", "{Value}", 1), "");
}

// The verb follows the number of groups in the target: one group reads "is", a combination or all
// units reads "are". A choice with three parts is not a verb choice and stays in the text.
TEST_F(DimensionDescriptionTest, UnitTypeTextAndPluralChoice)
{
    struct Case {
        UnitType target;
        std::string unitText;
        const char* verb;
    };
    const std::string white = "<color=#FFFFFFFF><b>";
    // Target 3 is Player (1) plus Enemy (2), and 6 is Enemy plus Boss (4); combined groups are
    // listed in brackets with a bar between them. Elite has no text of its own, so its line starts
    // with the space from the template, yet the verb is still chosen.
    const std::vector<Case> cases = {
        {UnitType::AllUnits, white + "All Units</b></color>", "are"},
        {UnitType::Player, white + "Player</b></color>", "is"},
        {static_cast<UnitType>(3), "[ " + white + "Player</b></color> | " + white + "Enemy</b></color> ]", "are"},
        {static_cast<UnitType>(6), "[ " + white + "Enemy</b></color> | " + white + "Boss</b></color> ]", "are"},
        {UnitType::Elite, "", "is"},
    };
    for (const Case& c : cases) {
        OnlyAutoPlayDimensionParameter parameter;
        parameter.Target = c.target;
        EXPECT_EQ(parameter.HandleRuntimeDescription("{UnitType} {is|are} {a|b|c}"),
                  c.unitText + " " + c.verb + " {a|b|c}")
            << static_cast<int>(c.target);
    }
    // Comes after the loop because the Player case there expects white. Each channel becomes two
    // hex digits in the order red, green, blue, alpha, so {1, 0, 0, 1} gives FF0000FF.
    dimensions->UnitTypeColor[UnitType::Player] = Color{1, 0, 0, 1};
    OnlyAutoPlayDimensionParameter player;
    player.Target = UnitType::Player;
    EXPECT_EQ(player.HandleRuntimeDescription("{UnitType}"), "<color=#FF0000FF><b>Player</b></color>");
}

TEST_F(DimensionDescriptionTest, EffectStrengthsAreQuotedByTypeName)
{
    // The key of the factor table doubles as the placeholder name: {BleedEffect} looks up this
    // entry and prints 0.1 as 10.0 percent.
    configuration->Game->AbilityEffectFactors["BleedEffect"] = 0.1f;
    OnlyAutoPlayDimensionParameter parameter;
    EXPECT_EQ(parameter.HandleRuntimeDescription("Bleeds deal {BleedEffect}"), "Bleeds deal " + Green("10.0") + "%");
}

TEST_F(DimensionDescriptionTest, KindsFillTheirOwnPlaceholders)
{
    StatsBoostDimensionParameter decrease;
    decrease.Type = StatsBoostTypes::MovementSpeed;
    decrease.BoostValue = Fixed(-0.1f, BoostType::PercentageBase);
    EXPECT_EQ(decrease.HandleRuntimeDescription("{Type} by {BoostValue}"), "Movement Speed by " + Red("10.0") + "%");

    SkillBoostDimensionParameter skill;
    // The skill's name is the type name without its UnitAbility ending, and the boost type is
    // written in lower case because it stands inside a sentence.
    skill.SkillType = "FireballUnitAbility";
    skill.BoostType = SkillBoostTypes::Cooldown;
    skill.ModifierType = ModifierType::Decrease;
    EXPECT_EQ(skill.HandleRuntimeDescription("{SkillType} {BoostType} {ModifierType}"), "Fireball cooldown decreased");
    // Without a skill type the text falls back to the word Skill. The custom boost text wins over
    // the enum value, which is still Cooldown here.
    skill.SkillType.reset();
    skill.CustomSkillBoostType = "recharge";
    EXPECT_EQ(skill.HandleRuntimeDescription("{SkillType} {BoostType}"), "Skill recharge");

    TalentBoostDimensionParameter talent;
    talent.TalentBoostValue.BoostUniqueIdentifier = "FireDamage";
    // The TalentAction ending is cut and the rest is split at its capitals. The modifier type is
    // not set, so the text shows the default, increased.
    talent.TalentType = "ChainLightningTalentAction";
    EXPECT_EQ(talent.HandleRuntimeDescription("{TalentType}: {BoostType} {ModifierType}"),
              "Chain Lightning: Fire Damage increased");

    EffectImmunityDimensionParameter immunity;
    // An unset effect type prints the word null instead of leaving the placeholder. Unlike skills
    // and talents, the name keeps its ending: BleedEffect becomes Bleed Effect.
    EXPECT_EQ(immunity.HandleRuntimeDescription("{Type}"), "null");
    immunity.EffectType = "BleedEffect";
    EXPECT_EQ(immunity.HandleRuntimeDescription("{Type}"), "Bleed Effect");

    GuaranteedItemQualityDimensionParameter quality;
    // Rarities are bits as well: 6 is Rare (2) plus Epic (4). This kind joins them with a slash,
    // while the reward set in the next test uses a bar.
    quality.Rarity = static_cast<Rarities>(6);
    quality.Amount = Fixed(1);
    EXPECT_EQ(quality.HandleRuntimeDescription("{Amount} {Rarity} {item$items}"), Green("1") + " Rare/Epic item");
    // The amount decides the noun: 1 takes the first word of {item$items}, 2 the second.
    quality.Amount = Fixed(2);
    EXPECT_EQ(quality.HandleRuntimeDescription("{item$items}"), "items");
}

TEST_F(DimensionDescriptionTest, GroupedModifiersReadTheirMembersByName)
{
    auto boost = std::make_shared<StatsBoostDimensionParameter>();
    boost->Type = StatsBoostTypes::MovementSpeed;
    boost->BoostValue = Range(0.1f, 0.2f, BoostType::PercentageTotal);
    auto reward = std::make_shared<RewardSetDimensionParameter>();
    reward->Rarities = static_cast<Rarities>(10);
    reward->RoundBy = 3;
    reward->CustomStringAffix = "x";
    CustomGroupedDimensionParameter group;
    // The number after the dollar sign is an index into this list: 0 is the boost, 1 the reward
    // set, 2 the empty entry.
    group.DimensionParameters = {boost, reward, nullptr};
    // This text has placeholders of its own, so they must be resolved after {CustomDescription}
    // has been replaced by it.
    group.CustomDescriptionText = "{Type$0} up by {BoostValue$0}";
    // The group's roll reaches its members; the boost has none itself. 0.1 + 0.5 * 0.1 = 0.15
    // prints as 15.0 percent.
    group.RollValue = 0.5f;
    EXPECT_EQ(group.HandleRuntimeDescription("{CustomDescription}; {Rarities$1} {RoundBy$1} {CustomStringAffix$1}"),
              "Movement Speed up by " + Green("15.0") + "%; Rare | Legendary 3 x");
    // Unknown members, indexes outside the list, empty entries and other
    // texts stay as they are.
    const std::string untouched = "{Missing$0} {Type$7} {Type$2} {Type$x} {Type$0$1}";
    EXPECT_EQ(group.HandleRuntimeDescription(untouched), untouched);
}

TEST_F(DimensionDescriptionTest, MalformedBracesEndTheScan)
{
    using P = DimensionParameter;
    // With a separator, just the brace pairs that contain it are returned. The last argument
    // strips the braces from the results. An opening brace without its partner ends the scan, but
    // pairs found earlier are kept.
    EXPECT_EQ(P::FindAttributes("{a|b} x {c|d", '|', false), std::vector<std::string>{"{a|b}"});
    EXPECT_EQ(P::FindAttributes("{a|b|c}", '|', true), std::vector<std::string>{"a|b|c"});
    EXPECT_EQ(P::FindAttributes("no|braces}", '|', false), std::vector<std::string>{});
    EXPECT_EQ(P::FindAttributes("{x} {y", false), std::vector<std::string>{"{x}"});
    EXPECT_EQ(P::FindAttributes("}{", false), std::vector<std::string>{});
    // The flag picks the second word when true and the first when false. Three parts are no
    // singular and plural pair, so {a$b$c} is left as written.
    EXPECT_EQ(P::DescriptionAttributeParser("{unit$units} {a$b$c}", true), "units {a$b$c}");
    EXPECT_EQ(P::DescriptionAttributeParser("{unit$units}", false), "unit");
}

TEST_F(DimensionDescriptionTest, RuntimeDescriptionWithoutTemplateIsTheUnknownText)
{
    // The placeholder in the fallback text is there to show that this text is returned as it is,
    // without being filled in.
    dimensions->UnknownParameterDescription = "Unknown {Value}";
    OnlyAutoPlayDimensionParameter parameter;
    // Starts with a real value, so the check after the call shows that the id is reset and not
    // merely left empty.
    VelkoLocalizationId id("set before");
    EXPECT_EQ(parameter.GetRuntimeDescription(id), "Unknown {Value}");
    EXPECT_EQ(id, VelkoLocalizationId::None());
}

}  // namespace
}  // namespace Valdrenn::testing
