/*
 * Tests weighted picks from DropTable, through typed and untyped calls, with rolls given as
 * fractions from 0 to 1. Table fills a small table in the order given, and that order decides
 * which part of the range an entry covers. FixedRandom supplies known fractions where
 * RandomizerExtensions does the rolling. A roll can rewrite the normalised weights kept in the
 * table, so the order of rolls and weight reads matters within a test.
 */
#include "framework/DropTable.h"
#include "framework/JsonExtensions.h"
#include "framework/MersenneTwisterRandom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace droptest {
// None is zero, so it equals Letter{}, which the tests expect when no entry wins. ToString prints
// the described names while JSON holds the numbers, so both are part of the expected texts.
enum class Letter { None = 0, A = 1, B = 2, C = 3 };
BOOST_DESCRIBE_ENUM(Letter, None, A, B, C)

struct Reward {
    virtual ~Reward() = default;
    int Amount = 0;
};
BOOST_DESCRIBE_STRUCT(Reward, (), (Amount))
}  // namespace droptest

namespace {

using droptest::Letter;
using VelkoCore::DropTable;
using VelkoCore::RandomizerExtensions;

// A source that hands out given fractions.
class FixedRandom : public VelkoCore::IRandomizer {
public:
    explicit FixedRandom(std::vector<double> values) : values_(std::move(values)) {}
    int Next(int min, int) override { return min; }
    // Starts over after the last value. The list must hold at least one, as its size is the
    // divisor.
    double NextDouble() override { return values_[i_++ % values_.size()]; }

private:
    std::vector<double> values_;
    std::size_t i_ = 0;
};

DropTable<Letter> Table(std::initializer_list<std::pair<Letter, double>> entries) {
    DropTable<Letter> t;
    for (auto [l, w] : entries) t.Add(l, w);
    return t;
}

// Weights 1 and 3 sum to 4, so A covers rolls up to and including 0.25, and B the rest up to and
// including 1.0. A roll outside 0 to 1 gives None.
TEST(DropTable, RollBoundaries) {
    auto t = Table({{Letter::A, 1}, {Letter::B, 3}});
    const auto weights = t.GetAllNormalizedWeights();
    EXPECT_DOUBLE_EQ(weights[0].second, 0.25);
    EXPECT_DOUBLE_EQ(weights[1].second, 0.75);
    const struct {
        double roll;
        Letter expected;
    } cases[] = {{0, Letter::A}, {0.25, Letter::A}, {0.2500001, Letter::B}, {1.0, Letter::B}, {-0.1, Letter::None}, {1.5, Letter::None}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roll);
        EXPECT_EQ(t.GetNormalizedItemAs(c.roll), c.expected);
        EXPECT_EQ(std::any_cast<Letter>(t.GetNormalizedItem(c.roll)), c.expected);
    }
}

TEST(DropTable, ZeroAndEmptyTables) {
    auto t = Table({{Letter::A, 0}, {Letter::B, 2}});
    // A's range ends at 0, so comparing upper bounds alone would let a roll of 0 pick it. A zero
    // weight must be skipped.
    EXPECT_EQ(t.GetNormalizedItemAs(0), Letter::B);
    DropTable<Letter> empty;
    EXPECT_EQ(empty.GetNormalizedItemAs(0.5), Letter::None);
    auto zeros = Table({{Letter::A, 0}, {Letter::B, 0}});
    EXPECT_EQ(zeros.GetNormalizedItemAs(0.0), Letter::None);
    for (auto& [l, w] : zeros.GetAllNormalizedWeights()) EXPECT_TRUE(std::isnan(w));
}

// Only positive weights enter the sum. For 1, -3 and 3 it is 4, not 1: A gets 0.25, B gets 0 and C
// gets 0.75, so a roll of 0.26 passes over B to C.
TEST(DropTable, WeightsOfZeroOrLessNeverWin) {
    const struct {
        const char* what;
        std::vector<std::pair<Letter, double>> entries;
        std::vector<std::pair<double, Letter>> rolls;
        std::vector<double> normalized;  // NaN: no positive weight
    } cases[] = {
        {"a negative weight turning the sum below zero", {{Letter::A, 5}, {Letter::B, -10}},
         {{0.0, Letter::A}, {0.5, Letter::A}, {1.0, Letter::A}}, {1, 0}},
        {"negative weights only", {{Letter::A, -1}, {Letter::B, -2}},
         {{0.0, Letter::None}, {0.4, Letter::None}, {1.0, Letter::None}}, {NAN, NAN}},
        {"a negative weight beside positive ones", {{Letter::A, 1}, {Letter::B, -3}, {Letter::C, 3}},
         {{0.25, Letter::A}, {0.26, Letter::C}, {1.0, Letter::C}}, {0.25, 0, 0.75}},
        {"zero and negative", {{Letter::A, 0}, {Letter::B, -1}}, {{0.0, Letter::None}, {1.0, Letter::None}}, {NAN, NAN}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DropTable<Letter> t;
        for (auto [l, w] : c.entries) t.Add(l, w);
        for (auto [roll, expected] : c.rolls) {
            EXPECT_EQ(t.GetNormalizedItemAs(roll), expected) << "roll " << roll;
            EXPECT_EQ(std::any_cast<Letter>(t.GetNormalizedItem(roll)), expected) << "roll " << roll;
        }
        const auto weights = t.GetAllNormalizedWeights();
        ASSERT_EQ(weights.size(), c.normalized.size());
        for (std::size_t i = 0; i < weights.size(); ++i) {
            // NaN is unequal to itself, so the comparison below could not match it.
            if (std::isnan(c.normalized[i])) {
                EXPECT_TRUE(std::isnan(weights[i].second)) << i;
            } else {
                EXPECT_DOUBLE_EQ(weights[i].second, c.normalized[i]) << i;
            }
        }
    }
}

TEST(DropTable, ExclusionRenormalisesTheRest) {
    auto t = Table({{Letter::A, 1}, {Letter::B, 1}, {Letter::C, 2}});
    const std::vector<Letter> exclude = {Letter::A};
    // Without A the sum is 3 and B ends at 1/3, so 0.5 gives C. With A still in, B would end at
    // exactly 0.5 and win.
    EXPECT_EQ(t.GetNormalizedItemAs(0.5, &exclude), Letter::C);
    const auto w = t.GetAllNormalizedWeights();
    // The roll above rewrote the shares of B and C only. A keeps its former 0.25, so the three now
    // add up to more than 1.
    EXPECT_DOUBLE_EQ(w[0].second, 0.25);
    EXPECT_DOUBLE_EQ(w[1].second, 1.0 / 3);
    EXPECT_DOUBLE_EQ(w[2].second, 2.0 / 3);
}

TEST(DropTable, RandomItemsWithoutRepeatsRunsOut) {
    auto t = Table({{Letter::A, 1}, {Letter::B, 1}});
    FixedRandom r({0.1, 0.1, 0.1});
    // The same roll of 0.1 gives A, then B because A is now left out, then None as nothing
    // remains. The result keeps the requested length of three.
    const auto items = RandomizerExtensions::RandomItems(r, &t, 3, false);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], Letter::A);
    EXPECT_EQ(items[1], Letter::B);
    EXPECT_EQ(items[2], Letter::None);
    EXPECT_TRUE(RandomizerExtensions::RandomItems(r, &t, 0, true).empty());
    DropTable<Letter>* none = nullptr;
    EXPECT_THROW(RandomizerExtensions::RandomItem(r, none), std::invalid_argument);
}

TEST(DropTable, NullObjectsAndTypedExclusion) {
    DropTable<std::shared_ptr<droptest::Reward>> t;
    t.Add(std::shared_ptr<droptest::Reward>(), 1.0);
    auto gold = std::make_shared<droptest::Reward>();
    t.Add(gold, 1.0);
    const std::vector<std::shared_ptr<droptest::Reward>> noExclusion;
    // A typed exclusion list, even an empty one, also rules out null objects. Gold is then the
    // only candidate and wins at 0.0 too, though the null entry comes first with equal weight.
    for (double roll : {0.0, 0.3, 0.5, 1.0}) EXPECT_EQ(t.GetNormalizedItemAs(roll, &noExclusion), gold);
    const std::vector<std::any> untypedExclusion = {std::any(gold)};
    // The untyped list lets null objects win. The cast shows that the result holds a typed null
    // pointer, since an empty any would make it throw.
    EXPECT_EQ(std::any_cast<std::shared_ptr<droptest::Reward>>(t.GetNormalizedItem(0.2, &untypedExclusion)), nullptr);
    std::vector<std::any> wrong = {std::any(std::string("not a reward"))};
    DropTable<>& untyped = t;
    EXPECT_THROW(untyped.Add(wrong.back(), 1.0), std::bad_any_cast);
    EXPECT_EQ(t.Items.size(), 2u);
}

// The untyped Add of an absent value, for every kind of element type.
template <class T>
void ExpectUntypedAbsentAdds(bool nullable) {
    SCOPED_TRACE(typeid(T).name());
    DropTable<T> t;
    DropTable<>& untyped = t;
    // Three forms of no value. A nullable T stores T{} for each, giving three entries; another T
    // refuses them and its table stays empty.
    for (const std::any& absent : {std::any(), std::any(nullptr), std::any(std::nullopt)}) {
        if (nullable) {
            EXPECT_NO_THROW(untyped.Add(absent, 1.0));
        } else {
            EXPECT_THROW(untyped.Add(absent, 1.0), std::bad_any_cast);
        }
    }
    ASSERT_EQ(t.Items.size(), nullable ? 3u : 0u);
    for (const auto& item : t.Items) EXPECT_TRUE(item->Object == T{}) << "the absent value of T";
}

TEST(DropTable, UntypedAddOfAnAbsentValue) {
    ExpectUntypedAbsentAdds<std::optional<int>>(true);
    ExpectUntypedAbsentAdds<std::optional<std::string>>(true);
    ExpectUntypedAbsentAdds<std::optional<droptest::Letter>>(true);
    ExpectUntypedAbsentAdds<std::shared_ptr<droptest::Reward>>(true);
    ExpectUntypedAbsentAdds<droptest::Reward*>(true);
    ExpectUntypedAbsentAdds<std::string>(true);  // text is nullable: the empty text
    ExpectUntypedAbsentAdds<int>(false);
    ExpectUntypedAbsentAdds<droptest::Letter>(false);

    // Present values still go through typed, and an optional table rolls its
    // absent entries like any other.
    DropTable<std::optional<int>> t;
    DropTable<>& untyped = t;
    untyped.Add(std::any(std::optional<int>(4)), 1.0);
    untyped.Add(std::any(), 1.0);
    // any_cast wants the exact type and converts nothing. The refused value is not stored, so the
    // two earlier entries keep half the range each.
    EXPECT_THROW(untyped.Add(std::any(4), 1.0), std::bad_any_cast) << "an int is not an optional<int>";
    EXPECT_EQ(t.ToList(), (std::vector<std::optional<int>>{4, std::nullopt}));
    EXPECT_EQ(t.GetNormalizedItemAs(0.25), 4);
    EXPECT_EQ(t.GetNormalizedItemAs(0.75), std::nullopt);
}

// A nested table is itself a reward and is rolled in turn.
struct RewardTable : droptest::Reward, DropTable<std::shared_ptr<droptest::Reward>> {};

TEST(DropTable, NestedTablesAreRolled) {
    auto inner = std::make_shared<RewardTable>();
    auto gem = std::make_shared<droptest::Reward>();
    gem->Amount = 9;
    inner->Add(gem, 1.0);
    DropTable<std::shared_ptr<droptest::Reward>> outer;
    outer.Add(std::static_pointer_cast<droptest::Reward>(inner), 1.0);
    // The outer roll lands on the inner table, which is a Reward too, and the pick continues
    // inside it down to gem.
    EXPECT_EQ(outer.GetNormalizedItemAs(0.5), gem);
}

TEST(DropTable, BuildersTextAndEnumeration) {
    const std::vector<Letter> letters = {Letter::A, Letter::B};
    auto t = VelkoCore::DropTableExtensions::ToDropTable<Letter>(letters, std::function<double(const Letter&)>([](const Letter& l) {
        return l == Letter::A ? 1.0 : 3.0;
    }));
    EXPECT_EQ(t.ToString(), "Object:A - Weight:1 NormalizedWeight:0.25\nObject:B - Weight:3 NormalizedWeight:0.75");
    // An empty function gives an empty table instead of the bad_function_call that invoking it
    // would throw.
    auto none = VelkoCore::DropTableExtensions::ToDropTable<Letter>(letters, std::function<double(const Letter&)>());
    EXPECT_TRUE(none.Items.empty());
    EXPECT_EQ(none.ToString(), "");
    const std::map<Letter, float> weights = {{Letter::C, 2.0f}};
    auto fromMap = VelkoCore::DropTableExtensions::ToDropTable<Letter>(weights);
    EXPECT_EQ(fromMap.ToString().find('\n'), std::string::npos);

    // The enumerator starts before the first entry and finishes past the last, and Current throws
    // at both ends. C is added while it stands on A, so two more steps succeed before MoveNext
    // returns false.
    auto e = t.GetEnumerator();
    EXPECT_THROW(e.Current(), std::logic_error);
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), Letter::A);
    t.Add(Letter::C, 1);  // the live list is read
    ASSERT_TRUE(e.MoveNext());
    ASSERT_TRUE(e.MoveNext());
    EXPECT_FALSE(e.MoveNext());
    EXPECT_THROW(e.Current(), std::logic_error);
    e.Reset();
    EXPECT_TRUE(e.MoveNext());
    std::vector<Letter> seen(t.begin(), t.end());
    EXPECT_EQ(seen.size(), 3u);
}

TEST(DropTable, StoredFormKeepsNormalisedWeights) {
    auto t = Table({{Letter::A, 1}, {Letter::B, 3}});
    // No roll has happened yet, but the shares 1/4 and 3/4 are already in the text.
    const std::string text = VelkoCore::JsonExtensions::SerializeToJson(t);
    EXPECT_EQ(text, R"({"Items":[{"Object":1,"Weight":1.0,"NormalizedWeight":0.25},{"Object":2,"Weight":3.0,"NormalizedWeight":0.75}]})");
    auto back = VelkoCore::JsonExtensions::DeserializeJson<DropTable<Letter>>(text);
    EXPECT_EQ(back.GetAllNormalizedWeights(), t.GetAllNormalizedWeights());
    VelkoCore::MersenneTwisterRandom r(42);
    EXPECT_EQ(RandomizerExtensions::RandomItem(r, &back), Letter::B);  // 0.3745 > 0.25
}

}  // namespace
