// JsonExtensions of the shared web-API library: JSON reading and writing of
// the records client and server exchange, with process-wide settings of
// this library's own (its converter list starts with the ISO-8601
// date-time converter alone), Base64 forms, comparison and three kinds of
// JSON difference. Members are chosen by the record description
// (BOOST_DESCRIBE_STRUCT), the one member rule of this code base.
//
// Errors (malformed JSON, values that do not fit, bad Base64) are thrown as
// engine::serializer::SerializerError or std::invalid_argument.
// Threads: any; the settings are changed only at start-up.
#pragma once

#include "platform/serializer/ConverterList.h"
#include "platform/serializer/Describe.h"
#include "platform/serializer/Json.h"
#include "platform/system/Base64.h"

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace HalvaneWebAPI::Helpers {

using Json = engine::serializer::Json;

enum class NullValueHandling { Include = 0, Ignore = 1 };
enum class DefaultValueHandling { Include = 0, Ignore = 1 };
using engine::serializer::ReferenceLoopHandling;

class JsonExtensions {
public:
    // Used by every call of this class.
    static engine::serializer::ConverterList& Converters();
    // When set, each replaces the per-call choice for every call.
    static std::optional<NullValueHandling> OverrideNullValueHandling;
    static std::optional<DefaultValueHandling> OverrideDefaultValueHandling;
    static std::optional<ReferenceLoopHandling> OverrideReferenceLoopHandling;
    // One call's settings: nulls as asked, default values skipped and
    // reference loops skipped, unless overridden.
    static engine::serializer::JsonOptions Settings(bool includeNull);

    template <class T>
    static std::string SerializeToJson(const T& value, bool indented = false, bool includeNull = true)
    {
        return Dump(ToTree(&value, engine::serializer::TypeOf<T>(), includeNull), indented);
    }
    // Compact JSON without nulls, its UTF-8 bytes in standard Base64.
    template <class T>
    static std::string SerializeToJsonBase64(const T& value)
    {
        const std::string text = SerializeToJson(value, false, false);
        return engine::Base64::Encode(
            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }

    template <class T>
    static T DeserializeJson(std::string_view text, bool includeNull = true)
    {
        T value{};
        Read(text, &value, engine::serializer::TypeOf<T>(), includeNull);
        return value;
    }
    // A value that is not text is first written (compact, nulls included)
    // and that text read as T.
    template <class T, class U>
        requires(!std::is_convertible_v<const U&, std::string_view>)
    static T DeserializeJson(const U& value, bool includeNull = true)
    {
        return DeserializeJson<T>(SerializeToJson(value, false, true), includeNull);
    }
    template <class T>
    static T DeserializeJsonBase64(std::string_view base64)
    {
        const std::vector<std::uint8_t> bytes = engine::Base64::Decode(base64);
        return DeserializeJson<T>(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), true);
    }

    // The compact form of the same JSON: white space between tokens removed,
    // every token as written. Throws for text that is not JSON.
    static std::string JsonPrettify(std::string_view json);
    // Both none: true; one none: false. With strictTest, or when the lengths
    // differ, both are compacted first; then the texts are compared.
    static bool IsSameJson(std::optional<std::string_view> expected, std::optional<std::string_view> target,
        bool strictTest);
    // Both read as T and compared with T's equality (none rules as above).
    template <class T>
    static bool IsSameJson(std::optional<std::string_view> expected, std::optional<std::string_view> target)
    {
        if (!expected || !target) return !expected && !target;
        return DeserializeJson<T>(*expected) == DeserializeJson<T>(*target);
    }
    // Text framed by {} or [] (after trimming) that parses; a parse error is
    // written to standard error and gives false.
    static bool IsValidJson(std::optional<std::string_view> text);

    // What b adds to or changes in a, as compact JSON (FindDiffV2(b, a)).
    // A value that is not text is written without nulls first.
    template <class A, class B>
    static std::string DifferenceObjectJsonV2(const A& a, const B& b)
    {
        return Dump(FindDiffV2(Tree(b), Tree(a)), false);
    }
    template <class T, class A, class B>
    static T DifferenceObject(const A& a, const B& b)
    {
        return DeserializeJson<T>(DifferenceObjectJsonV2(a, b));
    }
    // Properties current adds, then those it changes (as their own
    // difference); properties only model has are not represented. An object
    // against a non-object gives an empty object; arrays and plain values
    // are current itself.
    static Json FindDiffV2(const Json& current, const Json& model);
    // The plus/minus form: "+" what current has and model lacks, "-" the
    // reverse, per property for objects and per item for arrays.
    static Json FindDiff(const Json& current, const Json& model);
    // The flat form: the top-level properties of b that a lacks or that
    // differ, sorted by name, nulls skipped; changed nested values whole.
    template <class A, class B>
    static std::string DifferenceObjectJson(const A& a, const B& b)
    {
        return FlatDifference(Tree(a), Tree(b));
    }

private:
    template <class T>
    static Json Tree(const T& value)
    {
        if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return Parse(std::string_view(value));
        } else {
            return ToTree(&value, engine::serializer::TypeOf<T>(), false);
        }
    }
    static Json Parse(std::string_view json);
    static Json ToTree(const void* value, const engine::serializer::TypeOps& type, bool includeNull);
    static void Read(std::string_view json, void* out, const engine::serializer::TypeOps& type, bool includeNull);
    static std::string Dump(const Json& tree, bool indented);
    static std::string FlatDifference(const Json& a, const Json& b);
};

}  // namespace HalvaneWebAPI::Helpers
