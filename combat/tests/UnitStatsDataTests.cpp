/*
 * Checks the stats record by itself, without a unit or an engine fixture: how a boost changes it,
 * how two records are added or one is scaled, the numbers derived from it and its trip through
 * JSON. The boost tests apply one boost at a time to a default record, so what is read back
 * afterwards is the change itself. Base supplies the values that percentage boosts are measured
 * against.
 */
#include "combat/records/UnitStatsData.h"

#include "platform/serializer/Describe.h"
#include "platform/serializer/Json.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Valdrenn::testing {
namespace {

// Base stats with a distinct number in every field ApplyStats reads.
UnitStatsData Base()
{
    // When ApplyStats starts to read another field, give it a number here that no other field has.
    // With equal numbers, a boost that read the wrong field would still pass.
    UnitStatsData b;
    b.MinMaxDamage = {10, 20};
    b.MinMaxSkillDamage = {30, 40};
    b.MaxHealth = 500;
    b.MaxShield = 50;
    b.MaxEnergy = 80;
    b.EnergyRegen = 4;
    b.HealthRegen = 6;
    b.Armor = 100;
    return b;
}

// ApplyStats adds the scales on top of the base value and does not replace it: damage 10 counts as
// 10 + 10 x 0.5 = 15, and health 500 as 500 + 500 x 2 = 1500. The armour from the curve is a plain
// amount, so 100 counts as 120.
constexpr float kDamageScale = 0.5f;
constexpr float kHealthScale = 2.0f;
constexpr float kArmorFromCurve = 20.0f;

// One field that a stat kind may change, with the change expected for a flat boost and for a
// percentage of the base. There is no column for PercentageTotal, because that kind must change
// nothing here. The field name serves the failure message.
struct Row {
    StatsBoostTypes type;
    std::string field;
    // The change to the record from a boost of 0.1 of each kind.
    std::function<float(const UnitStatsData&)> read;
    float flat;
    float percentageBase;
};

// Most percentage boosts are a share of the base value, such as 0.1 x 4 for energy regeneration.
// Movement speed and fire rate collect percentage points instead, so 0.1 arrives as 10 for either
// kind of boost. The critical stats have two rows each, since a flat boost goes to the stat itself
// and a percentage to its separate bonus field.
TEST(UnitStatsData, ApplyStatsByStatKindAndBoostKind)
{
    const UnitStatsData b = Base();
    const float v = 0.1f;
    const Row rows[] = {
        {StatsBoostTypes::Damage, "MinMaxDamage.x", [](const UnitStatsData& s) { return s.MinMaxDamage.x; }, v,
         v * (10 + 10 * kDamageScale)},
        {StatsBoostTypes::Damage, "MinMaxDamage.y", [](const UnitStatsData& s) { return s.MinMaxDamage.y; }, v,
         v * (20 + 20 * kDamageScale)},
        {StatsBoostTypes::SkillDamage, "MinMaxSkillDamage.y", [](const UnitStatsData& s) { return s.MinMaxSkillDamage.y; },
         v, v * 40},
        {StatsBoostTypes::MovementSpeed, "MovementSpeedBonusPercentage",
         [](const UnitStatsData& s) { return s.MovementSpeedBonusPercentage; }, v, v * 100},
        {StatsBoostTypes::FireRate, "FireRateBonusPercentage", [](const UnitStatsData& s) { return s.FireRateBonusPercentage; },
         v, v * 100},
        {StatsBoostTypes::Health, "MaxHealth", [](const UnitStatsData& s) { return s.MaxHealth; }, v,
         v * (500 + 500 * kHealthScale)},
        {StatsBoostTypes::EnergyRegen, "EnergyRegen", [](const UnitStatsData& s) { return s.EnergyRegen; }, v, v * 4},
        {StatsBoostTypes::HealthRegen, "HealthRegen", [](const UnitStatsData& s) { return s.HealthRegen; }, v, v * 6},
        {StatsBoostTypes::CriticalChance, "CriticalChance", [](const UnitStatsData& s) { return s.CriticalChance; }, v, 0},
        {StatsBoostTypes::CriticalChance, "CriticalChanceBonusPercentage",
         [](const UnitStatsData& s) { return s.CriticalChanceBonusPercentage; }, 0, v * 100},
        {StatsBoostTypes::CriticalDamage, "CriticalDamage", [](const UnitStatsData& s) { return s.CriticalDamage; }, v, 0},
        {StatsBoostTypes::CriticalDamage, "CriticalDamageBonusPercentage",
         [](const UnitStatsData& s) { return s.CriticalDamageBonusPercentage; }, 0, v * 100},
        {StatsBoostTypes::Shield, "MaxShield", [](const UnitStatsData& s) { return s.MaxShield; }, v, v * 50},
        {StatsBoostTypes::Energy, "MaxEnergy", [](const UnitStatsData& s) { return s.MaxEnergy; }, v, v * 80},
        {StatsBoostTypes::Armor, "Armor", [](const UnitStatsData& s) { return s.Armor; }, v, v * (100 + kArmorFromCurve)},
    };
    for (const Row& row : rows) {
        for (const BoostType kind : {BoostType::Flat, BoostType::PercentageBase, BoostType::PercentageTotal}) {
            // A fresh record for each combination, so that no earlier boost adds to the field
            // being read.
            UnitStatsData stats;
            UnitStatsData::ApplyStats(b, kDamageScale, kHealthScale, kArmorFromCurve, v, kind, row.type, stats);
            const float expected =
                kind == BoostType::Flat ? row.flat : kind == BoostType::PercentageBase ? row.percentageBase : 0.0f;
            EXPECT_FLOAT_EQ(row.read(stats), expected)
                << row.field << " by " << static_cast<int>(row.type) << " kind " << static_cast<int>(kind);
            // The whole record is compared, not only the row's field, so that a total leaking into
            // some other field is noticed as well.
            if (kind == BoostType::PercentageTotal) {
                EXPECT_EQ(stats, UnitStatsData{}) << "totals are applied by the stat computation";
            }
        }
    }
}

// These kinds must leave every field alone, not just the one their name suggests, hence the
// comparison with a default record. The base is filled in, so a percentage boost cannot pass
// merely because it was taken from 0.
TEST(UnitStatsData, KindsWithoutARuleLeaveTheRecordUnchanged)
{
    for (const StatsBoostTypes type : {StatsBoostTypes::ItemLevel, StatsBoostTypes::Ammo, StatsBoostTypes::Range,
                                       StatsBoostTypes::GoldFind, StatsBoostTypes::MagicFind,
                                       StatsBoostTypes::FireResistance, StatsBoostTypes::SkillResistance}) {
        for (const BoostType kind : {BoostType::Flat, BoostType::PercentageBase}) {
            UnitStatsData stats;
            UnitStatsData::ApplyStats(Base(), 1, 1, 0, 3, kind, type, stats);
            EXPECT_EQ(stats, UnitStatsData{}) << static_cast<int>(type);
        }
    }
}

// The shorter overload takes no scales, and its first argument may be null for a flat boost, which
// needs nothing from a base. The width of the range is kept: 10 to 20 becomes 15 to 25.
TEST(UnitStatsData, FlatDamageAddsToBothEndsOfTheRange)
{
    UnitStatsData stats;
    stats.MinMaxDamage = {10, 20};
    UnitStatsData::ApplyStats(nullptr, 5, BoostType::Flat, StatsBoostTypes::Damage, stats);
    EXPECT_EQ(stats.MinMaxDamage, glm::vec2(15, 25));
}

// Multiplying is not uniform. Resistances, magic find and the DOT multiplier come out as 0, and
// the whole-number DamageReduction loses its fraction: 5 x 2.5 = 12.5 becomes 12.
TEST(UnitStatsData, ScalingZeroesResistancesAndTruncatesTheFlatReduction)
{
    UnitStatsData a;
    a.FireResistance = 0.3f;
    a.SkillResistanceBonusPercentage = 5;
    a.MagicFindPercentage = 10;
    a.DOTMultiplier = 1;
    a.MaxHealth = 100;
    a.MinMaxDamage = {1, 2};
    a.DamageReduction = 5;
    const UnitStatsData r = a * 2.5f;
    EXPECT_EQ(r.FireResistance, 0);
    EXPECT_EQ(r.SkillResistanceBonusPercentage, 0);
    EXPECT_EQ(r.MagicFindPercentage, 0);
    EXPECT_EQ(r.DOTMultiplier, 0);
    EXPECT_EQ(r.MaxHealth, 250);
    EXPECT_EQ(r.MinMaxDamage, glm::vec2(2.5f, 5));
    EXPECT_EQ(r.DamageReduction, 12);

    // Adding keeps the fields that scaling zeroes, so a + a is not the same as a * 2: the fire
    // resistance is 0.6 here and would be 0 there.
    const UnitStatsData sum = a + a;
    EXPECT_EQ(sum.FireResistance, 0.6f);
    EXPECT_EQ(sum.DamageReduction, 10);
    EXPECT_EQ(sum.MinMaxDamage, glm::vec2(2, 4));
}

// The average damage times the fire rate times the skill factor: 15 x 2 x 2 = 60. A fire rate of 0
// gives 0.
TEST(UnitStatsData, DamagePerSecondWithTheOldFormula)
{
    UnitStatsData s;
    s.MinMaxDamage = {10, 20};
    s.SkillDamageFactor = 2;
    EXPECT_EQ(s.DamagePerSecond(), 0) << "no fire rate";
    s.FireRate = 2;
    EXPECT_FLOAT_EQ(s.DamagePerSecond(), 60);
}

// Once penetration has used up the armour, the answer is 0 and never negative, and no attacker is
// needed for it. The last case depends on the percentage being taken from the full 50; half of the
// remaining 20 would leave 10 armour.
TEST(UnitStatsData, ArmourPenetrationAboveTheArmourMitigatesNothing)
{
    UnitStatsData s;
    s.Armor = 50;
    EXPECT_EQ(s.GetArmorMitigation(nullptr, 80, 0), 0);
    EXPECT_EQ(s.GetArmorMitigation(nullptr, 0, 100), 0);
    EXPECT_EQ(s.GetArmorMitigation(nullptr, 30, 50), 0) << "50 - 30 - 25 is below 0";
}

TEST(UnitStatsData, JsonKeepsEveryField)
{
    UnitStatsData s = Base();
    s.DamageReduction = 7;
    s.SkillDamageFactor = 1.5f;
    const auto json = engine::serializer::ToJson(s);
    // A field added to the JSON changes this count and has to be reflected here. The comparison
    // below cannot replace it: a field still at its default compares equal even if it was never
    // written.
    EXPECT_EQ(json.size(), 41u);
    EXPECT_EQ(engine::serializer::FromJson<UnitStatsData>(json), s);
}

}  // namespace
}  // namespace Valdrenn::testing
