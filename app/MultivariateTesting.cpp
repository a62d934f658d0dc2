/*
 * Puts the player into a test and patches game values for as long as it holds. Apply resumes the
 * active test or draws a new one from the eligible groups, with weights fetched from the server,
 * and ApplyTest then patches the values and keeps the previous ones in OriginalData. From then on
 * each user save runs UpdateMultivariateTestingValues, which puts the values back when the test no
 * longer applies. The user record's test list is the lasting state, while patches and listener
 * belong to this object. Old patches must be reverted before new ones are made.
 */
#include "app/MultivariateTesting.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "app/MultivariateTestingData.h"
#include "framework/DropTable.h"
#include "framework/RESTGet.h"
#include "framework/StrongRandom.h"
#include "framework/VelkoReflectionExtensions.h"
#include "framework/VelkoTime.h"
#include "app/PlayerRecord.h"
#include "platform/engine/Debug.h"
#include "playerdata/UserDataSaveData.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <unordered_map>

namespace Valdrenn {

using namespace VelkoCore;
using engine::serializer::MemberInfo;
using engine::serializer::RecordInfo;
using engine::serializer::TypeKind;
using engine::serializer::TypeOps;

// ---------------------------------------------------------------- access

namespace {
// Counts applications over the life of the process; reverting a test does not lower it.
int& AppliedTests()
{
    static int applied = 0;
    return applied;
}
} // namespace

// The raw pointer does not keep the record alive, so it should not be held across a wait in which
// the manager may replace the record.
MultivariateTestingData* MultivariateTestingData::Current()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager != nullptr ? manager->MultivariateTesting().get() : nullptr;
}

int MultivariateTestingData::AppliedCount() { return AppliedTests(); }

// ---------------------------------------------------------------- record

MultivariateTestingData::MultivariateTestingData() : _self(std::make_shared<MultivariateTestingData*>(this)) {}

// The copy gets its own _self, so a listener registered by the source never reaches it. Saved
// originals and listener state are not copied either: they describe patches that the source made.
MultivariateTestingData::MultivariateTestingData(const MultivariateTestingData& other)
    : GameDataGeneric<MultivariateTestingData>(other), Groups(other.Groups), RegisteredVariables(other.RegisteredVariables),
      GlobalConditions(other.GlobalConditions), _self(std::make_shared<MultivariateTestingData*>(this))
{
}

// _self, the listener and the saved originals stay those of this object, so patches already made
// can still be reverted after the assignment.
MultivariateTestingData& MultivariateTestingData::operator=(const MultivariateTestingData& other)
{
    if (this != &other) {
        GameDataGeneric<MultivariateTestingData>::operator=(other);
        Groups = other.Groups;
        RegisteredVariables = other.RegisteredVariables;
        GlobalConditions = other.GlobalConditions;
    }
    return *this;
}

// A listener still registered stays behind in the save event; it holds
// `_self` weakly and does nothing once this object is gone.
MultivariateTestingData::~MultivariateTestingData() = default;

namespace {
// An empty list passes, and so does a null entry.
bool AllPass(const VelkoMTConditionList& conditions)
{
    return std::all_of(conditions.begin(), conditions.end(),
        [](const std::shared_ptr<VelkoMTCondition>& c) { return !c || c->Check(); });
}

// The live user record's "mt" list (made empty when absent); null without
// a user-data table. Points into the record the table holds.
std::vector<VelkoMTUserTestData>* UserTests()
{
    const std::shared_ptr<UserDataSaveData> record = PlayerRecord().UserRecord();
    if (!record) {
        return nullptr;
    }
    if (!record->MTTests) {
        record->MTTests.emplace();
    }
    return &*record->MTTests;
}

void StoreUserRecord()
{
    PlayerRecord().StoreUserRecord();
}

// The result points into the given list and is valid only while that list is unchanged.
const VelkoMTGroup* FindGroup(const std::vector<VelkoMTGroup>& groups, std::int32_t id)
{
    auto found = std::find_if(groups.begin(), groups.end(), [&](const VelkoMTGroup& g) { return g.TestGroupId == id; });
    return found != groups.end() ? &*found : nullptr;
}

const VelkoMTTest* FindTest(const VelkoMTGroup& group, std::int32_t id)
{
    auto found = std::find_if(group.Tests.begin(), group.Tests.end(), [&](const VelkoMTTest& t) { return t.TestId == id; });
    return found != group.Tests.end() ? &*found : nullptr;
}

// The entry must be the one inside the live record, not a copy, because the store that follows
// writes that record.
void EndTest(VelkoMTUserTestData& entry)
{
    entry.TestCompleted = true;
    entry.TestEndDate = ::VelkoTime::CurrentServerTime();
    StoreUserRecord();
}
} // namespace

// Dropping any earlier registration first keeps a repeated call from stacking listeners, which
// would run the update several times per save.
void MultivariateTestingData::AddListener()
{
    RemoveListener();
    // The listener holds the handle weakly; a shared copy would keep the handle alive after the
    // record is gone, and the raw pointer inside it would dangle.
    std::weak_ptr<MultivariateTestingData*> self = _self;
    _saveToken = PlayerRecord().AddUserSaveListener([self] {
        if (std::shared_ptr<MultivariateTestingData*> alive = self.lock()) {
            (*alive)->UpdateMultivariateTestingValues();
        }
    });
    _listening = true;
}

void MultivariateTestingData::RemoveListener()
{
    // The token means something only while listening, so calling this twice, or before any
    // AddListener, does nothing.
    if (_listening) {
        PlayerRecord().RemoveUserSaveListener(_saveToken);
    }
    _listening = false;
}

// ---------------------------------------------------------------- apply

engine::Routine MultivariateTestingData::Apply()
{
    std::vector<VelkoMTUserTestData>* tests = UserTests();
    if (tests == nullptr) {
        engine::Debug::LogError("[MultivariateTestingData] Failed to load user data");
        co_return;
    }
    std::optional<VelkoMTGroup> group;
    std::optional<VelkoMTTest> test;
    const bool anyActive = std::any_of(tests->begin(), tests->end(), [](const auto& t) { return t.IsActive(); });
    // The other branch also runs when the global conditions fail, so these block only new draws;
    // an active test is still resumed there.
    if (AllPass(GlobalConditions) && !anyActive) {
        std::vector<const VelkoMTGroup*> eligible;
        for (const VelkoMTGroup& candidate : Groups) {
            // Finished tests count as used as well, so a player enters each group at most once.
            const bool used = std::any_of(tests->begin(), tests->end(),
                [&](const auto& t) { return t.TestGroupId == candidate.TestGroupId; });
            // The update conditions are checked at the start too, since otherwise the first update
            // could end the new test at once.
            if (!used && AllPass(candidate.StartTestConditions) && AllPass(candidate.UpdateTestConditions)) {
                eligible.push_back(&candidate);
            }
        }
        if (eligible.empty()) {
            engine::Debug::Log("[MultivariateTestingData] There are no tests available.");
            co_return;
        }
        // Copied by value, because the eligible pointers lead into Groups, which may be gone after
        // the request. The upper bound is exclusive: three groups give index 0, 1 or 2.
        const VelkoMTGroup drawn = *eligible[static_cast<std::size_t>(
            StrongRandom::Default().Next(0, static_cast<int>(eligible.size())))];
        std::optional<MTTestServerData> answer;
        // This record may be replaced (and dropped) while the request runs.
        const std::weak_ptr<MultivariateTestingData*> alive = _self;
        {
            RESTGet<MTTestServerData> request("v2/mt", {{std::string("test_group_id"), std::to_string(drawn.TestGroupId)}},
                [&answer](std::optional<MTTestServerData> data) { answer = std::move(data); });
            co_yield request;
        }
        // If the handle has expired this object no longer exists, so no member may be touched from
        // here on.
        if (alive.expired()) {
            co_return;
        }
        if (!answer) {
            engine::Debug::Log("[MultivariateTestingData] Failed to fetch test group information.");
            co_return;
        }
        // Weights for another group would be matched to this group's tests by id alone.
        if (answer->TestGroupId != drawn.TestGroupId) {
            engine::Debug::LogError("[MultivariateTestingData] Invalid test group id received from the server.");
            co_return;
        }
        DropTable<const VelkoMTTest*> table;
        for (const VelkoMTTest& candidate : drawn.Tests) {
            // A test the server does not mention keeps weight 0. With tests 1, 2 and 3 and an
            // answer of 70 for 1 and 30 for 2, the table holds 70, 30 and 0.
            double weight = 0.0;
            for (const auto& data : answer->TestDatas) {
                if (data.TestId == candidate.TestId) {
                    weight = data.GetPercentage();
                    break;
                }
            }
            // The table stores pointers into drawn, so drawn must outlive the pick.
            table.Add(&candidate, weight);
        }
        const VelkoMTTest* picked = RandomizerExtensions::RandomItem(StrongRandom::Default(), &table);
        if (picked == nullptr) {
            engine::Debug::LogWarning(fmt::format(
                "[MultivariateTestingData] Failed to load a random test. There are no tests available? (group: {0})",
                drawn.TestGroupId));
            co_return;
        }
        // The user record may have been replaced while the request ran.
        tests = UserTests();
        if (tests == nullptr) {
            engine::Debug::LogError("[MultivariateTestingData] Failed to load user data");
            co_return;
        }
        VelkoMTUserTestData entry;
        entry.TestGroupId = drawn.TestGroupId;
        entry.TestId = picked->TestId;
        entry.TestStartDate = ::VelkoTime::CurrentServerTime();
        // The choice is recorded before any value is patched, so a later Apply can resume this
        // test instead of drawing again.
        tests->push_back(entry);
        StoreUserRecord();
        engine::Debug::Log(fmt::format("[MultivariateTestingData] Applying random group + test (group: {0}, test: {1})",
            drawn.TestGroupId, picked->TestId));
        group = drawn;
        test = *picked;
    } else {
        auto active = std::find_if(tests->begin(), tests->end(), [](const auto& t) { return t.IsActive(); });
        if (active != tests->end()) {
            if (const VelkoMTGroup* found = FindGroup(Groups, active->TestGroupId)) {
                // Ending the test leaves both group and test unset, so the code below reverts the
                // old patches and applies nothing.
                if (!AllPass(found->UpdateTestConditions)) {
                    EndTest(*active);
                } else {
                    group = *found;
                    const VelkoMTTest* t = FindTest(*found, active->TestId);
                    // A disabled test is not applied, yet its entry is not ended, so it can resume
                    // once the test is enabled again.
                    if (t != nullptr && t->Enabled) {
                        test = *t;
                    }
                }
            }
        }
    }
    // Must come before ApplyTest, which would otherwise save already patched values as the
    // originals.
    RevertMultivariateTestingValues();
    RemoveListener();
    if (!test || !group) {
        co_return;
    }
    ApplyTest(*group, *test);
}

// Expects earlier patches to be reverted already, since it clears OriginalData. Variables that are
// invalid or absent from the scan are skipped, and the rest of the set is still applied.
void MultivariateTestingData::ApplyTest(const VelkoMTGroup& group, const VelkoMTTest& test)
{
    engine::Debug::Log(fmt::format(
        "[MultivariateTestingData] Applying group + test (group: {0}, test: {1})", group.TestGroupId, test.TestId));
    // The scan is made once per record and reused by later applications.
    if (!CachedScannedVariables) {
        CachedScannedVariables = ScanVariables();
    }
    OriginalData.clear();
    for (const VelkoMTVariableData& data : test.VariableDataSet) {
        const VelkoMTVariable* variable = data.Variable.GetData();
        if (variable == nullptr || !variable->IsValid()) {
            continue;
        }
        const VelkoMTValue newValue = data.GetSerializedData();
        auto scan = std::find_if(CachedScannedVariables->begin(), CachedScannedVariables->end(),
            [&](const VelkoMTScanData& s) { return s.Variable == variable->VariableId; });
        if (scan == CachedScannedVariables->end()) {
            continue;
        }
        // Patch writes the new value and hands back the old one: a value of 1.0 patched to 1.5
        // leaves 1.0 in OriginalData for the revert. An entry is kept whatever ok says.
        auto [ok, previous] = scan->Patch(newValue);
        (void)ok;
        engine::Debug::Log(fmt::format("[MultivariateTestingData] Patching {0} value {1} to {2}", scan->GetMemberInfoName(),
            previous.ToString(), newValue.ToString()));
        OriginalData.emplace_back(*scan, std::move(previous));
    }
    ++AppliedTests();
    AddListener();
}

// Runs after user saves and from GameManager::Logout, which resets the save data first and so
// takes the revert branch at once. It only withdraws a test and never starts one.
void MultivariateTestingData::UpdateMultivariateTestingValues()
{
    if (!GameManager::SaveDataLoaded()) {
        RevertMultivariateTestingValues();
        return;
    }
    std::vector<VelkoMTUserTestData>* tests = UserTests();
    if (tests == nullptr) {
        return;
    }
    auto active = std::find_if(tests->begin(), tests->end(), [](const auto& t) { return t.IsActive(); });
    if (active == tests->end()) {
        return;
    }
    const VelkoMTGroup* group = FindGroup(Groups, active->TestGroupId);
    if (group == nullptr) {
        return;
    }
    // Failed conditions end the test for good, unlike the disabled case below, which leaves the
    // entry open.
    if (!AllPass(group->UpdateTestConditions)) {
        RevertMultivariateTestingValues();
        EndTest(*active);
        return;
    }
    const VelkoMTTest* test = FindTest(*group, active->TestId);
    if (test != nullptr && !test->Enabled) {
        RevertMultivariateTestingValues();
        RemoveListener();
    }
}

// Safe to repeat: the saved list is emptied, so a second call finds nothing to restore.
void MultivariateTestingData::RevertMultivariateTestingValues()
{
    // Taken out first: a patch that logs may not see a half-reverted list.
    std::vector<std::pair<VelkoMTScanData, VelkoMTValue>> original = std::move(OriginalData);
    // A moved-from vector has no guaranteed content, so it is cleared explicitly.
    OriginalData.clear();
    for (auto& [scan, previous] : original) {
        // For an evaluated value an empty previous value is itself the state to restore, so it is
        // patched back and not skipped.
        if (!scan.EditEvaluatedValue && !previous) {
            continue;  // the member was left unchanged
        }
        auto [ok, replaced] = scan.Patch(previous);
        (void)ok;
        engine::Debug::Log(fmt::format("[MultivariateTestingData] Reverting {0} value {1} to {2}", scan.GetMemberInfoName(),
            replaced.ToString(), previous.ToString()));
    }
}

}  // namespace Valdrenn
