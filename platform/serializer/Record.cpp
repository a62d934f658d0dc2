// The walkers over described values: JSON, equality, hashing, deep copies and
// member assignment with conversion. See TypeInfo.h.
#include "platform/serializer/ConverterList.h"
#include "platform/serializer/Describe.h"
#include "platform/serializer/Json.h"
#include "platform/serializer/JsonParse.h"
#include "platform/serializer/TypeInfo.h"

#include <cxxabi.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <array>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace engine::serializer {

// Only records the name; FinishRecord turns it into the member's `jsonName`, so the mark must be
// set before that runs. An empty name is ignored there. Returning the marker lets several marks be
// chained on one member.
MemberMarker& MemberMarker::JsonProperty(std::string name)
{
    marks_.jsonProperty = std::move(name);
    return *this;
}

namespace {

// Folds the ASCII letters only and does not depend on the locale. Other bytes, those of multi-byte
// UTF-8 characters included, must match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Returns a narrower view of the same characters, so the result is valid only as long as the text
// behind `s`. A text of blanks alone gives an empty view.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Reads an integer of the given width and widens it with its sign. Copying through memcpy avoids
// reading an enum or another integer type through a mismatched pointer type. The byte 0xFF gives
// -1 here and 255 in LoadUnsigned. Widths other than 1, 2 and 4 are read as 8 bytes.
std::int64_t LoadSigned(const void* p, std::size_t size) {
    switch (size) {
        case 1: { std::int8_t v; std::memcpy(&v, p, 1); return v; }
        case 2: { std::int16_t v; std::memcpy(&v, p, 2); return v; }
        case 4: { std::int32_t v; std::memcpy(&v, p, 4); return v; }
        default: { std::int64_t v; std::memcpy(&v, p, 8); return v; }
    }
}

std::uint64_t LoadUnsigned(const void* p, std::size_t size) {
    switch (size) {
        case 1: { std::uint8_t v; std::memcpy(&v, p, 1); return v; }
        case 2: { std::uint16_t v; std::memcpy(&v, p, 2); return v; }
        case 4: { std::uint32_t v; std::memcpy(&v, p, 4); return v; }
        default: { std::uint64_t v; std::memcpy(&v, p, 8); return v; }
    }
}

// Keeps the low `size` bytes of `bits`, which is also the right pattern for negative numbers in
// two's complement: -1 widened to 64 bits and stored in 2 bytes becomes 0xFFFF. Nothing is
// range-checked here; StoreInteger does that before it calls.
void StoreBytes(void* p, std::uint64_t bits, std::size_t size) {
    switch (size) {
        case 1: { auto v = static_cast<std::uint8_t>(bits); std::memcpy(p, &v, 1); break; }
        case 2: { auto v = static_cast<std::uint16_t>(bits); std::memcpy(p, &v, 2); break; }
        case 4: { auto v = static_cast<std::uint32_t>(bits); std::memcpy(p, &v, 4); break; }
        default: std::memcpy(p, &bits, 8); break;
    }
}

// For one byte the limit is 1 << 7 = 128, so -128 to 127 fit. Eight bytes return early because
// every 64-bit value fits and the shift would reach the sign bit.
bool FitsSigned(std::int64_t v, std::size_t size) {
    if (size >= 8) return true;
    const std::int64_t lim = std::int64_t{1} << (size * 8 - 1);
    return v >= -lim && v < lim;
}

// For two bytes the limit is 1 << 16 = 65536, so 65535 is the largest value accepted. The early
// return also avoids a shift by 64, which is undefined for a 64-bit type.
bool FitsUnsigned(std::uint64_t v, std::size_t size) {
    if (size >= 8) return true;
    return v < (std::uint64_t{1} << (size * 8));
}

bool IsIntegerKind(const TypeOps& t) {
    return t.kind == TypeKind::SignedInt || t.kind == TypeKind::UnsignedInt;
}

// Stores an integer given as signed or unsigned 64-bit; false when out of range.
bool StoreInteger(void* p, const TypeOps& t, bool negative, std::uint64_t magnitude) {
    // An enum follows the signedness of its underlying type; the bool and char kinds are not
    // treated as signed here.
    const bool isSigned = t.kind == TypeKind::SignedInt || (t.kind == TypeKind::Enum && t.isSigned);
    if (isSigned) {
        std::int64_t v;
        if (negative) {
            // The negative range reaches one further than the positive one, so a magnitude of
            // exactly 2^63 is allowed here and refused below. Negating in unsigned arithmetic
            // avoids signed overflow: for -5, 0 - 5 wraps to 2^64 - 5, which converts to -5.
            if (magnitude > std::uint64_t{1} << 63) return false;
            v = static_cast<std::int64_t>(0 - magnitude);
        } else {
            if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
            v = static_cast<std::int64_t>(magnitude);
        }
        if (!FitsSigned(v, t.size)) return false;
        StoreBytes(p, static_cast<std::uint64_t>(v), t.size);
        return true;
    }
    // Minus zero is still zero, so "-0" is accepted for an unsigned target while "-1" is refused.
    // Since both range checks come before the store, a refused number leaves the target untouched.
    if (negative && magnitude != 0) return false;
    if (!FitsUnsigned(magnitude, t.size)) return false;
    StoreBytes(p, magnitude, t.size);
    return true;
}

// Splits a decimal text into sign and magnitude, so the full signed and unsigned 64-bit ranges
// share one form. The sign is taken off by hand because `from_chars` does not accept one for an
// unsigned result. " -42 " gives negative with 42; "4.0" fails because parsing stops at the point,
// and a magnitude above 2^64 - 1 fails as out of range.
bool ParseIntegerText(std::string_view text, bool& negative, std::uint64_t& magnitude) {
    text = Trim(text);
    negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// Accepts the three special texts that WriteFloating produces, so such values survive a round
// trip. A leading plus is removed because `from_chars` rejects it. The whole trimmed text must be
// used up: "1.5x" fails, and so does a number outside the range of double.
bool ParseDoubleText(std::string_view text, double& out) {
    text = Trim(text);
    if (text == "NaN") return out = std::numeric_limits<double>::quiet_NaN(), true;
    if (text == "Infinity") return out = std::numeric_limits<double>::infinity(), true;
    if (text == "-Infinity") return out = -std::numeric_limits<double>::infinity(), true;
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// JSON numbers cannot express NaN or infinity, and the library would print them as null, so they
// are written as texts. A float arrives widened to double, and the cast back to float loses
// nothing.
void WriteFloating(double v, bool isFloat, Json& out) {
    if (std::isnan(v)) {
        out = "NaN";
    } else if (std::isinf(v)) {
        out = v > 0 ? "Infinity" : "-Infinity";
    } else {
        out = isFloat ? FloatToJsonDouble(static_cast<float>(v)) : v;
    }
}

const char* JsonKindName(const Json& j) {
    return j.type_name();
}

const JsonConverter* ResolveConverter(const TypeOps& type, const JsonOptions& options) {
    if (options.converters && options.converters != &ConverterList::Global()) {
        return options.converters->Find(type);  // the per-type cache is the global list's
    }
    const ConverterList& list = ConverterList::Global();
    // The generation is read before the search. If the list moves on to another generation
    // meanwhile, the number stored below no longer matches it and the next call searches again.
    const std::uint32_t gen = list.Generation();
    if (type.converterGeneration.load(std::memory_order_acquire) == gen)
        return type.converter.load(std::memory_order_relaxed);
    const JsonConverter* found = list.Find(type);
    // The pointer is stored before the generation, and the generation is stored with release
    // order. A thread that reads the matching generation with acquire order therefore also sees
    // the pointer that belongs to it; swapping the two stores would break this. A null result is
    // cached too, so types without a converter are not searched for again.
    type.converter.store(found, std::memory_order_relaxed);
    type.converterGeneration.store(gen, std::memory_order_release);
    return found;
}

// Adds one segment to the read path for the length of a scope. A null name marks a list index. The
// destructor removes the segment when a read throws as well, and Fail has already put the full
// path into its message by then.
struct PathGuard {
    ReadContext& ctx;
    PathGuard(ReadContext& c, const char* name) : ctx(c) { ctx.path.push_back({name, 0}); }
    PathGuard(ReadContext& c, std::size_t index) : ctx(c) { ctx.path.push_back({nullptr, index}); }
    ~PathGuard() { ctx.path.pop_back(); }
};

// The noreturn mark matters to callers: the Char case of ReadPlain ends with this call and would
// otherwise run on into the floating-point cases.
[[noreturn]] void FailType(ReadContext& ctx, const Json& in, const TypeOps& type) {
    ctx.Fail("cannot read a JSON " + std::string(JsonKindName(in)) + " as " + TypeName(type));
}

// The stack holds the records now being written, from the outermost to the current one. An object
// that appears twice side by side is therefore no loop, since the first one has been popped before
// the second is reached.
bool OnStack(const WriteContext& ctx, const void* p) {
    for (const void* q : ctx.stack)
        if (q == p) return true;
    return false;
}

// True when the member (a pointer) must be skipped as a reference loop.
bool SkipLoop(const void* value, const TypeOps& t, WriteContext& ctx) {
    if (t.kind != TypeKind::Pointer) return false;
    const void* target = t.get(value);
    if (!target || !OnStack(ctx, target)) return false;
    switch (ctx.options.loops) {
        case ReferenceLoopHandling::Ignore: return true;
        case ReferenceLoopHandling::Error:
            throw SerializerError("self referencing loop detected writing " + TypeName(t.element()));
        // The loop is written out again and again until WriteRecordMembers reaches its depth limit
        // and throws.
        case ReferenceLoopHandling::Serialize: return false;
    }
    return false;
}

void WriteRecordMembers(const void* obj, const RecordInfo& info, Json& out, WriteContext& ctx) {
    // Bounds the recursion for long chains of owned objects and for loops that are not skipped.
    // The check throws once more than 256 records are already open.
    if (ctx.stack.size() > 256) throw SerializerError("object graph deeper than 256 levels writing " + info.name);
    ctx.stack.push_back(obj);
    const bool includeNull = ctx.options.includeNull;
    const bool includeDefaults = ctx.options.includeDefaults;
    // Both the counting pass and the writing pass use this one test. If they disagreed, the
    // reserved room could be too small and the growth described below would set in.
    const auto leftOut = [&](const void* addr, const TypeOps& t) {
        return (!includeNull && IsNullValue(addr, t)) || (!includeDefaults && IsDefaultValue(addr, t));
    };
    // Room for the members first: the object's (name, value) pairs are not
    // nothrow-movable (the name is const), so each growth of its vector
    // would copy the members written so far, whole subtrees included.
    std::size_t written = 0;
    for (const MemberInfo* m : info.jsonMembers) {
        // A member that SkipLoop drops later is still counted, so the count is an upper bound,
        // which is enough for reserving.
        written += leftOut(m->Address(obj), *m->type) ? 0 : 1;
    }
    // An object that already has members is kept and added to: WritePointer puts "$type" in first
    // and relies on this.
    if (!out.is_object()) out = Json::object();
    auto& map = out.get_ref<Json::object_t&>();
    map.reserve(map.size() + written);
    for (const MemberInfo* m : info.jsonMembers) {
        const void* addr = m->Address(obj);
        const TypeOps& t = *m->type;
        if (leftOut(addr, t)) continue;
        if (SkipLoop(addr, t, ctx)) continue;
        WriteValue(addr, t, detail::AppendMember(out, m->jsonName), ctx);
    }
    ctx.stack.pop_back();
}

// The caller has checked that the pointer is not null. For a polymorphic element the run-time type
// is looked up in the registry and the object is written as that type, so the members of the
// derived class are not lost.
void WritePointer(const void* value, const TypeOps& type, Json& out, WriteContext& ctx) {
    const void* element = type.get(value);
    const TypeOps& et = type.element();
    if (type.elementPolymorphic && type.registry) {
        const std::type_info& dyn = *type.dynamicType(element);
        if (const TypeEntry* entry = type.registry().FindByType(dyn)) {
            const void* derived = entry->fromBase(const_cast<void*>(element));
            const TypeOps& dt = entry->ops();
            if (dt.kind == TypeKind::Record) {
                out = Json::object();
                detail::AppendMember(out, "$type") = entry->name;
                // Calls the member writer directly, because WritePlain would start a new object
                // and drop the "$type" member just added.
                WriteRecordMembers(derived, dt.record(), out, ctx);
            } else {
                WriteValue(derived, dt, out, ctx);
            }
            return;
        }
        // An unregistered derived object is refused instead of being written as its base, which
        // would silently lose the derived members.
        if (dyn != *et.type)
            throw SerializerError("cannot write an object of type " + TypeName(dyn) + " through a pointer to " +
                                  TypeName(et) + ": the type is not registered under that base");
    }
    WriteValue(element, et, out, ctx);
}

void ReadRecord(const Json& in, void* obj, const RecordInfo& info, ReadContext& ctx) {
    if (!in.is_object()) ctx.Fail("cannot read a JSON " + std::string(JsonKindName(in)) + " as " + info.name + " (an object is needed)");
    // Counts the path segments, so list indexes count as well as member names. This keeps the
    // recursion bounded for trees that did not come through the depth-limited parser.
    if (ctx.path.size() > 512) ctx.Fail("the JSON is nested deeper than 512 levels");
    const auto& members = info.jsonMembers;
    // `cursor` is the member expected next, so a document in the written order finds each member
    // with one comparison. For members a, b, c and keys a, c, b: a hits and moves it to 1, c is
    // found by the scan and sets 3, b is scanned for again and sets 2.
    std::size_t cursor = 0;
    for (auto it = in.begin(); it != in.end(); ++it) {
        const std::string& key = it.key();
        const MemberInfo* m = nullptr;
        if (cursor < members.size() && members[cursor]->jsonName == key) {
            m = members[cursor++];
        } else {
            // An exact match over all members is tried before case is ignored. Two members that
            // differ only in case, such as "Id" and "id", thus each get their own value.
            for (std::size_t i = 0; i < members.size(); ++i)
                if (members[i]->jsonName == key) { m = members[i]; cursor = i + 1; break; }
            if (!m)
                for (std::size_t i = 0; i < members.size(); ++i)
                    if (EqualsIgnoreCase(members[i]->jsonName, key)) { m = members[i]; cursor = i + 1; break; }
        }
        if (!m) continue;  // unknown keys (and "$type") are skipped
        PathGuard guard(ctx, m->name.c_str());
        // Members without a key in the document are not touched and keep the value they had before
        // the read.
        ReadValue(*it, m->Address(obj), *m->type, ctx);
    }
    // Runs after the members have been read, so the hook sees the finished object. A failed read
    // throws before it gets here.
    if (info.afterRead) info.afterRead(obj);
}

// Makes the target object first and then reads into it. With a registry, the "$type" text selects
// the class to create; without that key, the declared element type is created, which fails for a
// type that `emplace` cannot construct.
void ReadPointer(const Json& in, void* value, const TypeOps& type, ReadContext& ctx) {
    const TypeOps& et = type.element();
    if (type.elementPolymorphic && type.registry && in.is_object()) {
        auto t = in.find("$type");
        if (t != in.end()) {
            if (!t->is_string()) ctx.Fail("\"$type\" must be a text");
            const std::string& name = t->get_ref<const std::string&>();
            const TypeEntry* entry = type.registry().FindByName(name);
            if (!entry) ctx.Fail("unknown type name \"" + name + "\" for " + TypeName(et));
            if (!entry->create) ctx.Fail("type \"" + name + "\" cannot be created (no default constructor)");
            void* raw = entry->create();
            // Ownership passes to the pointer before the read, so an exception from ReadValue does
            // not leave the new object without an owner.
            type.adopt(value, raw);
            // `in` still contains "$type". ReadRecord passes over it as an unknown key.
            ReadValue(in, entry->fromBase(raw), entry->ops(), ctx);
            return;
        }
    }
    void* element = type.emplace(value);
    if (!element)
        ctx.Fail("cannot create an object of type " + TypeName(et) +
                 (type.elementPolymorphic ? ": the JSON names no registered \"$type\"" : ""));
    ReadValue(in, element, et, ctx);
}

// Gives a value the state that stands for "nothing": zero, empty or no object. ReadPlain uses it
// for a JSON null, and SetMemberValue for an assigned value that is none.
void ResetToDefault(void* value, const TypeOps& type) {
    switch (type.kind) {
        case TypeKind::String: static_cast<std::string*>(value)->clear(); break;
        case TypeKind::Optional:
        case TypeKind::Pointer: type.reset(value); break;
        case TypeKind::List:
            if (!type.fixedSize) type.resize(value, 0);
            break;
        case TypeKind::Map: type.clear(value); break;
        case TypeKind::Bool:
        case TypeKind::SignedInt:
        case TypeKind::UnsignedInt:
        case TypeKind::Char:
        case TypeKind::Enum: StoreBytes(value, 0, type.size); break;
        case TypeKind::Float: *static_cast<float*>(value) = 0; break;
        case TypeKind::Double: *static_cast<double*>(value) = 0; break;
        case TypeKind::Record: {
            const RecordInfo& info = type.record();
            // A record's defaults are those its constructor sets, which need not be zero, so they
            // are copied from a new instance. Without a creator the record keeps its current
            // contents.
            if (!info.create) break;
            void* fresh = info.create();
            try {
                CopyValue(value, fresh, type);
            } catch (...) {
                // The temporary instance is destroyed on both paths, since CopyValue may throw
                // partway through, for example on a member that cannot be copied.
                info.destroy(fresh);
                throw;
            }
            info.destroy(fresh);
            break;
        }
        default:
            if (type.makeAny && type.anyPointer && type.copy) {
                std::any fresh = type.makeAny();
                CopyValue(value, type.anyPointer(fresh), type);
            }
            break;
    }
}

}  // namespace

const JsonConverter* ConverterFor(const TypeOps& type, const JsonOptions& options) { return ResolveConverter(type, options); }

// ---------------------------------------------------------------- names ---

std::string TypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // `__cxa_demangle` allocates its result with malloc, so it must be released with `free`; after
    // a failure the pointer is null and this does nothing. The name has been copied into a string
    // before that.
    std::free(demangled);
    if (name.rfind("std::__cxx11::basic_string<char", 0) == 0) return "std::string";
    return name;
}

std::string TypeName(const TypeOps& type) {
    return type.type ? TypeName(*type.type) : std::string("(unknown type)");
}

// Joins names with dots and puts indexes in brackets directly after them. The segments items, 3,
// name give "items[3].name", and an index at the start gives "[3].name" without a dot.
std::string ReadContext::Path() const {
    std::string s;
    for (const Segment& seg : path) {
        if (seg.name) {
            if (!s.empty()) s += '.';
            s += seg.name;
        } else {
            s += '[' + std::to_string(seg.index) + ']';
        }
    }
    return s.empty() ? std::string("(root)") : s;
}

void ReadContext::Fail(const std::string& what) const {
    throw SerializerError("JSON read failed at " + Path() + ": " + what);
}

// `jsonMembers` holds pointers into `members`, and each member points back to its record. A
// defaulted copy takes these pointers over unchanged, so FinishRecord must run on a copy before
// the copy is used by itself.
RecordInfo::RecordInfo() = default;
RecordInfo::RecordInfo(const RecordInfo&) = default;
RecordInfo::RecordInfo(RecordInfo&&) noexcept = default;
RecordInfo& RecordInfo::operator=(const RecordInfo&) = default;
RecordInfo& RecordInfo::operator=(RecordInfo&&) noexcept = default;
RecordInfo::~RecordInfo() = default;

// Searches fields and properties alike and returns null for an unknown name. The pointer leads
// into `members` and is valid until that vector changes.
const MemberInfo* RecordInfo::Find(std::string_view memberName) const {
    for (const MemberInfo& m : members)
        if (m.name == memberName) return &m;
    return nullptr;
}

// Uses the same rule as ReadRecord: an exact key wins over one that differs only in case. Members
// left out of the JSON form are not found.
const MemberInfo* RecordInfo::FindJson(std::string_view jsonKey) const {
    for (const MemberInfo* m : jsonMembers)
        if (m->jsonName == jsonKey) return m;
    for (const MemberInfo* m : jsonMembers)
        if (EqualsIgnoreCase(m->jsonName, jsonKey)) return m;
    return nullptr;
}

// ------------------------------------------------------------ building ---

namespace detail {

// Calls the vector's own `emplace_back`, which skips the search for an equal key that the
// library's object does on each insert. The caller must therefore know that the key is new. The
// returned reference is valid only until the next member is appended, because the vector may then
// move its elements. A tree of another kind is first replaced by an empty object.
Json& AppendMember(Json& object, std::string key) {
    if (!object.is_object()) object = Json::object();
    auto& map = object.get_ref<Json::object_t&>();
    map.Json::object_t::Container::emplace_back(std::move(key), Json());
    return map.back().second;
}

// A non-empty `toBase` marks a member taken over from a base, and only those are removed. The base
// members must be added first for this to work: a base's `id` is then dropped when the record's
// own `id` arrives. The description keeps the address of `type`, so that must stay alive.
void AddField(RecordInfo& info, const char* name, const TypeOps& type, void* (*access)(void*), bool isPublic) {
    // A member of the record hides a base's member of the same name.
    std::erase_if(info.members, [&](const MemberInfo& m) { return !m.toBase.empty() && m.name == name; });
    MemberInfo m;
    m.name = name;
    m.jsonName = name;
    m.type = &type;
    m.access = access;
    m.isPublic = isPublic;
    info.members.push_back(std::move(m));
}

// Copies the base's members of one kind, so fields and properties can be taken over in separate
// calls. The owner stays null until FinishRecord sets it.
void AddBaseMembers(RecordInfo& info, const RecordInfo& base, void* (*upcast)(void*), bool publicBase, MemberKind kind) {
    for (const MemberInfo& from : base.members) {
        if (from.kind != kind) continue;
        MemberInfo m = from;
        m.jsonName = m.name;  // the derived record's marks and rules decide its key
        m.isPublic = m.isPublic && publicBase;
        m.owner = nullptr;
        // The new step goes in front, so the conversions run from the derived type toward the
        // declaring one. For C derived from B derived from A, a member of A has the step B to A in
        // B's description, and in C's the steps C to B, then B to A.
        m.toBase.insert(m.toBase.begin(), upcast);
        info.members.push_back(std::move(m));
    }
}

// Must run last, after members, properties and marks are complete. `jsonMembers` points into the
// `members` vector, so adding or reordering members later would leave those pointers wrong; the
// partition below comes before the pointers are taken for the same reason.
void FinishRecord(RecordInfo& info) {
    info.name = TypeName(*info.type);
    // Public members first, keeping declaration order within each group.
    std::stable_partition(info.members.begin(), info.members.end(), [](const MemberInfo& m) { return m.isPublic; });
    // A serializable record without the JSON-object mark is written field by field: its non-public
    // fields are included and custom JSON names are not applied. The ignore marks still hold.
    const bool fieldByField = info.marks.serializable && !info.marks.jsonObject;
    info.jsonMembers.clear();
    for (MemberInfo& m : info.members) {
        m.owner = &info;
        if (m.marks.jsonProperty && !m.marks.jsonProperty->empty() && !fieldByField) m.jsonName = *m.marks.jsonProperty;
        if (m.kind != MemberKind::Field || m.marks.jsonIgnore || m.marks.nonSerialized) continue;
        if (!m.isPublic && !fieldByField) continue;
        // Two members with one key must be caught here, because AppendMember does not look for
        // duplicates. The comparison is exact, so keys that differ only in case are allowed.
        for (const MemberInfo* other : info.jsonMembers)
            if (other->jsonName == m.jsonName)
                throw SerializerError("record " + info.name + " has two members written as \"" + m.jsonName + "\"");
        info.jsonMembers.push_back(&m);
    }
}

// Decides between the two JSON forms of a map for WriteMap, ReadMap and the difference code, which
// must agree on it. Each kind listed here needs a case in KeyToText.
bool KeyIsText(const TypeOps& key) {
    switch (key.kind) {
        case TypeKind::String:
        case TypeKind::SignedInt:
        case TypeKind::UnsignedInt:
        case TypeKind::Char:
        case TypeKind::Enum:
        case TypeKind::Bool:
        case TypeKind::Float:
        case TypeKind::Double: return true;
        default: return false;
    }
}

std::string KeyToText(const void* key, const TypeOps& type) {
    switch (type.kind) {
        case TypeKind::String: return *static_cast<const std::string*>(key);
        case TypeKind::SignedInt: return std::to_string(LoadSigned(key, type.size));
        case TypeKind::UnsignedInt: return std::to_string(LoadUnsigned(key, type.size));
        case TypeKind::Char: return std::string(1, *static_cast<const char*>(key));
        // KeyFromText can read these capitalized words back, because ReadPlain compares boolean
        // texts without regard to case.
        case TypeKind::Bool: return *static_cast<const bool*>(key) ? "True" : "False";
        case TypeKind::Float: return ShortestFloatText(*static_cast<const float*>(key));
        case TypeKind::Double: {
            char buf[32];
            // Writes the shortest text that reads back as the same double. That takes at most 24
            // characters, so the buffer is large enough, and no NUL is added, so `r.ptr` marks the
            // end.
            auto r = std::to_chars(buf, buf + sizeof buf, *static_cast<const double*>(key));
            return std::string(buf, r.ptr);
        }
        case TypeKind::Enum: {
            const std::int64_t v = type.isSigned ? LoadSigned(key, type.size) : static_cast<std::int64_t>(LoadUnsigned(key, type.size));
            // Enum keys are written by name, while WritePlain writes enum values as numbers. If
            // several names share a value, the first in the table is used; a value without a name
            // falls back to its number, which the reader also accepts.
            if (const EnumInfo* e = type.enumInfo ? type.enumInfo() : nullptr)
                for (const auto& entry : e->entries)
                    if (entry.value == v) return entry.name;
            return std::to_string(v);
        }
        default: throw SerializerError("map keys of type " + TypeName(type) + " have no text form");
    }
}

void KeyFromText(std::string_view text, void* key, const TypeOps& type, ReadContext& ctx) {
    // Wraps the text as a JSON string so that the text conversions of ReadPlain do the work: "42"
    // becomes an integer key and "True" a boolean one. Going past ReadValue keeps converters away
    // from keys, as KeyToText does when writing.
    const Json asText = std::string(text);
    ReadPlain(asText, key, type, ctx);
}

namespace {

// Agrees with DeepEquals: numbers hash by their double value (1 and 1.0 are
// equal JSON numbers), object members in any order.
std::uint32_t JsonHash(const Json& j) {
    switch (j.type()) {
        case Json::value_t::boolean: return j.get<bool>() ? 1u : 0u;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: {
            // Large integers that share a double also share a hash, for example 2^53 and 2^53 + 1.
            // That is only a collision; what matters is that equal numbers such as 1 and 1.0
            // cannot differ.
            const double d = j.get<double>();
            if (d == 0.0 || std::isnan(d)) return 0;
            std::uint64_t bits;
            std::memcpy(&bits, &d, 8);
            return static_cast<std::uint32_t>(bits) ^ static_cast<std::uint32_t>(bits >> 32);
        }
        case Json::value_t::string:
            return static_cast<std::uint32_t>(ValueHash(&j.get_ref<const std::string&>(), TypeOf<std::string>()));
        case Json::value_t::array: {
            std::uint32_t h = 0;
            for (const Json& e : j) h = h * 397u ^ JsonHash(e);
            return h;
        }
        case Json::value_t::object: {
            std::uint32_t h = 0;
            // Multiplication binds tighter than `^`, so each member's hash is complete before it
            // is added. Summing makes the member order irrelevant, as it is in DeepEquals, while
            // the array case above chains its elements and depends on their order.
            for (const auto& [k, v] : j.items())
                h += static_cast<std::uint32_t>(ValueHash(&k, TypeOf<std::string>())) * 397u ^ JsonHash(v);
            return h;
        }
        case Json::value_t::binary: {
            std::uint32_t h = 0;
            for (std::uint8_t b : j.get_binary()) h = h * 397u ^ b;
            return h;
        }
        default: return 0;  // null, discarded
    }
}

}  // namespace

void FillJsonOps(TypeOps& ops) {
    ops.kind = TypeKind::Value;
    ops.write = [](const void* self, Json& out, WriteContext&) { out = *static_cast<const Json*>(self); };
    // Assignment copies first, so `in` may lie inside the value it replaces.
    // The copy recurses per level, so a tree nested deeper than parsed input
    // may be (a caller's own tree) is refused before it is copied.
    ops.read = [](const Json& in, void* self, ReadContext& ctx) {
        if (!WithinJsonDepth(in))
            ctx.Fail("raw JSON nested deeper than " + std::to_string(MaxJsonDepth) + " levels");
        *static_cast<Json*>(self) = in;
    };
    ops.equals = [](const void* a, const void* b) { return DeepEquals(*static_cast<const Json*>(a), *static_cast<const Json*>(b)); };
    ops.hash = [](const void* self) { return static_cast<std::int32_t>(JsonHash(*static_cast<const Json*>(self))); };
    ops.copy = [](void* dst, const void* src) { *static_cast<Json*>(dst) = *static_cast<const Json*>(src); };
    // JSON null serves as both the default and the null state, so a raw tree member holding null
    // is left out when either `includeNull` or `includeDefaults` is off. An empty object or array
    // is still written.
    ops.isDefault = [](const void* self) { return static_cast<const Json*>(self)->is_null(); };
    ops.isNull = ops.isDefault;
}

}  // namespace detail

// `create` may be null for a type that cannot be constructed: ReadPointer then refuses its name,
// though objects of it can still be written. `fromBase` and `ops` are called without a check, so
// they must be set.
bool AddTypeEntry(TypeRegistry& registry, std::string name, const std::type_info& type, void* (*create)(),
                  void* (*fromBase)(void*), const TypeOps& (*ops)()) {
    TypeEntry entry;
    entry.name = std::move(name);
    entry.type = &type;
    entry.create = create;
    entry.fromBase = fromBase;
    entry.ops = ops;
    registry.Add(std::move(entry));
    return true;
}

// An unknown name throws, so a misspelled mark does not go unnoticed. The marker writes into the
// member inside `members`, so it must be used before another member is added, which may move the
// elements.
MemberMarker MarksBuilder::operator[](std::string_view member) {
    for (MemberInfo& m : info_.members)
        if (m.name == member) return MemberMarker(m.marks);
    throw SerializerError("marks of " + TypeName(*info_.type) + ": no member named \"" + std::string(member) + "\"");
}

// The first property of a name stays, so adding it again is harmless. This appends to `members`
// and so belongs before FinishRecord.
void MarksBuilder::AddProperty(MemberInfo property) {
    for (const MemberInfo& m : info_.members)
        if (m.name == property.name) return;  // a base's marks already added it
    info_.members.push_back(std::move(property));
}

// ------------------------------------------------------------------ maps ---
//
// Maps with keys that have a text form are written as JSON objects, others as
// arrays of {"Key", "Value"}; both forms are read. Each map type gives only
// its typed primitives (Describe.h), so the work here is compiled once.

namespace {

template <class F>
void ForEachEntry(const void* map, const TypeOps& type, F&& f) {
    // The map's walker takes a plain function pointer, so the callable travels as an untyped
    // address and is cast back inside. It needs to live only for this call. The callback returns
    // nothing and so cannot end the walk early.
    type.forEachEntry(map, &f, [](void* c, const void* k, const void* v) { (*static_cast<std::remove_reference_t<F>*>(c))(k, v); });
}

template <class F>
void WithKey(const TypeOps& type, F&& f) {
    // Lends `f` a key object of the map's own key type, which this untyped code could not declare
    // itself. Callers fill the key and use it inside `f`.
    type.withKey(&f, [](void* c, void* k) { (*static_cast<std::remove_reference_t<F>*>(c))(k); });
}

[[noreturn]] void FailMapShape(ReadContext& ctx, const TypeOps& type) {
    ctx.Fail("cannot read " + TypeName(type) + ": an object (text keys) or an array of {\"Key\", \"Value\"} is needed");
}

void WriteMap(const void* map, const TypeOps& type, Json& out, WriteContext& ctx) {
    const TypeOps& kt = type.key();
    const TypeOps& vt = type.element();
    // An integer key 7 with the value "a" gives {"7": "a"}; a record as key gives [{"Key": {...},
    // "Value": "a"}]. Entries are written whatever `includeNull` and `includeDefaults` say, since
    // dropping one would lose its key.
    if (detail::KeyIsText(kt)) {
        out = Json::object();
        ForEachEntry(map, type, [&](const void* k, const void* v) {
            WriteValue(v, vt, detail::AppendMember(out, detail::KeyToText(k, kt)), ctx);
        });
    } else {
        out = Json::array();
        ForEachEntry(map, type, [&](const void* k, const void* v) {
            Json entry = Json::object();
            WriteValue(k, kt, detail::AppendMember(entry, "Key"), ctx);
            WriteValue(v, vt, detail::AppendMember(entry, "Value"), ctx);
            out.push_back(std::move(entry));
        });
    }
}

void ReadMap(const Json& in, void* map, const TypeOps& type, ReadContext& ctx) {
    const TypeOps& kt = type.key();
    const TypeOps& vt = type.element();
    // The document replaces the contents and is not merged into them. If an entry fails to read,
    // the map stays with the entries read so far.
    type.clear(map);
    // A map with text keys accepts the array form as well. A map with other keys accepts only the
    // array, so even an empty object is refused for it.
    if (in.is_object() && detail::KeyIsText(kt)) {
        for (const auto& item : in.items()) {
            const std::string& text = item.key();  // named, not bound: lambdas capture it
            const Json& value = item.value();
            WithKey(type, [&](void* key) {
                detail::KeyFromText(text, key, kt, ctx);
                ReadValue(value, type.slot(map, key), vt, ctx);
            });
        }
    } else if (in.is_array()) {
        std::size_t i = 0;
        for (const Json& entry : in) {
            PathGuard guard(ctx, i++);
            if (!entry.is_object() || !entry.contains("Key")) FailMapShape(ctx, type);
            WithKey(type, [&](void* key) {
                ReadValue(entry["Key"], key, kt, ctx);
                // The key must be complete before `slot` is asked for its value. An entry without
                // "Value" still gets a place in the map, with the value that `slot` provides.
                void* value = type.slot(map, key);
                if (auto it = entry.find("Value"); it != entry.end()) ReadValue(*it, value, vt, ctx);
            });
        }
    } else {
        FailMapShape(ctx, type);
    }
}

bool MapsEqual(const void* a, const void* b, const TypeOps& type) {
    // With equal counts and distinct keys, finding each key of `a` in `b` is enough. The order of
    // the entries does not matter.
    if (type.count(a) != type.count(b)) return false;
    const TypeOps& vt = type.element();
    bool equal = true;
    ForEachEntry(a, type, [&](const void* k, const void* v) {
        // The walk cannot be stopped, so after the first mismatch the remaining entries are passed
        // over without comparing them.
        if (!equal) return;
        const void* other = type.find(b, k);
        equal = other && ValuesEqual(v, other, vt);
    });
    return equal;
}

std::int32_t MapHash(const void* map, const TypeOps& type) {
    const TypeOps& kt = type.key();
    const TypeOps& vt = type.element();
    // MapsEqual ignores order, so the hash must too: equal maps filled in different orders have to
    // give the same number. The sum wraps in unsigned arithmetic, which is well defined.
    std::uint32_t h = 0;  // order-independent: sum of the entries' hashes
    ForEachEntry(map, type, [&](const void* k, const void* v) {
        h += static_cast<std::uint32_t>(ValueHash(k, kt)) * 397u ^ static_cast<std::uint32_t>(ValueHash(v, vt));
    });
    return static_cast<std::int32_t>(h);
}

// Declared early because copying maps and copying other values call each other.
void CopyComplete(void* dst, const void* src, const TypeOps& type);

void CopyMap(void* dst, const void* src, const TypeOps& type) {
    // Without this check, clearing the target would empty the source as well when both are the
    // same map.
    if (dst == src) return;
    const TypeOps& kt = type.key();
    const TypeOps& vt = type.element();
    type.clear(dst);
    ForEachEntry(src, type, [&](const void* k, const void* v) {
        WithKey(type, [&](void* key) {
            CopyValue(key, k, kt);
            CopyComplete(type.slot(dst, key), v, vt);
        });
    });
}

}  // namespace

// -------------------------------------------------------------- writing ---

void WriteValue(const void* value, const TypeOps& type, Json& out, WriteContext& ctx) {
    // Converters come first; WritePlain is the built-in form. WritePlain sends nested values back
    // through here but does not look up a converter for its own type, so a converter can call it
    // for the value it handles without ending up in itself again. A converter that can only read
    // is passed over.
    if (ctx.options.useConverters) {
        if (const JsonConverter* c = ResolveConverter(type, ctx.options); c && c->CanWrite()) {
            c->WriteJson(out, value, type, ctx);
            return;
        }
    }
    WritePlain(value, type, out, ctx);
}

void WritePlain(const void* value, const TypeOps& type, Json& out, WriteContext& ctx) {
    switch (type.kind) {
        case TypeKind::Bool: out = *static_cast<const bool*>(value); return;
        case TypeKind::SignedInt: out = LoadSigned(value, type.size); return;
        case TypeKind::UnsignedInt: out = LoadUnsigned(value, type.size); return;
        // A character becomes a text of one byte, the form that the Char case of ReadPlain
        // expects.
        case TypeKind::Char: out = std::string(1, *static_cast<const char*>(value)); return;
        case TypeKind::Float: WriteFloating(*static_cast<const float*>(value), true, out); return;
        case TypeKind::Double: WriteFloating(*static_cast<const double*>(value), false, out); return;
        case TypeKind::String: out = *static_cast<const std::string*>(value); return;
        case TypeKind::Enum:
            if (type.isSigned)
                out = LoadSigned(value, type.size);
            else
                out = LoadUnsigned(value, type.size);
            return;
        case TypeKind::Record:
            out = Json::object();
            WriteRecordMembers(value, type.record(), out, ctx);
            return;
        case TypeKind::Optional: {
            const void* e = type.get(value);
            if (!e) out = nullptr;
            else WriteValue(e, type.element(), out, ctx);
            return;
        }
        case TypeKind::Pointer:
            if (!type.get(value)) out = nullptr;
            else WritePointer(value, type, out, ctx);
            return;
        case TypeKind::List: {
            const std::size_t n = type.count(value);
            const TypeOps& et = type.element();
            out = Json::array();
            auto& arr = out.get_ref<Json::array_t&>();
            arr.reserve(n);
            void* self = const_cast<void*>(value);
            for (std::size_t i = 0; i < n; ++i) {
                const void* e = type.at(self, i);
                // A skipped element leaves no null behind, so the written list can be shorter than
                // the original. The check comes before `emplace_back` for that reason.
                if (SkipLoop(e, et, ctx)) continue;
                // The element is added as null and then filled in place, which avoids building a
                // subtree elsewhere and moving it. Writing the element does not touch `arr`, so
                // the reference stays valid meanwhile.
                arr.emplace_back();
                WriteValue(e, et, arr.back(), ctx);
            }
            return;
        }
        case TypeKind::Map: WriteMap(value, type, out, ctx); return;
        case TypeKind::Value:
            if (type.write) {
                type.write(value, out, ctx);
                return;
            }
            throw SerializerError("type " + TypeName(type) + " has no JSON form: add a converter for it");
    }
}

// -------------------------------------------------------------- reading ---

void ReadValue(const Json& in, void* value, const TypeOps& type, ReadContext& ctx) {
    // The mirror of WriteValue: a converter that can read takes over, and ReadPlain handles the
    // rest. Nested values come back through here, so converters apply at each level.
    if (ctx.options.useConverters) {
        if (const JsonConverter* c = ResolveConverter(type, ctx.options); c && c->CanRead()) {
            c->ReadJson(in, value, type, ctx);
            return;
        }
    }
    ReadPlain(in, value, type, ctx);
}

void ReadPlain(const Json& in, void* value, const TypeOps& type, ReadContext& ctx) {
    if (in.is_null()) {
        if (!ctx.options.includeNull) return;  // null leaves the constructed value
        // With `includeNull` on, null is an explicit value. Plain scalars have no null state and
        // fail, while texts, lists, maps, records, optionals and pointers are reset.
        switch (type.kind) {
            case TypeKind::Bool:
            case TypeKind::SignedInt:
            case TypeKind::UnsignedInt:
            case TypeKind::Char:
            case TypeKind::Float:
            case TypeKind::Double:
            case TypeKind::Enum: ctx.Fail("null is not a valid " + TypeName(type));
            default: ResetToDefault(value, type); return;
        }
    }
    switch (type.kind) {
        case TypeKind::Bool:
            if (in.is_boolean()) {
                *static_cast<bool*>(value) = in.get<bool>();
            } else if (in.is_string() && EqualsIgnoreCase(Trim(in.get_ref<const std::string&>()), "true")) {
                *static_cast<bool*>(value) = true;
            } else if (in.is_string() && EqualsIgnoreCase(Trim(in.get_ref<const std::string&>()), "false")) {
                *static_cast<bool*>(value) = false;
            } else {
                FailType(ctx, in, type);
            }
            return;
        case TypeKind::SignedInt:
        case TypeKind::UnsignedInt:
        case TypeKind::Enum: {
            bool negative = false;
            std::uint64_t magnitude = 0;
            bool parsed = true;
            // The unsigned test must come first, since the library's integer test is true for
            // unsigned numbers too. Reading values above 2^63 - 1 as signed would change them.
            if (in.is_number_unsigned()) {
                magnitude = in.get<std::uint64_t>();
            } else if (in.is_number_integer()) {
                const std::int64_t v = in.get<std::int64_t>();
                negative = v < 0;
                // Negating after the conversion to unsigned also works for the smallest 64-bit
                // number, whose magnitude 2^63 has no signed form.
                magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
            } else if (in.is_number_float()) {
                const double d = in.get<double>();
                // 3.0 is accepted and 3.5 is refused. The negated comparison catches NaN, and the
                // limit of 2^64 catches infinity and keeps the cast below within its defined
                // range.
                if (!(d == std::floor(d)) || std::fabs(d) >= 18446744073709551616.0) ctx.Fail("the number " + in.dump() + " is not a whole number for " + TypeName(type));
                negative = d < 0;
                magnitude = static_cast<std::uint64_t>(std::fabs(d));
            } else if (in.is_string()) {
                const std::string& s = in.get_ref<const std::string&>();
                parsed = ParseIntegerText(s, negative, magnitude);
                // A numeric text counts as the enum's number, and anything else must be a name,
                // compared without case or outer blanks. Both "2" and the name of the member with
                // value 2 give the same result.
                if (!parsed && type.kind == TypeKind::Enum) {
                    if (const EnumInfo* e = type.enumInfo ? type.enumInfo() : nullptr) {
                        for (const auto& entry : e->entries)
                            if (EqualsIgnoreCase(entry.name, Trim(s))) {
                                StoreBytes(value, static_cast<std::uint64_t>(entry.value), type.size);
                                return;
                            }
                    }
                    ctx.Fail("\"" + s + "\" is not a member of " + TypeName(type));
                }
                if (!parsed) ctx.Fail("\"" + s + "\" is not a number for " + TypeName(type));
            } else {
                FailType(ctx, in, type);
            }
            // The width is checked here for each numeric form, so 300 fails for a one-byte target
            // whether it came as an integer, as 300.0 or as "300".
            if (!StoreInteger(value, type, negative, magnitude))
                ctx.Fail("the number " + in.dump() + " is out of range for " + TypeName(type));
            return;
        }
        case TypeKind::Char:
            // The text must be exactly one byte long, so an empty text and a character that needs
            // several UTF-8 bytes are both refused.
            if (in.is_string() && in.get_ref<const std::string&>().size() == 1) {
                *static_cast<char*>(value) = in.get_ref<const std::string&>()[0];
                return;
            }
            FailType(ctx, in, type);
        case TypeKind::Float:
        case TypeKind::Double: {
            double d = 0;
            if (in.is_number()) {
                d = in.get<double>();
            } else if (in.is_string()) {
                if (!ParseDoubleText(in.get_ref<const std::string&>(), d))
                    ctx.Fail("\"" + in.get_ref<const std::string&>() + "\" is not a number");
            } else {
                FailType(ctx, in, type);
            }
            if (type.kind == TypeKind::Float) *static_cast<float*>(value) = static_cast<float>(d);
            else *static_cast<double*>(value) = d;
            return;
        }
        case TypeKind::String:
            // Numbers and booleans are accepted for a text member in their JSON spelling, made
            // anew from the parsed value: 1.50 in the document becomes "1.5".
            if (in.is_string()) *static_cast<std::string*>(value) = in.get_ref<const std::string&>();
            else if (in.is_number()) *static_cast<std::string*>(value) = in.dump();
            else if (in.is_boolean()) *static_cast<std::string*>(value) = in.get<bool>() ? "true" : "false";
            else FailType(ctx, in, type);
            return;
        case TypeKind::Record: ReadRecord(in, value, type.record(), ctx); return;
        case TypeKind::Optional: ReadValue(in, type.emplace(value), type.element(), ctx); return;
        case TypeKind::Pointer: ReadPointer(in, value, type, ctx); return;
        case TypeKind::List: {
            if (!in.is_array()) FailType(ctx, in, type);
            const std::size_t n = in.size();
            // The list is sized before the elements are read, so each one is read into its final
            // place. A list that cannot take `n` elements refuses, and the message then gives its
            // own count.
            if (!type.resize(value, n)) ctx.Fail("expected " + std::to_string(type.count(value)) + " elements, got " + std::to_string(n));
            const TypeOps& et = type.element();
            for (std::size_t i = 0; i < n; ++i) {
                PathGuard guard(ctx, i);
                ReadValue(in[i], type.at(value, i), et, ctx);
            }
            return;
        }
        case TypeKind::Map: ReadMap(in, value, type, ctx); return;
        case TypeKind::Value:
            if (type.read) {
                type.read(in, value, ctx);
                return;
            }
            ctx.Fail("type " + TypeName(type) + " has no JSON form: add a converter for it");
    }
}

// ------------------------------------------------ equality, hash, copies ---

bool IsNullValue(const void* value, const TypeOps& type) {
    switch (type.kind) {
        case TypeKind::Optional:
        case TypeKind::Pointer: return type.get(value) == nullptr;
        case TypeKind::Value: return type.isNull && type.isNull(value);
        default: return false;
    }
}

// Texts, lists, maps and records are never treated as default, so an empty text is still written
// with `includeDefaults` off. An optional is default only when empty: one that holds 0 is not.
// Minus zero compares equal to zero and so counts as default.
bool IsDefaultValue(const void* value, const TypeOps& type) {
    switch (type.kind) {
        case TypeKind::Bool:
        case TypeKind::SignedInt:
        case TypeKind::UnsignedInt:
        case TypeKind::Char:
        case TypeKind::Enum: return LoadUnsigned(value, type.size) == 0;
        case TypeKind::Float: return *static_cast<const float*>(value) == 0.0f;
        case TypeKind::Double: return *static_cast<const double*>(value) == 0.0;
        case TypeKind::Optional:
        case TypeKind::Pointer: return type.get(value) == nullptr;
        case TypeKind::Value: return type.isDefault && type.isDefault(value);
        default: return false;
    }
}

bool ValuesEqual(const void* a, const void* b, const TypeOps& type) {
    if (a == b) return true;
    switch (type.kind) {
        case TypeKind::Bool:
        case TypeKind::SignedInt:
        case TypeKind::UnsignedInt:
        case TypeKind::Char:
        case TypeKind::Enum: return LoadUnsigned(a, type.size) == LoadUnsigned(b, type.size);
        case TypeKind::Float: {
            const float x = *static_cast<const float*>(a), y = *static_cast<const float*>(b);
            // Unlike `==`, two NaNs count as equal here, so a record holding NaN equals its own
            // copy.
            return x == y || (std::isnan(x) && std::isnan(y));
        }
        case TypeKind::Double: {
            const double x = *static_cast<const double*>(a), y = *static_cast<const double*>(b);
            return x == y || (std::isnan(x) && std::isnan(y));
        }
        case TypeKind::String: return *static_cast<const std::string*>(a) == *static_cast<const std::string*>(b);
        case TypeKind::Record: {
            const RecordInfo& info = type.record();
            if (info.equals) return info.equals(a, b);
            // Compares all described fields, including those kept out of the JSON form. Two
            // records can therefore differ here and still have the same JSON. Properties are not
            // compared.
            for (const MemberInfo& m : info.members)
                if (m.kind == MemberKind::Field && !ValuesEqual(m.Address(a), m.Address(b), *m.type)) return false;
            return true;
        }
        case TypeKind::Optional: {
            const void* x = type.get(a);
            const void* y = type.get(b);
            if (!x || !y) return x == y;
            return ValuesEqual(x, y, type.element());
        }
        case TypeKind::Pointer: {
            const void* x = type.get(a);
            const void* y = type.get(b);
            // Pointers are compared by the objects they lead to, not by address; the same address
            // only gives a quick answer. Two null pointers are equal, and null never equals an
            // object.
            if (!x || !y || x == y) return x == y;
            const std::type_info& dx = *type.dynamicType(x);
            if (dx != *type.dynamicType(y)) return false;
            if (type.elementPolymorphic && type.registry)
                if (const TypeEntry* e = type.registry().FindByType(dx))
                    return ValuesEqual(e->fromBase(const_cast<void*>(x)), e->fromBase(const_cast<void*>(y)), e->ops());
            const TypeOps& et = type.element();
            // Without a registry entry the members of a derived object are unknown. Comparing only
            // the base part could call different objects equal, so they count as unequal.
            if (dx != *et.type) return false;
            return ValuesEqual(x, y, et);
        }
        case TypeKind::List: {
            const std::size_t n = type.count(a);
            if (n != type.count(b)) return false;
            const TypeOps& et = type.element();
            for (std::size_t i = 0; i < n; ++i)
                if (!ValuesEqual(type.at(const_cast<void*>(a), i), type.at(const_cast<void*>(b), i), et)) return false;
            return true;
        }
        case TypeKind::Map: return MapsEqual(a, b, type);
        case TypeKind::Value: return type.equals && type.equals(a, b);
    }
    return false;
}

std::int32_t ValueHash(const void* value, const TypeOps& type) {
    // The multiplication makes the order of the parts count. Two fields with the hashes 1 and 2
    // give 1 first and then 397 ^ 2 = 399; in the other order the result is 2, then 794 ^ 1 = 795.
    auto fold = [](std::uint32_t h, std::int32_t next) { return h * 397u ^ static_cast<std::uint32_t>(next); };
    switch (type.kind) {
        case TypeKind::Bool: return *static_cast<const bool*>(value) ? 1 : 0;
        case TypeKind::SignedInt:
        case TypeKind::UnsignedInt:
        case TypeKind::Char:
        case TypeKind::Enum: {
            // The bytes are read without widening the sign, and the upper half is folded into the
            // lower one. A 4-byte -1 gives 0xFFFFFFFF with an upper half of zero, so its hash is
            // -1.
            const std::uint64_t v = LoadUnsigned(value, type.size);
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) ^ static_cast<std::uint32_t>(v >> 32));
        }
        case TypeKind::Float: {
            float f = *static_cast<const float*>(value);
            // Zero and minus zero are equal but have different bits, so both must get the same
            // hash here.
            if (f == 0.0f) return 0;
            std::uint32_t bits;
            std::memcpy(&bits, &f, 4);
            return static_cast<std::int32_t>(bits);
        }
        case TypeKind::Double: {
            double d = *static_cast<const double*>(value);
            if (d == 0.0) return 0;
            std::uint64_t bits;
            std::memcpy(&bits, &d, 8);
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits) ^ static_cast<std::uint32_t>(bits >> 32));
        }
        case TypeKind::String: {
            // This is the 32-bit FNV-1a scheme. The characters are taken as unsigned, so bytes
            // above 127 give the same hash on platforms where `char` is signed and where it is
            // not.
            std::uint32_t h = 2166136261u;
            for (unsigned char c : *static_cast<const std::string*>(value)) h = (h ^ c) * 16777619u;
            return static_cast<std::int32_t>(h);
        }
        case TypeKind::Record: {
            const RecordInfo& info = type.record();
            if (info.hash) return info.hash(value);
            std::uint32_t h = 0;
            for (const MemberInfo& m : info.members)
                if (m.kind == MemberKind::Field) h = fold(h, ValueHash(m.Address(value), *m.type));
            return static_cast<std::int32_t>(h);
        }
        case TypeKind::Optional: {
            const void* e = type.get(value);
            return e ? ValueHash(e, type.element()) : 0;
        }
        case TypeKind::Pointer: {
            const void* e = type.get(value);
            if (!e) return 0;
            // A registered object is hashed as its run-time type, matching how ValuesEqual
            // compares it. Others are hashed by the declared element type.
            if (type.elementPolymorphic && type.registry)
                if (const TypeEntry* entry = type.registry().FindByType(*type.dynamicType(e)))
                    return ValueHash(entry->fromBase(const_cast<void*>(e)), entry->ops());
            return ValueHash(e, type.element());
        }
        case TypeKind::List: {
            std::uint32_t h = 0;
            const std::size_t n = type.count(value);
            for (std::size_t i = 0; i < n; ++i) h = fold(h, ValueHash(type.at(const_cast<void*>(value), i), type.element()));
            return static_cast<std::int32_t>(h);
        }
        case TypeKind::Map: return MapHash(value, type);
        case TypeKind::Value: return type.hash ? type.hash(value) : 0;
    }
    return 0;
}

namespace {

// Deep copies walk the description member by member. Inside a value (a
// field, a list or optional element, a map entry, an owned object made by
// its run-time type) every record is a complete object of its described
// type, so its fields lie at the same offsets in every instance: those
// records are copied by a plan of offsets taken once per type, with
// scalars and texts copied in place, instead of calling the member access
// adapters field by field. A record handed in from outside may be a base
// part of a larger object (where a shared base's members move), so the top
// level goes through the adapters.
struct CopyStep {
    // The distance in bytes from the start of the record that directly contains the field; for a
    // nested record the offsets of its own plan are added to this.
    std::ptrdiff_t offset = 0;
    const TypeOps* type = nullptr;
    const struct CopyPlan* record = nullptr;  // a record held by value: its plan
};
struct CopyPlan {
    std::vector<CopyStep> steps;
};

void CopyComplete(void* dst, const void* src, const TypeOps& type);

// Plans are built once per type and kept for the process.
std::mutex& PlanMutex() {
    static std::mutex mutex;
    return mutex;
}
std::unordered_map<const TypeOps*, std::unique_ptr<const CopyPlan>>& Plans() {
    // Plans are held through `unique_ptr`, so they stay at one address when the table grows. The
    // `record` pointers in the steps and the per-thread entries in PlanOf depend on that, so no
    // entry may be erased or replaced.
    static std::unordered_map<const TypeOps*, std::unique_ptr<const CopyPlan>> plans;
    return plans;
}
// Builds the plan of `type` from `complete`, one complete object of it, and
// the plans of the records it holds by value (by value a record cannot hold
// itself, so this ends). Caller holds PlanMutex().
const CopyPlan& BuildPlan(const TypeOps& type, const void* complete) {
    auto& plans = Plans();
    if (auto it = plans.find(&type); it != plans.end()) return *it->second;
    auto plan = std::make_unique<CopyPlan>();
    for (const MemberInfo& m : type.record().members) {
        if (m.kind != MemberKind::Field) continue;
        const void* field = m.Address(complete);
        CopyStep step;
        // The offset is measured on a real instance, because the description offers only access
        // functions. A field found 8 bytes after the start of this object lies there in every
        // complete object of the type.
        step.offset = static_cast<const char*>(field) - static_cast<const char*>(complete);
        step.type = m.type;
        // Calls itself and not PlanOf: the mutex is already held and cannot be locked twice by one
        // thread.
        if (m.type->kind == TypeKind::Record) step.record = &BuildPlan(*m.type, field);
        plan->steps.push_back(step);
    }
    return *plans.emplace(&type, std::move(plan)).first->second;
}

// The plan of `type`, whose instance `complete` is a complete object.
const CopyPlan& PlanOf(const TypeOps& type, const void* complete) {
    // A few recent plans per thread: lists of records look theirs up once,
    // optional and owned records on every copy.
    struct Recent {
        const TypeOps* type;
        const CopyPlan* plan;
    };
    // The entries start with a null type, which matches no lookup. They cannot go stale, because
    // plans are kept for the life of the process.
    thread_local std::array<Recent, 4> recent{};
    thread_local std::size_t next = 0;
    for (const Recent& r : recent)
        if (r.type == &type) return *r.plan;
    const CopyPlan* plan = nullptr;
    {
        // The lock is taken only when the type is not among this thread's recent ones. It covers
        // both the lookup and the building, so two threads cannot build the same plan at once.
        std::lock_guard lock(PlanMutex());
        plan = &BuildPlan(type, complete);
    }
    // The slots are reused in turn, so a fifth type takes the place of the first one stored.
    recent[next] = Recent{&type, plan};
    next = (next + 1) % recent.size();
    return *plan;
}

// Both pointers must lead to complete objects of the plan's type. A nested record at offset 16
// with a field at offset 8 is handled by passing on both pointers moved by 16, so the field is
// copied at byte 24.
void CopyByPlan(char* dst, const char* src, const CopyPlan& plan) {
    for (const CopyStep& step : plan.steps) {
        char* d = dst + step.offset;
        const char* s = src + step.offset;
        const TypeOps& t = *step.type;
        switch (t.kind) {
            case TypeKind::Bool:
            case TypeKind::SignedInt:
            case TypeKind::UnsignedInt:
            case TypeKind::Char:
            case TypeKind::Enum:
            case TypeKind::Float:
            case TypeKind::Double:
                // Constant sizes let the compiler turn the usual copies into single moves instead
                // of library calls.
                switch (t.size) {
                    case 1: std::memcpy(d, s, 1); break;
                    case 2: std::memcpy(d, s, 2); break;
                    case 4: std::memcpy(d, s, 4); break;
                    case 8: std::memcpy(d, s, 8); break;
                    default: std::memcpy(d, s, t.size); break;
                }
                break;
            case TypeKind::String:
                *reinterpret_cast<std::string*>(d) = *reinterpret_cast<const std::string*>(s);
                break;
            case TypeKind::Record: CopyByPlan(d, s, *step.record); break;
            default: CopyComplete(d, s, t); break;
        }
    }
}

// The copy of a value that is not a record, whose contained values are
// complete objects.
void CopyContained(void* dst, const void* src, const TypeOps& type) {
    switch (type.kind) {
        case TypeKind::Bool:
        case TypeKind::SignedInt:
        case TypeKind::UnsignedInt:
        case TypeKind::Char:
        case TypeKind::Enum:
        case TypeKind::Float:
        case TypeKind::Double: std::memcpy(dst, src, type.size); return;
        case TypeKind::String: *static_cast<std::string*>(dst) = *static_cast<const std::string*>(src); return;
        case TypeKind::Record: CopyComplete(dst, src, type); return;
        case TypeKind::Optional: {
            const void* e = type.get(src);
            if (!e) {
                type.reset(dst);
                return;
            }
            // An element that is already there is written over, so it can reuse the memory it
            // holds; a new one is made only when the target is empty.
            void* d = const_cast<void*>(type.get(dst));
            if (!d) d = type.emplace(dst);
            CopyComplete(d, e, type.element());
            return;
        }
        case TypeKind::Pointer: {
            const void* e = type.get(src);
            if (!e) {
                type.reset(dst);
                return;
            }
            const std::type_info& dyn = *type.dynamicType(e);
            if (type.elementPolymorphic && type.registry) {
                if (const TypeEntry* entry = type.registry().FindByType(dyn); entry && entry->create) {
                    void* raw = entry->create();
                    // As in ReadPointer, the new object gets its owner before the copy, which may
                    // throw. The copy goes through the run-time type's description, so the members
                    // of the derived class come along.
                    type.adopt(dst, raw);
                    CopyComplete(entry->fromBase(raw), entry->fromBase(const_cast<void*>(e)), entry->ops());
                    return;
                }
            }
            // The declared type is used only if it is also the run-time type. A derived object
            // would otherwise be cut down to its base part.
            if (dyn == *type.element().type) {
                if (void* d = type.emplace(dst)) {
                    CopyComplete(d, e, type.element());
                    return;
                }
            }
            // Reached when no fresh object of the right type could be made. A pointer type without
            // `share` then throws, so an incomplete copy does not pass for a full one.
            if (type.share) {
                type.share(dst, src);
                return;
            }
            throw SerializerError("cannot copy an object of type " + TypeName(dyn) + " held by " + TypeName(type) +
                                  ": register the type under " + TypeName(type.element()));
        }
        case TypeKind::List: {
            const std::size_t n = type.count(src);
            type.resize(dst, n);
            const TypeOps& et = type.element();
            // The plan is looked up once for the whole list and measured on the first source
            // element, which is why an empty list must not come in here.
            if (n > 0 && et.kind == TypeKind::Record) {
                const CopyPlan& plan = PlanOf(et, type.at(const_cast<void*>(src), 0));
                for (std::size_t i = 0; i < n; ++i) {
                    void* d = type.at(dst, i);
                    const void* s = type.at(const_cast<void*>(src), i);
                    if (d != s) CopyByPlan(static_cast<char*>(d), static_cast<const char*>(s), plan);
                }
                return;
            }
            for (std::size_t i = 0; i < n; ++i) CopyComplete(type.at(dst, i), type.at(const_cast<void*>(src), i), et);
            return;
        }
        case TypeKind::Map: CopyMap(dst, src, type); return;
        case TypeKind::Value:
            if (type.copy) {
                type.copy(dst, src);
                return;
            }
            throw SerializerError("type " + TypeName(type) + " cannot be copied");
    }
}

// Requires `src` and `dst` to be complete objects of `type`, since a record goes straight to its
// offset plan. For a record that may be the base part of a larger object, CopyValue is the entry
// to use.
void CopyComplete(void* dst, const void* src, const TypeOps& type) {
    if (dst == src) return;
    if (type.kind == TypeKind::Record) {
        CopyByPlan(static_cast<char*>(dst), static_cast<const char*>(src), PlanOf(type, src));
        return;
    }
    CopyContained(dst, src, type);
}

}  // namespace

void CopyValue(void* dst, const void* src, const TypeOps& type) {
    if (dst == src) return;
    if (type.kind == TypeKind::Record) {
        // Each field's address is asked for separately on both sides, so it does not matter if the
        // two records are laid out differently. Their contents are complete objects again and may
        // take the faster path.
        for (const MemberInfo& m : type.record().members)
            if (m.kind == MemberKind::Field) CopyComplete(m.Address(dst), m.Address(src), *m.type);
        return;
    }
    CopyContained(dst, src, type);
}

// ----------------------------------------------------- member assignment ---

namespace {

// The numeric content of an untyped value; false when it holds none of the
// number kinds, a boolean or a text.
bool AnyToInteger(const std::any& v, bool& negative, std::uint64_t& magnitude, bool& isText, std::string& text) {
    isText = false;
    negative = false;
    auto setSigned = [&](std::int64_t s) {
        negative = s < 0;
        magnitude = negative ? 0 - static_cast<std::uint64_t>(s) : static_cast<std::uint64_t>(s);
        return true;
    };
    auto setRounded = [&](double d) {
        if (!std::isfinite(d)) return false;
        // Halves go to the even neighbor, so 2.5 becomes 2 and 3.5 becomes 4. Assigning thus
        // rounds a fraction, while ReadPlain refuses one.
        d = std::nearbyint(d);  // banker's rounding in the default mode
        if (std::fabs(d) >= 18446744073709551616.0) return false;
        negative = d < 0;
        magnitude = static_cast<std::uint64_t>(std::fabs(d));
        return true;
    };
    const std::type_info& t = v.type();
    // The stored type must match exactly, because `any_cast` does not convert; hence one line for
    // each integer type. All but the two widest unsigned types fit in a signed 64-bit number, and
    // those two set the magnitude directly.
    if (t == typeid(bool)) return setSigned(std::any_cast<bool>(v) ? 1 : 0);
    if (t == typeid(char)) return setSigned(std::any_cast<char>(v));
    if (t == typeid(signed char)) return setSigned(std::any_cast<signed char>(v));
    if (t == typeid(unsigned char)) return setSigned(std::any_cast<unsigned char>(v));
    if (t == typeid(short)) return setSigned(std::any_cast<short>(v));
    if (t == typeid(unsigned short)) return setSigned(std::any_cast<unsigned short>(v));
    if (t == typeid(int)) return setSigned(std::any_cast<int>(v));
    if (t == typeid(unsigned int)) return setSigned(std::any_cast<unsigned int>(v));
    if (t == typeid(long)) return setSigned(std::any_cast<long>(v));
    if (t == typeid(long long)) return setSigned(std::any_cast<long long>(v));
    if (t == typeid(unsigned long)) return magnitude = std::any_cast<unsigned long>(v), true;
    if (t == typeid(unsigned long long)) return magnitude = std::any_cast<unsigned long long>(v), true;
    if (t == typeid(float)) return setRounded(std::any_cast<float>(v));
    if (t == typeid(double)) return setRounded(std::any_cast<double>(v));
    // A text is handed back unparsed with `isText` set, because integers and enums read it
    // differently. The magnitude is not set in this case.
    if (t == typeid(std::string)) return isText = true, text = std::any_cast<std::string>(v), true;
    if (t == typeid(const char*)) return isText = true, text = std::any_cast<const char*>(v), true;
    return false;
}

[[noreturn]] void FailAssign(const std::any& value, const TypeOps& type, const std::string& why = {}) {
    throw SerializerError("cannot assign a value of type " + TypeName(value.type()) + " to a member of type " +
                          TypeName(type) + (why.empty() ? std::string() : ": " + why));
}

// An empty value, a database null and a null pointer all mean "no value" and lead SetMemberValue
// to reset the member.
bool IsNone(const std::any& v) {
    return !v.has_value() || v.type() == typeid(DBNull) || v.type() == typeid(std::nullptr_t);
}

void AssignInteger(void* addr, const TypeOps& type, const std::any& value) {
    bool negative = false, isText = false;
    std::uint64_t magnitude = 0;
    std::string text;
    if (!AnyToInteger(value, negative, magnitude, isText, text)) FailAssign(value, type);
    // The text must be a whole number, so 2.5 given as a double is rounded to 2 while the text
    // "2.5" is refused. The member is written only by the last step, so any failure leaves it as
    // it was.
    if (isText && !ParseIntegerText(text, negative, magnitude)) FailAssign(value, type, "\"" + text + "\" is not a whole number");
    if (!StoreInteger(addr, type, negative, magnitude)) FailAssign(value, type, "the value is out of range");
}

void AssignEnum(void* addr, const TypeOps& type, const std::any& value) {
    // The type's own conversion gets the first try. Whatever it does not take is handled below as
    // a number, a member name or a numeric text.
    if (type.fromAny && type.fromAny(addr, value)) return;
    bool negative = false, isText = false;
    std::uint64_t magnitude = 0;
    std::string text;
    if (!AnyToInteger(value, negative, magnitude, isText, text)) FailAssign(value, type);
    if (isText) {
        // Names are compared without case or outer blanks. A text that matches no name may still
        // be a number, which is stored even if no member has that value.
        if (const EnumInfo* e = type.enumInfo ? type.enumInfo() : nullptr)
            for (const auto& entry : e->entries)
                if (EqualsIgnoreCase(entry.name, Trim(text))) {
                    StoreBytes(addr, static_cast<std::uint64_t>(entry.value), type.size);
                    return;
                }
        if (!ParseIntegerText(text, negative, magnitude)) FailAssign(value, type, "\"" + text + "\" names no member");
    }
    if (!StoreInteger(addr, type, negative, magnitude)) FailAssign(value, type, "the value is out of range");
}

}  // namespace

void SetMemberValue(void* addr, const TypeOps& type, const std::any& value) {
    if (IsNone(value)) {
        ResetToDefault(addr, type);
        return;
    }
    switch (type.kind) {
        case TypeKind::SignedInt:
        case TypeKind::UnsignedInt: AssignInteger(addr, type, value); return;
        case TypeKind::Enum: AssignEnum(addr, type, value); return;
        case TypeKind::Optional: {
            if (type.fromAny && type.fromAny(addr, value)) return;
            const TypeOps& et = type.element();
            if (IsIntegerKind(et) || et.kind == TypeKind::Enum) {
                std::any probe;  // convert first, so a failure leaves the member unchanged
                if (!et.makeAny) FailAssign(value, type);
                // The conversion runs on a separate object of the element type. For an optional
                // integer, the text "12" gives 12 in the probe and is then copied in, while "x"
                // throws before `emplace` touches the member.
                probe = et.makeAny();
                SetMemberValue(et.anyPointer(probe), et, value);
                CopyValue(type.emplace(addr), et.anyPointer(probe), et);
                return;
            }
            if (et.fromAny && value.type() == *et.type) {
                et.fromAny(type.emplace(addr), value);
                return;
            }
            FailAssign(value, type);
        }
        case TypeKind::String:
            if (value.type() == typeid(const char*)) {
                *static_cast<std::string*>(addr) = std::any_cast<const char*>(value);
                return;
            }
            [[fallthrough]];
        default:
            // The remaining kinds have no conversion of their own here; what `fromAny` does not
            // accept is reported as an error.
            if (type.fromAny && type.fromAny(addr, value)) return;
            FailAssign(value, type);
    }
}

// Returns an empty value when the member cannot be read or its type offers no way to hold it in a
// `std::any`. A property is read into a new object of its type inside that value.
std::any MemberInfo::GetValue(const void* instance) const {
    if (!canRead) return {};
    if (kind == MemberKind::Field) return type->toAny ? type->toAny(Address(instance)) : std::any();
    if (!getProperty || !type->makeAny) return {};
    std::any out = type->makeAny();
    getProperty(Declaring(instance), type->anyPointer(out));
    return out;
}

void MemberInfo::SetValue(void* instance, const std::any& value) const {
    if (kind == MemberKind::Field) {
        SetMemberValue(Address(instance), *type, value);
        return;
    }
    if (!setProperty || !type->makeAny) throw SerializerError("property " + name + " cannot be written");
    // The value is converted into a temporary before the setter is called, so a value that does
    // not fit throws without the setter having run.
    std::any tmp = type->makeAny();
    SetMemberValue(type->anyPointer(tmp), *type, value);
    setProperty(Declaring(instance), type->anyPointer(tmp));
}

std::string JsonText(const void* value, const TypeOps& type, const JsonOptions& options) {
    Json out;
    WriteContext ctx(options);
    WriteValue(value, type, out, ctx);
    // `dump` without arguments gives compact text on one line. The library throws its own
    // exception here if a string in the tree is not valid UTF-8.
    return out.dump();
}

}  // namespace engine::serializer

VALDRENN_TYPE_TABLES(VALDRENN_DETAIL_COMMON_TYPES)
