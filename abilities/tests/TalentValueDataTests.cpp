/*
 * Checks how a talent's value follows from the points spent: start plus points times step, held at
 * or above a minimum. A boost found in the table under the value's identifier is added to all
 * three terms before the minimum applies. The whole-number form rounds the result down, and the
 * growth form gives the part earned by points alone.
 */
#include "abilities/records/TalentValueData.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>

namespace Valdrenn::testing {
namespace {

TalentValueData V(float start, float perPoint, float minimum, std::string id = {})
{
    return TalentValueData{start, perPoint, minimum, BoostType::Flat, std::move(id)};
}

TEST(TalentValueData, StepsStopAtTheMinimum)
{
    const TalentValueData cooldown{10, -2, 3, BoostType::Flat, ""};
    struct Case {
        int points;
        float value;
    };
    // Five points would give 10 - 10 = 0, so the minimum 3 takes over. Negative points are not
    // clamped: -1 gives 10 + 2 = 12.
    for (const Case c : {Case{0, 10}, Case{1, 8}, Case{3, 4}, Case{5, 3}, Case{40, 3}, Case{-1, 12}}) {
        EXPECT_FLOAT_EQ(cooldown.GetValue(c.points), c.value) << c.points << " points";
    }
}

TEST(TalentValueData, BoostsRaiseEveryTermOnlyUnderTheirIdentifier)
{
    const TalentValueBoosts boosts{{"fire", V(5, 1, 0)}, {"ice", V(100, 100, 100)}};
    TalentValueData value{10, 2, 0, BoostType::PercentageBase, "fire"};
    EXPECT_FLOAT_EQ(value.GetValue(3, &boosts), 24) << "15 + 3 x 3";
    EXPECT_FLOAT_EQ(value.GetValue(3, nullptr), 16) << "no table";

    value.BoostUniqueIdentifier = "";
    EXPECT_FLOAT_EQ(value.GetValue(3, &boosts), 16) << "empty identifier";
    value.BoostUniqueIdentifier = "poison";
    EXPECT_FLOAT_EQ(value.GetValue(3, &boosts), 16) << "identifier not in the table";

    const TalentValueData floor{1, -1, 0, BoostType::Flat, "fire"};
    const TalentValueBoosts raisedFloor{{"fire", V(0, 0, 4)}};
    // Ten points give 1 - 10 = -9, and the minimum has become 0 + 4.
    EXPECT_FLOAT_EQ(floor.GetValue(10, &raisedFloor), 4) << "the boost raises the minimum too";
}

TEST(TalentValueData, WholeNumbersRoundDownAndGrowthLeavesTheStartOut)
{
    struct Case {
        float start;
        int expected;
    };
    // The minimum of -100 keeps the negative cases from being lifted. -0.5 tells rounding down
    // (-1) from cutting off the fraction (0).
    for (const Case c : {Case{2.99f, 2}, Case{-0.5f, -1}, Case{3, 3}, Case{-3, -3}}) {
        const TalentValueData value = V(c.start, 0, -100);
        EXPECT_EQ(value.GetValueInt(0), c.expected) << c.start;
    }
    // Converting a float outside the integer's range is undefined in C++, so the value has to be
    // limited first. NaN has no nearest integer and gives 0.
    const TalentValueData huge = V(std::numeric_limits<float>::max(), 0, 0);
    EXPECT_EQ(huge.GetValueInt(0), std::numeric_limits<std::int32_t>::max()) << "no overflow into the conversion";
    const TalentValueData nan = V(std::numeric_limits<float>::quiet_NaN(), 0, 0);
    EXPECT_EQ(nan.GetValueInt(0), 0);

    const TalentValueData growth = V(50, 2.5f, 0);
    EXPECT_EQ(growth.GetBoostValue(0), 0);
    // 4 x 2.5 = 10, without the start of 50.
    EXPECT_FLOAT_EQ(growth.GetBoostValue(4), 10);
}

}  // namespace
}  // namespace Valdrenn::testing
