/*
 * Checks raw JSON held in described records through writing, reading, copying, hashing, diffs and
 * access by name. The tests start from the shared sample bag or a small payload. Many compare
 * dumped text, which also shows the key order and number form that Equal overlooks.
 */
#include "platform/serializer/BinarySerializer.h"
#include "platform/serializer/Json.h"
#include "platform/serializer/tests/RawJsonRecords.h"

#include <gtest/gtest.h>

#include <any>

namespace {

using namespace engine::serializer;
using rawjson::Bag;
using rawjson::Payload;

// Bag's maps sort their keys, so "null" comes before "object" although it was added later; inside
// a raw value insertion order holds, and "z" stays ahead of "a".
constexpr const char* kSampleText =
    R"({"Values":{"list":[1,2.5,"three"],"null":null,"object":{"z":1,"a":{"deep":true}}},"Maybe":3.5,)"
    R"("List":["t",null,{}],"ById":{"7":{"seven":7}},"Counts":{"x":1,"y":2},)"
    R"("Inner":{"Id":4,"Extra":{"k":[{"n":-1}]}}})";

TEST(RawJson, WrittenAndReadAlikeInEveryTranslationUnit) {
    const Bag sample = rawjson::SampleBag();
    EXPECT_EQ(ToJson(sample).dump(), kSampleText);
    EXPECT_EQ(rawjson::WriteElsewhere(sample).dump(), kSampleText);
    EXPECT_EQ(rawjson::kStaticBag.dump(), kSampleText);  // written during static initialisation

    const Bag here = FromJson<Bag>(Json::parse(kSampleText));
    const Bag there = rawjson::ReadElsewhere(Json::parse(kSampleText));
    EXPECT_TRUE(Equal(here, sample));
    EXPECT_TRUE(Equal(there, sample));
    EXPECT_EQ(ToJson(there).dump(), kSampleText);
}

TEST(RawJson, CopiesBinaryFormAndDifferences) {
    const Bag sample = rawjson::SampleBag();
    Bag copy;
    DeepCopy(sample, copy);
    EXPECT_TRUE(Equal(copy, sample));
    EXPECT_EQ(Hash(copy), Hash(sample));

    const Bag back = FromBinary<Bag>(ToBinary(sample));
    EXPECT_EQ(ToJson(back).dump(), ToJson(sample).dump());

    copy.Values["object"]["a"]["deep"] = false;
    copy.Inner.Extra = Json::array({1});
    const JsonOptions options;
    EXPECT_EQ(DiffValues(&copy, &sample, TypeOf<Bag>(), options).dump(),
              DiffTrees(ToJson(copy), ToJson(sample)).dump());
    // The diff carries the first argument's values: deep is false in copy and true in sample.
    // Unchanged members are left out, and Extra, now an array instead of an object, is given
    // whole.
    EXPECT_EQ(DiffValues(&copy, &sample, TypeOf<Bag>(), options).dump(),
              R"({"Values":{"object":{"a":{"deep":false}}},"Inner":{"Extra":[1]}})");
}

TEST(RawJson, EqualityIgnoresKeyOrderAndNumberKind) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    // 4294967293 is 2^32 - 3, which is -3 in 32 unsigned bits, so a comparison narrowed to 32 bits
    // would wrongly match. A null under a key still differs from a missing key.
    const Case cases[] = {
        {R"({"a":1,"b":[1,2]})", R"({"b":[1,2],"a":1})", true},
        {R"([1,2])", R"([2,1])", false},
        {R"(1)", R"(1.0)", true},
        {R"(-3)", R"(4294967293)", false},
        {R"({"a":null})", R"({})", false},
        {R"("x")", R"("x")", true},
        {R"(null)", R"(null)", true},
    };
    for (const Case& c : cases) {
        const Payload a{1, Json::parse(c.a)};
        const Payload b{1, Json::parse(c.b)};
        EXPECT_EQ(Equal(a, b), c.equal) << c.a << " / " << c.b;
        // Equal values must hash alike; unequal ones may collide, so nothing is expected of them.
        if (c.equal) {
            EXPECT_EQ(Hash(a), Hash(b)) << c.a << " / " << c.b;
        }
    }
}

TEST(RawJson, NullCountsAsNone) {
    const Payload none{2, nullptr};
    EXPECT_EQ(ToJson(none).dump(), R"({"Id":2,"Extra":null})");
    EXPECT_EQ(ToJson(none, {.includeNull = false}).dump(), R"({"Id":2})");
    // Id stays because 2 differs from its default 0, while null is what Extra starts with.
    EXPECT_EQ(ToJson(none, {.includeNull = true, .includeDefaults = false}).dump(), R"({"Id":2})");

    Payload read{0, {{"old", 1}}};
    FromJson(Json::parse(R"({"Extra":null})"), read);
    EXPECT_TRUE(read.Extra.is_null());
    Payload kept{0, {{"old", 1}}};
    // With includeNull off, a null in the text leaves the member's old value in place.
    FromJson(Json::parse(R"({"Extra":null})"), kept, {.includeNull = false});
    EXPECT_EQ(kept.Extra.dump(), R"({"old":1})");
}

TEST(RawJson, MembersByName) {
    const RecordInfo& info = TypeOf<Payload>().record();
    const MemberInfo* extra = info.Find("Extra");
    ASSERT_NE(extra, nullptr);
    Payload p;
    extra->SetValue(&p, std::any(Json{{"set", true}}));
    EXPECT_EQ(p.Extra.dump(), R"({"set":true})");
    const std::any got = extra->GetValue(&p);
    // The any must hold Json itself, or the any_cast below would throw.
    ASSERT_EQ(got.type(), typeid(Json));
    EXPECT_EQ(std::any_cast<const Json&>(got).dump(), R"({"set":true})");
    extra->SetValue(&p, std::any(DBNull{}));
    EXPECT_TRUE(p.Extra.is_null());
}

}  // namespace
