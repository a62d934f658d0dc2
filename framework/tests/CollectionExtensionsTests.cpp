/*
 * Checks the collection helpers against fixed results: map replacement, flag listing, hashing,
 * random picks, shuffling, padding and accessor pairs. Where the use of random numbers matters, a
 * recording randomizer shows the exact ranges requested, and seeded generators show that results
 * repeat.
 */
#include "framework/CollectionExtensions.h"
#include "framework/MersenneTwisterRandom.h"

#include <gtest/gtest.h>

#include <map>

namespace coltest {
// The values are single bits, so that members can be combined; the describe macro makes the
// enumerators available for listing.
enum class Rarities : unsigned { None = 0, Common = 1, Rare = 2, Epic = 4 };
BOOST_DESCRIBE_ENUM(Rarities, None, Common, Rare, Epic)
}  // namespace coltest

namespace {

using namespace VelkoCore;
using coltest::Rarities;

// Records the bounds of each draw and returns the highest value allowed, as `max` is exclusive.
class CountingRandom : public IRandomizer {
public:
    int Next(int min, int max) override {
        calls.emplace_back(min, max);
        return max - 1;
    }
    double NextDouble() override { return 0; }
    std::vector<std::pair<int, int>> calls;
};

TEST(CollectionExtensions, AddOrReplace) {
    std::map<std::string, int> m;
    DictionaryExtensions::AddOrReplace(m, std::string("a"), 1);
    DictionaryExtensions::AddOrReplace(m, std::string("a"), 2);
    EXPECT_EQ(m.size(), 1u);
    EXPECT_EQ(m["a"], 2);
}

TEST(CollectionExtensions, EnumToList) {
    // None is expected as well, because a zero flag is contained in any value.
    EXPECT_EQ(EnumExtensions::EnumToList(Rarities::Epic), (std::vector<Rarities>{Rarities::None, Rarities::Epic}));
    const auto both = static_cast<Rarities>(static_cast<unsigned>(Rarities::Common) | static_cast<unsigned>(Rarities::Rare));
    EXPECT_EQ(EnumExtensions::EnumToList(both), (std::vector<Rarities>{Rarities::None, Rarities::Common, Rarities::Rare}));
}

TEST(CollectionExtensions, SequenceHash) {
    EXPECT_EQ(ListExtensions::GetSequenceHashCode(std::vector<int>{}), 487);
    // Each step multiplies by 31 and adds the element: 487 * 31 + 1 = 15098, then 15098 * 31 + 2 =
    // 468040.
    EXPECT_EQ(ListExtensions::GetSequenceHashCode(std::vector<int>{1, 2}), 468040);
}

TEST(CollectionExtensions, RandomPicks) {
    MersenneTwisterRandom r(1);
    EXPECT_EQ(ListExtensions::Random(std::vector<int>{}, r), 0);
    const std::vector<int> list = {10, 20, 30};
    // The last argument is the first index that may be picked, so 10 at index 0 must not appear.
    for (int i = 0; i < 100; ++i) EXPECT_NE(ListExtensions::Random(list, r, 1), 10);
    const std::map<int, int> m = {{1, 1}};
    EXPECT_EQ(ListExtensions::Random(m, r).first, 1);
}

TEST(CollectionExtensions, ShuffleDrawsInOrder) {
    CountingRandom c;
    const std::vector<int> one = {5};
    EXPECT_EQ(ListExtensions::Shuffle(one, c), one);
    EXPECT_TRUE(c.calls.empty());
    EXPECT_TRUE(ListExtensions::Shuffle(std::vector<int>{}, c).empty());
    const std::vector<int> four = {1, 2, 3, 4};
    const auto shuffled = ListExtensions::Shuffle(four, c);
    // Four elements take three draws with a growing exclusive bound. The list compares whole only
    // because the two shuffles above drew nothing.
    EXPECT_EQ(c.calls, (std::vector<std::pair<int, int>>{{0, 2}, {0, 3}, {0, 4}}));
    EXPECT_EQ(four, (std::vector<int>{1, 2, 3, 4}));  // input unchanged
    MersenneTwisterRandom a(8), b(8);
    EXPECT_EQ(ListExtensions::Shuffle(four, a), ListExtensions::Shuffle(four, b));
}

TEST(CollectionExtensions, PaddingAndEmpty) {
    const std::vector<int> two = {1, 2};
    EXPECT_EQ(ListExtensions::ListPadding(two, 5), (std::vector<int>{1, 2, 0, 0, 0}));
    EXPECT_EQ(ListExtensions::ListPadding(two, 1), two);
    // A null list pads like an empty one; the element type is spelled out because nullptr cannot
    // supply it.
    EXPECT_EQ(ListExtensions::ListPadding<int>(nullptr, 2), (std::vector<int>{0, 0}));
    EXPECT_TRUE(ListExtensions::IsEmpty(std::vector<int>{}));
    EXPECT_FALSE(ListExtensions::IsEmpty(two));
}

TEST(CollectionExtensions, GetSetT) {
    int value = 3;
    GetSetT<int> access([&] { return value; }, [&](int v) { value = v; });
    access.SetFunc()(access.GetFunc()() + 1);
    EXPECT_EQ(value, 4);
}

}  // namespace
