// All JSON of the client goes through JsonExtensions: the one converter list,
// the same member rules (the record description, platform/serializer) and
// the same handling of nulls, default values and reference loops.
//
//   std::string text = JsonExtensions::SerializeToJson(record);
//   auto back = JsonExtensions::DeserializeJson<Record>(text);
//   std::string diff = JsonExtensions::DifferenceObjectJsonV2(lastSaved, current);
//
// Errors (malformed JSON, values that do not fit, unknown type names, bad
// Base64) are thrown as engine::serializer::SerializerError or
// VelkoCore::FormatError; nothing is caught here. A read builds a fresh value
// and returns it only when the whole read succeeded.
//
// Threads: callable from the main thread and workers at once. `Converters()`
// and the overrides are changed only at start-up.
#pragma once

#include "framework/ByteArrayExtensions.h"
#include "platform/serializer/ConverterList.h"
#include "platform/serializer/Describe.h"

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace VelkoCore {

using Json = engine::serializer::Json;

enum class NullValueHandling { Include = 0, Ignore = 1 };
enum class DefaultValueHandling { Include = 0, Ignore = 1 };
using engine::serializer::ReferenceLoopHandling;

class JsonExtensions {
public:
    // The global converter list (ISO date-time, quaternion, 2D, 2D integer,
    // 3D, 3D integer and 4D vector converters, then whatever start-up adds).
    static engine::serializer::ConverterList& Converters() { return engine::serializer::ConverterList::Global(); }

    // When set, each replaces the per-call value for every call.
    static std::optional<NullValueHandling> OverrideNullValueHandling;
    static std::optional<DefaultValueHandling> OverrideDefaultValueHandling;
    static std::optional<ReferenceLoopHandling> OverrideReferenceLoopHandling;

    // The settings of one call: nulls as asked (or overridden), default values
    // omitted and reference loops skipped unless overridden.
    static engine::serializer::JsonOptions Settings(bool includeNull);

    template <class T>
    static T DeserializeJson(std::string_view json, bool includeNull = true) {
        T value{};
        DeserializeJson(json, &value, engine::serializer::TypeOf<T>(), includeNull);
        return value;
    }
    // Any other object is first written as JSON (nulls included) and read
    // back as T: a record becomes another type of the same shape.
    template <class T, class U>
        requires(!std::is_convertible_v<const U&, std::string_view>)
    static T DeserializeJson(const U& object, bool includeNull = true) {
        return DeserializeJson<T>(SerializeToJson(object, false, true), includeNull);
    }
    static void DeserializeJson(std::string_view json, void* out, const engine::serializer::TypeOps& type, bool includeNull);

    // The UTF-8 text of the Base64 bytes, read as T with nulls included.
    template <class T>
    static T DeserializeJsonBase64(std::string_view base64) {
        const auto bytes = ByteArrayExtensions::FromBase64(base64);
        return DeserializeJson<T>(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), true);
    }

    template <class T>
    static std::string SerializeToJson(const T& object, bool indented = false, bool includeNull = true) {
        return SerializeValue(&object, engine::serializer::TypeOf<T>(), indented, includeNull);
    }
    static std::string SerializeValue(const void* object, const engine::serializer::TypeOps& type, bool indented,
                                      bool includeNull);
    // Base64 of the compact JSON without nulls.
    template <class T>
    static std::string SerializeToJsonBase64(const T& object) {
        return ByteArrayExtensions::ToBase64(ByteArrayExtensions::AsBytes(SerializeToJson(object, false, false)));
    }

    // The difference of `b` (new state) against `a` (old state) as compact
    // JSON: "{}" when unchanged; added keys first, then changed keys in the
    // new state's order; nested objects as their own difference; arrays and
    // primitives whole. A text argument is taken as JSON; anything else is
    // written without nulls first.
    template <class A, class B>
    static std::string DifferenceObjectJsonV2(const A& a, const B& b) {
        if constexpr (std::is_same_v<A, B> && !std::is_convertible_v<const A&, std::string_view>) {
            // Two states of one type: compared member by member, only the changes are written.
            return DifferenceOfValues(&a, &b, engine::serializer::TypeOf<A>());
        } else {
            return DifferenceOfTrees(Side(a), Side(b));
        }
    }
    static Json Diff(const Json& current, const Json& model);
    // Deep equality of token trees; object keys in any order.
    static bool DeepEquals(const Json& a, const Json& b);

    // Writing and parsing helpers shared by the typed calls.
    static Json ToTree(const void* object, const engine::serializer::TypeOps& type, bool includeNull);
    static std::string Dump(const Json& tree, bool indented);
    static Json Parse(std::string_view json);  // SerializerError on malformed or too deeply nested JSON

private:
    // One side of a difference: JSON text, or a value written without nulls.
    struct DiffSide {
        std::string_view json;
        const void* value = nullptr;
        const engine::serializer::TypeOps* type = nullptr;
    };
    template <class T>
    static DiffSide Side(const T& value) {
        if constexpr (std::is_convertible_v<const T&, std::string_view>)
            return {std::string_view(value), nullptr, nullptr};
        else
            return {{}, &value, &engine::serializer::TypeOf<T>()};
    }
    // The bodies of DifferenceObjectJsonV2 (`b` against `a`), out of line so
    // that callers need only the JSON forward declarations.
    static std::string DifferenceOfValues(const void* a, const void* b, const engine::serializer::TypeOps& type);
    static std::string DifferenceOfTrees(const DiffSide& a, const DiffSide& b);
};

class VelkoJsonExtensions {
public:
    template <class T>
    static T DeserializeJson(std::string_view text) {
        return JsonExtensions::DeserializeJson<T>(text, true);
    }
};

// Value converters that read and write each kind (and its optional form)
// exactly as the plain form; the text converter only writes. Start-up code
// appends All() to JsonExtensions::Converters().
class VelkoJsonConverters {
public:
    static std::vector<std::shared_ptr<const engine::serializer::JsonConverter>> All();
};

}  // namespace VelkoCore
