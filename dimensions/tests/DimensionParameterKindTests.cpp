// The modifier kinds as values: reading at the roll, copies, equality and
// hashing, merging, drop data and reading design data.
#include "dimensions/DimensionParameterKinds.h"
#include "dimensions/MapParameters.h"
#include "dimensions/effects/SlowDimensionUnitEffect.h"
#include "dimensions/tests/DimensionTestFixture.h"
#include "items/CurrencyKinds.h"
#include "items/DropData.h"
#include "platform/serializer/Json.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace Valdrenn::testing {
namespace {

// Pins down how dimension modifiers behave as plain values, from reading a range at a roll to
// parsing them out of design JSON. Most tests build small modifiers by hand, often with this
// helper's min-max range, and call one operation on them. Equality, hashing and merging are driven
// by tables, so a new kind is covered by adding a row. Two rules run through the tests: bounds and
// rolls do not count for equality, and objects shared between modifiers are not changed by a
// merge.
DimensionParameterValueData Range(float min, float max, BoostType type = BoostType::Flat)
{
    DimensionParameterValueData d;
    d.MinValue = min;
    d.MaxValue = max;
    d.ValueType = ValueType::MinMax;
    d.Type = type;
    return d;
}

using DimensionParameterKindTest = DimensionTest;

// A min-max value is the minimum plus the roll's share of the span, with the roll held between 0
// and 1: for 10 to 20, a roll of 0.5 gives 15, 1.7 gives 20 and -1 gives 10. NaN reads as the
// minimum.
TEST_F(DimensionParameterKindTest, ValuesAreReadAtTheRoll)
{
    OnlyAutoPlayDimensionParameter p;
    const DimensionParameterValueData range = Range(10, 20);
    EXPECT_FLOAT_EQ(p.GetValue(range), 10);  // no roll: the minimum
    p.RollValue = 0.5f;
    EXPECT_FLOAT_EQ(p.GetValue(range), 15);
    p.RollValue = 1.7f;
    EXPECT_FLOAT_EQ(p.GetValue(range), 20);
    p.RollValue = -1;
    EXPECT_FLOAT_EQ(p.GetValue(range), 10);
    p.RollValue = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FLOAT_EQ(p.GetValue(range), 10);
    // A roll passed as an argument replaces the stored one, which is still NaN here: 10 + 0.25 *
    // 10 = 12.5.
    EXPECT_FLOAT_EQ(p.GetValue(range, 0.25f), 12.5f);
    DimensionParameterValueData fixed = range;
    fixed.ValueType = ValueType::Fixed;
    // A fixed value ignores the roll, so even a full roll of 1 reads the minimum and not 20.
    EXPECT_FLOAT_EQ(p.GetValue(fixed, 1.0f), 10);
}

TEST_F(DimensionParameterKindTest, ValueRecordsAddAndCompareByTheirTypes)
{
    const DimensionParameterValueData a = Range(1, 2, BoostType::PercentageBase);
    DimensionParameterValueData b = Range(10, 20, BoostType::Flat);
    b.ValueType = ValueType::Fixed;
    // The bounds add up one by one, 1 + 10 and 2 + 20, while the value type and boost type come
    // from the left operand. Swapping the operands would give a fixed, flat result.
    const DimensionParameterValueData sum = a + b;
    EXPECT_FLOAT_EQ(sum.MinValue, 11);
    EXPECT_FLOAT_EQ(sum.MaxValue, 22);
    EXPECT_EQ(sum.ValueType, ValueType::MinMax);
    EXPECT_EQ(sum.Type, BoostType::PercentageBase);
    // Here b is on the left, so the result is flat, and its minimum is 10 - 1 = 9.
    const DimensionParameterValueData difference = b - a;
    EXPECT_FLOAT_EQ(difference.MinValue, 9);
    EXPECT_EQ(difference.Type, BoostType::Flat);
    EXPECT_TRUE(a == Range(5, 6, BoostType::PercentageBase));  // bounds ignored
    EXPECT_FALSE(a == b);
    // Multiplication binds before ^, so the expected hash is 397 ^ 1 = 396. The bounds have no
    // part in it, in line with equality.
    EXPECT_EQ(a.GetHashCode(), 1 * 397 ^ 1);
}

TEST_F(DimensionParameterKindTest, CopiesShareReferencesAndKeepTheRoll)
{
    auto member = std::make_shared<StatsBoostDimensionParameter>();
    CustomGroupedDimensionParameter group;
    group.DimensionParameters = {member};
    group.CustomDescriptionText = "text";
    group.Target = UnitType::Boss;
    group.RoundBy = 3;
    group.RollValue = 0.4f;
    // This local pointer keeps the set alive for the whole test. The modifier's link to it does
    // not own it, so without this the link would expire anyway and the check on the copy would
    // prove nothing.
    auto set = std::make_shared<MapParameters>();
    group.MapParameter = set;
    // The cast also checks that Clone, called for the base type's interface, returns the same
    // concrete kind.
    const auto copy = std::dynamic_pointer_cast<CustomGroupedDimensionParameter>(group.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->DimensionParameters.at(0), member);  // shared
    EXPECT_EQ(copy->CustomDescriptionText, "text");
    EXPECT_EQ(copy->Target, UnitType::Boss);
    EXPECT_EQ(copy->RoundBy, 3);
    EXPECT_EQ(copy->RollValue, 0.4f);
    EXPECT_TRUE(copy->MapParameter.expired());  // not copied
    copy->DimensionParameters.clear();
    EXPECT_EQ(group.DimensionParameters.size(), 1u);  // the list itself is the copy's own
}

// Two modifiers built by `make`, the second changed by `change`.
struct EqualityCase {
    const char* name;
    std::function<std::shared_ptr<DimensionParameter>()> make;
    // May be empty; the two modifiers are then compared just as they were built.
    std::function<void(DimensionParameter&)> change;
    // When true, the hashes of the two modifiers must match as well.
    bool equal;
};

// Returns a factory and not an object, so each call yields a separate modifier and equality cannot
// pass just because both sides are one instance. The optional init runs on each new object, and it
// is captured by value because the factory outlives this call.
template <class T>
std::function<std::shared_ptr<DimensionParameter>()> Make(std::function<void(T&)> init = {})
{
    return [init] {
        auto p = std::make_shared<T>();
        if (init) init(*p);
        return std::static_pointer_cast<DimensionParameter>(p);
    };
}

// Adapts a change written for one kind to the common signature. The cast is unchecked, so T has to
// be the kind that the same case's Make builds.
template <class T>
std::function<void(DimensionParameter&)> Change(std::function<void(T&)> f)
{
    return [f](DimensionParameter& p) { f(static_cast<T&>(p)); };
}

TEST_F(DimensionParameterKindTest, EqualityAndHashPerKind)
{
    // One effect object captured by the factories below, so both modifiers of a case point to the
    // same instance.
    auto slow = std::make_shared<SlowDimensionUnitEffect>();
    // Cases marked true differ at most in bounds or rolls. What a modifier acts on, such as
    // target, stat, skill, rarity, unit or stage, makes it a different one. Unit effects count by
    // identity: two separately built slow effects are unequal although nothing else differs.
    const std::vector<EqualityCase> cases = {
        {"stat boosts differing in bounds", Make<StatsBoostDimensionParameter>(),
         Change<StatsBoostDimensionParameter>([](auto& p) { p.BoostValue.MaxValue = 9; }), true},
        {"stat boosts differing in target", Make<StatsBoostDimensionParameter>(),
         Change<StatsBoostDimensionParameter>([](auto& p) { p.Target = UnitType::Player; }), false},
        {"stat boosts differing in stat", Make<StatsBoostDimensionParameter>(),
         Change<StatsBoostDimensionParameter>([](auto& p) { p.Type = StatsBoostTypes::Armor; }), false},
        {"stat boosts differing in boost type", Make<StatsBoostDimensionParameter>(),
         Change<StatsBoostDimensionParameter>([](auto& p) { p.BoostValue.Type = BoostType::PercentageTotal; }), false},
        {"skill boosts differing in skill", Make<SkillBoostDimensionParameter>(),
         Change<SkillBoostDimensionParameter>([](auto& p) { p.SkillType = "Dash"; }), false},
        {"skill boosts differing in default attack", Make<SkillBoostDimensionParameter>(),
         Change<SkillBoostDimensionParameter>([](auto& p) { p.DefaultAttack = true; }), false},
        {"skill boosts differing in rolls", Make<SkillBoostDimensionParameter>(),
         Change<SkillBoostDimensionParameter>([](auto& p) { p.RollValue = 0.3f; }), true},
        {"talent boosts differing in identifier", Make<TalentBoostDimensionParameter>(),
         Change<TalentBoostDimensionParameter>([](auto& p) { p.TalentBoostValue.BoostUniqueIdentifier = "x"; }), false},
        {"talent boosts differing in custom name", Make<TalentBoostDimensionParameter>(),
         Change<TalentBoostDimensionParameter>([](auto& p) { p.CustomTalentName = "x"; }), false},
        {"immunities differing in effect", Make<EffectImmunityDimensionParameter>(),
         Change<EffectImmunityDimensionParameter>([](auto& p) { p.EffectType = "StunEffect"; }), false},
        {"qualities differing in rarity", Make<GuaranteedItemQualityDimensionParameter>(),
         Change<GuaranteedItemQualityDimensionParameter>([](auto& p) { p.Rarity = Rarities::Epic; }), false},
        {"item levels differing in bounds", Make<ItemLevelIncreaseDimensionParameter>(),
         Change<ItemLevelIncreaseDimensionParameter>([](auto& p) { p.Value.MinValue = 4; }), true},
        {"spawns differing in unit", Make<SpawnInfoDimensionParameter>(),
         Change<SpawnInfoDimensionParameter>([](auto& p) { p.UnitId = VelkoUnitId("other"); }), false},
        {"stages differing in stage", Make<StageDimensionParameter>(),
         Change<StageDimensionParameter>([](auto& p) { p.DimensionStageId.DimensionStageId = 3; }), false},
        {"auto play with one target", Make<OnlyAutoPlayDimensionParameter>(), {}, true},
        {"auto play with two targets", Make<OnlyAutoPlayDimensionParameter>(),
         Change<OnlyAutoPlayDimensionParameter>([](auto& p) { p.Target = UnitType::Enemy; }), false},
        {"effects sharing one unit effect",
         Make<DimensionEffectDimensionParameter>([slow](auto& p) { p.Effect = slow; }), {}, true},
        {"effects with their own unit effects",
         Make<DimensionEffectDimensionParameter>([slow](auto& p) { p.Effect = slow; }),
         Change<DimensionEffectDimensionParameter>([](auto& p) { p.Effect = std::make_shared<SlowDimensionUnitEffect>(); }),
         false},
    };
    for (const EqualityCase& c : cases) {
        const auto a = c.make();
        const auto b = c.make();
        if (c.change) c.change(*b);
        EXPECT_EQ(a->Equals(b.get()), c.equal) << c.name;
        // Equality is checked from both sides, since a one-sided comparison could pass in one
        // direction only.
        EXPECT_EQ(b->Equals(a.get()), c.equal) << c.name;
        // Equal modifiers must share a hash to work as keys in a hash table. Unequal ones may
        // collide, so nothing is asked of them.
        if (c.equal) {
            EXPECT_EQ(a->GetHashCode(), b->GetHashCode()) << c.name;
        }
    }
    StatsBoostDimensionParameter stat;
    OnlyAutoPlayDimensionParameter other;
    // Another kind or a null pointer compares unequal without an error. Same is the static form
    // for two pointers that may both be null, and two nulls count as equal.
    EXPECT_FALSE(stat.Equals(&other));
    EXPECT_FALSE(stat.Equals(nullptr));
    EXPECT_TRUE(DimensionParameter::Same(nullptr, nullptr));
    EXPECT_FALSE(DimensionParameter::Same(&stat, nullptr));
    // The stat boost's hash leaves the target out.
    StatsBoostDimensionParameter player;
    player.Target = UnitType::Player;
    // These two are unequal, as the target case in the table shows, yet their hashes collide. That
    // is allowed and costs only an extra comparison.
    EXPECT_EQ(player.GetHashCode(), stat.GetHashCode());
    EXPECT_EQ(stat.GetHashCode(), static_cast<int>(StatsBoostTypes::Damage) * 397 ^ stat.BoostValue.GetHashCode());
}

// Each range starts at 1 to 2, so a minimum of 2 afterwards means the ranges were added and 1
// means the merge was ignored. Stat boosts have to agree in both stat and target to merge.
TEST_F(DimensionParameterKindTest, MergingAddsRangesOfTheSameKind)
{
    struct Case {
        const char* name;
        std::shared_ptr<DimensionParameter> into;
        std::shared_ptr<DimensionParameter> other;
        // Each kind keeps its range in a different field, so the case brings its own reader. It
        // casts without a check and has to fit the kind of the object merged into.
        std::function<float(const DimensionParameter&)> read;
        float expectedMin;
    };
    // The builders make a new object per call. MergeWith changes its target in place, so a shared
    // one would carry its sum into the next case.
    auto stat = [](UnitType target, StatsBoostTypes type) {
        auto p = std::make_shared<StatsBoostDimensionParameter>();
        p->Target = target;
        p->Type = type;
        p->BoostValue = Range(1, 2);
        return p;
    };
    auto statMin = [](const DimensionParameter& p) {
        return static_cast<const StatsBoostDimensionParameter&>(p).BoostValue.MinValue;
    };
    auto spawn = [] {
        auto p = std::make_shared<SpawnInfoDimensionParameter>();
        p->Amount = Range(1, 2);
        return p;
    };
    auto skill = [] {
        auto p = std::make_shared<SkillBoostDimensionParameter>();
        p->BoostValue = Range(1, 2);
        return p;
    };
    const std::vector<Case> cases = {
        {"stat boosts of one stat and target", stat(UnitType::Enemy, StatsBoostTypes::Health),
         stat(UnitType::Enemy, StatsBoostTypes::Health), statMin, 2},
        {"stat boosts of two targets", stat(UnitType::Enemy, StatsBoostTypes::Health),
         stat(UnitType::Player, StatsBoostTypes::Health), statMin, 1},
        {"stat boosts of two stats", stat(UnitType::Enemy, StatsBoostTypes::Health),
         stat(UnitType::Enemy, StatsBoostTypes::Armor), statMin, 1},
        {"spawns", spawn(), spawn(),
         [](const DimensionParameter& p) { return static_cast<const SpawnInfoDimensionParameter&>(p).Amount.MinValue; }, 2},
        {"skill boosts", skill(), skill(),
         [](const DimensionParameter& p) { return static_cast<const SkillBoostDimensionParameter&>(p).BoostValue.MinValue; },
         2},
        {"another kind is ignored", skill(), spawn(),
         [](const DimensionParameter& p) { return static_cast<const SkillBoostDimensionParameter&>(p).BoostValue.MinValue; },
         1},
    };
    for (const Case& c : cases) {
        // The result lands in the left modifier. A modifier of another kind leaves it as it was
        // and raises no error.
        c.into->MergeWith(*c.other);
        EXPECT_FLOAT_EQ(c.read(*c.into), c.expectedMin) << c.name;
    }
}

// Both modifiers point to the very same effect, then the very same reward. Adding in place would
// also change the other holder, so a merge has to put a new object with the sum into the left
// modifier.
TEST_F(DimensionParameterKindTest, MergingNeverChangesSharedObjects)
{
    auto slow = std::make_shared<SlowDimensionUnitEffect>();
    slow->Duration = Range(1, 2);
    DimensionEffectDimensionParameter a;
    a.Effect = slow;
    DimensionEffectDimensionParameter b;
    b.Effect = slow;
    a.MergeWith(b);
    const auto* merged = dynamic_cast<const SlowDimensionUnitEffect*>(a.Effect.get());
    ASSERT_NE(merged, nullptr);
    EXPECT_NE(a.Effect, slow);
    // The upper bounds add up to 2 + 2 = 4 in the new effect, while the original checked next
    // keeps 2.
    EXPECT_FLOAT_EQ(merged->Duration.MaxValue, 4);
    EXPECT_FLOAT_EQ(slow->Duration.MaxValue, 2);

    auto gold = std::make_shared<Gold>();
    gold->Value = 5;
    RewardDimensionParameter first;
    first.RewardObject = gold;
    RewardDimensionParameter second;
    second.RewardObject = gold;
    first.MergeWith(second);
    // The same rule for a reward: the new gold holds 5 + 5 = 10 and the shared one stays at 5.
    EXPECT_NE(first.RewardObject, gold);
    EXPECT_EQ(gold->Value, 5);
    EXPECT_EQ(std::dynamic_pointer_cast<Gold>(first.RewardObject)->Value, 10);
}

// Halves round to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. NaN becomes 0, and amounts
// beyond the 32-bit range stop at its limits, because converting such a float directly would be
// undefined behaviour in C++.
TEST_F(DimensionParameterKindTest, GuaranteedQualityDropsRoundedCounts)
{
    struct Case {
        float amount;
        std::int32_t count;
    };
    const std::vector<Case> cases = {
        {2.5f, 2},
        {3.5f, 4},
        {1, 1},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<std::int32_t>::max()},
        {-1e20f, std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case& c : cases) {
        GuaranteedItemQualityDimensionParameter quality;
        quality.Rarity = Rarities::Legendary;
        // Setting the lower bound is enough, since a modifier without a roll reads its minimum.
        quality.Amount.MinValue = c.amount;
        // The two arguments are the item level range, which passes into the drop unchanged.
        const std::shared_ptr<DropDataInt> drop = quality.ToDropData(3, 7);
        EXPECT_EQ(drop->Value, c.count) << c.amount;
        EXPECT_EQ(drop->Rarity, Rarities::Legendary);
        EXPECT_EQ(drop->ItemLevelRange, glm::ivec2(3, 7));
    }
}

// The sign follows the boost value: 2 against 1 gives 1, and the reverse gives -1. An equal value
// also gives 1, while a pair of different kinds gives 0 from either side.
TEST_F(DimensionParameterKindTest, StatBoostsCompareByValue)
{
    StatsBoostDimensionParameter low;
    low.BoostValue.MinValue = 1;
    StatsBoostDimensionParameter high;
    high.BoostValue.MinValue = 2;
    OnlyAutoPlayDimensionParameter other;
    EXPECT_EQ(high.CompareTo(&low), 1);
    EXPECT_EQ(low.CompareTo(&high), -1);
    EXPECT_EQ(low.CompareTo(&low), 1);
    EXPECT_EQ(low.CompareTo(&other), 0);
    EXPECT_EQ(other.CompareTo(&low), 0);
}

TEST_F(DimensionParameterKindTest, DesignDataNamesKindsOnlyUnderTheModifierBase)
{
    namespace ser = engine::serializer;
    // Builds the smallest design document that names a type, for example {"MainParameter":
    // {"$type": "Gold", "Target": 2}}, and parses it as a whole parameter set.
    const auto read = [](const char* type) {
        const ser::Json json = ser::Json::parse(std::string(R"({"MainParameter": {"$type": ")") + type +
                                                R"(", "Target": 2}})");
        return ser::FromJson<MapParameters>(json);
    };
    const MapParameters known = read("StatsBoostDimensionParameter");
    ASSERT_NE(dynamic_cast<StatsBoostDimensionParameter*>(known.MainParameter.get()), nullptr);
    // The number 2 in the JSON reads as the enemy target, which shows that the fields beside the
    // type name are filled in too.
    EXPECT_EQ(known.MainParameter->Target, UnitType::Enemy);
    // An unknown name is refused, and so is Gold, a real type used in the merge test above: it is
    // no modifier, so it cannot stand where one is expected.
    for (const char* refused : {"NoSuchKind", "BleedDimensionUnitEffect", "Gold"}) {
        try {
            read(refused);
            // Reached only when the read returns normally, so a type that is silently accepted
            // fails the test.
            ADD_FAILURE() << refused << " was read";
        } catch (const ser::SerializerError& error) {
            // The message has to name the refused type and the expected base, so that a faulty
            // design entry can be found. None of the refused names contains "DimensionParameter",
            // so repeating the name alone does not satisfy the second check.
            EXPECT_NE(std::string(error.what()).find(refused), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("DimensionParameter"), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace Valdrenn::testing
