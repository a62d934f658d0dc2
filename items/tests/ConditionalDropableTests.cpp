// Conditional drops: the comparison, the stored form and rarity texts.

#include "items/ConditionalDropable.h"
#include "items/CurrencyKinds.h"
#include "items/RaritiesExtensions.h"
#include "items/tests/ItemsTestSupport.h"

#include "platform/engine/Debug.h"
#include "platform/serializer/Json.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

namespace ser = engine::serializer;
using Check = ConditionalDropable::ConditionalCheckType;
using Op = ConditionalDropable::ConditionalOperatorType;

// The threshold is 20 throughout and each named operator is tried at 20 or right beside it, so
// mixing up a strict comparison with an inclusive one fails a row.
TEST(ConditionalDropable, OperatorsCompareThePlayerValue)
{
    struct Case {
        Op op;
        std::int32_t value;
        bool passes;
    };
    // The last row casts 7 to an operator and expects no pass, although the player value equals
    // the threshold.
    const std::vector<Case> cases = {
        {Op::GreaterThanOrEqual, 20, true}, {Op::GreaterThanOrEqual, 19, false},
        {Op::GreaterThan, 21, true},        {Op::GreaterThan, 20, false},
        {Op::Equals, 20, true},             {Op::Equals, 21, false},
        {Op::LessThanOrEqual, 20, true},    {Op::LessThanOrEqual, 21, false},
        {Op::LessThan, 19, true},           {Op::LessThan, 20, false},
        {static_cast<Op>(7), 20, false},
    };
    for (const Case& c : cases) {
        ConditionalDropable d;
        d.ConditionType = Check::PlayerLevel;
        d.OperatorType = c.op;
        d.ConditionValue = 20;
        EXPECT_EQ(d.Passes(c.value), c.passes) << static_cast<int>(c.op) << " at " << c.value;
    }
    // With `<= 100` a fallback player value of 0 would pass, so the false result shows that an
    // unknown check type is refused and not compared as 0.
    ConditionalDropable unknownCheck;
    unknownCheck.ConditionType = static_cast<Check>(5);
    unknownCheck.OperatorType = Op::LessThanOrEqual;
    unknownCheck.ConditionValue = 100;
    EXPECT_FALSE(unknownCheck.CheckCondition());
}

// The reward is stored as a class name in `dot` plus its own JSON as a string in `dod`, which is
// why the inner quotes are escaped. The enums are stored as numbers: PlayerLevel is 1 and LessThan
// is 4.
TEST(ConditionalDropable, StoredFormNamesTheWrappedKind)
{
    ConditionalDropable d;
    d.ConditionType = Check::PlayerLevel;
    d.OperatorType = Op::LessThan;
    d.ConditionValue = 30;
    auto gold = std::make_shared<Gold>(50);
    d.DropObjectReference = gold;
    const auto stored = d.ToSerializeableDropable();
    EXPECT_EQ(ser::ToJson(stored).dump(), R"({"dot":"Gold","dod":"{\"Value\":50}","ct":1,"ot":4,"cv":30})");

    // The trip runs through JSON and not just through the struct, so the key names used for
    // reading are checked against those used for writing.
    const auto back = ser::FromJson<ConditionalDropable::SerializedDropableData>(ser::ToJson(stored)).ToConditionalDropable();
    EXPECT_EQ(back->ConditionType, Check::PlayerLevel);
    EXPECT_EQ(back->OperatorType, Op::LessThan);
    EXPECT_EQ(back->ConditionValue, 30);
    // The reference is held through a base type. The cast proves that the name in `dot` brought
    // back a real Gold.
    auto* readGold = dynamic_cast<Gold*>(back->DropObjectReference.get());
    ASSERT_NE(readGold, nullptr);
    EXPECT_EQ(readGold->Value, 50);
    // The wrapper reports the order of the reward it holds. Without a reward it gives 0, as
    // checked below.
    EXPECT_EQ(back->SortOrder(), 1);

    // A missing reward is written as null for both name and data, not as empty strings, and it
    // reads back as a null reference.
    ConditionalDropable empty;
    EXPECT_EQ(ser::ToJson(empty.ToSerializeableDropable()).dump(), R"({"dot":null,"dod":null,"ct":0,"ot":0,"cv":0})");
    EXPECT_EQ(empty.ToSerializeableDropable().ToConditionalDropable()->DropObjectReference, nullptr);
    EXPECT_EQ(empty.SortOrder(), 0);
    EXPECT_EQ(empty.Name(), "");
}

// A reward that cannot be rebuilt must cost only the reward: the condition around it is still
// returned with its value, and the failure is logged, not thrown.
TEST(ConditionalDropable, UnknownOrBadStoredRewardsReadBackWithoutAReward)
{
    struct Case {
        const char* dot;
        const char* dod;
    };
    const std::vector<Case> cases = {
        {"NoSuchDrop", "{}"},
        {"LevelManager", "{}"},        // a type name that is not a dropable kind
        {"Gold", "{\"Value\":"},      // truncated JSON
        {"Gold", "{\"Value\":\"x\"}"},  // wrong member type
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dot);
        // The capture is created anew for each row, so an error logged by an earlier row cannot
        // satisfy the check at the end of this one.
        engine::LogCapture log;
        ConditionalDropable::SerializedDropableData data;
        data.DropObjectType = c.dot;
        data.DropObjectData = c.dod;
        data.ConditionValue = 3;
        std::shared_ptr<ConditionalDropable> read;
        // The result is assigned inside the macro so that an exception counts as a failure of this
        // row. `read` would then stay null and the next assertion would stop before it is
        // dereferenced.
        EXPECT_NO_THROW(read = data.ToConditionalDropable());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->DropObjectReference, nullptr);
        EXPECT_EQ(read->ConditionValue, 3);
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "[ConditionalDropable]"));
    }
}

class RarityTexts : public LiveItemData {};

// Rarities are bit flags, so `2 | 8` is Rare and Legendary together. JoinRarities splits the flags
// and colours each name by itself, while ToColorString wraps the whole value in one colour. The
// combined value has no colour entry of its own and comes out white.
TEST_F(RarityTexts, JoinAndColourRarities)
{
    // Epic is left without a colour on purpose, because the last check needs a rarity that falls
    // back to white.
    Game().RarityColors[Rarities::Rare] = Color{0, 0, 1, 1};
    Game().RarityColors[Rarities::Legendary] = Color{1, 0.5f, 0, 1};
    EXPECT_EQ(RaritiesExtensions::JoinRarities(static_cast<Rarities>(2 | 8), ", "),
              "<color=#0000FFFF>Rare</color>, <color=#FF8000FF>Legendary</color>");
    EXPECT_EQ(RaritiesExtensions::JoinRarities(Rarities::None, ", "), "");
    EXPECT_EQ(RaritiesExtensions::ToColorString(Rarities::Rare), "<color=#0000FFFF>Rare</color>");
    EXPECT_EQ(RaritiesExtensions::ToColorString(static_cast<Rarities>(2 | 8)),
              "<color=#FFFFFFFF>Rare, Legendary</color>");
    EXPECT_EQ(RaritiesExtensions::ToColorString(Rarities::Epic), "<color=#FFFFFFFF>Epic</color>") << "no colour: white";
}

}  // namespace
}  // namespace Valdrenn::testing
