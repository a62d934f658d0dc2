// The global converter list and the built-in date and vector converters.
#include "platform/serializer/ConverterList.h"

#include "platform/serializer/Describe.h"
#include "platform/serializer/Json.h"
#include "platform/system/DateTime.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <charconv>
#include <cmath>

namespace engine::serializer {

// ----------------------------------------------------------------- texts ---

std::string ShortestFloatText(float value) {
    // Without a precision, to_chars writes the shortest text that reads back as the same float,
    // well within 32 characters. It adds no terminator, so the end comes from r.ptr.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

// Gives the double whose short text matches the float's. Plain widening turns 0.1f into
// 0.10000000149011612; going through the text "0.1" gives the double 0.1.
double FloatToJsonDouble(float value) {
    // Whole numbers and other exactly representable short values need no
    // detour through text.
    const double d = value;
    // The bound is 2^53. Larger whole floats take the text path, so 1e20f becomes 1e20 and not
    // 100000002004087734272. NaN and infinity fail this test as well.
    if (d == std::trunc(d) && std::fabs(d) < 9007199254740992.0) return d;
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    double out = d;
    std::from_chars(buf, r.ptr, out);
    return out;
}

// {1, 2.5, -3} becomes "1,2.5,-3", and a count of 0 gives an empty text. to_chars ignores the
// locale, so a decimal comma can never be confused with the separator.
std::string JoinComponents(const float* values, std::size_t count) {
    std::string s;
    char buf[32];
    for (std::size_t i = 0; i < count; ++i) {
        if (i) s += ',';
        auto r = std::to_chars(buf, buf + sizeof buf, values[i]);
        s.append(buf, r.ptr);
    }
    return s;
}

std::string JoinComponents(const int* values, std::size_t count) {
    std::string s;
    for (std::size_t i = 0; i < count; ++i) {
        if (i) s += ',';
        s += std::to_string(values[i]);
    }
    return s;
}

namespace {

// Reads exactly count numbers. Commas and spaces both separate and runs of them are skipped, so
// "1, 2" and "1,2" read alike. Reading stops once count is reached, and text after that is not
// looked at. If it throws, out may already hold the earlier numbers.
template <class N>
void Split(std::string_view text, N* out, std::size_t count) {
    std::size_t found = 0;
    std::size_t i = 0;
    while (i < text.size() && found < count) {
        if (text[i] == ',' || text[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && text[j] != ',' && text[j] != ' ') ++j;
        std::string_view part = text.substr(i, j - i);
        // from_chars does not accept a leading plus sign. A lone "+" becomes empty here and is
        // then refused as not a number.
        if (!part.empty() && part.front() == '+') part.remove_prefix(1);
        N v{};
        auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        // The end check catches parts that only begin as a number: "1.5" read as int stops at the
        // point and is refused. Values out of range fail through ec.
        if (ec != std::errc() || ptr != part.data() + part.size())
            throw SerializerError("\"" + std::string(text) + "\": \"" + std::string(text.substr(i, j - i)) + "\" is not a number");
        out[found++] = v;
        i = j;
    }
    if (found < count)
        throw SerializerError("\"" + std::string(text) + "\" holds " + std::to_string(found) + " numbers, " +
                              std::to_string(count) + " are needed");
}

}  // namespace

void SplitComponents(std::string_view text, float* out, std::size_t count) { Split(text, out, count); }
void SplitComponents(std::string_view text, int* out, std::size_t count) { Split(text, out, count); }

// ------------------------------------------------------------ converters ---

namespace {

// Stores a V as one text of N components of type C. One template serves the float and int vectors
// and the quaternion; only Load and Store tell them apart.
template <class V, std::size_t N, class C>
class VectorConverter final : public JsonConverter {
public:
    explicit VectorConverter(const char* name) : name_(name) {}
    const char* Name() const override { return name_; }
    bool CanConvert(const TypeOps& type) const override { return *type.type == typeid(V); }
    void WriteJson(Json& out, const void* value, const TypeOps&, WriteContext&) const override {
        const V& v = *static_cast<const V*>(value);
        C parts[N];
        Load(v, parts);
        out = JoinComponents(parts, N);
    }
    void ReadJson(const Json& in, void* value, const TypeOps& type, ReadContext& ctx) const override {
        // With includeNull off, a null leaves the value as it was. With it on, null goes on to the
        // next check and fails like any other non-text.
        if (in.is_null() && !ctx.options.includeNull) return;
        if (!in.is_string()) ctx.Fail("a " + std::string(name_) + " value must be a text of numbers, got a JSON " + in.type_name());
        // Parsed into a local array first, so the value changes only after all N numbers have been
        // read.
        C parts[N];
        try {
            SplitComponents(in.get_ref<const std::string&>(), parts, N);
        } catch (const SerializerError& e) {
            // Reported again through the context, with the target type added, since
            // SplitComponents knows only the text.
            ctx.Fail(std::string(e.what()) + " (" + TypeName(type) + ")");
        }
        Store(*static_cast<V*>(value), parts);
    }

private:
    static void Load(const V& v, C* parts) {
        // Named members fix the text order as x,y,z,w, whatever component order glm uses for
        // storage or construction. The identity rotation is written "0,0,0,1".
        if constexpr (std::is_same_v<V, glm::quat>) {
            parts[0] = v.x, parts[1] = v.y, parts[2] = v.z, parts[3] = v.w;
        } else {
            for (std::size_t i = 0; i < N; ++i) parts[i] = v[static_cast<typename V::length_type>(i)];
        }
    }
    static void Store(V& v, const C* parts) {
        if constexpr (std::is_same_v<V, glm::quat>) {
            v.x = parts[0], v.y = parts[1], v.z = parts[2], v.w = parts[3];
        } else {
            for (std::size_t i = 0; i < N; ++i) v[static_cast<typename V::length_type>(i)] = parts[i];
        }
    }
    // Only the pointer is kept, so the text must outlive the converter; the factories below pass
    // literals.
    const char* name_;
};

// "yyyy'-'MM'-'dd'T'HH':'mm':'ss.FFFFFFFK": the ISO 8601 round-trip form with
// the fraction's trailing zeros dropped (all seven digits kept under
// JsonOptions::fullDateFraction).
class IsoDateTimeConverter final : public JsonConverter {
public:
    const char* Name() const override { return "IsoDateTimeConverter"; }
    bool CanConvert(const TypeOps& type) const override { return *type.type == typeid(DateTime); }
    void WriteJson(Json& out, const void* value, const TypeOps&, WriteContext& ctx) const override {
        const DateTime& date = *static_cast<const DateTime*>(value);
        out = ctx.options.fullDateFraction ? date.ToIsoString() : date.ToString("yyyy'-'MM'-'dd'T'HH':'mm':'ss.FFFFFFFK");
    }
    void ReadJson(const Json& in, void* value, const TypeOps&, ReadContext& ctx) const override {
        if (in.is_null() && !ctx.options.includeNull) return;
        if (!in.is_string()) ctx.Fail(std::string("a date must be a text, got a JSON ") + in.type_name());
        const std::string& text = in.get_ref<const std::string&>();
        std::optional<DateTime> d = DateTime::TryParse(text);
        // The next line dereferences d, so this relies on Fail not returning.
        if (!d) ctx.Fail("\"" + text + "\" is not an ISO 8601 date");
        *static_cast<DateTime*>(value) = *d;
    }
};

}  // namespace

std::shared_ptr<const JsonConverter> MakeIsoDateTimeConverter() { return std::make_shared<IsoDateTimeConverter>(); }
std::shared_ptr<const JsonConverter> MakeQuaternionConverter() {
    return std::make_shared<VectorConverter<glm::quat, 4, float>>("QuaternionJsonConverter");
}
std::shared_ptr<const JsonConverter> MakeVector2Converter() {
    return std::make_shared<VectorConverter<glm::vec2, 2, float>>("Vector2JsonConverter");
}
std::shared_ptr<const JsonConverter> MakeVector2IntConverter() {
    return std::make_shared<VectorConverter<glm::ivec2, 2, int>>("Vector2IntJsonConverter");
}
std::shared_ptr<const JsonConverter> MakeVector3Converter() {
    return std::make_shared<VectorConverter<glm::vec3, 3, float>>("Vector3JsonConverter");
}
std::shared_ptr<const JsonConverter> MakeVector3IntConverter() {
    return std::make_shared<VectorConverter<glm::ivec3, 3, int>>("Vector3IntJsonConverter");
}
std::shared_ptr<const JsonConverter> MakeVector4Converter() {
    return std::make_shared<VectorConverter<glm::vec4, 4, float>>("Vector4JsonConverter");
}

ConverterList::ConverterList() {
    // Each built-in accepts exactly one type, so their order among themselves does not affect
    // Find.
    converters_ = {MakeIsoDateTimeConverter(), MakeQuaternionConverter(), MakeVector2Converter(),
                   MakeVector2IntConverter(), MakeVector3Converter(), MakeVector3IntConverter(),
                   MakeVector4Converter()};
}

ConverterList& ConverterList::Global() {
    static ConverterList list;
    return list;
}

// Appends at the end, and Find takes the first match, so a converter for a type that an earlier
// one accepts is not chosen. A null pointer is ignored and leaves the generation unchanged.
void ConverterList::Add(std::shared_ptr<const JsonConverter> converter) {
    if (!converter) return;
    converters_.push_back(std::move(converter));
    // Raised after the list has changed, so a different number tells a reader that earlier lookups
    // may no longer hold.
    generation_.fetch_add(1, std::memory_order_acq_rel);
}

// Drops the built-in converters too. Pointers from Find stay usable only if someone else still
// shares ownership.
void ConverterList::Clear() {
    converters_.clear();
    generation_.fetch_add(1, std::memory_order_acq_rel);
}

// The result is owned by the list; null means that no converter accepts the type.
const JsonConverter* ConverterList::Find(const TypeOps& type) const {
    for (const auto& c : converters_)
        if (c->CanConvert(type)) return c.get();
    return nullptr;
}

// -------------------------------------------------------------- registry ---

TypeRegistry::~TypeRegistry() = default;

// Keeps one name per type and one type per name. A name held by another type throws before either
// map changes; adding the same name and type again replaces the entry.
void TypeRegistry::Add(TypeEntry entry) {
    std::unique_lock lock(mutex_);
    auto byName = byName_.find(entry.name);
    if (byName != byName_.end() && *byName->second->type != *entry.type)
        throw SerializerError("type name \"" + entry.name + "\" is already registered under " + TypeName(*base_) +
                              " for " + TypeName(*byName->second->type));
    // The type was known under another name, which is given up: a type added as "A" and then as
    // "B" is found only as "B".
    if (auto old = byType_.find(*entry.type); old != byType_.end() && old->second->name != entry.name) {
        byName_.erase(old->second->name);
        byType_.erase(old);
    }
    // byName_ owns the entry and byType_ only points to it. The heap allocation keeps that pointer
    // valid when the maps grow. The argument has been moved from, so the name is read through raw.
    auto owned = std::make_unique<TypeEntry>(std::move(entry));
    const TypeEntry* raw = owned.get();
    byName_[raw->name] = std::move(owned);
    byType_[*raw->type] = raw;
}

// Lookups share the lock and can run side by side. The returned pointer outlives the lock and is
// good until its entry is replaced or renamed through Add.
const TypeEntry* TypeRegistry::FindByName(std::string_view name) const {
    std::shared_lock lock(mutex_);
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeEntry* TypeRegistry::FindByType(const std::type_info& type) const {
    std::shared_lock lock(mutex_);
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::size_t TypeRegistry::Count() const {
    std::shared_lock lock(mutex_);
    // Add removes a type's old name, so the number of names is also the number of registered
    // types.
    return byName_.size();
}

}  // namespace engine::serializer
