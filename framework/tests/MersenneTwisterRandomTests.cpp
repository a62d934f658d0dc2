#include "framework/JsonExtensions.h"
#include "framework/MersenneTwisterRandom.h"
#include "framework/SeedRandom.h"
#include "framework/StrongRandom.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using VelkoCore::MersenneTwisterRandom;
using VelkoCore::SeedRandom;
using VelkoCore::StrongRandom;

TEST(MersenneTwisterRandom, KnownSequenceFromSeed42) {
    MersenneTwisterRandom a(42);
    EXPECT_DOUBLE_EQ(a.NextDouble(), 0.37454011430963874);
    MersenneTwisterRandom b(42);
    const int expected[] = {3, 7, 9, 1, 7, 7, 5, 5, 1, 4};
    for (int e : expected) EXPECT_EQ(b.Next(0, 10), e);
}

TEST(MersenneTwisterRandom, MatchesTheReferenceGenerator) {
    std::mt19937 reference(5489u);
    MersenneTwisterRandom ours(5489);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(ours.genrand_int32(), reference()) << i;
    MersenneTwisterRandom negative(-1);
    EXPECT_EQ(negative.GetSeed(), 4294967295u);
}

TEST(MersenneTwisterRandom, BoundsInEitherOrderAndEqualBounds) {
    MersenneTwisterRandom a(7), b(7);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(a.Next(10, 0), b.Next(0, 10));
    MersenneTwisterRandom c(7), d(7);
    EXPECT_EQ(c.Next(5, 5), 5);
    d.Next();
    EXPECT_EQ(c.Next(), d.Next());  // the equal-bounds draw consumed one output
    MersenneTwisterRandom e(1);
    for (int i = 0; i < 1000; ++i) {
        const int v = e.Next(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
    }
}

TEST(MersenneTwisterRandom, StoredFormRestoresThePosition) {
    MersenneTwisterRandom g(99);
    for (int i = 0; i < 10; ++i) g.Next();
    const std::string stored = VelkoCore::JsonExtensions::SerializeToJson(g);
    EXPECT_EQ(stored, R"({"mti":10,"seed":99})");
    auto back = VelkoCore::JsonExtensions::DeserializeJson<MersenneTwisterRandom>(stored);
    EXPECT_TRUE(back == g);
    EXPECT_EQ(back.GetHashCode(), g.GetHashCode());
    EXPECT_EQ(back.Next(), g.Next());

    // Stored before its first draw: continues with the 625th output.
    MersenneTwisterRandom fresh(99);
    auto restored = VelkoCore::JsonExtensions::DeserializeJson<MersenneTwisterRandom>(VelkoCore::JsonExtensions::SerializeToJson(fresh));
    MersenneTwisterRandom reference(99);
    for (int i = 0; i < 624; ++i) reference.genrand_int32();
    EXPECT_EQ(restored.genrand_int32(), reference.genrand_int32());
}

TEST(MersenneTwisterRandom, Equality) {
    MersenneTwisterRandom a(3), b(3), c(4);
    a.Next();
    b.Next();
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_FALSE(a == c);
    b.Next();
    EXPECT_FALSE(a == b);
}

TEST(SeedRandom, Ranges) {
    SeedRandom r;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_LT(r.Next(), 2147483647);
        const int v = r.Next(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        const double d = r.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
    EXPECT_EQ(r.Next(3, 3), 3);
    const int before = r.RandomizeAmount();
    EXPECT_THROW(r.Next(5, 3), std::out_of_range);
    EXPECT_EQ(r.RandomizeAmount(), before + 1);
    r.Next(0.0f, 1.0f);
    EXPECT_EQ(r.RandomizeAmount(), before + 3);
    EXPECT_EQ(SeedRandom::Default().Seed(), 0);
    int reported = 0;
    r.RandomizedValueEvent = [&](const std::any&) { ++reported; };
    r.Next(0.0f, 2.0f);
    EXPECT_EQ(reported, 2);
}

TEST(StrongRandom, Ranges) {
    StrongRandom& r = StrongRandom::Default();
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(r.Next(0, 1), 0);
        const double d = r.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        const int reversed = r.Next(5, 2);
        ASSERT_GE(reversed, 2);
        ASSERT_LE(reversed, 5);
    }
    EXPECT_EQ(r.Next(7, 7), 7);
}

}  // namespace
