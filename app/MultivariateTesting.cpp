#include "app/MultivariateTesting.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/GameManagerData.h"
#include "framework/DropTable.h"
#include "framework/RESTGet.h"
#include "framework/StrongRandom.h"
#include "framework/VelkoEngineManager.h"
#include "framework/VelkoReflectionExtensions.h"
#include "framework/VelkoTime.h"
#include "platform/engine/Debug.h"
#include "platform/serializer/BinarySerializer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace VelkoCore {

using engine::serializer::MemberInfo;
using engine::serializer::RecordInfo;
using engine::serializer::TypeKind;
using engine::serializer::TypeOps;

// ---------------------------------------------------------------- markers

std::map<std::type_index, std::function<std::string(const void*)>>& VelkoMTAttributes::Types()
{
    static std::map<std::type_index, std::function<std::string(const void*)>> types;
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
    return it->second(object);
}

std::optional<std::string> VelkoMTAttributes::MemberMark(const std::type_info& owner, const std::string& member)
{
    auto it = Members().find({std::type_index(owner), member});
    if (it == Members().end()) {
        return std::nullopt;
    }
    return it->second;
}

// ---------------------------------------------------------------- records

const VelkoMTVariable* VelkoMTVariableId::GetData() const
{
    if (VariableId.empty()) {
        return nullptr;
    }
    Valdrenn::MultivariateTesting* current = Valdrenn::MultivariateTesting::Current();
    if (current == nullptr) {
        return nullptr;
    }
    for (const VelkoMTVariable& variable : current->RegisteredVariables) {
        if (variable.VariableId == VariableId) {
            return &variable;
        }
    }
    return nullptr;
}

namespace {
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
std::map<std::string, const TypeOps*>& KnownTypes()
{
    static std::map<std::string, const TypeOps*> known;
    return known;
}
std::int32_t TextHash(const std::string& text)
{
    return text.empty() ? 0 : static_cast<std::int32_t>(std::hash<std::string>{}(text));
}
} // namespace

std::map<std::string, const TypeOps*>& VelkoMTVariable::TypeCache()
{
    static std::map<std::string, const TypeOps*> cache;
    return cache;
}

void VelkoMTVariable::RegisterType(const TypeOps& type)
{
    const std::string key = Lower(engine::serializer::TypeName(type));
    if (KnownTypes().emplace(key, &type).second) {
        // A name that failed before may resolve now.
        TypeCache().erase(key);
    }
}

const TypeOps* VelkoMTVariable::GetVariableType() const
{
    const std::string key = Lower(TypeFullName);
    auto cached = TypeCache().find(key);
    if (cached != TypeCache().end()) {
        return cached->second;
    }
    auto known = KnownTypes().find(key);
    const TypeOps* type = known != KnownTypes().end() ? known->second : nullptr;
    TypeCache()[key] = type;
    return type;
}

std::int32_t VelkoMTVariable::GetHashCode() const
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(TextHash(VariableId)) * 397u) ^ TextHash(TypeFullName);
}

std::optional<std::any> VelkoMTVariableData::GetSerializedData() const
{
    const VelkoMTVariable* variable = Variable.GetData();
    const TypeOps* type = variable != nullptr ? variable->GetVariableType() : nullptr;
    if (type == nullptr || engine::serializer::TypeName(*type) != SerializedTypeFullName) {
        return std::nullopt;
    }
    std::any value;
    try {
        if (type->makeAny && type->anyPointer) {
            value = type->makeAny();
            engine::serializer::FromBinary(SerializedData, type->anyPointer(value), *type);
        } else if (type->kind == TypeKind::Record && type->record && type->record().create && type->toAny) {
            const RecordInfo& info = type->record();
            std::unique_ptr<void, void (*)(void*)> raw(info.create(), info.destroy);
            if (!raw) {
                return std::nullopt;
            }
            engine::serializer::FromBinary(SerializedData, raw.get(), *type);
            value = type->toAny(raw.get());
        } else {
            return std::nullopt;
        }
    } catch (const std::exception& e) {
        engine::Debug::LogError(fmt::format(
            "[MultivariateTestingData] Replacement value of {0} does not decode: {1}", Variable.VariableId, e.what()));
        return std::nullopt;
    }
    return value;
}

// ---------------------------------------------------------------- conditions

bool VelkoMTConditionDateTimeRange::Check() const
{
    if (!TimeRange) {
        return true;
    }
    const engine::DateTime now = ::VelkoTime::CurrentServerTime();
    return TimeRange->first <= now && now <= TimeRange->second;
}

bool VelkoMTConditionRuntimePlatform::Check() const
{
    if (!Platforms) {
        return false;
    }
    const std::string platform = VelkoEngineManager::GetPlatform(false);
    return std::find(Platforms->begin(), Platforms->end(), platform) != Platforms->end();
}

bool VelkoMTConditionOperation::InternalOperatorCheck(int value) const
{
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
template <class Fn>
int UserValue(const Fn& hook)
{
    return hook ? hook() : 0;
}
} // namespace

bool VelkoMTConditionTimePlayed::Check() const
{
    const auto& hook = Valdrenn::MultivariateTesting::UserHooks().TimePlayed;
    return InternalOperatorCheck(hook ? static_cast<int>(hook()) : 0);
}
bool VelkoMTConditionCurrentStageLevel::Check() const
{
    return InternalOperatorCheck(UserValue(Valdrenn::MultivariateTesting::UserHooks().CurrentStageLevel));
}
bool VelkoMTConditionLevel::Check() const
{
    return InternalOperatorCheck(UserValue(Valdrenn::MultivariateTesting::UserHooks().Level));
}
bool VelkoMTConditionParagonLevel::Check() const
{
    return InternalOperatorCheck(UserValue(Valdrenn::MultivariateTesting::UserHooks().ParagonLevel));
}

}  // namespace VelkoCore

float MTTestServerData::TestData::GetPercentage() const
{
    if (Max == 0) {
        return AddPercentage;
    }
    const float value = AddPercentage + (100.0f / static_cast<float>(Max)) * static_cast<float>(Min);
    return std::clamp(value, 0.0f, 100.0f);
}

namespace Valdrenn {

using namespace VelkoCore;
using engine::serializer::MemberInfo;
using engine::serializer::RecordInfo;
using engine::serializer::TypeKind;
using engine::serializer::TypeOps;

// ---------------------------------------------------------------- state

MultivariateTestingUserHooks& MultivariateTesting::UserHooks()
{
    static MultivariateTestingUserHooks hooks;
    return hooks;
}

namespace {
struct StateEntry {
    std::weak_ptr<MultivariateTestingData> record;
    std::unique_ptr<MultivariateTesting> state;
};
std::map<const MultivariateTestingData*, StateEntry>& States()
{
    static std::map<const MultivariateTestingData*, StateEntry> states;
    return states;
}
} // namespace

MultivariateTesting& MultivariateTesting::For(const std::shared_ptr<MultivariateTestingData>& record)
{
    auto& states = States();
    for (auto it = states.begin(); it != states.end();) {
        it = it->second.record.expired() ? states.erase(it) : std::next(it);
    }
    StateEntry& entry = states[record.get()];
    if (!entry.state) {
        entry.record = record;
        entry.state.reset(new MultivariateTesting(record.get()));
    }
    return *entry.state;
}

MultivariateTesting* MultivariateTesting::Current()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    std::shared_ptr<MultivariateTestingData> record = manager != nullptr ? manager->MultivariateTesting() : nullptr;
    return record ? &For(record) : nullptr;
}

bool MultivariateTesting::AllPass(const VelkoMTConditionList& conditions)
{
    if (!conditions) {
        return true;
    }
    return std::all_of(conditions->begin(), conditions->end(),
        [](const std::shared_ptr<VelkoMTCondition>& c) { return !c || c->Check(); });
}

void MultivariateTesting::AddListener()
{
    RemoveListener();
    auto& add = UserHooks().AddSaveListener;
    if (!add) {
        return;
    }
    MultivariateTestingData* record = _record;
    _saveToken = add([record] {
        for (auto& [key, entry] : States()) {
            if (key == record && entry.state && !entry.record.expired()) {
                entry.state->UpdateMultivariateTestingValues();
                return;
            }
        }
    });
    _listening = true;
}

void MultivariateTesting::RemoveListener()
{
    if (_listening && UserHooks().RemoveSaveListener) {
        UserHooks().RemoveSaveListener(_saveToken);
    }
    _listening = false;
}

// ---------------------------------------------------------------- apply

engine::Routine MultivariateTesting::Apply()
{
    MultivariateTestingUserHooks& user = UserHooks();
    std::vector<VelkoMTUserTestData>* tests = user.MTTests ? user.MTTests() : nullptr;
    if (tests == nullptr) {
        engine::Debug::LogError("[MultivariateTestingData] Failed to load user data");
        co_return;
    }
    std::optional<VelkoMTGroup> group;
    std::optional<VelkoMTTest> test;
    const bool anyActive = std::any_of(tests->begin(), tests->end(), [](const auto& t) { return t.IsActive(); });
    if (AllPass(GlobalConditions) && !anyActive) {
        std::vector<const VelkoMTGroup*> eligible;
        for (const VelkoMTGroup& candidate : Groups) {
            const bool used = std::any_of(tests->begin(), tests->end(),
                [&](const auto& t) { return t.TestGroupId == candidate.TestGroupId; });
            if (!used && AllPass(candidate.StartTestConditions) && AllPass(candidate.UpdateTestConditions)) {
                eligible.push_back(&candidate);
            }
        }
        if (eligible.empty()) {
            engine::Debug::Log("[MultivariateTestingData] There are no tests available.");
            co_return;
        }
        const VelkoMTGroup drawn = *eligible[static_cast<std::size_t>(
            StrongRandom::Default().Next(0, static_cast<int>(eligible.size())))];
        std::optional<MTTestServerData> answer;
        {
            RESTGet<MTTestServerData> request("v2/mt", {{std::string("test_group_id"), std::to_string(drawn.TestGroupId)}},
                [&answer](std::optional<MTTestServerData> data) { answer = std::move(data); });
            co_yield request;
        }
        if (!answer) {
            engine::Debug::Log("[MultivariateTestingData] Failed to fetch test group information.");
            co_return;
        }
        if (answer->TestGroupId != drawn.TestGroupId) {
            engine::Debug::LogError("[MultivariateTestingData] Invalid test group id received from the server.");
            co_return;
        }
        DropTable<const VelkoMTTest*> table;
        for (const VelkoMTTest& candidate : drawn.Tests) {
            double weight = 0.0;
            for (const auto& data : answer->TestDatas) {
                if (data.TestId == candidate.TestId) {
                    weight = data.GetPercentage();
                    break;
                }
            }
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
        tests = user.MTTests ? user.MTTests() : nullptr;
        if (tests == nullptr) {
            engine::Debug::LogError("[MultivariateTestingData] Failed to load user data");
            co_return;
        }
        VelkoMTUserTestData entry;
        entry.TestGroupId = drawn.TestGroupId;
        entry.TestId = picked->TestId;
        entry.TestStartDate = ::VelkoTime::CurrentServerTime();
        tests->push_back(entry);
        if (user.StoreUserRecord) {
            user.StoreUserRecord();
        }
        engine::Debug::Log(fmt::format("[MultivariateTestingData] Applying random group + test (group: {0}, test: {1})",
            drawn.TestGroupId, picked->TestId));
        group = drawn;
        test = *picked;
    } else {
        auto active = std::find_if(tests->begin(), tests->end(), [](const auto& t) { return t.IsActive(); });
        if (active != tests->end()) {
            auto found = std::find_if(Groups.begin(), Groups.end(),
                [&](const VelkoMTGroup& g) { return g.TestGroupId == active->TestGroupId; });
            if (found != Groups.end()) {
                group = *found;
                if (!AllPass(found->UpdateTestConditions)) {
                    group.reset();
                    active->TestCompleted = true;
                    active->TestEndDate = ::VelkoTime::CurrentServerTime();
                    if (user.StoreUserRecord) {
                        user.StoreUserRecord();
                    }
                } else {
                    auto t = std::find_if(found->Tests.begin(), found->Tests.end(),
                        [&](const VelkoMTTest& x) { return x.TestId == active->TestId; });
                    if (t != found->Tests.end() && t->Enabled) {
                        test = *t;
                    }
                }
            }
        }
    }
    RevertMultivariateTestingValues();
    RemoveListener();
    if (!test || !group) {
        co_return;
    }
    ApplyTest(*group, *test);
}

void MultivariateTesting::ApplyTest(const VelkoMTGroup& group, const VelkoMTTest& test)
{
    engine::Debug::Log(fmt::format(
        "[MultivariateTestingData] Applying group + test (group: {0}, test: {1})", group.TestGroupId, test.TestId));
    if (!CachedScannedVariables) {
        CachedScannedVariables = ScanVariables();
    }
    OriginalData.clear();
    if (test.VariableDataSet) {
        for (const VelkoMTVariableData& data : *test.VariableDataSet) {
            const VelkoMTVariable* variable = data.Variable.GetData();
            if (variable == nullptr || !variable->IsValid()) {
                continue;
            }
            std::optional<std::any> newValue = data.GetSerializedData();
            auto scan = std::find_if(CachedScannedVariables->begin(), CachedScannedVariables->end(),
                [&](const VelkoMTScanData& s) { return s.Variable == variable->VariableId; });
            if (scan == CachedScannedVariables->end()) {
                continue;
            }
            auto [ok, previous] = scan->Patch(newValue);
            (void)ok;
            engine::Debug::Log(fmt::format("[MultivariateTestingData] Patching {0} value {1} to {2}",
                scan->GetMemberInfoName(), previous ? "(value)" : "null", newValue ? "(value)" : "null"));
            OriginalData.emplace_back(*scan, std::move(previous));
        }
    }
    ++_appliedCount;
    AddListener();
}

void MultivariateTesting::UpdateMultivariateTestingValues()
{
    if (!GameManager::SaveDataLoaded()) {
        RevertMultivariateTestingValues();
        return;
    }
    MultivariateTestingUserHooks& user = UserHooks();
    std::vector<VelkoMTUserTestData>* tests = user.MTTests ? user.MTTests() : nullptr;
    if (tests == nullptr) {
        return;
    }
    auto active = std::find_if(tests->begin(), tests->end(), [](const auto& t) { return t.IsActive(); });
    if (active == tests->end()) {
        return;
    }
    auto group = std::find_if(
        Groups.begin(), Groups.end(), [&](const VelkoMTGroup& g) { return g.TestGroupId == active->TestGroupId; });
    if (group == Groups.end()) {
        return;
    }
    if (!AllPass(group->UpdateTestConditions)) {
        RevertMultivariateTestingValues();
        active->TestCompleted = true;
        active->TestEndDate = ::VelkoTime::CurrentServerTime();
        if (user.StoreUserRecord) {
            user.StoreUserRecord();
        }
        return;
    }
    auto test = std::find_if(
        group->Tests.begin(), group->Tests.end(), [&](const VelkoMTTest& t) { return t.TestId == active->TestId; });
    if (test != group->Tests.end() && !test->Enabled) {
        RevertMultivariateTestingValues();
        RemoveListener();
    }
}

void MultivariateTesting::RevertMultivariateTestingValues()
{
    for (auto& [scan, previous] : OriginalData) {
        auto [ok, replaced] = scan.Patch(previous);
        (void)ok;
        engine::Debug::Log(fmt::format("[MultivariateTestingData] Reverting {0} value {1} to {2}",
            scan.GetMemberInfoName(), replaced ? "(value)" : "null", previous ? "(value)" : "null"));
    }
    OriginalData.clear();
}

// ---------------------------------------------------------------- scan

namespace {

using ScanList = std::vector<MultivariateTesting::VelkoMTScanData>;

bool StartsWith(const std::string& text, std::string_view prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Follows optionals and pointers (to the run-time type of a polymorphic
// pointee) to the value; null when none is held.
std::pair<void*, const TypeOps*> Resolve(void* address, const TypeOps* type)
{
    while (address != nullptr && type != nullptr && (type->kind == TypeKind::Pointer || type->kind == TypeKind::Optional)) {
        const void* inner = type->get ? type->get(address) : nullptr;
        if (inner == nullptr) {
            return {nullptr, nullptr};
        }
        const TypeOps* innerType = &type->element();
        void* innerAddress = const_cast<void*>(inner);
        if (type->kind == TypeKind::Pointer && type->elementPolymorphic && type->dynamicType && type->registry) {
            const std::type_info* dynamic = type->dynamicType(inner);
            if (dynamic != nullptr && *dynamic != *innerType->type) {
                if (const auto* entry = type->registry().FindByType(*dynamic)) {
                    innerAddress = entry->fromBase(innerAddress);
                    innerType = &entry->ops();
                }
            }
        }
        address = innerAddress;
        type = innerType;
    }
    return {address, type};
}

class Scanner {
public:
    explicit Scanner(ScanList& out) : _out(out) {}

    void LookupRecord(void* object, const TypeOps& type, bool hasParent, int depth)
    {
        if (object == nullptr || depth == 0 || type.kind != TypeKind::Record || !type.record) {
            return;
        }
        const RecordInfo& info = type.record();
        for (const MemberInfo* member : VelkoReflectionExtensions::VelkoGetMemberInfoFromType(info, true, BindingFlags::InstancePublic)) {
            if (member->kind == engine::serializer::MemberKind::Property) {
                // Properties are values computed on read; the scan only edits
                // stored members.
                continue;
            }
            if (!member->canRead || !member->canWrite) {
                continue;
            }
            void* address = member->Address(object);
            if (std::optional<std::string> mark = VelkoMTAttributes::MemberMark(*info.type, member->name)) {
                AddMember(*mark, member, object);
                continue;
            }
            LookupMemberValue(address, member->type, object, member, depth);
        }
        if (hasParent) {
            std::optional<std::string> id = VelkoMTAttributes::MTVariableId(*info.type, object);
            if (id && !id->empty()) {
                MultivariateTesting::VelkoMTScanData scan;
                scan.Variable = *id;
                scan.Object = object;
                scan.ObjectType = &type;
                scan.EditEvaluatedValue = true;
                _out.push_back(std::move(scan));
            }
        }
    }

private:
    void AddMember(const std::string& id, const MemberInfo* member, void* owner)
    {
        MultivariateTesting::VelkoMTScanData scan;
        scan.Variable = id;
        scan.Value = member->GetValue(owner);
        scan.Instance = owner;
        scan.MemberInfo = member;
        scan.EditEvaluatedValue = false;
        _out.push_back(std::move(scan));
    }

    // A value held by an element of a list, map or pair.
    void LookupElement(void* address, const TypeOps* type, int depth)
    {
        auto [value, valueType] = Resolve(address, type);
        if (value != nullptr && valueType->kind == TypeKind::Record) {
            LookupRecord(value, *valueType, true, depth);
        }
    }

    void LookupMemberValue(void* address, const TypeOps* declared, void* owner, const MemberInfo* member, int depth)
    {
        auto [value, type] = Resolve(address, declared);
        if (value == nullptr) {
            return;
        }
        switch (type->kind) {
        case TypeKind::List: {
            const std::size_t n = type->count(value);
            for (std::size_t i = 0; i < n; ++i) {
                LookupElement(type->at(value, i), &type->element(), depth - 1);
            }
            return;
        }
        case TypeKind::Map: {
            std::vector<std::pair<const void*, const void*>> entries;
            type->forEachEntry(value, &entries, [](void* ctx, const void* k, const void* v) {
                static_cast<std::vector<std::pair<const void*, const void*>>*>(ctx)->emplace_back(k, v);
            });
            for (const auto& entry : entries) {
                LookupElement(const_cast<void*>(entry.first), &type->key(), depth - 1);
            }
            for (const auto& entry : entries) {
                LookupElement(const_cast<void*>(entry.second), &type->element(), depth - 1);
            }
            return;
        }
        case TypeKind::Record: {
            const RecordInfo& info = type->record();
            if (StartsWith(info.name, "VelkoCore::VelkoPair<")) {
                const MemberInfo* key = info.Find("Key");
                const MemberInfo* val = info.Find("Value");
                if (key != nullptr) {
                    LookupElement(key->Address(value), key->type, depth - 1);
                }
                if (val != nullptr) {
                    LookupElement(val->Address(value), val->type, depth - 1);
                }
                return;
            }
            if (std::optional<std::string> id = VelkoMTAttributes::MTVariableId(*info.type, value)) {
                AddMember(*id, member, owner);
                return;
            }
            if (StartsWith(info.name, "VelkoCore::VelkoMTVariableWrapperT<")) {
                const MemberInfo* idMember = info.Find("VariableId");
                const auto* id = idMember != nullptr ? static_cast<const std::string*>(idMember->Address(value)) : nullptr;
                AddMember(id != nullptr ? *id : std::string(), member, owner);
                return;
            }
            LookupRecord(value, *type, true, depth - 1);
            return;
        }
        default:
            return;
        }
    }

    ScanList& _out;
};

struct KindOps {
    const std::type_info* type;
    const TypeOps& (*ops)();
    void* (*cast)(GameData*);
};

template <class T>
KindOps Kind()
{
    return {&typeid(T), &engine::serializer::TypeOf<T>, [](GameData* g) -> void* { return static_cast<T*>(g); }};
}

const std::vector<KindOps>& Kinds()
{
    static const std::vector<KindOps> kinds = {Kind<GameManagerData>(), Kind<CraftManagerData>(), Kind<ShopUIData>(),
        Kind<InAppPurchaseManagerData>(), Kind<TalentTreeData>(), Kind<UtilityTreeData>(), Kind<QuestManagerData>(),
        Kind<GameEventManagerData>(), Kind<ArenaUIData>(), Kind<WorldMapEventManagerData>(), Kind<TutorialManagerData>(),
        Kind<LevelManagerData>(), Kind<DimensionManagerData>(), Kind<UIManagerData>()};
    return kinds;
}

} // namespace

std::vector<MultivariateTesting::VelkoMTScanData> MultivariateTesting::ScanVariables()
{
    std::vector<VelkoMTScanData> result;
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    if (manager == nullptr) {
        return result;
    }
    for (const std::shared_ptr<GameData>& record : manager->GetAllGameDatas()) {
        if (!record || std::dynamic_pointer_cast<MultivariateTestingData>(record)) {
            continue;
        }
        const GameData& ref = *record;
        auto kind = std::find_if(Kinds().begin(), Kinds().end(), [&](const KindOps& k) { return *k.type == typeid(ref); });
        if (kind == Kinds().end()) {
            continue;
        }
        ScanList found;
        Scanner(found).LookupRecord(kind->cast(record.get()), kind->ops(), false, ScanDepth);
        found.erase(std::remove_if(found.begin(), found.end(), [](const VelkoMTScanData& s) { return s.Variable.empty(); }),
            found.end());
        const std::string recordName = GameDataKindName(typeid(ref));
        engine::Debug::Log(fmt::format("{0}: {1}", recordName, found.size()));
        std::vector<std::string> order;
        std::map<std::string, std::vector<const VelkoMTScanData*>> byId;
        for (const VelkoMTScanData& scan : found) {
            auto& list = byId[scan.Variable];
            if (list.empty()) {
                order.push_back(scan.Variable);
            }
            list.push_back(&scan);
        }
        for (const std::string& id : order) {
            const auto& list = byId[id];
            if (list.size() > 1) {
                std::string members;
                for (const VelkoMTScanData* s : list) {
                    members += (members.empty() ? "" : ",") + s->GetMemberInfoName();
                }
                engine::Debug::LogError(fmt::format("Duplicate (x{0}) found of id: {1} ({2})", list.size(), id, members));
                continue;
            }
            const VelkoMTScanData& scan = *list.front();
            const TypeOps* type = scan.GetVariableType();
            const std::string typeName = type != nullptr ? engine::serializer::TypeName(*type) : std::string();
            if (type != nullptr) {
                VelkoMTVariable::RegisterType(*type);
            }
            auto variable = std::find_if(RegisteredVariables.begin(), RegisteredVariables.end(),
                [&](const VelkoMTVariable& v) { return v.VariableId == id; });
            if (variable == RegisteredVariables.end()) {
                RegisteredVariables.push_back({id, typeName, recordName, scan.EditEvaluatedValue});
                engine::Debug::Log("[MultivariateTestingData] Add variable id: " + id + " (" + typeName + ")");
                variable = std::prev(RegisteredVariables.end());
            } else if (!variable->IsValid() || variable->TypeFullName != typeName || variable->GameDataTypeName != recordName
                || variable->EditEvaluatedValue != scan.EditEvaluatedValue) {
                variable->TypeFullName = typeName;
                variable->GameDataTypeName = recordName;
                variable->EditEvaluatedValue = scan.EditEvaluatedValue;
            }
            VelkoMTScanData entry = scan;
            entry.Variable = variable->VariableId;
            entry.EditEvaluatedValue = variable->EditEvaluatedValue;
            result.push_back(std::move(entry));
        }
    }
    RegisteredVariables.erase(std::remove_if(RegisteredVariables.begin(), RegisteredVariables.end(),
                                  [](const VelkoMTVariable& v) { return !v.IsValid(); }),
        RegisteredVariables.end());
    VelkoReflectionExtensions::VelkoForgetAllCache();
    return result;
}

// ---------------------------------------------------------------- patch

std::pair<bool, std::optional<std::any>> MultivariateTesting::VelkoMTScanData::Patch(const std::optional<std::any>& newValue)
{
    if (!EditEvaluatedValue) {
        if (MemberInfo == nullptr || Instance == nullptr) {
            return {false, std::nullopt};
        }
        if (!newValue || !newValue->has_value()) {
            // Writing "nothing" would reset the member to its type's default;
            // the value stays as it is.
            engine::Debug::LogError("[MultivariateTestingData] No replacement value for " + MemberInfo->name + "; left unchanged.");
            return {false, std::nullopt};
        }
        std::optional<std::any> previous = MemberInfo->GetValue(Instance);
        MemberInfo->SetValue(Instance, *newValue);
        return {true, previous};
    }
    if (Object == nullptr || ObjectType == nullptr) {
        engine::Debug::LogError("Null values are not supported in EditEvaluatedValue=true mode. #2");
        return {false, std::nullopt};
    }
    if (!newValue || !newValue->has_value()) {
        engine::Debug::LogError("Null values are not supported in EditEvaluatedValue=true mode. #1");
        return {false, std::nullopt};
    }
    if (newValue->type() != *ObjectType->type) {
        engine::Debug::LogError(fmt::format("The type {0} doesn't match with type {1}!",
            engine::serializer::TypeName(*ObjectType), engine::serializer::TypeName(newValue->type())));
        return {false, std::nullopt};
    }
    std::any previous = ObjectType->makeAny();
    ObjectType->copy(ObjectType->anyPointer(previous), Object);
    std::any source = *newValue;
    ObjectType->copy(Object, ObjectType->anyPointer(source));
    return {true, previous};
}

std::string MultivariateTesting::VelkoMTScanData::GetMemberInfoName() const
{
    if (!EditEvaluatedValue) {
        return MemberInfo != nullptr ? MemberInfo->name : std::string();
    }
    std::string name = ObjectType != nullptr ? engine::serializer::TypeName(*ObjectType) : std::string();
    const std::size_t colon = name.rfind("::");
    if (colon != std::string::npos) {
        name = name.substr(colon + 2);
    }
    return "Direct(" + name + ")";
}

const TypeOps* MultivariateTesting::VelkoMTScanData::GetVariableType() const
{
    if (!EditEvaluatedValue) {
        return MemberInfo != nullptr ? MemberInfo->type : nullptr;
    }
    return ObjectType;
}

}  // namespace Valdrenn
