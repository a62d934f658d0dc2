#include "framework/JsonExtensions.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace VelkoCore {

namespace ser = engine::serializer;

std::optional<NullValueHandling> JsonExtensions::OverrideNullValueHandling;
std::optional<DefaultValueHandling> JsonExtensions::OverrideDefaultValueHandling;
std::optional<ReferenceLoopHandling> JsonExtensions::OverrideReferenceLoopHandling;

ser::JsonOptions JsonExtensions::Settings(bool includeNull) {
    ser::JsonOptions o;
    o.includeNull = OverrideNullValueHandling ? *OverrideNullValueHandling == NullValueHandling::Include : includeNull;
    o.includeDefaults = OverrideDefaultValueHandling && *OverrideDefaultValueHandling == DefaultValueHandling::Include;
    o.loops = OverrideReferenceLoopHandling ? *OverrideReferenceLoopHandling : ReferenceLoopHandling::Ignore;
    o.useConverters = true;
    return o;
}

Json JsonExtensions::Parse(std::string_view json) {
    try {
        return Json::parse(json.begin(), json.end());
    } catch (const Json::exception& e) {
        throw ser::SerializerError(std::string("malformed JSON: ") + e.what());
    }
}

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

std::string JsonExtensions::Dump(const Json& tree, bool indented) {
    return tree.dump(indented ? 2 : -1, ' ', false, Json::error_handler_t::replace);
}

namespace {

using Members = Json::object_t::Container;

const Members& AsMembers(const Json& object) {
    return static_cast<const Members&>(object.get_ref<const Json::object_t&>());
}

const Json* FindHint(const Members& obj, const std::string& key, std::size_t hint) {
    if (hint < obj.size() && obj[hint].first == key) return &obj[hint].second;
    for (const auto& [k, v] : obj)
        if (k == key) return &v;
    return nullptr;
}

}  // namespace

bool JsonExtensions::DeepEquals(const Json& a, const Json& b) {
    if (a.is_object() != b.is_object() || a.is_array() != b.is_array()) return false;
    if (a.is_object()) {
        const Members& x = AsMembers(a);
        const Members& y = AsMembers(b);
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const Json* other = FindHint(y, x[i].first, i);
            if (!other || !DeepEquals(x[i].second, *other)) return false;
        }
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!DeepEquals(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

Json JsonExtensions::Diff(const Json& current, const Json& model) {
    if (!current.is_object() || !model.is_object()) {
        if (DeepEquals(current, model)) return Json::object();
        return current;  // arrays, primitives, and an object against a non-object, whole
    }
    const Members& cur = AsMembers(current);
    const Members& mod = AsMembers(model);
    std::vector<const Json*> counterpart(cur.size());
    for (std::size_t i = 0; i < cur.size(); ++i) counterpart[i] = FindHint(mod, cur[i].first, i);

    Json result = Json::object();
    for (std::size_t i = 0; i < cur.size(); ++i)
        if (!counterpart[i]) ser::detail::AppendMember(result, cur[i].first) = cur[i].second;
    for (std::size_t i = 0; i < cur.size(); ++i) {
        const Json* old = counterpart[i];
        if (!old) continue;
        const Json& now = cur[i].second;
        if (now.is_object() && old->is_object()) {
            Json sub = Diff(now, *old);
            // An empty difference means every key of the new object is
            // unchanged; the objects are equal when the old one has no more keys.
            if (sub.empty() && now.size() == old->size()) continue;
            ser::detail::AppendMember(result, cur[i].first) = std::move(sub);
        } else if (!DeepEquals(now, *old)) {
            ser::detail::AppendMember(result, cur[i].first) = now;
        }
    }
    return result;
}

// ----------------------------------------------------- Velko converters ---

namespace {

class VelkoValueConverter final : public ser::JsonConverter {
public:
    VelkoValueConverter(const char* name, const std::type_info& plain) : name_(name), plain_(plain) {}
    const char* Name() const override { return name_; }
    bool CanConvert(const ser::TypeOps& type) const override {
        if (*type.type == plain_) return true;
        return type.kind == ser::TypeKind::Optional && *type.element().type == plain_;
    }
    void WriteJson(Json& out, const void* value, const ser::TypeOps& type, ser::WriteContext& ctx) const override {
        if (type.kind == ser::TypeKind::Optional) {
            const void* e = type.get(value);
            if (!e) out = nullptr;
            else ser::WriteValue(e, type.element(), out, ctx);
            return;
        }
        ser::WritePlain(value, type, out, ctx);
    }
    void ReadJson(const Json& in, void* value, const ser::TypeOps& type, ser::ReadContext& ctx) const override {
        if (type.kind == ser::TypeKind::Optional) {
            if (in.is_null()) {
                if (ctx.options.includeNull) type.reset(value);
                return;
            }
            ser::ReadValue(in, type.emplace(value), type.element(), ctx);
            return;
        }
        ser::ReadPlain(in, value, type, ctx);
    }

private:
    const char* name_;
    const std::type_info& plain_;
};

class VelkoTextConverter final : public ser::JsonConverter {
public:
    const char* Name() const override { return "VelkoStringConverter"; }
    bool CanConvert(const ser::TypeOps& type) const override {
        if (*type.type == typeid(std::string)) return true;
        return type.kind == ser::TypeKind::Optional && *type.element().type == typeid(std::string);
    }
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
