/*
 * Checks how UnitData works out stats for a level. GetStats starts from the base stats, adds one
 * step for each level above the first, scaled by an optional curve, and then adds the paragon
 * points passed by the caller. Results without paragon points are cached per level even on a const
 * object, so the tests also check that the cache never holds paragon amounts, is not copied and
 * does not reach the JSON.
 */
#include "app/gamedata/GameManagerData.h"
#include "combat/records/UnitData.h"

#include "combat/testing/CombatFixture.h"
#include "platform/serializer/Json.h"

namespace Valdrenn::testing {
namespace {

UnitData Zombie()
{
    UnitData data;
    data.BaseUnitStats.MaxHealth = 100;
    data.BaseUnitStats.Armor = 10;
    data.BaseUnitStats.FireResistance = 0.25f;
    data.LevelIncreaseUnitStats.MaxHealth = 10;
    data.LevelIncreaseUnitStats.Armor = 1;
    data.LevelIncreaseUnitStats.FireResistance = 0.5f;  // scaling a step drops resistances
    return data;
}

class UnitDataTest : public CombatFixture {
protected:
    // Each rule holds a point limit and the amount per point. Health counts at most 5 points worth
    // 2 each; a limit of 0, as for Armor, means that the points are not limited.
    void SetParagonRules()
    {
        auto& rules = configuration->Game->ParagonIncreaseUnitStats;
        rules.emplace_back(ParagonStatsTypes::Health, ParagonStat{5, 2.0f});
        rules.emplace_back(ParagonStatsTypes::Armor, ParagonStat{0, 1.5f});
        rules.emplace_back(ParagonStatsTypes::MagicFind, ParagonStat{3, 1.0f});
    }
};

TEST_F(UnitDataTest, GetStatsAddsOneStepPerLevelAboveTheFirst)
{
    const UnitData data = Zombie();
    struct Case {
        int level;
        float health;
        float armor;
    };
    // Levels below 1 give the base stats. Level 3 adds two steps: 100 + 2 x 10 = 120 health.
    for (const Case c : {Case{-3, 100, 10}, Case{0, 100, 10}, Case{1, 100, 10}, Case{3, 120, 12}, Case{10, 190, 19}}) {
        const UnitStatsData stats = data.GetStats(c.level);
        EXPECT_FLOAT_EQ(stats.MaxHealth, c.health) << "level " << c.level;
        EXPECT_FLOAT_EQ(stats.Armor, c.armor) << "level " << c.level;
        EXPECT_FLOAT_EQ(stats.FireResistance, 0.25f) << "steps carry no resistance";
    }
    // The entries belong to the level as asked, so -3, 0 and 1 take three entries although their
    // stats are equal.
    EXPECT_EQ(data.CachedCalculatedStats.size(), 5u) << "one entry per level asked";
    EXPECT_EQ(data.GetStats(1), data.BaseUnitStats);
}

TEST_F(UnitDataTest, TheMultiplierCurveScalesEachStepByItsIndex)
{
    UnitData data = Zombie();
    // The curve is read only at its keys 1 and 2, so the interpolation between them plays no part
    // in the expected values.
    data.LevelStatsMultiplierAnimationCurve = AnimationCurve{{{1, 1, 0, 0}, {2, 3, 0, 0}}};
    EXPECT_FLOAT_EQ(data.CalculateStats(1).MaxHealth, 10);
    EXPECT_FLOAT_EQ(data.CalculateStats(2).MaxHealth, 30);
    EXPECT_FLOAT_EQ(data.GetStats(3).MaxHealth, 140) << "100 + 10 x 1 + 10 x 3";
}

TEST_F(UnitDataTest, ParagonPointsAreLimitedAndNeverCached)
{
    SetParagonRules();
    const UnitData data = Zombie();
    struct Case {
        ParagonAttributeTable points;
        float health;
        float armor;
        float magicFind;
    };
    // Three Health points give 100 + 3 x 2 = 106. A thousand Armor points give 10 + 1500, and -2
    // points take 3 away. Seven MagicFind points are cut to the limit of 3.
    const Case cases[] = {
        {{{ParagonStatsTypes::Health, 3}}, 106, 10, 0},
        {{{ParagonStatsTypes::Health, 9}}, 110, 10, 0},     // above the limit of 5
        {{{ParagonStatsTypes::Health, -4}}, 100, 10, 0},    // negative counts as 0 with a limit
        {{{ParagonStatsTypes::Armor, 1000}}, 100, 1510, 0}, // limit 0: no limit
        {{{ParagonStatsTypes::Armor, -2}}, 100, 7, 0},      // limit 0: negative stays negative
        {{{ParagonStatsTypes::MagicFind, 7}, {ParagonStatsTypes::Shield, 4}}, 100, 10, 3},  // Shield: no rule
    };
    for (const Case& c : cases) {
        const UnitStatsData stats = data.GetStats(1, &c.points);
        EXPECT_FLOAT_EQ(stats.MaxHealth, c.health);
        EXPECT_FLOAT_EQ(stats.Armor, c.armor);
        EXPECT_FLOAT_EQ(stats.MagicFindPercentage, c.magicFind);
    }
    EXPECT_EQ(data.GetStats(1), data.BaseUnitStats) << "no paragon amount entered the cache";
}

TEST_F(UnitDataTest, TwoParagonTablesAtOneLevelDoNotAffectEachOther)
{
    SetParagonRules();
    const UnitData data = Zombie();
    const ParagonAttributeTable first{{ParagonStatsTypes::Health, 2}};
    const ParagonAttributeTable second{{ParagonStatsTypes::Armor, 2}};
    // Level 3 alone gives 120 health and 12 armour. The first table adds 2 x 2 health and the
    // second 2 x 1.5 armour; had the first result been cached, its 4 health would appear in the
    // second.
    const UnitStatsData a = data.GetStats(3, &first);
    const UnitStatsData b = data.GetStats(3, &second);
    EXPECT_FLOAT_EQ(a.MaxHealth, 124);
    EXPECT_FLOAT_EQ(a.Armor, 12);
    EXPECT_FLOAT_EQ(b.MaxHealth, 120);
    EXPECT_FLOAT_EQ(b.Armor, 15);
}

TEST_F(UnitDataTest, CopiesStartWithAnEmptyCacheAndCompareWithoutIt)
{
    UnitData data = Zombie();
    data.GetStats(4);
    UnitData copy = data;
    EXPECT_EQ(copy.CachedCalculatedStats.size(), 0u);
    EXPECT_EQ(copy, data);
    copy.LevelIncreaseUnitStats.MaxHealth = 100;
    // 100 + 3 x 100 = 400; a cache entry copied along would still answer 130.
    EXPECT_FLOAT_EQ(copy.GetStats(4).MaxHealth, 400) << "no stale entry of the original";

    const auto json = engine::serializer::ToJson(data);
    EXPECT_FALSE(json.contains("CachedCalculatedStats"));
    EXPECT_EQ(engine::serializer::FromJson<UnitData>(json), data);
}

}  // namespace
}  // namespace Valdrenn::testing
