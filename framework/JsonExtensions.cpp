/*
 * Turns described values into JSON trees and back, and compares two states. Settings builds the
 * options for typed reads, writes and member-wise differences, so the static overrides reach them
 * all. Reading goes from text through Parse to a tree and then into the value; writing goes
 * through ToTree and then Dump. The converters at the end hook into this per type and hand most
 * work back to the serializer's plain reading and writing.
 */
#include "framework/JsonExtensions.h"

#include "platform/serializer/Json.h"
#include "platform/serializer/JsonParse.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace VelkoCore {

namespace ser = engine::serializer;

std::optional<NullValueHandling> JsonExtensions::OverrideNullValueHandling;
std::optional<DefaultValueHandling> JsonExtensions::OverrideDefaultValueHandling;
std::optional<ReferenceLoopHandling> JsonExtensions::OverrideReferenceLoopHandling;

// A set override beats the argument: with NullValueHandling::Ignore, a call passing includeNull =
// true still omits nulls. Default values have no per-call switch, so they are written only when
// the override says Include.
ser::JsonOptions JsonExtensions::Settings(bool includeNull) {
    ser::JsonOptions o;
    o.includeNull = OverrideNullValueHandling ? *OverrideNullValueHandling == NullValueHandling::Include : includeNull;
    o.includeDefaults = OverrideDefaultValueHandling && *OverrideDefaultValueHandling == DefaultValueHandling::Include;
    o.loops = OverrideReferenceLoopHandling ? *OverrideReferenceLoopHandling : ReferenceLoopHandling::Ignore;
    o.useConverters = true;
    return o;
}

Json JsonExtensions::Parse(std::string_view json) {
    return ser::ParseJsonText(json);
}

// `out` must point to a live object of exactly the type that `type` describes, since the void
// pointer carries no type of its own. Parsing comes first, so malformed text throws before `out`
// is touched.
void JsonExtensions::DeserializeJson(std::string_view json, void* out, const ser::TypeOps& type, bool includeNull) {
    const Json tree = Parse(json);
    const ser::JsonOptions options = Settings(includeNull);
    ser::ReadContext ctx(options);
    ser::ReadValue(tree, out, type, ctx);
}

Json JsonExtensions::ToTree(const void* object, const ser::TypeOps& type, bool includeNull) {
    const ser::JsonOptions options = Settings(includeNull);
    ser::WriteContext ctx(options);
    Json tree;
    ser::WriteValue(object, type, tree, ctx);
    return tree;
}

std::string JsonExtensions::SerializeValue(const void* object, const ser::TypeOps& type, bool indented,
                                          bool includeNull) {
    return Dump(ToTree(object, type, includeNull), indented);
}

// The arguments swap here: callers pass old then new, while DiffValues takes the new state first.
// For a member going from 1 to 2, the result carries 2.
std::string JsonExtensions::DifferenceOfValues(const void* a, const void* b, const ser::TypeOps& type) {
    return Dump(ser::DiffValues(b, a, type, Settings(false)), false);
}

std::string JsonExtensions::DifferenceOfTrees(const DiffSide& a, const DiffSide& b) {
    const auto tree = [](const DiffSide& side) {
        // A null `type` marks a side that is already JSON text. Such text is parsed as it stands,
        // so nulls in it stay, unlike on a side written from a value.
        return side.type ? ToTree(side.value, *side.type, false) : Parse(side.json);
    };
    const Json model = tree(a);
    return Dump(Diff(tree(b), model), false);
}

std::string JsonExtensions::Dump(const Json& tree, bool indented) {
    // An indent of -1 puts everything on one line. Invalid UTF-8 inside a string is written as
    // U+FFFD, where the default handler would throw.
    return tree.dump(indented ? 2 : -1, ' ', false, Json::error_handler_t::replace);
}

bool JsonExtensions::DeepEquals(const Json& a, const Json& b) { return ser::DeepEquals(a, b); }

Json JsonExtensions::Diff(const Json& current, const Json& model) { return ser::DiffTrees(current, model); }

// ----------------------------------------------------- Velko converters ---

namespace {

// One class serves every non-text kind; instances differ only in their name and the type they
// match. It unwraps the optional form itself and leaves the value to the serializer.
class VelkoValueConverter final : public ser::JsonConverter {
public:
    VelkoValueConverter(const char* name, const std::type_info& plain) : name_(name), plain_(plain) {}
    const char* Name() const override { return name_; }
    bool CanConvert(const ser::TypeOps& type) const override {
        if (*type.type == plain_) return true;
        // The kind is tested first, so element() is asked only of an optional.
        return type.kind == ser::TypeKind::Optional && *type.element().type == plain_;
    }
    void WriteJson(Json& out, const void* value, const ser::TypeOps& type, ser::WriteContext& ctx) const override {
        if (type.kind == ser::TypeKind::Optional) {
            const void* e = type.get(value);
            if (!e) out = nullptr;
            else ser::WriteValue(e, type.element(), out, ctx);
            return;
        }
        // Uses the plain form because WriteValue, given the same value and type, could come back
        // to this converter without end. ReadJson does the same with ReadPlain.
        ser::WritePlain(value, type, out, ctx);
    }
    void ReadJson(const Json& in, void* value, const ser::TypeOps& type, ser::ReadContext& ctx) const override {
        if (type.kind == ser::TypeKind::Optional) {
            if (in.is_null()) {
                // A null clears the optional only when nulls are included; otherwise the old
                // content stays. An optional holding 5 becomes empty in the first case and keeps 5
                // in the second.
                if (ctx.options.includeNull) type.reset(value);
                return;
            }
            // emplace comes first, so that there is an element to read into.
            ser::ReadValue(in, type.emplace(value), type.element(), ctx);
            return;
        }
        ser::ReadPlain(in, value, type, ctx);
    }

private:
    // Only the pointer is kept, so the name must outlive the converter; All() passes string
    // literals.
    const char* name_;
    const std::type_info& plain_;
};

// Matches std::string and its optional form, and writes an empty optional as null.
class VelkoTextConverter final : public ser::JsonConverter {
public:
    const char* Name() const override { return "VelkoStringConverter"; }
    bool CanConvert(const ser::TypeOps& type) const override {
        if (*type.type == typeid(std::string)) return true;
        return type.kind == ser::TypeKind::Optional && *type.element().type == typeid(std::string);
    }
    // Declares the converter write-only; a ReadJson call made regardless ends in ctx.Fail.
    bool CanRead() const override { return false; }
    void WriteJson(Json& out, const void* value, const ser::TypeOps& type, ser::WriteContext&) const override {
        if (type.kind == ser::TypeKind::Optional) {
            const void* e = type.get(value);
            if (!e) out = nullptr;
            else out = *static_cast<const std::string*>(e);
            return;
        }
        out = *static_cast<const std::string*>(value);
    }
    void ReadJson(const Json&, void*, const ser::TypeOps&, ser::ReadContext& ctx) const override {
        ctx.Fail("the text converter does not read");
    }
};

}  // namespace

// Builds new instances on each call, so appending the result twice lists every converter twice.
// Matching is by exact type: char, std::int8_t and std::uint8_t are distinct in C++ and need an
// entry each, and an enum is not matched by its underlying integer.
std::vector<std::shared_ptr<const ser::JsonConverter>> VelkoJsonConverters::All() {
    return {
        std::make_shared<VelkoValueConverter>("VelkoBoolConverter", typeid(bool)),
        std::make_shared<VelkoValueConverter>("VelkoByteConverter", typeid(std::uint8_t)),
        std::make_shared<VelkoValueConverter>("VelkoCharConverter", typeid(char)),
        std::make_shared<VelkoValueConverter>("VelkoDoubleConverter", typeid(double)),
        std::make_shared<VelkoValueConverter>("VelkoFloatConverter", typeid(float)),
        std::make_shared<VelkoValueConverter>("VelkoIntConverter", typeid(std::int32_t)),
        std::make_shared<VelkoValueConverter>("VelkoLongConverter", typeid(std::int64_t)),
        std::make_shared<VelkoValueConverter>("VelkoQuaternionConverter", typeid(glm::quat)),
        std::make_shared<VelkoValueConverter>("VelkoSByteConverter", typeid(std::int8_t)),
        std::make_shared<VelkoValueConverter>("VelkoShortConverter", typeid(std::int16_t)),
        std::make_shared<VelkoValueConverter>("VelkoUIntConverter", typeid(std::uint32_t)),
        std::make_shared<VelkoValueConverter>("VelkoULongConverter", typeid(std::uint64_t)),
        std::make_shared<VelkoValueConverter>("VelkoUShortConverter", typeid(std::uint16_t)),
        std::make_shared<VelkoValueConverter>("VelkoVector2Converter", typeid(glm::vec2)),
        std::make_shared<VelkoValueConverter>("VelkoVector2IntConverter", typeid(glm::ivec2)),
        std::make_shared<VelkoValueConverter>("VelkoVector3Converter", typeid(glm::vec3)),
        std::make_shared<VelkoValueConverter>("VelkoVector3IntConverter", typeid(glm::ivec3)),
        std::make_shared<VelkoTextConverter>(),
    };
}

}  // namespace VelkoCore
