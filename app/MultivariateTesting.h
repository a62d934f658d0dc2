// Multivariate (A/B) testing: the A/B test types, the server's group answer
// ("v2/mt"), and the engine that assigns a player a test, replaces the marked
// values of the live design data and puts them back.
//
// A variable is a place in the loaded design data marked with an id: a value
// in a VelkoMTVariableWrapperT, an object of a type registered as IVelkoMT,
// or a member marked with VelkoMTAttributes::Mark. ScanVariables walks every
// design record member by member (the serializer's record descriptions) down
// to a depth of 15.
//
// The design-data record MultivariateTestingData carries no members yet, so
// the groups, variables and global conditions of one record live in the
// MultivariateTesting object that For(record) gives (one per record object,
// dropped with it). Main thread only.
#pragma once

#include "app/GameDataRecords.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/serializer/Describe.h"
#include "platform/system/DateTime.h"

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace VelkoCore {

// ---------------------------------------------------------------- markers

// Design objects a test may edit in place or replace as a whole.
class IVelkoMT {
public:
    virtual ~IVelkoMT() = default;
    virtual const std::string& VariableId() const = 0;
};

// The registry that stands for run-time reflection of the markers: types
// that implement IVelkoMT, and members that carry a variable id.
class VelkoMTAttributes {
public:
    // Registers T (derived from IVelkoMT and described) for the scan.
    template <class T>
    static void RegisterMT()
    {
        Types()[std::type_index(typeid(T))] = [](const void* object) -> std::string {
            return static_cast<const T*>(object)->VariableId();
        };
    }
    // Marks the member `member` of the described record R with `variableId`.
    template <class R>
    static void Mark(const std::string& member, std::string variableId)
    {
        Members()[{std::type_index(typeid(R)), member}] = std::move(variableId);
    }
    // The IVelkoMT id of an object of `type`, or none when the type is not
    // registered.
    static std::optional<std::string> MTVariableId(const std::type_info& type, const void* object);
    // The mark of a member, or none.
    static std::optional<std::string> MemberMark(const std::type_info& owner, const std::string& member);

private:
    static std::map<std::type_index, std::function<std::string(const void*)>>& Types();
    static std::map<std::pair<std::type_index, std::string>, std::string>& Members();
};

// ---------------------------------------------------------------- records

struct VelkoMTVariableId {
    std::string VariableId;

    // The registered variable of the current A/B record with this id; none
    // for an empty id or a miss.
    const struct VelkoMTVariable* GetData() const;
    friend bool operator==(const VelkoMTVariableId& a, const VelkoMTVariableId& b) { return a.VariableId == b.VariableId; }
};
BOOST_DESCRIBE_STRUCT(VelkoMTVariableId, (), (VariableId))
inline void DescribeMarks(engine::serializer::Marks<VelkoMTVariableId>& m) { m["VariableId"].JsonProperty("id"); }

struct VelkoMTVariable {
    std::string VariableId;
    std::string TypeFullName;
    std::string GameDataTypeName;
    bool EditEvaluatedValue = false;

    // The type named by TypeFullName (ignoring case), or null; resolutions
    // are cached, failures included.
    const engine::serializer::TypeOps* GetVariableType() const;
    bool IsValid() const { return !VariableId.empty() && GetVariableType() != nullptr; }

    friend bool operator==(const VelkoMTVariable& a, const VelkoMTVariable& b)
    {
        return a.VariableId == b.VariableId && a.TypeFullName == b.TypeFullName;
    }
    std::int32_t GetHashCode() const;

    // Makes a type known to GetVariableType under its full name (the scan
    // registers every type it finds).
    static void RegisterType(const engine::serializer::TypeOps& type);
    static std::map<std::string, const engine::serializer::TypeOps*>& TypeCache();
};
BOOST_DESCRIBE_STRUCT(VelkoMTVariable, (), (VariableId, TypeFullName, GameDataTypeName, EditEvaluatedValue))

struct VelkoMTVariableData {
    VelkoMTVariableId Variable;
    std::vector<std::uint8_t> SerializedData;
    std::string SerializedTypeFullName;

    // The replacement value decoded as the variable's type; none when the
    // variable or its type is unknown, the type names differ or the bytes do
    // not decode.
    std::optional<std::any> GetSerializedData() const;
};
BOOST_DESCRIBE_STRUCT(VelkoMTVariableData, (), (Variable, SerializedData, SerializedTypeFullName))

// Conditions.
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
    // The window as (start, end) in UTC, both ends included; none passes.
    std::optional<std::pair<engine::DateTime, engine::DateTime>> TimeRange;
    bool Check() const override;
};

class VelkoMTConditionRuntimePlatform : public VelkoMTCondition {
public:
    // Platform words as VelkoEngineManager::GetPlatform gives them; none fails.
    std::optional<std::vector<std::string>> Platforms = std::vector<std::string>{};
    bool Check() const override;
};

enum class VelkoMTConditionalOperatorType : std::int32_t {
    GreaterThanOrEqual = 0, GreaterThan = 1, Equals = 2, LessThanOrEqual = 3, LessThan = 4,
};

class VelkoMTConditionOperation : public VelkoMTCondition {
public:
    VelkoMTConditionalOperatorType OperatorType = VelkoMTConditionalOperatorType::GreaterThanOrEqual;
    std::int32_t ConditionValue = 0;
    bool InternalOperatorCheck(int value) const;
};

class VelkoMTConditionTimePlayed : public VelkoMTConditionOperation {
public:
    bool Check() const override;
};
class VelkoMTConditionCurrentStageLevel : public VelkoMTConditionOperation {
public:
    bool Check() const override;
};
class VelkoMTConditionLevel : public VelkoMTConditionOperation {
public:
    bool Check() const override;
};
class VelkoMTConditionParagonLevel : public VelkoMTConditionOperation {
public:
    bool Check() const override;
};

using VelkoMTConditionList = std::optional<std::vector<std::shared_ptr<VelkoMTCondition>>>;

struct VelkoMTTest {
    std::int32_t TestId = 0;
    std::optional<std::vector<VelkoMTVariableData>> VariableDataSet = std::vector<VelkoMTVariableData>{};
    bool Enabled = true;
};

struct VelkoMTGroup {
    std::int32_t TestGroupId = 0;
    std::vector<VelkoMTTest> Tests;
    VelkoMTConditionList StartTestConditions = std::vector<std::shared_ptr<VelkoMTCondition>>{};
    VelkoMTConditionList UpdateTestConditions = std::vector<std::shared_ptr<VelkoMTCondition>>{};
};

// The player's assignment, kept in the user record's "mt" list.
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

// The answer of "v2/mt".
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

namespace Valdrenn {

// The player data the A/B tests read and write (the user-data helper of
// PlayerSaveData). Installed by the player-data layer; unset reads give none.
struct MultivariateTestingUserHooks {
    // The live user record's "mt" list; null when the user-data table object
    // does not exist.
    std::function<std::vector<VelkoCore::VelkoMTUserTestData>*()> MTTests;
    // Stores the changed user record (cached and marked dirty).
    std::function<void()> StoreUserRecord;
    std::function<float()> TimePlayed;
    std::function<int()> CurrentStageLevel;
    std::function<int()> Level;
    std::function<int()> ParagonLevel;
    // The user record's save event (raised after every successful save).
    std::function<engine::EventToken(std::function<void()>)> AddSaveListener;
    std::function<void(engine::EventToken)> RemoveSaveListener;
};

class MultivariateTesting {
public:
    static constexpr int ScanDepth = 15;

    // One variable found in the live design data.
    struct VelkoMTScanData {
        std::string Variable;
        // Member mode: the member's value as found. Direct mode: unused.
        std::any Value;
        // Direct mode: the object edited in place, and its type.
        void* Object = nullptr;
        const engine::serializer::TypeOps* ObjectType = nullptr;
        // Member mode: the object holding the member, and the member.
        void* Instance = nullptr;
        const engine::serializer::MemberInfo* MemberInfo = nullptr;
        bool EditEvaluatedValue = false;

        // Writes `newValue`; the previous value is the second result (none
        // until set). Direct mode copies every member of the new value into
        // the object, which stays the same object.
        std::pair<bool, std::optional<std::any>> Patch(const std::optional<std::any>& newValue);
        std::string GetMemberInfoName() const;
        const engine::serializer::TypeOps* GetVariableType() const;
    };

    static MultivariateTestingUserHooks& UserHooks();
    // The A/B state of `record` (made on first use, dropped with the record).
    static MultivariateTesting& For(const std::shared_ptr<MultivariateTestingData>& record);
    // The state of the live A/B record, or null when there is none.
    static MultivariateTesting* Current();

    std::vector<VelkoCore::VelkoMTGroup> Groups;
    std::vector<VelkoCore::VelkoMTVariable> RegisteredVariables;
    VelkoCore::VelkoMTConditionList GlobalConditions = std::vector<std::shared_ptr<VelkoCore::VelkoMTCondition>>{};
    std::vector<std::pair<VelkoMTScanData, std::optional<std::any>>> OriginalData;
    std::optional<std::vector<VelkoMTScanData>> CachedScannedVariables;

    // The sign-in step; the routine ends when the test (if any) is applied.
    engine::Routine Apply();
    void UpdateMultivariateTestingValues();
    void RevertMultivariateTestingValues();
    std::vector<VelkoMTScanData> ScanVariables();

    // Whether UpdateMultivariateTestingValues listens to the save event.
    bool IsListening() const { return _listening; }
    // The group and test applied by the last Apply, for the run summary.
    int AppliedCount() const { return _appliedCount; }

private:
    explicit MultivariateTesting(MultivariateTestingData* record) : _record(record) {}
    void AddListener();
    void RemoveListener();
    static bool AllPass(const VelkoCore::VelkoMTConditionList& conditions);
    void ApplyTest(const VelkoCore::VelkoMTGroup& group, const VelkoCore::VelkoMTTest& test);

    MultivariateTestingData* _record;
    engine::EventToken _saveToken{};
    bool _listening = false;
    int _appliedCount = 0;
};

}  // namespace Valdrenn
