/*
 * Implements the A/B test types: the registry of marked types and members, values typed only at
 * run time, type lookup by name, and the conditions. To read a replacement value,
 * GetSerializedData finds the variable in the live A/B record, resolves its type name to a type
 * description, makes a default value of that type and decodes the bytes into it. Only the scalar
 * types listed here and types passed to RegisterType resolve. The registry and the type maps are
 * function-local statics shared by the whole program.
 */
#include "app/VelkoMTTypes.h"

#include "app/MultivariateTesting.h"
#include "framework/VelkoEngineManager.h"
#include "framework/VelkoTime.h"
#include "platform/engine/Debug.h"
#include "platform/serializer/BinarySerializer.h"
#include "platform/serializer/Json.h"
#include "app/PlayerRecord.h"
#include "playerdata/UserDataSaveData.h"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace VelkoCore {

using engine::serializer::Json;
using engine::serializer::TypeKind;
using engine::serializer::TypeOps;

// ---------------------------------------------------------------- markers

std::map<std::type_index, const std::string& (*)(const void*)>& VelkoMTAttributes::Types()
{
    // Built on first use. The registration macros run during static initialisation, where the
    // order between source files is not fixed, so a plain global could still be unconstructed when
    // the first RegisterMT arrives.
    static std::map<std::type_index, const std::string& (*)(const void*)> types;
    return types;
}

std::map<std::pair<std::type_index, std::string>, std::string>& VelkoMTAttributes::Members()
{
    static std::map<std::pair<std::type_index, std::string>, std::string> members;
    return members;
}

std::optional<std::string> VelkoMTAttributes::MTVariableId(const std::type_info& type, const void* object)
{
    auto it = Types().find(std::type_index(type));
    if (it == Types().end()) {
        return std::nullopt;
    }
    // The stored function casts the untyped pointer straight to the registered type, so `object`
    // must really be of exactly `type`. A registered object whose id is empty gives an empty text,
    // not none.
    return it->second(object);
}

std::uint64_t& VelkoMTAttributes::Changes()
{
    static std::uint64_t changes = 0;
    return changes;
}

bool VelkoMTAttributes::IsMTType(const std::type_info& type)
{
    return Types().contains(std::type_index(type));
}

std::optional<std::string> VelkoMTAttributes::MemberMark(const std::type_info& owner, const std::string& member)
{
    // The key holds the exact record type given to Mark; a member looked up under a derived
    // record's type is not found.
    auto it = Members().find({std::type_index(owner), member});
    if (it == Members().end()) {
        return std::nullopt;
    }
    return it->second;
}

// ------------------------------------------------------------------ values

VelkoMTValue VelkoMTValue::Make(const TypeOps& type)
{
    VelkoMTValue made;
    if (type.kind == TypeKind::Record) {
        const engine::serializer::RecordInfo& info = type.record();
        if (info.create == nullptr) {
            return made;
        }
        // The record's own destroy function becomes the deleter, because shared_ptr<void> could
        // not delete the object by itself.
        made._address = std::shared_ptr<void>(info.create(), info.destroy);
    } else if (type.makeAny != nullptr && type.anyPointer != nullptr) {
        // Types that are not records live inside a std::any. The returned pointer shares ownership
        // of that holder but points at the value within it, so the holder stays alive as long as a
        // copy of the VelkoMTValue does.
        auto holder = std::make_shared<std::any>(type.makeAny());
        void* address = type.anyPointer(*holder);
        if (address == nullptr) {
            return made;
        }
        made._address = std::shared_ptr<void>(holder, address);
    } else {
        return made;
    }
    // Set last, so that each early return above gives a value with neither type nor address. Only
    // the pointer is kept: the description must outlive the value.
    made._type = &type;
    return made;
}

VelkoMTValue VelkoMTValue::CopyOf(const void* value, const TypeOps& type)
{
    VelkoMTValue made = Make(type);
    if (made.HasValue()) {
        engine::serializer::CopyValue(made.Address(), value, type);
    }
    return made;
}

VelkoMTValue VelkoMTValue::Ref(std::shared_ptr<const void> owner, void* address, const TypeOps& type)
{
    VelkoMTValue ref;
    if (address == nullptr) {
        return ref;
    }
    ref._type = &type;
    // Shares the owner's reference count while pointing at `address`, which may lie deep inside
    // the owner. Writing through this value changes the live object, unlike with CopyOf.
    ref._address = std::shared_ptr<void>(std::const_pointer_cast<void>(std::move(owner)), address);
    return ref;
}

VelkoMTValue VelkoMTValue::Clone() const
{
    return HasValue() ? CopyOf(Address(), *_type) : VelkoMTValue();
}

namespace {
// For "Valdrenn::UnitData" the "::" at index 8 sets start to 10, which leaves "UnitData". A "::"
// between angle brackets is skipped, so "A::B<C::D>" gives "B<C::D>" and not "D>".
std::string SimpleName(std::string name)
{
    // The last name outside template arguments.
    int nesting = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<') {
            ++nesting;
        } else if (c == '>') {
            --nesting;
        } else if (nesting == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            start = i + 2;
        }
    }
    return name.substr(start);
}
} // namespace

std::string VelkoMTValue::ToString() const
{
    if (!HasValue()) {
        return "null";
    }
    switch (_type->kind) {
    case TypeKind::Bool:
    case TypeKind::SignedInt:
    case TypeKind::UnsignedInt:
    case TypeKind::Char:
    case TypeKind::Float:
    case TypeKind::Double:
    case TypeKind::Enum:
    case TypeKind::String: {
        Json json;
        engine::serializer::WriteContext ctx(engine::serializer::BinaryJsonOptions());
        engine::serializer::WriteValue(Address(), *_type, json, ctx);
        // dump() would put quotes around a text, so strings are taken out directly.
        return json.is_string() ? json.get<std::string>() : json.dump();
    }
    default:
        return SimpleTypeName();
    }
}

std::string VelkoMTValue::SimpleTypeName() const
{
    return _type != nullptr ? SimpleName(VelkoMTVariable::FullTypeName(*_type)) : std::string();
}

// ----------------------------------------------------------------- records

namespace {
std::int32_t TextHash(const std::string& text)
{
    // std::hash promises equal results only within one run of the program, so these codes must not
    // be stored or sent. The cast keeps the low 32 bits.
    return text.empty() ? 0 : static_cast<std::int32_t>(std::hash<std::string>{}(text));
}
// Changes only A to Z and ignores the locale, so the order of the type maps cannot shift with the
// device language. Other bytes, UTF-8 ones included, compare as they are.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // The search goes on behind the inserted text, so a replacement that contains `from` cannot
    // loop for ever. `from` must not be empty.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}
VelkoMTVariable::TypeMap& KnownTypes()
{
    // Seeded with the scalars on first use, then extended by RegisterType. Keys come from
    // FullTypeName, the same function that supplies the names being looked up.
    static VelkoMTVariable::TypeMap known = [] {
        VelkoMTVariable::TypeMap scalars;
        for (const TypeOps* type : {&engine::serializer::TypeOf<bool>(), &engine::serializer::TypeOf<std::uint8_t>(),
                 &engine::serializer::TypeOf<std::int32_t>(), &engine::serializer::TypeOf<std::uint32_t>(),
                 &engine::serializer::TypeOf<std::int64_t>(), &engine::serializer::TypeOf<std::uint64_t>(),
                 &engine::serializer::TypeOf<float>(), &engine::serializer::TypeOf<double>(),
                 &engine::serializer::TypeOf<std::string>()}) {
            scalars.emplace(VelkoMTVariable::FullTypeName(*type), type);
        }
        return scalars;
    }();
    return known;
}
} // namespace

const VelkoMTVariable* VelkoMTVariableId::GetData() const
{
    if (VariableId.empty()) {
        return nullptr;
    }
    const Valdrenn::MultivariateTestingData* current = Valdrenn::MultivariateTesting::Current();
    if (current == nullptr) {
        return nullptr;
    }
    // A linear search in which the first match wins. The result points into the live A/B record,
    // so it should not be held beyond a change to that record or its list.
    for (const VelkoMTVariable& variable : current->RegisteredVariables) {
        if (variable.VariableId == VariableId) {
            return &variable;
        }
    }
    return nullptr;
}

std::int32_t VelkoMTVariableId::GetHashCode() const { return TextHash(VariableId); }

namespace {
std::string ComputeFullTypeName(const TypeOps& type);

// Type descriptions live for the whole run, so each one's name is worked out once.
struct NameCache {
    std::mutex mutex;
    // Keyed by the address of the description, not by its content.
    std::unordered_map<const TypeOps*, std::string> names;
    std::unordered_set<const TypeOps*> registered;
};
NameCache& Names()
{
    static NameCache cache;
    return cache;
}
} // namespace

std::string VelkoMTVariable::FullTypeName(const TypeOps& type)
{
    NameCache& cache = Names();
    {
        std::lock_guard lock(cache.mutex);
        if (auto it = cache.names.find(&type); it != cache.names.end()) {
            return it->second;
        }
    }
    // Worked out without the lock: ComputeFullTypeName calls back into FullTypeName for element
    // and key types, and std::mutex cannot be locked twice by one thread. If another thread stored
    // the name meanwhile, emplace keeps that entry.
    std::string name = ComputeFullTypeName(type);
    std::lock_guard lock(cache.mutex);
    return cache.names.emplace(&type, std::move(name)).first->second;
}

namespace {
std::string ComputeFullTypeName(const TypeOps& type)
{
    using VelkoCore::VelkoMTVariable;
    // Rebuilds the name from the part before '<' and the given arguments, which drops defaulted
    // ones such as allocators. "std::vector<int, std::allocator<int> >" becomes
    // "std::vector<int>", so the names do not depend on how the library spells its defaults.
    const auto templateName = [&](const std::string& arguments) {
        std::string name = engine::serializer::TypeName(type);
        const std::size_t open = name.find('<');
        return (open == std::string::npos ? name : name.substr(0, open)) + "<" + arguments + ">";
    };
    switch (type.kind) {
    case TypeKind::String:
        return "std::string";
    case TypeKind::Optional:
    case TypeKind::Pointer:
        return templateName(VelkoMTVariable::FullTypeName(type.element()));
    case TypeKind::List:
        // A fixed-size list keeps its plain type name, since rebuilding it from the element type
        // alone would lose the length.
        if (type.fixedSize) {
            break;
        }
        return templateName(VelkoMTVariable::FullTypeName(type.element()));
    case TypeKind::Map:
        return templateName(VelkoMTVariable::FullTypeName(type.key()) + ", " + VelkoMTVariable::FullTypeName(type.element()));
    default:
        break;
    }
    std::string name = engine::serializer::TypeName(type);
    ReplaceAll(name, "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >", "std::string");
    return name;
}
} // namespace

bool VelkoMTNoCaseLess::operator()(std::string_view a, std::string_view b) const
{
    // Two texts count as the same key when neither sorts before the other, so "Int" finds "int". A
    // text that is a prefix of another sorts first.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
        [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
}

VelkoMTVariable::TypeMap& VelkoMTVariable::TypeCache()
{
    static TypeMap cache;
    return cache;
}

void VelkoMTVariable::RegisterType(const TypeOps& type)
{
    {
        // A type registered before finds its name taken: nothing to do.
        NameCache& cache = Names();
        std::lock_guard lock(cache.mutex);
        // The lock ends with this block because FullTypeName below takes the same mutex.
        if (!cache.registered.insert(&type).second) {
            return;
        }
    }
    const std::string key = FullTypeName(type);
    // The first type registered under a name keeps it; a later one whose name differs only in case
    // is ignored.
    if (KnownTypes().emplace(key, &type).second) {
        // A name that failed before may resolve now.
        TypeCache().erase(key);
    }
}

const TypeOps* VelkoMTVariable::GetVariableType() const
{
    auto cached = TypeCache().find(std::string_view(TypeFullName));
    if (cached != TypeCache().end()) {
        return cached->second;
    }
    auto known = KnownTypes().find(std::string_view(TypeFullName));
    const TypeOps* type = known != KnownTypes().end() ? known->second : nullptr;
    // Stores null for an unknown name too, so repeated misses cost one lookup. RegisterType must
    // therefore erase the entry when the name becomes known, or the miss would stay.
    TypeCache().emplace(TypeFullName, type);
    return type;
}

std::int32_t VelkoMTVariable::GetHashCode() const
{
    // Uses the same two fields as operator==, so equal variables get equal codes. The product is
    // taken unsigned because signed overflow is undefined. With an empty VariableId the result is
    // just the hash of TypeFullName.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(TextHash(VariableId)) * 397u
        ^ static_cast<std::uint32_t>(TextHash(TypeFullName)));
}

VelkoMTValue VelkoMTVariableData::GetSerializedData() const
{
    const VelkoMTVariable* variable = Variable.GetData();
    const TypeOps* type = variable != nullptr ? variable->GetVariableType() : nullptr;
    // The bytes make sense only for the type they were written from, so a variable whose type has
    // changed gives none, without a log entry. This comparison is case-sensitive, although
    // GetVariableType is not.
    if (type == nullptr || VelkoMTVariable::FullTypeName(*type) != SerializedTypeFullName) {
        return {};
    }
    VelkoMTValue value = VelkoMTValue::Make(*type);
    if (!value) {
        engine::Debug::LogError(fmt::format(
            "[MultivariateTestingData] Replacement value of {0}: no value of type {1} can be made", Variable.VariableId,
            SerializedTypeFullName));
        return {};
    }
    try {
        engine::serializer::FromBinary(SerializedData, value.Address(), *type);
    } catch (const engine::serializer::SerializerError& e) {
        engine::Debug::LogError(fmt::format(
            "[MultivariateTestingData] Replacement value of {0} does not decode as {1}: {2}", Variable.VariableId,
            SerializedTypeFullName, e.what()));
        return {};
    }
    return value;
}

// -------------------------------------------------------------- conditions

bool VelkoMTConditionDateTimeRange::Check() const
{
    // Tests the range first, so the server time is not asked for when there is no window.
    return !TimeRange || CheckAt(::VelkoTime::CurrentServerTime());
}

bool VelkoMTConditionDateTimeRange::CheckAt(const engine::DateTime& now) const
{
    return !TimeRange || TimeRange->InBetween(now);
}

bool VelkoMTConditionRuntimePlatform::Check() const
{
    const std::string platform = VelkoEngineManager::GetPlatform(false);
    // Platform words must match exactly, case included.
    return std::find(Platforms.begin(), Platforms.end(), platform) != Platforms.end();
}

bool VelkoMTConditionOperation::InternalOperatorCheck(int value) const
{
    // `value` stands on the left: with LessThan and a ConditionValue of 10, 9 passes and 10 fails.
    // Design data can carry a number outside the enumeration, which matches no case and reaches
    // the final return.
    switch (OperatorType) {
    case VelkoMTConditionalOperatorType::GreaterThanOrEqual: return value >= ConditionValue;
    case VelkoMTConditionalOperatorType::GreaterThan: return value > ConditionValue;
    case VelkoMTConditionalOperatorType::Equals: return value == ConditionValue;
    case VelkoMTConditionalOperatorType::LessThanOrEqual: return value <= ConditionValue;
    case VelkoMTConditionalOperatorType::LessThan: return value < ConditionValue;
    }
    return false;
}

namespace {
// A value of the live user record; 0 without a user-data table.
template <class Read>
int UserValue(Read read)
{
    // Holding the shared_ptr keeps the record alive while it is read. Without a record the 0 is
    // still compared, so "LessThan 5" passes and "GreaterThan 0" fails.
    const std::shared_ptr<Valdrenn::UserDataSaveData> record = Valdrenn::PlayerRecord().UserRecord();
    return record ? static_cast<int>(read(*record)) : 0;
}
} // namespace

bool VelkoMTConditionTimePlayed::Check() const
{
    return InternalOperatorCheck(UserValue([](const Valdrenn::UserDataSaveData& r) { return r.TimePlayed; }));
}
bool VelkoMTConditionCurrentStageLevel::Check() const
{
    return InternalOperatorCheck(UserValue([](const Valdrenn::UserDataSaveData& r) { return r.CurrentStageLevel; }));
}
bool VelkoMTConditionLevel::Check() const
{
    return InternalOperatorCheck(UserValue([](const Valdrenn::UserDataSaveData& r) { return r.Level; }));
}
bool VelkoMTConditionParagonLevel::Check() const
{
    return InternalOperatorCheck(UserValue([](const Valdrenn::UserDataSaveData& r) { return r.ParagonLevel; }));
}

}  // namespace VelkoCore

float MTTestServerData::TestData::GetPercentage() const
{
    // Avoids the division by zero. This path returns AddPercentage without the clamp below.
    if (Max == 0) {
        return AddPercentage;
    }
    // With AddPercentage 10, Min 1 and Max 4 this is 10 + 25 x 1 = 35. With Min 4 it is 110, which
    // the clamp brings down to 100.
    const float value = AddPercentage + (100.0f / static_cast<float>(Max)) * static_cast<float>(Min);
    return std::clamp(value, 0.0f, 100.0f);
}

VALDRENN_RECORD_TABLES(VelkoCore::IVelkoMT, VelkoCore::VelkoMTVariableId, VelkoCore::VelkoMTVariable, VelkoCore::VelkoMTVariableData, VelkoCore::VelkoMTCondition, VelkoCore::VelkoMTConditionDisable, VelkoCore::VelkoMTConditionDateTimeRange, VelkoCore::VelkoMTConditionRuntimePlatform, VelkoCore::VelkoMTConditionOperation, VelkoCore::VelkoMTConditionTimePlayed, VelkoCore::VelkoMTConditionCurrentStageLevel, VelkoCore::VelkoMTConditionLevel, VelkoCore::VelkoMTConditionParagonLevel, VelkoCore::VelkoMTTest, VelkoCore::VelkoMTGroup, VelkoCore::VelkoMTUserTestData, ::MTTestServerData::TestData, ::MTTestServerData)

namespace VelkoCore {

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(VelkoMTConditionDisable, VelkoMTCondition);
// Each line pairs a condition class with VelkoMTCondition, the type through which
// VelkoMTConditionList holds it, even where the direct parent is VelkoMTConditionOperation.
VALDRENN_REGISTER_TYPE(VelkoMTConditionDateTimeRange, VelkoMTCondition);
VALDRENN_REGISTER_TYPE(VelkoMTConditionRuntimePlatform, VelkoMTCondition);
VALDRENN_REGISTER_TYPE(VelkoMTConditionOperation, VelkoMTCondition);
VALDRENN_REGISTER_TYPE(VelkoMTConditionTimePlayed, VelkoMTCondition);
VALDRENN_REGISTER_TYPE(VelkoMTConditionCurrentStageLevel, VelkoMTCondition);
VALDRENN_REGISTER_TYPE(VelkoMTConditionLevel, VelkoMTCondition);
VALDRENN_REGISTER_TYPE(VelkoMTConditionParagonLevel, VelkoMTCondition);

}  // namespace VelkoCore
