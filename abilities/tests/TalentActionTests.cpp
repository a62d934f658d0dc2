/*
 * Checks TalentAction by itself, with no tree node or game configuration: how spent points become
 * an index and a value, what a clone starts with, and how placeholders are cut out of a text.
 */
#include "abilities/TalentAction.h"

#include <gtest/gtest.h>

namespace Valdrenn {
namespace {

TEST(TalentAction, PointIndexAndValuesFollowThePointsSpent)
{
    TalentValueData record;
    record.StartValue = 10;
    record.ValuePerTalentPoint = 2;
    struct Case {
        std::int32_t spent, offset, index;
        float value;
        std::int32_t valueInt;
    };
    // The index is spent - 1 but not below 0, and the value is StartValue + ValuePerTalentPoint *
    // (index + offset): 3 points with offset 1 give 10 + 2 * (2 + 1) = 16.
    const Case cases[] = {
        {0, 0, 0, 10, 10},  // nothing spent reads the start value
        {1, 0, 0, 10, 10},  // the first point gives StartValue
        {3, 0, 2, 14, 14},
        {3, 1, 2, 16, 16},  // the preview of the next point
        {-4, 0, 0, 10, 10},
    };
    TalentAction prototype;
    for (const Case& c : cases) {
        prototype.SetTalentSpent(c.spent);
        EXPECT_EQ(prototype.TalentIndex(), c.index) << c.spent;
        EXPECT_FLOAT_EQ(prototype.GetValue(record, c.offset), c.value) << c.spent << "+" << c.offset;
        EXPECT_EQ(prototype.GetValueInt(record, c.offset), c.valueInt) << c.spent << "+" << c.offset;
    }
    // The loop leaves the prototype at -4 points, and the clone doesn't take that over.
    const auto clone = prototype.Clone(nullptr, std::make_shared<CharacterData>(), std::nullopt);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->TalentSpent(), 1) << "a clone counts one point";
    EXPECT_TRUE(clone->HasNotMaxed(99));
    EXPECT_EQ(clone->GetTalentUpDescription(1), "?");
    EXPECT_EQ(clone->GetTalentUpDescriptionBoostType(), "?");
    EXPECT_FLOAT_EQ(clone->GetTalentUpBoostValue(1), 0);
}

TEST(TalentAction, FindAttributesListsDelimitedParts)
{
    struct Case {
        const char* text;
        bool trim;
        std::vector<std::string> parts;
    };
    // With trim the delimiters are cut off, so {} gives one empty part, not an empty list.
    const Case cases[] = {
        {"Deals {Damage:F0} and {Heal}.", false, {"{Damage:F0}", "{Heal}"}},
        {"Deals {Damage:F0} and {Heal}.", true, {"Damage:F0", "Heal"}},
        {"{open but never closed", false, {}},
        {"", true, {}},
        {"{}", true, {""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TalentAction::FindAttributes(c.text, c.trim, '{', '}'), c.parts) << c.text;
    }
}

}  // namespace
}  // namespace Valdrenn
