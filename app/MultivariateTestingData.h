// The A/B tests record, the fifteenth design-data kind: the test groups, the
// known variables and the global gate, stored with the record; plus the
// run-time state of the test applied from it (not stored). The routines that
// assign, apply, check and revert tests are in MultivariateTesting.cpp.
//
// Main thread only, like all design data.
#pragma once

#include "app/GameData.h"
#include "app/VelkoMTTypes.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Valdrenn {

class MultivariateTestingData : public GameDataGeneric<MultivariateTestingData> {
public:
    static constexpr int ScanDepth = 15;

    // One variable found in the live design data.
    //
    // Member mode: `MemberInfo` of `Instance` holds the value, replaced as a
    // whole. Direct mode (EditEvaluatedValue): `Value` is the object itself,
    // edited in place. `Value`, `Instance` and `MemberInfo` point into the
    // scanned record, which `Owner` keeps alive.
    struct VelkoMTScanData {
        VelkoMTScanData() = default;
        VelkoMTScanData(const engine::serializer::MemberInfo* member, std::string variable, VelkoCore::VelkoMTValue value,
            void* instance, bool editEvaluatedValue)
            : Variable(std::move(variable)), Value(std::move(value)), Instance(instance), MemberInfo(member),
              EditEvaluatedValue(editEvaluatedValue)
        {
        }

        std::string Variable;
        // Member mode: the member's live value; direct mode: the object.
        VelkoCore::VelkoMTValue Value;
        void* Instance = nullptr;                                   // none in direct mode
        const engine::serializer::MemberInfo* MemberInfo = nullptr;  // none in direct mode
        bool EditEvaluatedValue = false;
        // Keeps the memory of Value, Instance and MemberInfo's owner alive.
        std::shared_ptr<const void> Owner;

        // Writes `newValue` and gives (success, the previous value; none until
        // set). Member mode: the member takes a copy of `newValue` (a missing
        // value leaves it unchanged and fails). Direct mode: the types must
        // match; every member of `newValue` is copied into the object, which
        // stays the same object, and the previous value is a deep copy.
        std::pair<bool, VelkoCore::VelkoMTValue> Patch(const VelkoCore::VelkoMTValue& newValue);
        // Member mode: the member's name; direct mode: "Direct(<type>)".
        std::string GetMemberInfoName() const;
        // Member mode: the member's declared type; direct mode: the object's
        // run-time type (null when none).
        const engine::serializer::TypeOps* GetVariableType() const;
    };

    // Stored with the record.
    std::vector<VelkoCore::VelkoMTGroup> Groups;
    std::vector<VelkoCore::VelkoMTVariable> RegisteredVariables;
    // Gate for assigning a new test.
    VelkoCore::VelkoMTConditionList GlobalConditions;

    // Not stored: what the applied test replaced, in patch order, and the
    // scan results (none until the first scan of this record object).
    std::vector<std::pair<VelkoMTScanData, VelkoCore::VelkoMTValue>> OriginalData;
    std::optional<std::vector<VelkoMTScanData>> CachedScannedVariables;

    MultivariateTestingData();
    // Copies take the stored members only; the run-time state starts afresh.
    MultivariateTestingData(const MultivariateTestingData& other);
    MultivariateTestingData& operator=(const MultivariateTestingData& other);
    ~MultivariateTestingData() override;

    // The sign-in step, run once the player's tables are loaded: keeps the
    // player's active test or draws a new one (asking "v2/mt" for the
    // weights), puts back what an earlier test replaced and applies the test.
    // Ends early (logged) without user data, eligible group, answer or test.
    engine::Routine Apply();
    // The user record's save listener while a test is applied (and called at
    // logout): reverts when the player data are gone, ends the test when its
    // update conditions fail, reverts and stops listening when it was disabled.
    void UpdateMultivariateTestingValues();
    // Puts back every value the applied test replaced, in patch order.
    void RevertMultivariateTestingValues();
    // Finds the variables in the live design records (all but this kind),
    // registering new ones in RegisteredVariables and dropping invalid ones.
    std::vector<VelkoMTScanData> ScanVariables();
    // The variables inside one described object (no parent), in discovery
    // order and `depth` levels deep; ids are not checked. `owner` keeps the
    // object's memory alive for as long as the results are held.
    static std::vector<VelkoMTScanData> RecursiveLookup(
        void* object, const engine::serializer::TypeOps& type, std::shared_ptr<const void> owner, int depth = ScanDepth);

    // Whether UpdateMultivariateTestingValues listens to the save event.
    bool IsListening() const { return _listening; }

    // The live A/B record (the design-data manager's), or null.
    static MultivariateTestingData* Current();
    // `record` itself (`record` must not be none); for callers that reach the
    // A/B routines from the record they hold.
    static MultivariateTestingData& For(const std::shared_ptr<MultivariateTestingData>& record) { return *record; }
    // Tests applied since start-up, by any A/B record (for the run summary).
    static int AppliedCount();

private:
    void AddListener();
    void RemoveListener();
    void ApplyTest(const VelkoCore::VelkoMTGroup& group, const VelkoCore::VelkoMTTest& test);

    engine::EventToken _saveToken{};
    bool _listening = false;
    // Lives as long as this object; the save listener holds it weakly, so a
    // listener left behind by a dropped record does nothing.
    std::shared_ptr<MultivariateTestingData*> _self;
};
BOOST_DESCRIBE_STRUCT(MultivariateTestingData, (GameDataGeneric<MultivariateTestingData>),
    (Groups, RegisteredVariables, GlobalConditions))

}  // namespace Valdrenn

// Type tables built once, in MultivariateTestingData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::MultivariateTestingData)
VALDRENN_EXTERN_GAME_DATA_KINDS(Valdrenn::MultivariateTestingData)
