// The record description: one BOOST_DESCRIBE_STRUCT per record, and from it
// JSON (ordered_json), equality, the hash rule, deep copies and member access
// by name.
//
//   struct Reward { int Amount = 0; std::string Name; std::optional<int> Bonus; };
//   BOOST_DESCRIBE_STRUCT(Reward, (), (Amount, Name, Bonus))
//   // Optional marks, found by argument-dependent lookup next to the record:
//   inline void DescribeMarks(engine::serializer::Marks<Reward>& m) {
//       m["Amount"].JsonProperty("amt");
//   }
//
//   Json j = engine::serializer::ToJson(reward);
//   Reward r = engine::serializer::FromJson<Reward>(j);
//
// Records with private members use BOOST_DESCRIBE_CLASS inside the class;
// class templates do the same. Marks of a base apply to its derived records.
// A record with `void OnDeserializedMethod()` has it called after each read;
// one with its own operator== or `std::int32_t GetHashCode() const` keeps them.
// Members may hold raw JSON (`Json`, also inside optionals, lists and maps):
// written and read as they stand, compared with DeepEquals (object keys in any
// order); a JSON null counts as none.
//
// The templates here only build small tables (TypeInfo.h); the work is done
// by non-template code in Record.cpp.
//
// Each record's tables are built in one unit: the record's header declares
// them with VALDRENN_EXTERN_RECORDS and one .cpp of its family defines them
// with VALDRENN_RECORD_TABLES (both at global namespace scope, names fully
// qualified). Every other unit only calls them, so none compiles more than
// its own records:
//
//   VALDRENN_EXTERN_RECORDS(Valdrenn::Reward, Valdrenn::RewardList)   // Reward.h
//   VALDRENN_RECORD_TABLES(Valdrenn::Reward, Valdrenn::RewardList)    // Reward.cpp
#pragma once

#include "platform/serializer/InsertionOrderedMap.h"
#include "platform/serializer/TypeInfo.h"
#include "platform/serializer/TypeRegistry.h"

#include <boost/describe/bases.hpp>
#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>
#include <boost/preprocessor/seq/for_each.hpp>
#include <boost/preprocessor/variadic/to_seq.hpp>

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine::serializer {

template <class T>
const TypeOps& TypeOf();
template <class T>
const RecordInfo& RecordOf();

// ----------------------------------------------------------------- marks ---

// Sets the marks of one member; calls chain.
class MemberMarker {
public:
    explicit MemberMarker(MemberMarks& marks) : marks_(marks) {}
    // Out of line: one copy of the string code instead of one per marked
    // member in every unit that builds a record table.
    MemberMarker& JsonProperty(std::string name = {});
    MemberMarker& JsonIgnore() { marks_.jsonIgnore = true; return *this; }
    MemberMarker& NonSerialized() { marks_.nonSerialized = true; return *this; }
    MemberMarker& Serialize() { marks_.serialize = true; return *this; }
    MemberMarker& ExcludeEditorMember() { marks_.excludeEditor = true; return *this; }
    MemberMarker& IncludeEditorMember(IncludeEditorMemberAttribute a = {}) { marks_.includeEditor = a; return *this; }
    MemberMarker& MinMaxRange(float min, float max) { marks_.minMaxRange = MinMaxRangeAttribute{min, max}; return *this; }
    MemberMarker& PrimaryKey() { marks_.primaryKey = true; return *this; }
    MemberMarker& Order(std::int32_t order) { marks_.order = OrderAttribute{order}; return *this; }

private:
    MemberMarks& marks_;
};

// Non-template part of Marks<T>.
class MarksBuilder {
public:
    explicit MarksBuilder(RecordInfo& info) : info_(info) {}
    // The member named `member` (declared name). An unknown name throws SerializerError.
    MemberMarker operator[](std::string_view member);
    RecordMarks& Record() { return info_.marks; }
    RecordInfo& Info() { return info_; }
    void AddProperty(MemberInfo property);

private:
    RecordInfo& info_;
};

template <class T>
class Marks : public MarksBuilder {
public:
    using MarksBuilder::MarksBuilder;

    // A property: a reader (`M (T::*)() const`) and optionally a writer
    // (`void (T::*)(M)`). Properties are listed by the reflection helpers;
    // the JSON form writes fields only.
    template <auto Get, auto Set = nullptr>
    MemberMarker Property(std::string name, bool isPublic = true);
};

// Fallback: no marks. Records declare their own overload next to them.
template <class T>
void DescribeMarks(Marks<T>&) {}

// ---------------------------------------------------------------- traits ---

namespace detail {

template <class T> struct IsOptional : std::false_type {};
template <class E> struct IsOptional<std::optional<E>> : std::true_type { using element = E; };
template <class T> struct IsShared : std::false_type {};
template <class E> struct IsShared<std::shared_ptr<E>> : std::true_type { using element = E; };
template <class T> struct IsUnique : std::false_type {};
template <class E> struct IsUnique<std::unique_ptr<E>> : std::true_type { using element = E; };
template <class T> struct IsList : std::false_type {};
template <class E, class A> struct IsList<std::vector<E, A>> : std::true_type { using element = E; };
template <class E, class A> struct IsList<std::deque<E, A>> : std::true_type { using element = E; };
template <class T> struct IsArray : std::false_type {};
template <class E, std::size_t N> struct IsArray<std::array<E, N>> : std::true_type { using element = E; };
template <class T> struct IsMap : std::false_type {};
template <class K, class V, class C, class A> struct IsMap<std::map<K, V, C, A>> : std::true_type { using key = K; using mapped = V; };
template <class K, class V, class H, class E, class A> struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type { using key = K; using mapped = V; };
template <class K, class V> struct IsMap<engine::InsertionOrderedMap<K, V>> : std::true_type { using key = K; using mapped = V; };

template <class T>
concept HasOnDeserialized = requires(T& t) { t.OnDeserializedMethod(); };
template <class T>
concept HasOwnHash = requires(const T& t) { { t.GetHashCode() } -> std::convertible_to<std::int32_t>; };
template <class T>
concept HasEquality = requires(const T& a, const T& b) { { a == b } -> std::convertible_to<bool>; };

template <class T>
concept Described = boost::describe::has_describe_members<T>::value;

// Map key helpers in Record.cpp (also used by the difference writer).
bool KeyIsText(const TypeOps& key);
std::string KeyToText(const void* key, const TypeOps& type);
void KeyFromText(std::string_view text, void* key, const TypeOps& type, ReadContext& ctx);
Json& AppendMember(Json& object, std::string key);
void FinishRecord(RecordInfo& info);
// The adapters of a raw JSON value (`Json`); the copy adapters are the caller's.
void FillJsonOps(TypeOps& ops);

template <class T>
const EnumInfo* EnumInfoOf() {
    if constexpr (boost::describe::has_describe_enumerators<T>::value) {
        static const EnumInfo info = [] {
            EnumInfo e;
            boost::mp11::mp_for_each<boost::describe::describe_enumerators<T>>([&](auto d) {
                e.entries.push_back({d.name, static_cast<std::int64_t>(d.value)});
            });
            return e;
        }();
        return &info;
    } else {
        return nullptr;
    }
}

// The typed primitives of a map; everything else about maps is generic.
template <class M>
struct MapOps {
    using K = typename IsMap<M>::key;
    using V = typename IsMap<M>::mapped;

    static std::size_t Count(const void* self) { return static_cast<const M*>(self)->size(); }
    static void Clear(void* self) { static_cast<M*>(self)->clear(); }
    static const void* Find(const void* self, const void* key) {
        const M& map = *static_cast<const M*>(self);
        auto it = map.find(*static_cast<const K*>(key));
        return it == map.end() ? nullptr : &it->second;
    }
    static void WithKey(void* ctx, void (*fn)(void*, void*)) {
        K key{};
        fn(ctx, &key);
    }
    static void* Slot(void* self, void* key) {
        M& map = *static_cast<M*>(self);
        K& k = *static_cast<K*>(key);
        auto [it, inserted] = map.try_emplace(std::move(k));  // leaves k alone when the key is present
        if (!inserted) {
            if constexpr (std::is_move_assignable_v<V>) {
                it->second = V{};
            } else {
                map.erase(it);
                it = map.try_emplace(std::move(k)).first;
            }
        }
        return &it->second;
    }
    static void ForEach(const void* self, void* ctx, void (*fn)(void*, const void*, const void*)) {
        for (const auto& [k, v] : *static_cast<const M*>(self)) fn(ctx, &k, &v);
    }
};

template <class T>
void FillOps(TypeOps& ops) {
    ops.type = &typeid(T);
    // Untyped values of records themselves are not offered: they would make
    // every record instantiate std::any's copy machinery (build time); get and
    // set by name work on a record's members.
    if constexpr (std::is_copy_constructible_v<T> && !Described<T>) {
        ops.toAny = [](const void* p) { return std::any(*static_cast<const T*>(p)); };
        ops.fromAny = [](void* p, const std::any& a) {
            if (const T* v = std::any_cast<T>(&a)) {
                if constexpr (std::is_copy_assignable_v<T>) *static_cast<T*>(p) = *v;
                return true;
            }
            return false;
        };
        ops.anyPointer = [](std::any& a) -> void* { return std::any_cast<T>(&a); };
        if constexpr (std::is_default_constructible_v<T>) ops.makeAny = []() { return std::make_any<T>(); };
    }

    if constexpr (std::is_same_v<T, bool>) {
        ops.kind = TypeKind::Bool;
        ops.size = 1;
    } else if constexpr (std::is_same_v<T, char>) {
        ops.kind = TypeKind::Char;
        ops.size = 1;
    } else if constexpr (std::is_integral_v<T>) {
        ops.kind = std::is_signed_v<T> ? TypeKind::SignedInt : TypeKind::UnsignedInt;
        ops.size = sizeof(T);
    } else if constexpr (std::is_same_v<T, float>) {
        ops.kind = TypeKind::Float;
        ops.size = 4;
    } else if constexpr (std::is_same_v<T, double>) {
        ops.kind = TypeKind::Double;
        ops.size = 8;
    } else if constexpr (std::is_same_v<T, std::string>) {
        ops.kind = TypeKind::String;
    } else if constexpr (std::is_enum_v<T>) {
        ops.kind = TypeKind::Enum;
        ops.size = sizeof(T);
        ops.isSigned = std::is_signed_v<std::underlying_type_t<T>>;
        ops.enumInfo = &EnumInfoOf<T>;
    } else if constexpr (std::is_same_v<T, Json>) {
        FillJsonOps(ops);
    } else if constexpr (IsOptional<T>::value) {
        using E = typename IsOptional<T>::element;
        ops.kind = TypeKind::Optional;
        ops.element = &TypeOf<E>;
        ops.get = [](const void* p) -> const void* {
            const T& o = *static_cast<const T*>(p);
            return o ? &*o : nullptr;
        };
        ops.emplace = [](void* p) -> void* { return &static_cast<T*>(p)->emplace(); };
        ops.reset = [](void* p) { static_cast<T*>(p)->reset(); };
    } else if constexpr (IsShared<T>::value || IsUnique<T>::value) {
        using E = std::remove_cv_t<typename std::conditional_t<IsShared<T>::value, IsShared<T>, IsUnique<T>>::element>;
        ops.kind = TypeKind::Pointer;
        ops.element = &TypeOf<E>;
        ops.sharedOwnership = IsShared<T>::value;
        ops.elementPolymorphic = std::is_polymorphic_v<E>;
        ops.elementAbstract = std::is_abstract_v<E> || !std::is_default_constructible_v<E>;
        ops.get = [](const void* p) -> const void* { return static_cast<const T*>(p)->get(); };
        ops.emplace = [](void* p) -> void* {
            if constexpr (!std::is_abstract_v<E> && std::is_default_constructible_v<E>) {
                E* raw = new E();
                static_cast<T*>(p)->reset(raw);
                return raw;
            } else {
                (void)p;
                return nullptr;
            }
        };
        ops.reset = [](void* p) { static_cast<T*>(p)->reset(); };
        ops.adopt = [](void* p, void* raw) { static_cast<T*>(p)->reset(static_cast<E*>(raw)); };
        if constexpr (IsShared<T>::value)
            ops.share = [](void* dst, const void* src) { *static_cast<T*>(dst) = *static_cast<const T*>(src); };
        ops.dynamicType = [](const void* e) -> const std::type_info* {
            if constexpr (std::is_polymorphic_v<E>)
                return &typeid(*static_cast<const E*>(e));
            else
                return (void)e, &typeid(E);
        };
        if constexpr (std::is_polymorphic_v<E>) ops.registry = &RegistryOf<E>;
    } else if constexpr (IsList<T>::value || IsArray<T>::value) {
        using E = typename std::conditional_t<IsList<T>::value, IsList<T>, IsArray<T>>::element;
        static_assert(!std::is_same_v<T, std::vector<bool>>, "std::vector<bool> has no addressable elements; use std::vector<char>");
        ops.kind = TypeKind::List;
        ops.element = &TypeOf<E>;
        ops.fixedSize = IsArray<T>::value;
        ops.count = [](const void* p) -> std::size_t { return static_cast<const T*>(p)->size(); };
        ops.at = [](void* p, std::size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
        ops.resize = [](void* p, std::size_t n) -> bool {
            if constexpr (IsArray<T>::value)
                return (void)p, n == std::tuple_size_v<T>;
            else
                return static_cast<T*>(p)->resize(n), true;
        };
    } else if constexpr (IsMap<T>::value) {
        ops.kind = TypeKind::Map;
        ops.key = &TypeOf<typename IsMap<T>::key>;
        ops.element = &TypeOf<typename IsMap<T>::mapped>;
        ops.count = &MapOps<T>::Count;
        ops.forEachEntry = &MapOps<T>::ForEach;
        ops.clear = &MapOps<T>::Clear;
        ops.find = &MapOps<T>::Find;
        ops.withKey = &MapOps<T>::WithKey;
        ops.slot = &MapOps<T>::Slot;
    } else if constexpr (Described<T>) {
        ops.kind = TypeKind::Record;
        ops.record = &RecordOf<T>;
    } else {
        ops.kind = TypeKind::Value;
        if constexpr (HasEquality<T>) ops.equals = [](const void* a, const void* b) -> bool {
            return *static_cast<const T*>(a) == *static_cast<const T*>(b);
        };
        if constexpr (std::is_copy_assignable_v<T>) ops.copy = [](void* d, const void* s) {
            *static_cast<T*>(d) = *static_cast<const T*>(s);
        };
        if constexpr (HasEquality<T> && std::is_default_constructible_v<T>) ops.isDefault = [](const void* p) -> bool {
            return *static_cast<const T*>(p) == T{};
        };
        if constexpr (HasOwnHash<T>) {
            ops.hash = [](const void* p) { return static_cast<std::int32_t>(static_cast<const T*>(p)->GetHashCode()); };
        } else if constexpr (std::is_trivially_copyable_v<T>) {
            ops.hash = [](const void* p) {
                const auto* b = static_cast<const unsigned char*>(p);
                std::uint32_t h = 0;
                for (std::size_t i = 0; i < sizeof(T); ++i) h = h * 397u ^ b[i];
                return static_cast<std::int32_t>(h);
            };
        }
    }
}

template <class T, class D>
void* MemberAt(void* instance) {
    return &(static_cast<T*>(instance)->*D::pointer);
}

template <class T>
void ApplyMarks(RecordInfo& info) {
    boost::mp11::mp_for_each<boost::describe::describe_bases<T, boost::describe::mod_any_access>>([&](auto base) {
        ApplyMarks<typename decltype(base)::type>(info);
    });
    Marks<T> marks(info);
    DescribeMarks(marks);
}

void AddField(RecordInfo& info, const char* name, const TypeOps& type, void* (*access)(void*), bool isPublic);
// Appends the members of one kind of a base's finished table, reached from
// the record through `upcast`.
void AddBaseMembers(RecordInfo& info, const RecordInfo& base, void* (*upcast)(void*), bool publicBase, MemberKind kind);

template <class T, class B>
void* Upcast(void* instance) {
    return static_cast<B*>(static_cast<T*>(instance));
}

template <class D>
using IsVirtualBase = std::bool_constant<(D::modifiers & boost::describe::mod_virtual) != 0>;

template <class T>
void BuildRecord(RecordInfo& info) {
    namespace bd = boost::describe;
    info = RecordInfo{};  // a failed earlier attempt (bad marks) may have left members behind
    info.type = &typeid(T);
    info.polymorphic = std::is_polymorphic_v<T>;
    auto addField = [&](auto d) {
        using D = decltype(d);
        using M = std::remove_cvref_t<decltype(std::declval<T&>().*D::pointer)>;
        AddField(info, D::name, TypeOf<M>(), &MemberAt<T, D>, (D::modifiers & bd::mod_public) != 0);
    };
    using Bases = bd::describe_bases<T, bd::mod_any_access>;
    // Members in declaration order, bases' first; FinishRecord puts the
    // public ones first.
    if constexpr (boost::mp11::mp_any_of<Bases, IsVirtualBase>::value) {
        // A shared base is reached through the record's own members.
        boost::mp11::mp_for_each<bd::describe_members<T, bd::mod_any_access | bd::mod_inherited>>(addField);
    } else {
        // Bases' members come from their finished tables (built once, in
        // their own unit), so a record compiles only its own members.
        auto addBases = [&](MemberKind kind) {
            boost::mp11::mp_for_each<Bases>([&](auto base) {
                using B = typename decltype(base)::type;
                AddBaseMembers(info, RecordOf<B>(), &Upcast<T, B>, (decltype(base)::modifiers & bd::mod_public) != 0, kind);
            });
        };
        addBases(MemberKind::Field);
        boost::mp11::mp_for_each<bd::describe_members<T, bd::mod_any_access>>(addField);
        addBases(MemberKind::Property);  // properties follow the fields, as the marks add them
    }
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.create = []() -> void* { return new T(); };
        info.destroy = [](void* p) { delete static_cast<T*>(p); };
    }
    if constexpr (HasOnDeserialized<T>) info.afterRead = [](void* p) { static_cast<T*>(p)->OnDeserializedMethod(); };
    if constexpr (HasEquality<T>) info.equals = [](const void* a, const void* b) -> bool {
        return *static_cast<const T*>(a) == *static_cast<const T*>(b);
    };
    if constexpr (HasOwnHash<T>) info.hash = [](const void* p) {
        return static_cast<std::int32_t>(static_cast<const T*>(p)->GetHashCode());
    };
    ApplyMarks<T>(info);
    FinishRecord(info);
}

}  // namespace detail

template <class T>
const TypeOps& TypeOf() {
    static TypeOps ops;
    static const bool filled = (detail::FillOps<T>(ops), true);
    (void)filled;
    return ops;
}

template <class T>
const RecordInfo& RecordOf() {
    static RecordInfo info;
    static const bool built = (detail::BuildRecord<T>(info), true);
    (void)built;
    return info;
}

template <class T>
template <auto Get, auto Set>
MemberMarker Marks<T>::Property(std::string name, bool isPublic) {
    using M = std::remove_cvref_t<decltype((std::declval<const T&>().*Get)())>;
    MemberInfo p;
    p.name = std::move(name);
    p.jsonName = p.name;
    p.kind = MemberKind::Property;
    p.isPublic = isPublic;
    p.type = &TypeOf<M>();
    p.getProperty = [](const void* instance, void* out) {
        *static_cast<M*>(out) = (static_cast<const T*>(instance)->*Get)();
    };
    if constexpr (!std::is_same_v<decltype(Set), std::nullptr_t>) {
        p.setProperty = [](void* instance, const void* value) {
            (static_cast<T*>(instance)->*Set)(*static_cast<const M*>(value));
        };
    } else {
        p.canWrite = false;
    }
    std::string added = p.name;
    AddProperty(std::move(p));  // kept out when a base's table brought it already
    return (*this)[added];
}

// ------------------------------------------------------------ typed API ---

// The tree type named through T, so that this header needs only the JSON
// forward declarations: a unit that calls ToJson includes Json.h.
template <class T>
struct JsonFor {
    using type = Json;
};

template <class T>
typename JsonFor<T>::type ToJson(const T& value, const JsonOptions& options = {}) {
    typename JsonFor<T>::type out;
    WriteContext ctx(options);
    WriteValue(&value, TypeOf<T>(), out, ctx);
    return out;
}

// The compact text of ToJson(value, options), for callers that want only
// the text (they need no more than the JSON forward declarations).
std::string JsonText(const void* value, const TypeOps& type, const JsonOptions& options = {});

// Reads `json` into `value` (members absent from the JSON keep their values).
template <class T>
void FromJson(const Json& json, T& value, const JsonOptions& options = {}) {
    ReadContext ctx(options);
    ReadValue(json, &value, TypeOf<T>(), ctx);
}

template <class T>
T FromJson(const Json& json, const JsonOptions& options = {}) {
    T value{};
    FromJson(json, value, options);
    return value;
}

template <class T>
bool Equal(const T& a, const T& b) {
    return ValuesEqual(&a, &b, TypeOf<T>());
}

template <class T>
std::int32_t Hash(const T& value) {
    return ValueHash(&value, TypeOf<T>());
}

// Member-by-member deep copy; owned objects behind pointers are copied by
// their run-time type (registered subtypes), pointers to abstract types in
// shared_ptr members are shared.
template <class T>
void DeepCopy(const T& source, T& target) {
    CopyValue(&target, &source, TypeOf<T>());
}

// The non-template part of RegisterType (Record.cpp).
bool AddTypeEntry(TypeRegistry& registry, std::string name, const std::type_info& type, void* (*create)(),
                  void* (*fromBase)(void*), const TypeOps& (*ops)());

// Registers `Derived` under `Base` with the given type name.
template <class Derived, class Base>
bool RegisterType(std::string name) {
    static_assert(std::is_base_of_v<Base, Derived>);
    void* (*create)() = nullptr;
    if constexpr (!std::is_abstract_v<Derived> && std::is_default_constructible_v<Derived>)
        create = []() -> void* { return static_cast<Base*>(new Derived()); };
    return AddTypeEntry(RegistryOf<Base>(), std::move(name), typeid(Derived), create,
                        [](void* base) -> void* { return static_cast<Derived*>(static_cast<Base*>(base)); },
                        &TypeOf<Derived>);
}

}  // namespace engine::serializer

// The tables of a record built in another unit (header side) and in this one
// (the family's .cpp). Global namespace scope; each argument a fully
// qualified record without commas.
#define VALDRENN_DETAIL_EXTERN_RECORD(r, data, T)                                    \
    extern template const ::engine::serializer::TypeOps& engine::serializer::TypeOf<T>(); \
    extern template const ::engine::serializer::RecordInfo& engine::serializer::RecordOf<T>();
#define VALDRENN_DETAIL_RECORD_TABLES(r, data, T)                              \
    template const ::engine::serializer::TypeOps& engine::serializer::TypeOf<T>(); \
    template const ::engine::serializer::RecordInfo& engine::serializer::RecordOf<T>();
#define VALDRENN_EXTERN_RECORDS(...) \
    BOOST_PP_SEQ_FOR_EACH(VALDRENN_DETAIL_EXTERN_RECORD, _, BOOST_PP_VARIADIC_TO_SEQ(__VA_ARGS__))
#define VALDRENN_RECORD_TABLES(...) \
    BOOST_PP_SEQ_FOR_EACH(VALDRENN_DETAIL_RECORD_TABLES, _, BOOST_PP_VARIADIC_TO_SEQ(__VA_ARGS__))

// Tables of member types that are not records, built once in one unit
// (same rules as above); the commonest ones are built in the serializer.
#define VALDRENN_DETAIL_EXTERN_TYPE(r, data, T) \
    extern template const ::engine::serializer::TypeOps& engine::serializer::TypeOf<T>();
#define VALDRENN_DETAIL_TYPE_TABLE(r, data, T) \
    template const ::engine::serializer::TypeOps& engine::serializer::TypeOf<T>();
#define VALDRENN_EXTERN_TYPES(...) \
    BOOST_PP_SEQ_FOR_EACH(VALDRENN_DETAIL_EXTERN_TYPE, _, BOOST_PP_VARIADIC_TO_SEQ(__VA_ARGS__))
#define VALDRENN_TYPE_TABLES(...) \
    BOOST_PP_SEQ_FOR_EACH(VALDRENN_DETAIL_TYPE_TABLE, _, BOOST_PP_VARIADIC_TO_SEQ(__VA_ARGS__))
#define VALDRENN_DETAIL_COMMON_TYPES                                                              \
    bool, std::int32_t, std::int64_t, float, double, std::string, std::optional<std::string>,     \
        std::optional<std::int32_t>, std::vector<std::int32_t>, std::vector<std::string>,         \
        std::vector<float>, ::engine::serializer::Json, std::optional<::engine::serializer::Json>
VALDRENN_EXTERN_TYPES(VALDRENN_DETAIL_COMMON_TYPES)

// Registers a subtype under a base (namespace scope). Put it in the .cpp of
// the type's family, not in a header: a registration in a header makes every
// unit that includes it build the type's constructor and virtual functions.
// The programs link the game library whole, so no registration is dropped.
#define VALDRENN_REGISTER_TYPE(Derived, Base) \
    inline const bool ValdrennRegistered_##Derived##_##Base = ::engine::serializer::RegisterType<Derived, Base>(#Derived)
