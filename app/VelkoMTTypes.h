// The multivariate (A/B) test types: the markers that make a place in the
// design data a test variable, the records a test group is made of, its
// conditions, the player's assignment and the server's group answer
// ("v2/mt"). The A/B record itself (MultivariateTestingData.h) and the
// engine that applies tests (MultivariateTesting.h) build on these.
//
// This header knows no design-data record, so records may implement IVelkoMT
// and carry marked members. Main thread only, like all design data.
#pragma once

#include "platform/serializer/Describe.h"
#include "framework/DateTimeRange.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace VelkoCore {

// ---------------------------------------------------------------- markers

// Design objects a test may edit in place (inside a list, map or pair) or
// replace as a whole (held by a member). The id is stored with the object:
// derive the record from IVelkoMT, name it among the record's described
// bases and register it with VALDRENN_REGISTER_MT.
class IVelkoMT {
public:
    virtual ~IVelkoMT() = default;
    std::string VariableId;
};
BOOST_DESCRIBE_STRUCT(IVelkoMT, (), (VariableId))

// The registry that stands in for run-time reflection of the markers: the
// types that implement IVelkoMT and the members that carry a variable id.
// Fill it at start-up (the macros below run at static initialisation).
class VelkoMTAttributes {
public:
    // Makes T (derived from IVelkoMT) known to the scan.
    template <class T>
    static bool RegisterMT()
    {
        static_assert(std::is_base_of_v<IVelkoMT, T>, "an A/B object type derives from IVelkoMT");
        Types()[std::type_index(typeid(T))] = [](const void* object) -> const std::string& {
            return static_cast<const IVelkoMT*>(static_cast<const T*>(object))->VariableId;
        };
        ++Changes();
        return true;
    }
    // Marks the member `member` (declared name) of the described record R as
    // the variable `variableId`: the member's value is replaced as a whole.
    template <class R>
    static bool Mark(const std::string& member, std::string variableId)
    {
        Members()[{std::type_index(typeid(R)), member}] = std::move(variableId);
        ++Changes();
        return true;
    }
    // The IVelkoMT id of an object of exactly `type`; none when the type is
    // not registered.
    static std::optional<std::string> MTVariableId(const std::type_info& type, const void* object);
    // Whether objects of exactly `type` carry an IVelkoMT id.
    static bool IsMTType(const std::type_info& type);
    // The variable id a member carries, or none.
    static std::optional<std::string> MemberMark(const std::type_info& owner, const std::string& member);
    // Grows with every registration and mark, so that what is worked out
    // from the registry can be kept until it changes.
    static std::uint64_t ChangeCount() { return Changes(); }

private:
    static std::uint64_t& Changes();
    static std::map<std::type_index, const std::string& (*)(const void*)>& Types();
    static std::map<std::pair<std::type_index, std::string>, std::string>& Members();
};

// ------------------------------------------------------------------ values

// A value of a described type whose C++ type is known only at run time: a
// test's replacement values and the values they replaced. Copies share the
// value (like an object reference); Clone makes a deep copy.
class VelkoMTValue {
public:
    VelkoMTValue() = default;  // none

    // A new default value of `type`; none when the type cannot be made
    // (abstract, no default constructor, not copyable and not a record).
    static VelkoMTValue Make(const engine::serializer::TypeOps& type);
    // A new deep copy of the value at `value` (none when the type cannot be made).
    static VelkoMTValue CopyOf(const void* value, const engine::serializer::TypeOps& type);
    // The live value at `address`, not copied; `owner` keeps its memory alive.
    static VelkoMTValue Ref(std::shared_ptr<const void> owner, void* address, const engine::serializer::TypeOps& type);
    template <class T>
    static VelkoMTValue From(T value)
    {
        VelkoMTValue made = Make(engine::serializer::TypeOf<T>());
        if (made.HasValue()) {
            *static_cast<T*>(made.Address()) = std::move(value);
        }
        return made;
    }

    bool HasValue() const { return _address != nullptr; }
    explicit operator bool() const { return HasValue(); }
    // Null for none.
    const engine::serializer::TypeOps* Type() const { return _type; }
    void* Address() const { return _address.get(); }
    // The value when it is exactly a T, else null.
    template <class T>
    const T* As() const
    {
        return _type != nullptr && *_type->type == typeid(T) ? static_cast<const T*>(_address.get()) : nullptr;
    }
    VelkoMTValue Clone() const;
    // Log text: "null" for none; numbers, texts and booleans as their JSON
    // value (texts without quotes); anything else as its type's simple name.
    std::string ToString() const;
    // The type's name without namespaces ("UnitData"); empty for none.
    std::string SimpleTypeName() const;

private:
    const engine::serializer::TypeOps* _type = nullptr;
    std::shared_ptr<void> _address;
};

// ----------------------------------------------------------------- records

struct VelkoMTVariable;

struct VelkoMTVariableId {
    std::string VariableId;

    // The registered variable of the live A/B record with this id; null for
    // an empty id, without a live A/B record, or on a miss.
    const VelkoMTVariable* GetData() const;
    friend bool operator==(const VelkoMTVariableId& a, const VelkoMTVariableId& b) { return a.VariableId == b.VariableId; }
    std::int32_t GetHashCode() const;
};
BOOST_DESCRIBE_STRUCT(VelkoMTVariableId, (), (VariableId))
inline void DescribeMarks(engine::serializer::Marks<VelkoMTVariableId>& m) { m["VariableId"].JsonProperty("id"); }

// Orders texts ignoring ASCII case.
struct VelkoMTNoCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

struct VelkoMTVariable {
    using TypeMap = std::map<std::string, const engine::serializer::TypeOps*, VelkoMTNoCaseLess>;

    std::string VariableId;
    // The value type's name as FullTypeName gives it. The program has one
    // module, so the qualified name is the full name.
    std::string TypeFullName;
    // Simple name of the record type the variable was found in.
    std::string GameDataTypeName;
    // Direct mode: the object is edited in place.
    bool EditEvaluatedValue = false;

    // The type named by TypeFullName (ignoring case), or null. Resolutions
    // are cached in TypeCache, failures included.
    const engine::serializer::TypeOps* GetVariableType() const;
    bool IsValid() const { return !VariableId.empty() && GetVariableType() != nullptr; }

    friend bool operator==(const VelkoMTVariable& a, const VelkoMTVariable& b)
    {
        return a.VariableId == b.VariableId && a.TypeFullName == b.TypeFullName;
    }
    std::int32_t GetHashCode() const;

    // The name a type is known by: std::string, std::vector<E>,
    // std::optional<E>, std::shared_ptr<E>, std::map<K, V>, and the
    // namespace-qualified name of records, enumerations and scalars
    // ("VelkoCore::VelkoMTVariableWrapperT<Valdrenn::UnitData>", "int").
    static std::string FullTypeName(const engine::serializer::TypeOps& type);
    // Makes a type resolvable by GetVariableType (the scan registers every
    // type it finds; the scalar types are known from the start).
    static void RegisterType(const engine::serializer::TypeOps& type);
    // Name (any case) -> type (null: the name did not resolve).
    static TypeMap& TypeCache();
};
BOOST_DESCRIBE_STRUCT(VelkoMTVariable, (), (VariableId, TypeFullName, GameDataTypeName, EditEvaluatedValue))

struct VelkoMTVariableData {
    VelkoMTVariableId Variable;
    // The replacement value in the serializer's binary form (ToBinary of the
    // variable's type).
    std::vector<std::uint8_t> SerializedData;
    // FullTypeName of the value's type.
    std::string SerializedTypeFullName;

    // The replacement value decoded as the variable's type; none when the
    // variable or its type is unknown, the type names differ, or the bytes
    // do not decode (logged as an error).
    VelkoMTValue GetSerializedData() const;
};
BOOST_DESCRIBE_STRUCT(VelkoMTVariableData, (), (Variable, SerializedData, SerializedTypeFullName))

// -------------------------------------------------------------- conditions

// Written with their type name, so design data can carry any of them.
class VelkoMTCondition {
public:
    virtual ~VelkoMTCondition() = default;
    virtual bool Check() const { return true; }
};
BOOST_DESCRIBE_STRUCT(VelkoMTCondition, (), ())

class VelkoMTConditionDisable : public VelkoMTCondition {
public:
    bool Check() const override { return false; }
};
BOOST_DESCRIBE_STRUCT(VelkoMTConditionDisable, (VelkoMTCondition), ())

class VelkoMTConditionDateTimeRange : public VelkoMTCondition {
public:
    // None passes; otherwise the server time must lie in the window, ends
    // included (recurring every year unless WithYear is set).
    std::shared_ptr<Valdrenn::DateTimeRange> TimeRange;
    bool Check() const override;
    // The same test at the UTC time `now`.
    bool CheckAt(const engine::DateTime& now) const;
};
BOOST_DESCRIBE_STRUCT(VelkoMTConditionDateTimeRange, (VelkoMTCondition), (TimeRange))

class VelkoMTConditionRuntimePlatform : public VelkoMTCondition {
public:
    // Platform words as VelkoEngineManager::GetPlatform(false) gives them;
    // an empty list fails.
    std::vector<std::string> Platforms;
    bool Check() const override;
};
BOOST_DESCRIBE_STRUCT(VelkoMTConditionRuntimePlatform, (VelkoMTCondition), (Platforms))

enum class VelkoMTConditionalOperatorType : std::int32_t {
    GreaterThanOrEqual = 0, GreaterThan = 1, Equals = 2, LessThanOrEqual = 3, LessThan = 4,
};

// Base of the conditions that compare a value of the player's user record.
class VelkoMTConditionOperation : public VelkoMTCondition {
public:
    VelkoMTConditionalOperatorType OperatorType = VelkoMTConditionalOperatorType::GreaterThanOrEqual;
    std::int32_t ConditionValue = 0;
    // `value` against ConditionValue by OperatorType; an unknown operator fails.
    bool InternalOperatorCheck(int value) const;
};
BOOST_DESCRIBE_STRUCT(VelkoMTConditionOperation, (VelkoMTCondition), (OperatorType, ConditionValue))
inline void DescribeMarks(engine::serializer::Marks<VelkoMTConditionOperation>& m)
{
    m["OperatorType"].JsonProperty("ot");
    m["ConditionValue"].JsonProperty("ov");
}

// Seconds played, truncated to a whole number.
class VelkoMTConditionTimePlayed : public VelkoMTConditionOperation {
public:
    bool Check() const override;
};
BOOST_DESCRIBE_STRUCT(VelkoMTConditionTimePlayed, (VelkoMTConditionOperation), ())

class VelkoMTConditionCurrentStageLevel : public VelkoMTConditionOperation {
public:
    bool Check() const override;
};
BOOST_DESCRIBE_STRUCT(VelkoMTConditionCurrentStageLevel, (VelkoMTConditionOperation), ())

class VelkoMTConditionLevel : public VelkoMTConditionOperation {
public:
    bool Check() const override;
};
BOOST_DESCRIBE_STRUCT(VelkoMTConditionLevel, (VelkoMTConditionOperation), ())

class VelkoMTConditionParagonLevel : public VelkoMTConditionOperation {
public:
    bool Check() const override;
};
BOOST_DESCRIBE_STRUCT(VelkoMTConditionParagonLevel, (VelkoMTConditionOperation), ())

// A list of conditions passes when every condition passes (an empty list
// does; an empty slot counts as passing).
using VelkoMTConditionList = std::vector<std::shared_ptr<VelkoMTCondition>>;

// ------------------------------------------------------------ test groups

struct VelkoMTTest {
    std::int32_t TestId = 0;
    std::vector<VelkoMTVariableData> VariableDataSet;
    bool Enabled = true;
};
BOOST_DESCRIBE_STRUCT(VelkoMTTest, (), (TestId, VariableDataSet, Enabled))

struct VelkoMTGroup {
    std::int32_t TestGroupId = 0;
    std::vector<VelkoMTTest> Tests;
    // Must pass for the group to be drawn for a player.
    VelkoMTConditionList StartTestConditions;
    // Must pass for the group to be drawn and for its test to go on.
    VelkoMTConditionList UpdateTestConditions;
};
BOOST_DESCRIBE_STRUCT(VelkoMTGroup, (), (TestGroupId, Tests, StartTestConditions, UpdateTestConditions))

// The player's assignment, kept in the user record's "mt" list (oldest first).
struct VelkoMTUserTestData {
    std::int32_t TestGroupId = 0;
    std::int32_t TestId = 0;
    bool TestCompleted = false;
    std::optional<engine::DateTime> TestStartDate;
    std::optional<engine::DateTime> TestEndDate;
    bool IsActive() const { return !TestCompleted; }
};
BOOST_DESCRIBE_STRUCT(VelkoMTUserTestData, (), (TestGroupId, TestId, TestCompleted, TestStartDate, TestEndDate))
inline void DescribeMarks(engine::serializer::Marks<VelkoMTUserTestData>& m)
{
    m["TestGroupId"].JsonProperty("mt_gi");
    m["TestId"].JsonProperty("mt_ti");
    m["TestCompleted"].JsonProperty("mt_comp");
    m["TestStartDate"].JsonProperty("mt_start");
    m["TestEndDate"].JsonProperty("mt_end");
}

}  // namespace VelkoCore

// Registers an IVelkoMT record type for the scan (namespace scope, next to the type).
#define VALDRENN_REGISTER_MT(Type) \
    inline const bool ValdrennMTRegistered_##Type = ::VelkoCore::VelkoMTAttributes::RegisterMT<Type>()
// Marks the member `Member` of the record `Record` as the variable `id`
// (namespace scope, next to the record).
#define VALDRENN_MARK_MT(Record, Member, id) \
    inline const bool ValdrennMTMarked_##Record##_##Member = ::VelkoCore::VelkoMTAttributes::Mark<Record>(#Member, id)

// The answer of "v2/mt": the weights of one group's tests.
struct MTTestServerData {
    struct TestData {
        std::int32_t TestId = 0;
        std::int32_t Min = 0;
        std::int32_t Max = 0;
        float AddPercentage = 0.0f;
        // Max 0: AddPercentage as it is; else AddPercentage + (100 / Max) x Min,
        // limited to 0..100.
        float GetPercentage() const;
    };
    std::int32_t TestGroupId = 0;
    std::vector<TestData> TestDatas;
};
BOOST_DESCRIBE_STRUCT(MTTestServerData::TestData, (), (TestId, Min, Max, AddPercentage))
BOOST_DESCRIBE_STRUCT(MTTestServerData, (), (TestGroupId, TestDatas))
inline void DescribeMarks(engine::serializer::Marks<MTTestServerData::TestData>& m)
{
    m["TestId"].JsonProperty("test_id");
    m["Min"].JsonProperty("min");
    m["Max"].JsonProperty("max");
    m["AddPercentage"].JsonProperty("add_pct");
}
inline void DescribeMarks(engine::serializer::Marks<MTTestServerData>& m)
{
    m["TestGroupId"].JsonProperty("test_group_id");
    m["TestDatas"].JsonProperty("tests");
}

// Type tables built once, in VelkoMTTypes.cpp.
VALDRENN_EXTERN_RECORDS(VelkoCore::IVelkoMT, VelkoCore::VelkoMTVariableId, VelkoCore::VelkoMTVariable, VelkoCore::VelkoMTVariableData, VelkoCore::VelkoMTCondition, VelkoCore::VelkoMTConditionDisable, VelkoCore::VelkoMTConditionDateTimeRange, VelkoCore::VelkoMTConditionRuntimePlatform, VelkoCore::VelkoMTConditionOperation, VelkoCore::VelkoMTConditionTimePlayed, VelkoCore::VelkoMTConditionCurrentStageLevel, VelkoCore::VelkoMTConditionLevel, VelkoCore::VelkoMTConditionParagonLevel, VelkoCore::VelkoMTTest, VelkoCore::VelkoMTGroup, VelkoCore::VelkoMTUserTestData, ::MTTestServerData::TestData, ::MTTestServerData)
