/*
 * Checks the equality, hashing, JSON form and type-erased access of VelkoPair.
 */
#include "framework/JsonExtensions.h"
#include "framework/VelkoPair.h"

#include <gtest/gtest.h>

#include <unordered_map>

namespace {

using VelkoCore::VelkoPair;

TEST(VelkoPair, EqualityAcrossTypesAndNone) {
    VelkoPair<int, int> a(1, 2), b(1, 2), c(1, 3);
    // Holds the same numbers as a but has another value type, so the untyped comparison must call
    // them different.
    VelkoPair<int, long> other(1, 2);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_FALSE(a.EqualsUntyped(&other));
    EXPECT_FALSE(a.EqualsUntyped(nullptr));
    EXPECT_TRUE(a.EqualsUntyped(&a));
    // Two null pointers count as equal, one null does not. The extra parentheses keep the comma in
    // the template arguments from splitting the macro argument.
    EXPECT_TRUE((VelkoPair<int, int>::Same(nullptr, nullptr)));
    EXPECT_FALSE((VelkoPair<int, int>::Same(&a, nullptr)));
    EXPECT_TRUE((VelkoPair<int, int>::Same(&a, &b)));
}

TEST(VelkoPair, HashAndMapKeys) {
    VelkoPair<int, int> a(3, 4);
    // Multiplication binds tighter than the exclusive or: 3 * 397 is 1191, and 1191 ^ 4 is 1187.
    // Null parts hash as 0, so a pair of null pointers gives 0.
    EXPECT_EQ(a.GetHashCode(), 3 * 397 ^ 4);
    std::unordered_map<VelkoPair<int, int>, std::string> tiers;
    tiers[VelkoPair<int, int>(3, 4)] = "gold";
    EXPECT_EQ(tiers.at(a), "gold");
    VelkoPair<std::shared_ptr<int>, std::shared_ptr<int>> absent;
    EXPECT_EQ(absent.GetHashCode(), 0);
}

TEST(VelkoPair, JsonFormAndUntypedAccess) {
    VelkoPair<std::string, int> p("talents", 5);
    EXPECT_EQ(VelkoCore::JsonExtensions::SerializeToJson(p), R"({"Key":"talents","Value":5})");
    auto back = VelkoCore::JsonExtensions::DeserializeJson<VelkoPair<std::string, int>>(R"({"Key":"utils","Value":2})");
    EXPECT_EQ(back.Key, "utils");
    const VelkoCore::IVelkoPair& untyped = back;
    // any_cast needs the exact stored type, so this also proves that the value is kept as int and
    // the key as std::string.
    EXPECT_EQ(std::any_cast<int>(untyped.GetValue()), 2);
    EXPECT_EQ(std::any_cast<std::string>(untyped.GetKey()), "utils");
}

}  // namespace
