#include "framework/JsonExtensions.h"

#include "platform/serializer/Json.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <thread>

namespace jsontest {

struct Inner {
    int c = 0;
    int d = 0;
};
BOOST_DESCRIBE_STRUCT(Inner, (), (c, d))

struct Saved {
    int a = 0;
    Inner b;
    std::vector<int> e;
    std::optional<bool> f;
    std::optional<std::string> note;
    float ratio = 0;
    glm::ivec2 cell{0, 0};
    glm::vec4 tint{0, 0, 0, 0};
};
BOOST_DESCRIBE_STRUCT(Saved, (), (a, b, e, f, note, ratio, cell, tint))

struct SameShape {
    int a = 0;
    Inner b;
};
BOOST_DESCRIBE_STRUCT(SameShape, (), (a, b))

struct WithVec {
    glm::ivec2 V{0, 0};
    std::optional<glm::vec2> P;
    std::optional<int> N;
};
BOOST_DESCRIBE_STRUCT(WithVec, (), (V, P, N))

}  // namespace jsontest

namespace {

using VelkoCore::DefaultValueHandling;
using VelkoCore::JsonExtensions;
using jsontest::Saved;

class JsonExtensionsTest : public ::testing::Test {
protected:
    void TearDown() override {
        JsonExtensions::OverrideDefaultValueHandling.reset();
        JsonExtensions::OverrideNullValueHandling.reset();
    }
};

TEST_F(JsonExtensionsTest, DifferenceTable) {
    struct Case {
        const char* oldJson;
        const char* newJson;
        const char* diff;
    };
    const Case cases[] = {
        {R"({"a":1,"b":{"c":1,"d":2},"e":[1,2]})", R"({"a":1,"b":{"c":1,"d":3},"e":[1,2,3],"f":true})",
         R"({"f":true,"b":{"d":3},"e":[1,2,3]})"},
        {R"({"a":1,"b":2})", R"({"a":1,"b":2})", "{}"},
        {R"({"a":1,"b":2})", R"({"b":2,"a":1})", "{}"},  // key order does not matter
        {R"({"a":1,"gone":2})", R"({"a":1})", "{}"},     // removed keys are not represented
        {R"({"a":{"x":1,"y":2}})", R"({"a":{"x":1}})", R"({"a":{}})"},
        {R"({"a":[1,{"b":1}]})", R"({"a":[1,{"b":2}]})", R"({"a":[1,{"b":2}]})"},  // arrays whole
        {"null", R"({"a":1})", R"({"a":1})"},
        {R"({"a":1})", "5", "5"},
        {R"({"a":1.0})", R"({"a":1})", "{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newJson);
        EXPECT_EQ(JsonExtensions::DifferenceObjectJsonV2(std::string(c.oldJson), std::string(c.newJson)), c.diff);
    }
}

TEST_F(JsonExtensionsTest, DifferenceOfRecords) {
    Saved a;
    a.a = 1;
    a.b = {1, 2};
    a.e = {1, 2};
    Saved b = a;
    EXPECT_EQ(JsonExtensions::DifferenceObjectJsonV2(a, b), "{}");
    b.b.d = 3;
    b.e.push_back(3);
    b.f = true;
    EXPECT_EQ(JsonExtensions::DifferenceObjectJsonV2(a, b), R"({"f":true,"b":{"d":3},"e":[1,2,3]})");
}

TEST_F(JsonExtensionsTest, DefaultsAreOmittedUnlessOverridden) {
    Saved s;
    EXPECT_EQ(JsonExtensions::SerializeToJson(s), R"({"b":{},"e":[]})");  // none is a default value too
    JsonExtensions::OverrideDefaultValueHandling = DefaultValueHandling::Include;
    EXPECT_EQ(JsonExtensions::SerializeToJson(s, false, false),
              R"({"a":0,"b":{"c":0,"d":0},"e":[],"ratio":0.0,"cell":"0,0","tint":"0,0,0,0"})");
}

TEST_F(JsonExtensionsTest, VectorTexts) {
    jsontest::WithVec v;
    v.V = {3, -4};
    EXPECT_EQ(JsonExtensions::SerializeToJson(v), R"({"V":"3,-4"})");
    for (const char* text : {"3,-4", "3, -4", "3 -4", "3,-4,9"}) {
        SCOPED_TRACE(text);
        auto back = JsonExtensions::DeserializeJson<jsontest::WithVec>(std::string(R"({"V":")") + text + "\"}");
        EXPECT_EQ(back.V, glm::ivec2(3, -4));
    }
    EXPECT_THROW(JsonExtensions::DeserializeJson<jsontest::WithVec>(R"({"V":"3"})"), engine::serializer::SerializerError);
    EXPECT_THROW(JsonExtensions::DeserializeJson<jsontest::WithVec>(R"({"V":[3,4]})"), engine::serializer::SerializerError);

    Saved s;
    s.tint = {0.5f, 1, 2, 3};
    s.ratio = 0.1f;
    const std::string text = JsonExtensions::SerializeToJson(s);
    EXPECT_NE(text.find(R"("tint":"0.5,1,2,3")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("ratio":0.1)"), std::string::npos) << text;
    EXPECT_EQ(JsonExtensions::DeserializeJson<Saved>(text).tint, s.tint);
}

TEST_F(JsonExtensionsTest, Base64FormOmitsNulls) {
    Saved s;
    s.a = 2;
    const std::string b64 = JsonExtensions::SerializeToJsonBase64(s);
    const auto bytes = VelkoCore::ByteArrayExtensions::FromBase64(b64);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), R"({"a":2,"b":{},"e":[]})");
    EXPECT_EQ(JsonExtensions::DeserializeJsonBase64<Saved>(b64).a, 2);
    EXPECT_THROW(JsonExtensions::DeserializeJsonBase64<Saved>("e30"), VelkoCore::FormatError);
}

TEST_F(JsonExtensionsTest, NullHandlingPerCall) {
    Saved s;
    s.note = "x";
    s.f = true;
    const auto kept = JsonExtensions::DeserializeJson<Saved>(R"({"note":null})", false);
    EXPECT_FALSE(kept.note.has_value());  // constructed value is none either way
    Saved withNull = JsonExtensions::DeserializeJson<Saved>(R"({"a":3,"f":null})", true);
    EXPECT_EQ(withNull.a, 3);
    EXPECT_FALSE(withNull.f.has_value());
}

TEST_F(JsonExtensionsTest, RecordIntoAnotherTypeOfTheSameShape) {
    Saved s;
    s.a = 5;
    s.b = {1, 2};
    const auto other = JsonExtensions::DeserializeJson<jsontest::SameShape>(s);
    EXPECT_EQ(other.a, 5);
    EXPECT_EQ(other.b.d, 2);
}

TEST_F(JsonExtensionsTest, MalformedJsonThrows) {
    for (const char* bad : {"", "{", R"({"a":})", R"({"a":1,})", "[1,2", R"({"a":"\x"})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(JsonExtensions::DeserializeJson<Saved>(bad), engine::serializer::SerializerError);
    }
    EXPECT_THROW(JsonExtensions::DifferenceObjectJsonV2(std::string("{"), std::string("{}")), engine::serializer::SerializerError);
}

TEST_F(JsonExtensionsTest, NestingDeeperThanTheLimitThrowsOnAnyThread) {
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    const std::string member = R"({"a":1,"e":)" + deep + "}";
    auto attempts = [&] {
        EXPECT_THROW(JsonExtensions::Parse(deep), engine::serializer::SerializerError);
        EXPECT_THROW(JsonExtensions::DeserializeJson<Saved>(member), engine::serializer::SerializerError);
        EXPECT_THROW(JsonExtensions::DifferenceObjectJsonV2(member, std::string("{}")), engine::serializer::SerializerError);
        EXPECT_THROW(JsonExtensions::DeserializeJsonBase64<Saved>(
                         VelkoCore::ByteArrayExtensions::ToBase64(VelkoCore::ByteArrayExtensions::AsBytes(member))),
                     engine::serializer::SerializerError);
    };
    attempts();
    std::thread worker(attempts);  // a worker's stack is no deeper than the main thread's
    worker.join();
}

TEST_F(JsonExtensionsTest, IndentedAndInvalidUtf8) {
    jsontest::Inner in{1, 2};
    EXPECT_EQ(JsonExtensions::SerializeToJson(in, true), "{\n  \"c\": 1,\n  \"d\": 2\n}");
    Saved s;
    s.note = std::string("bad\xff");
    EXPECT_NO_THROW(JsonExtensions::SerializeToJson(s));
}

TEST_F(JsonExtensionsTest, VelkoConvertersChangeNothingWithPlainFields) {
    Saved s;
    s.a = 4;
    s.f = false;
    s.note = "n";
    s.cell = {1, 2};
    jsontest::WithVec v;
    v.P = glm::vec2(1.5f, 2);
    v.N = 7;
    JsonExtensions::OverrideDefaultValueHandling = DefaultValueHandling::Include;
    const std::string before = JsonExtensions::SerializeToJson(s) + JsonExtensions::SerializeToJson(v);
    auto& list = JsonExtensions::Converters();
    const std::size_t count = list.Count();
    for (auto& c : VelkoCore::VelkoJsonConverters::All()) list.Add(c);
    const std::string after = JsonExtensions::SerializeToJson(s) + JsonExtensions::SerializeToJson(v);
    const auto back = JsonExtensions::DeserializeJson<jsontest::WithVec>(JsonExtensions::SerializeToJson(v));
    const auto nulls = JsonExtensions::DeserializeJson<jsontest::WithVec>(R"({"P":null,"N":null})");
    // Restore the built-in list.
    list.Clear();
    for (auto make : {engine::serializer::MakeIsoDateTimeConverter, engine::serializer::MakeQuaternionConverter,
                      engine::serializer::MakeVector2Converter, engine::serializer::MakeVector2IntConverter,
                      engine::serializer::MakeVector3Converter, engine::serializer::MakeVector3IntConverter,
                      engine::serializer::MakeVector4Converter})
        list.Add(make());
    EXPECT_EQ(list.Count(), count);
    EXPECT_EQ(before, after);
    EXPECT_EQ(back.P, v.P);
    EXPECT_EQ(back.N, 7);
    EXPECT_FALSE(nulls.P.has_value());
}

}  // namespace
