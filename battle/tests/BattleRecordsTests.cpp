// The battle statistics' lifetime totals and text, and the stage record's
// regions after a design-data patch.

#include "app/gamedata/GameDataRecords.h"
#include "battle/GameStatistics.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/RegionData.h"

#include <gtest/gtest.h>

#include <limits>

namespace Valdrenn {
namespace {

// Runs AddToUserData over a table of battles, each against a save that already holds records, and
// checks which stored figures move. The totals must grow by the battle's figures in every row,
// while the two pairs of records follow different rules. The other two tests stand alone: one
// compares the whole text of ToString, the other checks that OnAllDataLoaded writes each map key
// into its region record.
TEST(GameStatistics, AddToUserDataTotalsAndRecords)
{
    struct Case {
        const char* what;
        float dealt, taken;
        int average, stage;
        float oldDealt, oldTaken;  // StatsHighestDamageDealt/Taken after
        int newDealt, newTaken;    // the "New" pair after
    };
    // Infinity compares greater than any stored record, so a plain "is it higher" test would keep
    // it, and converting it to int is undefined. Hence the row that expects both pairs to stay as
    // they were.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Every row starts from records of 500 dealt and 100 taken, and from 5 and 5 in the New pair.
    // In the first row 999.9 becomes 999 in both dealt records, while 10.5 stays under the old 100
    // but lifts the New taken figure from 5 to 10. The level gap is stage minus average: 66 - 40 =
    // 26 blocks the New pair, 65 - 40 = 25 does not.
    const Case cases[] = {
        {"truncated, not rounded", 999.9f, 10.5f, 40, 40, 999, 100, 999, 10},
        {"26 levels apart: the New pair stays", 999.9f, 10.5f, 40, 66, 999, 100, 5, 5},
        {"25 levels apart: all records", 999.9f, 10.5f, 40, 65, 999, 100, 999, 10},
        {"below the records: nothing rises", 50, 50, 40, 40, 500, 100, 50, 50},
        {"non-finite figures are left out", nan, inf, 40, 40, 500, 100, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserDataSaveData user;
        user.StatsTotalZombieKilled = 1;
        user.StatsHighestDamageDealt = 500;
        user.StatsHighestDamageTaken = 100;
        user.StatsHighestDamageDealtNew = 5;
        user.StatsHighestDamageTakenNew = 5;
        GameStatistics stats;
        // These battle figures are the same in every row, so the totals below must grow even when
        // the records are refused: 1 stored kill plus 3 gives 4.
        stats.EnemyKilled = 3;
        stats.DamageDealt = 12.5f;
        stats.DamageTaken = 4;
        stats.CombatTime = 30;
        stats.ShotsFired = 9;
        stats.HealthRegenerated = 77;
        stats.EnergyRegenerated = 66;
        stats.DamageTakenWithShield = 55;
        stats.HighestDamageDealt = c.dealt;
        stats.HighestDamageTaken = c.taken;
        stats.AddToUserData(user, c.average, c.stage);
        EXPECT_EQ(user.StatsTotalZombieKilled, 4);
        EXPECT_FLOAT_EQ(user.StatsTotalDamageDealt, 12.5f);
        EXPECT_FLOAT_EQ(user.StatsTotalDamageTaken, 4);
        EXPECT_FLOAT_EQ(user.StatsTotalCombatTime, 30);
        EXPECT_EQ(user.StatsTotalShotsFired, 9);
        EXPECT_FLOAT_EQ(user.StatsHighestDamageDealt, c.oldDealt);
        EXPECT_FLOAT_EQ(user.StatsHighestDamageTaken, c.oldTaken);
        EXPECT_EQ(user.StatsHighestDamageDealtNew, c.newDealt);
        EXPECT_EQ(user.StatsHighestDamageTakenNew, c.newTaken);
    }
}

TEST(GameStatistics, ToStringNamesTheFirstEightFigures)
{
    GameStatistics stats;
    stats.EnemyKilled = 3;
    stats.DamageDealt = 12.5f;
    stats.ShotsFired = 9;
    stats.CombatTime = 0.1f;
    // Set to show that it does not appear: the expected text ends at CombatTime.
    stats.HighestDamageDealt = 99;
    EXPECT_EQ(stats.ToString(),
              "EnemyKilled: 3, DamageDealt: 12.5, DamageTaken: 0, HealthRegenerated: 0, EnergyRegenerated: 0, "
              "DamageTakenWithShield: 0, ShotsFired: 9, CombatTime: 0.1");
}

TEST(LevelManagerData, RegionsLearnTheirKeysAfterAPatch)
{
    LevelManagerData data;
    // The records are made without an id, so the 4 and 9 expected below can only come from the map
    // keys.
    data.RegionData[4] = std::make_shared<RegionData>();
    data.RegionData[9] = std::make_shared<RegionData>();
    data.RegionData[12] = nullptr;
    data.OnAllDataLoaded();
    EXPECT_EQ(data.RegionData[4]->RegionId, 4);
    EXPECT_EQ(data.RegionData[9]->RegionId, 9);
    EXPECT_EQ(data.RegionData[12], nullptr) << "an empty entry is skipped";
}

}  // namespace
}  // namespace Valdrenn
