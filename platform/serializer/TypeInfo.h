// Run-time description of value types and records.
//
// Every type that appears in a described record gets one `TypeOps` table
// (built by `TypeOf<T>()` in Describe.h). The tables hold only small adapters
// (size of a list, element of an optional, access to a member); everything
// that walks values — JSON writing and reading, equality, hashing, deep
// copies, get and set by name — is ordinary code in Record.cpp that reads
// these tables. That keeps the template code each record instantiates small.
//
// Threads: tables are immutable after construction (apart from the converter
// cache, which is atomic) and may be read from any thread.
#pragma once

#include "platform/serializer/JsonFwd.h"

#include <any>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine::serializer {

// Every failure of this layer: malformed or mistyped input, unknown type names,
// values that cannot be converted. The message names the member path.
class SerializerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RecordInfo;
struct TypeOps;
class TypeRegistry;
class JsonConverter;
class WriteContext;
class ReadContext;

enum class TypeKind : std::uint8_t {
    Bool,
    SignedInt,    // size 1, 2, 4, 8
    UnsignedInt,  // size 1, 2, 4, 8
    Char,         // char: a one-character text in JSON
    Float,
    Double,
    String,       // std::string
    Enum,         // size and isSigned give the underlying type
    Record,       // described with Boost.Describe
    Optional,     // std::optional<E>
    Pointer,      // std::shared_ptr<E> / std::unique_ptr<E>
    List,         // std::vector<E>, std::array<E, N>, std::deque<E>
    Map,          // std::map / std::unordered_map
    Value,        // any other copyable value (glm vectors, dates; raw JSON values); JSON through a converter or its own adapters
};

// The database-null value of table records: assigning it to a member gives none.
struct DBNull {
    friend bool operator==(DBNull, DBNull) { return true; }
};

// Names and values of an enumeration described with BOOST_DESCRIBE_ENUM.
struct EnumInfo {
    struct Entry {
        const char* name;
        std::int64_t value;
    };
    std::vector<Entry> entries;  // declaration order
};

struct TypeOps {
    const std::type_info* type = nullptr;
    TypeKind kind = TypeKind::Value;
    std::uint8_t size = 0;     // bytes, for scalars and enums
    bool isSigned = false;     // enums
    bool elementPolymorphic = false;  // pointer: the pointee type has virtual functions
    bool elementAbstract = false;     // pointer: the pointee cannot be created
    bool sharedOwnership = false;     // pointer: shared_ptr (can be shared by a copy)
    bool fixedSize = false;           // list: std::array

    // Lazily resolved relatives (function pointers, so self-referential
    // records do not recurse while their tables are built).
    const TypeOps& (*element)() = nullptr;  // optional, pointer, list element; map value
    const TypeOps& (*key)() = nullptr;      // map key
    const RecordInfo& (*record)() = nullptr;
    const EnumInfo* (*enumInfo)() = nullptr;  // nullptr or null result: not described
    TypeRegistry& (*registry)() = nullptr;    // pointer to a polymorphic type: its subtypes

    // Optional and pointer adapters.
    const void* (*get)(const void* self) = nullptr;  // contained value, or nullptr when none
    void* (*emplace)(void* self) = nullptr;          // optional: engages a default value; pointer: new E (nullptr when E cannot be made)
    void (*reset)(void* self) = nullptr;             // to none
    void (*adopt)(void* self, void* raw) = nullptr;  // pointer: takes ownership of a new E
    void (*share)(void* dst, const void* src) = nullptr;  // shared_ptr: copies the pointer
    const std::type_info* (*dynamicType)(const void* element) = nullptr;

    // List adapters (`count` also for maps).
    std::size_t (*count)(const void* self) = nullptr;
    void* (*at)(void* self, std::size_t index) = nullptr;
    bool (*resize)(void* self, std::size_t n) = nullptr;  // false: a fixed size differs

    // Value-kind operations (records, containers and scalars are handled generically).
    void (*write)(const void* self, Json& out, WriteContext& ctx) = nullptr;
    void (*read)(const Json& in, void* self, ReadContext& ctx) = nullptr;
    bool (*equals)(const void* a, const void* b) = nullptr;
    std::int32_t (*hash)(const void* self) = nullptr;
    void (*copy)(void* dst, const void* src) = nullptr;  // deep copy into an existing value
    bool (*isDefault)(const void* self) = nullptr;        // value kind: equals T{}
    bool (*isNull)(const void* self) = nullptr;           // value kind: holds none (a raw JSON null)
    // Map adapters: the JSON form, equality, hash and copy of maps are built
    // on these by the generic code, so each map type only compiles them.
    // `count` gives the number of entries.
    // Calls fn(ctx, key, value) for every entry in the map's order.
    void (*forEachEntry)(const void* self, void* ctx, void (*fn)(void* ctx, const void* key, const void* value)) = nullptr;
    void (*clear)(void* self) = nullptr;
    const void* (*find)(const void* self, const void* key) = nullptr;  // the key's value, or nullptr
    // Calls fn(ctx, key) with a default key that lives for the call.
    void (*withKey)(void* ctx, void (*fn)(void* ctx, void* key)) = nullptr;
    // Moves `key` in and gives its entry's value, a default one (an entry
    // already under the key is replaced).
    void* (*slot)(void* self, void* key) = nullptr;

    // Untyped values (std::any holding exactly this type).
    std::any (*toAny)(const void* self) = nullptr;       // nullptr: not copyable
    bool (*fromAny)(void* self, const std::any& value) = nullptr;  // false: other type
    void* (*anyPointer)(std::any& value) = nullptr;      // address of a T held in the any
    std::any (*makeAny)() = nullptr;                     // a default T in an any (nullptr: none)

    // Converter chosen from the global list for this type (cached per list generation).
    mutable std::atomic<std::uint32_t> converterGeneration{0};
    mutable std::atomic<const JsonConverter*> converter{nullptr};
};

// Readable name of a type for error messages ("std::vector<int>").
std::string TypeName(const TypeOps& type);
std::string TypeName(const std::type_info& type);

// ---------------------------------------------------------------- marks ---

enum class SortType : std::int32_t { Insert = 0, Add = 1 };
enum class IncludeObjectType : std::int32_t { MemberSelf = 0, MemberContent = 1 };

struct IncludeEditorMemberAttribute {
    SortType SortingType = SortType::Insert;
    IncludeObjectType IncludeType = IncludeObjectType::MemberSelf;
    bool IncludeProperty = false;
};

struct MinMaxRangeAttribute {
    float Min = 0;
    float Max = 0;
};

struct OrderAttribute {
    std::int32_t Order = 0;
};

// Marks carried by one member. Set through `Marks<T>` (Describe.h).
struct MemberMarks {
    std::optional<std::string> jsonProperty;  // JSON property mark; its value is the name it gives (empty: none given)
    bool jsonIgnore = false;
    bool nonSerialized = false;
    bool serialize = false;        // the binary serializer's serialize mark
    bool excludeEditor = false;
    bool primaryKey = false;
    std::optional<IncludeEditorMemberAttribute> includeEditor;
    std::optional<MinMaxRangeAttribute> minMaxRange;
    std::optional<OrderAttribute> order;

    bool Any() const {
        return jsonProperty || jsonIgnore || nonSerialized || serialize || excludeEditor || primaryKey ||
               includeEditor || minMaxRange || order;
    }
};

// Marks carried by a record type.
struct RecordMarks {
    bool serializable = false;  // written field by field, public or not
    bool jsonObject = false;    // the JSON-object mark: default member rules even when serializable
    std::optional<OrderAttribute> order;
    std::string tableName;      // server table the record stands for ("versions"), empty when none
};

enum class MemberKind : std::uint8_t { Field, Property };

// One member of a record.
struct MemberInfo {
    std::string name;             // as declared
    std::string jsonName;         // JSON key: the property mark's name, else `name`
    MemberKind kind = MemberKind::Field;
    bool isPublic = true;
    bool canRead = true;
    bool canWrite = true;
    const TypeOps* type = nullptr;  // declared type
    MemberMarks marks;
    const RecordInfo* owner = nullptr;

    // Fields: address of the member inside the part of an instance that
    // declares it (see toBase).
    void* (*access)(void* instance) = nullptr;
    // Properties: read into / write from a value of the declared type; called
    // with the declaring part too.
    void (*getProperty)(const void* instance, void* out) = nullptr;
    void (*setProperty)(void* instance, const void* value) = nullptr;

    // A base's member: the conversions from the record to the base that
    // declares it, applied in order (empty for the record's own members).
    std::vector<void* (*)(void*)> toBase;

    // The part of `instance` that declares this member.
    void* Declaring(void* instance) const {
        for (auto up : toBase) instance = up(instance);
        return instance;
    }
    const void* Declaring(const void* instance) const { return Declaring(const_cast<void*>(instance)); }
    const void* Address(const void* instance) const { return access(const_cast<void*>(Declaring(instance))); }
    void* Address(void* instance) const { return access(Declaring(instance)); }

    // Value as an untyped value (empty any for an unreadable member or a
    // type that cannot be copied).
    std::any GetValue(const void* instance) const;
    // Writes `value` converted to the declared type (rules of SetMemberValue).
    void SetValue(void* instance, const std::any& value) const;
};

struct RecordInfo {
    // Out of line: every record's description holds one.
    RecordInfo();
    RecordInfo(const RecordInfo&);
    RecordInfo(RecordInfo&&) noexcept;
    RecordInfo& operator=(const RecordInfo&);
    RecordInfo& operator=(RecordInfo&&) noexcept;
    ~RecordInfo();

    const std::type_info* type = nullptr;
    std::string name;                 // readable name
    std::vector<MemberInfo> members;  // public members first, then non-public; bases' before own
    RecordMarks marks;
    std::vector<const MemberInfo*> jsonMembers;  // members the JSON form writes, in order
    bool polymorphic = false;
    void* (*create)() = nullptr;         // new T, nullptr when T has no default constructor
    void (*destroy)(void*) = nullptr;
    void (*afterRead)(void*) = nullptr;  // `OnDeserializedMethod()`, when the record has one
    bool (*equals)(const void*, const void*) = nullptr;  // the record's own operator==, when it has one
    std::int32_t (*hash)(const void*) = nullptr;          // the record's own GetHashCode(), when it has one

    const MemberInfo* Find(std::string_view memberName) const;
    const MemberInfo* FindJson(std::string_view jsonKey) const;  // exact, then ignoring case
};

// ------------------------------------------------------------- contexts ---

enum class ReferenceLoopHandling : std::uint8_t { Ignore, Error, Serialize };

// Switches of one JSON write or read.
class ConverterList;

struct JsonOptions {
    bool includeNull = true;      // write "null" for none / read null as none
    bool includeDefaults = true;  // write members that hold their type's default
    ReferenceLoopHandling loops = ReferenceLoopHandling::Ignore;
    bool useConverters = true;    // consult the converter list
    // The list consulted; none: ConverterList::Global(). A library with
    // settings of its own (the web-API records) passes its own list.
    const ConverterList* converters = nullptr;
    // Date-times keep all seven fraction digits ("o" form, as the dev server
    // stores them) instead of dropping the fraction's trailing zeros.
    bool fullDateFraction = false;
};

class WriteContext {
public:
    explicit WriteContext(const JsonOptions& options) : options(options) {}
    const JsonOptions& options;
    std::vector<const void*> stack;  // objects being written (reference-loop test)
};

class ReadContext {
public:
    explicit ReadContext(const JsonOptions& options) : options(options) {}
    const JsonOptions& options;
    struct Segment {
        const char* name;   // member name, or nullptr for an index
        std::size_t index;
    };
    std::vector<Segment> path;
    std::string Path() const;
    [[noreturn]] void Fail(const std::string& what) const;
};

// ------------------------------------------------------------ converters ---

// A JSON converter of the global list. Converters keep no state.
class JsonConverter {
public:
    virtual ~JsonConverter() = default;
    virtual const char* Name() const = 0;
    virtual bool CanConvert(const TypeOps& type) const = 0;
    virtual bool CanRead() const { return true; }
    virtual bool CanWrite() const { return true; }
    virtual void WriteJson(Json& out, const void* value, const TypeOps& type, WriteContext& ctx) const = 0;
    virtual void ReadJson(const Json& in, void* value, const TypeOps& type, ReadContext& ctx) const = 0;
};

// ------------------------------------------------------------ the walkers ---

// The converter of the options' list (the global one when none) that
// handles the type, or nullptr (cached per generation for the global list).
const JsonConverter* ConverterFor(const TypeOps& type, const JsonOptions& options);

void WriteValue(const void* value, const TypeOps& type, Json& out, WriteContext& ctx);
void ReadValue(const Json& in, void* value, const TypeOps& type, ReadContext& ctx);
// The generic writer and reader without consulting converters (for converters
// that delegate to the plain form).
void WritePlain(const void* value, const TypeOps& type, Json& out, WriteContext& ctx);
void ReadPlain(const Json& in, void* value, const TypeOps& type, ReadContext& ctx);

bool ValuesEqual(const void* a, const void* b, const TypeOps& type);
std::int32_t ValueHash(const void* value, const TypeOps& type);
// Deep copy of src into the existing dst of the same type.
void CopyValue(void* dst, const void* src, const TypeOps& type);
// Whether the value is its type's default (0, false, none, T{} for value kinds).
bool IsDefaultValue(const void* value, const TypeOps& type);
// Whether the value is none: an empty optional or pointer, a raw JSON null.
bool IsNullValue(const void* value, const TypeOps& type);

// Difference of two JSON trees (`current` against `model`): {} when deeply
// equal (object keys in any order); an object against an object gives the
// keys only `current` has, whole, followed by the changed keys as their own
// difference, in `current`'s order; anything else gives `current` whole.
Json DiffTrees(const Json& current, const Json& model);
bool DeepEquals(const Json& a, const Json& b);
// The same difference computed from two values of one described type
// without building their whole trees: only changed parts are written.
// Gives exactly DiffTrees(tree of current, tree of model) under `options`.
Json DiffValues(const void* current, const void* model, const TypeOps& type, const JsonOptions& options);

// Writes `value` converted to the declared type: integers from other widths,
// numeric texts, booleans (none -> 0); optional integers (none or DBNull ->
// none); enumerations from names ignoring case or numbers; DBNull -> none
// elsewhere; other types need the exact type. Throws SerializerError.
void SetMemberValue(void* memberAddress, const TypeOps& type, const std::any& value);

}  // namespace engine::serializer
