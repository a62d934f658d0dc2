/*
 * Tests the list behaviour of ReorderableArray and, on top of it, the entries and JSON form of
 * EngineDropTable. The table keeps its entries in such an array, which is why the stored text has
 * an inner "array" level.
 */
#include "framework/EngineDropTable.h"
#include "framework/JsonExtensions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using VelkoCore::EngineDropTable;

struct IntArray : VelkoCore::ReorderableArray<int> {
    IntArray() = default;
    explicit IntArray(int n) : ReorderableArray<int>(n) {}
};

TEST(ReorderableArray, BehavesAsItsList) {
    // The 5 does not add elements: the count starts at 0 and index 0 is out of range.
    IntArray a(5);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_THROW(a[0], std::out_of_range);
    a.Add(1);
    a.Add(2);
    a.Add(3);
    auto clone = a.Clone();
    clone[0] = 9;
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(clone.size(), 3u);
    a.Insert(1, 7);
    EXPECT_EQ(a.IndexOf(7), 1);
    EXPECT_TRUE(a.Remove(7));
    EXPECT_FALSE(a.Remove(42));
    a.RemoveAt(0);
    EXPECT_EQ(a[0], 2);
    EXPECT_THROW(a.RemoveAt(5), std::out_of_range);
    EXPECT_FALSE(a.IsReadOnly());
    std::vector<int> dest(4);
    a.CopyTo(dest, 1);
    EXPECT_EQ(dest, (std::vector<int>{0, 2, 3, 0}));
    // Two elements from index 3 would need index 4, one past the end of dest.
    EXPECT_THROW(a.CopyTo(dest, 3), std::out_of_range);
}

TEST(EngineDropTable, EntryEqualityHashAndText) {
    using Entry = EngineDropTable<std::string>::Entry;
    Entry a{"A", 2.5f};
    EXPECT_EQ(a.ToString(), "[2.50] A");
    Entry x{"A", 1.0f}, y{"A", 1.0f}, z{"A", 1.5f};
    EXPECT_TRUE(x.Equals(y));
    EXPECT_EQ(x.GetHashCode(), y.GetHashCode());
    EXPECT_FALSE(x.Equals(z));
    Entry n1{"A", NAN}, n2{"A", NAN};
    // Equals treats two NaN weights as equal, which the == operator on floats would not.
    EXPECT_TRUE(n1.Equals(n2));
}

TEST(EngineDropTable, StoredFormRoundTrips) {
    EngineDropTable<int> t;
    t.Items.Add({4, 0.5f});
    const std::string text = VelkoCore::JsonExtensions::SerializeToJson(t);
    EXPECT_EQ(text, R"({"Items":{"array":[{"Object":4,"Weight":0.5}]}})");
    auto back = VelkoCore::JsonExtensions::DeserializeJson<EngineDropTable<int>>(text);
    ASSERT_EQ(back.Items.Count(), 1);
    EXPECT_TRUE(back.Items[0].Equals(t.Items[0]));
}

}  // namespace
