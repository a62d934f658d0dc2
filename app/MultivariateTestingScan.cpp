#include "app/MultivariateTesting.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/MultivariateTestingData.h"
#include "framework/VelkoReflectionExtensions.h"
#include "platform/engine/Debug.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>

namespace Valdrenn {

using namespace VelkoCore;
using engine::serializer::MemberInfo;
using engine::serializer::RecordInfo;
using engine::serializer::TypeKind;
using engine::serializer::TypeOps;

// ---------------------------------------------------------------- scan

namespace {

using ScanData = MultivariateTestingData::VelkoMTScanData;
using ScanList = std::vector<ScanData>;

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

// RecursiveLookup over the record descriptions: the members of one record in
// listing order, lists, maps and pairs element by element, `depth` levels deep.
class Scanner {
public:
    Scanner(ScanList& out, std::shared_ptr<const void> record) : _out(out), _record(std::move(record)) {}

    void LookupRecord(void* object, const TypeOps& type, bool hasParent, int depth)
    {
        if (object == nullptr || depth == 0 || type.kind != TypeKind::Record || !type.record) {
            return;
        }
        const RecordInfo& info = type.record();
        const RecordPlan& plan = PlanOf(info);
        for (const MemberPlan& step : plan.members) {
            if (step.mark) {
                AddMember(*step.mark, step.member, object);
                continue;
            }
            LookupMemberValue(step.member->Address(object), step.member->type, object, step.member, depth);
        }
        if (hasParent && plan.hasId) {
            std::optional<std::string> id = VelkoMTAttributes::MTVariableId(*info.type, object);
            if (id && !id->empty()) {
                ScanData direct(nullptr, *id, VelkoMTValue::Ref(_record, object, type), nullptr, true);
                direct.Owner = _record;
                _out.push_back(std::move(direct));
            }
        }
    }

private:
    // What the walk needs of one record type, worked out on its first visit
    // in a scan: the stored, editable members with their marks, whether the
    // type carries its own variable id, and whether it is a pair or a
    // variable wrapper. The marks and member lists do not change during a scan.
    struct MemberPlan {
        const MemberInfo* member = nullptr;
        std::optional<std::string> mark;
    };
    enum class Shape { Plain, Pair, Wrapper };
    struct RecordPlan {
        std::vector<MemberPlan> members;
        bool hasId = false;
        Shape shape = Shape::Plain;
        const MemberInfo* key = nullptr;   // pair: Key; wrapper: VariableId
        const MemberInfo* value = nullptr; // pair: Value
    };

    const RecordPlan& PlanOf(const RecordInfo& info)
    {
        auto [it, inserted] = _plans.try_emplace(&info);
        if (!inserted) {
            return it->second;
        }
        RecordPlan& plan = it->second;
        for (const MemberInfo* member : VelkoReflectionExtensions::VelkoGetMemberInfoFromType(info, true, BindingFlags::InstancePublic)) {
            if (member->kind == engine::serializer::MemberKind::Property) {
                // Properties are computed on read and have no place to edit;
                // the scan only looks at stored members.
                continue;
            }
            if (!member->canRead || !member->canWrite) {
                continue;
            }
            plan.members.push_back({member, VelkoMTAttributes::MemberMark(*info.type, member->name)});
        }
        plan.hasId = VelkoMTAttributes::IsMTType(*info.type);
        if (StartsWith(info.name, "VelkoCore::VelkoPair<")) {
            plan.shape = Shape::Pair;
            plan.key = info.Find("Key");
            plan.value = info.Find("Value");
        } else if (StartsWith(info.name, "VelkoCore::VelkoMTVariableWrapperT<")) {
            plan.shape = Shape::Wrapper;
            plan.key = info.Find("VariableId");
        }
        return plan;
    }

    void AddMember(const std::string& id, const MemberInfo* member, void* owner)
    {
        ScanData scan(member, id, VelkoMTValue::Ref(_record, member->Address(owner), *member->type), owner, false);
        scan.Owner = _record;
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
            const RecordPlan& plan = PlanOf(info);
            if (plan.shape == Shape::Pair) {
                const MemberInfo* key = plan.key;
                const MemberInfo* val = plan.value;
                if (key != nullptr) {
                    LookupElement(key->Address(value), key->type, depth - 1);
                }
                if (val != nullptr) {
                    LookupElement(val->Address(value), val->type, depth - 1);
                }
                return;
            }
            if (plan.hasId) {
                if (std::optional<std::string> id = VelkoMTAttributes::MTVariableId(*info.type, value)) {
                    AddMember(*id, member, owner);
                    return;
                }
            }
            if (plan.shape == Shape::Wrapper) {
                const MemberInfo* idMember = plan.key;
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
    std::shared_ptr<const void> _record;
    std::unordered_map<const RecordInfo*, RecordPlan> _plans;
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

// The design kinds the scan walks (all but the A/B record).
const std::vector<KindOps>& Kinds()
{
    static const std::vector<KindOps> kinds = {Kind<GameManagerData>(), Kind<CraftManagerData>(), Kind<ShopUIData>(),
        Kind<InAppPurchaseManagerData>(), Kind<TalentTreeData>(), Kind<UtilityTreeData>(), Kind<QuestManagerData>(),
        Kind<GameEventManagerData>(), Kind<ArenaUIData>(), Kind<WorldMapEventManagerData>(), Kind<TutorialManagerData>(),
        Kind<LevelManagerData>(), Kind<DimensionManagerData>(), Kind<UIManagerData>()};
    return kinds;
}

} // namespace

std::vector<MultivariateTestingData::VelkoMTScanData> MultivariateTestingData::RecursiveLookup(
    void* object, const TypeOps& type, std::shared_ptr<const void> owner, int depth)
{
    ScanList found;
    Scanner(found, std::move(owner)).LookupRecord(object, type, false, depth);
    return found;
}

std::vector<MultivariateTestingData::VelkoMTScanData> MultivariateTestingData::ScanVariables()
{
    std::vector<VelkoMTScanData> result;
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    if (manager == nullptr) {
        return result;
    }
    // The first registered variable of each id (ids are looked up once per result).
    std::unordered_map<std::string, std::size_t> firstById;
    for (std::size_t i = 0; i < RegisteredVariables.size(); ++i) {
        firstById.emplace(RegisteredVariables[i].VariableId, i);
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
        ScanList found = RecursiveLookup(kind->cast(record.get()), kind->ops(), record, ScanDepth);
        found.erase(std::remove_if(found.begin(), found.end(), [](const VelkoMTScanData& s) { return s.Variable.empty(); }),
            found.end());
        const std::string recordName = GameDataKindName(typeid(ref));
        engine::Debug::Log(fmt::format("{0}: {1}", recordName, found.size()));
        // Each id's first scan (in first-seen order) and how many scans carry
        // it; the ids point into `found`.
        struct IdGroup {
            std::size_t first = 0;
            std::size_t count = 0;
        };
        std::vector<IdGroup> groups;
        groups.reserve(found.size());
        std::unordered_map<std::string_view, std::size_t> byId;
        byId.reserve(found.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            auto [at, fresh] = byId.try_emplace(found[i].Variable, groups.size());
            if (fresh) {
                groups.push_back({i, 0});
            }
            ++groups[at->second].count;
        }
        result.reserve(result.size() + groups.size());
        for (const IdGroup& group : groups) {
            const std::string& id = found[group.first].Variable;
            if (group.count > 1) {
                std::string members;
                for (std::size_t i = group.first; i < found.size(); ++i) {
                    if (found[i].Variable != id) {
                        continue;
                    }
                    if (!members.empty()) {
                        members += ',';
                    }
                    members += found[i].GetMemberInfoName();
                }
                engine::Debug::LogError(fmt::format("Duplicate (x{0}) found of id: {1} ({2})", group.count, id, members));
                continue;
            }
            VelkoMTScanData& scan = found[group.first];
            const TypeOps* type = scan.GetVariableType();
            const std::string typeName = type != nullptr ? VelkoMTVariable::FullTypeName(*type) : std::string();
            if (type != nullptr) {
                VelkoMTVariable::RegisterType(*type);
            }
            auto indexed = firstById.find(id);
            VelkoMTVariable* variable = nullptr;
            if (indexed == firstById.end()) {
                RegisteredVariables.push_back({id, typeName, recordName, scan.EditEvaluatedValue});
                engine::Debug::Log("[MultivariateTestingData] Add variable id: " + id + " (" + typeName + ")");
                firstById.emplace(id, RegisteredVariables.size() - 1);
                variable = &RegisteredVariables.back();
            } else {
                variable = &RegisteredVariables[indexed->second];
                if (!variable->IsValid() || variable->TypeFullName != typeName || variable->GameDataTypeName != recordName
                    || variable->EditEvaluatedValue != scan.EditEvaluatedValue) {
                    variable->TypeFullName = typeName;
                    variable->GameDataTypeName = recordName;
                    variable->EditEvaluatedValue = scan.EditEvaluatedValue;
                }
            }
            // `id` is not used after this: the scan moves into the result.
            VelkoMTScanData entry = std::move(scan);
            entry.Variable = variable->VariableId;
            entry.EditEvaluatedValue = variable->EditEvaluatedValue;
            result.push_back(std::move(entry));
        }
    }
    // A variable is valid when it has an id and its type name resolves; the
    // many variables of one type share a name, so each name is resolved once.
    std::unordered_map<std::string, bool> resolves;
    RegisteredVariables.erase(std::remove_if(RegisteredVariables.begin(), RegisteredVariables.end(),
                                  [&resolves](const VelkoMTVariable& v) {
                                      if (v.VariableId.empty()) {
                                          return true;
                                      }
                                      auto [at, fresh] = resolves.try_emplace(v.TypeFullName, false);
                                      if (fresh) {
                                          at->second = v.GetVariableType() != nullptr;
                                      }
                                      return !at->second;
                                  }),
        RegisteredVariables.end());
    VelkoReflectionExtensions::VelkoForgetAllCache();
    return result;
}

// ---------------------------------------------------------------- patch

std::pair<bool, VelkoMTValue> MultivariateTestingData::VelkoMTScanData::Patch(const VelkoMTValue& newValue)
{
    if (!EditEvaluatedValue) {
        if (MemberInfo == nullptr || Instance == nullptr) {
            return {false, {}};
        }
        const TypeOps& type = *MemberInfo->type;
        if (!newValue) {
            // Writing "nothing" would reset the member to its type's default;
            // the value stays as it is.
            engine::Debug::LogError("[MultivariateTestingData] No replacement value for " + MemberInfo->name + "; left unchanged.");
            return {false, {}};
        }
        if (*newValue.Type()->type != *type.type) {
            engine::Debug::LogError(fmt::format("The type {0} doesn't match with type {1}!",
                VelkoMTVariable::FullTypeName(type), VelkoMTVariable::FullTypeName(*newValue.Type())));
            return {false, {}};
        }
        void* address = MemberInfo->Address(Instance);
        VelkoMTValue previous = VelkoMTValue::CopyOf(address, type);
        engine::serializer::CopyValue(address, newValue.Address(), type);
        return {true, std::move(previous)};
    }
    if (!Value) {
        Value = newValue;
        engine::Debug::LogError("Null values are not supported in EditEvaluatedValue=true mode. #2");
        return {false, {}};
    }
    if (!newValue) {
        Value = {};
        engine::Debug::LogError("Null values are not supported in EditEvaluatedValue=true mode. #1");
        return {false, {}};
    }
    const TypeOps& type = *Value.Type();
    if (*newValue.Type()->type != *type.type) {
        engine::Debug::LogError(fmt::format("The type {0} doesn't match with type {1}!", VelkoMTVariable::FullTypeName(type),
            VelkoMTVariable::FullTypeName(*newValue.Type())));
        return {false, {}};
    }
    VelkoMTValue previous = Value.Clone();
    engine::serializer::CopyValue(Value.Address(), newValue.Address(), type);
    return {true, std::move(previous)};
}

std::string MultivariateTestingData::VelkoMTScanData::GetMemberInfoName() const
{
    if (!EditEvaluatedValue) {
        return MemberInfo != nullptr ? MemberInfo->name : std::string();
    }
    return "Direct(" + Value.SimpleTypeName() + ")";
}

const TypeOps* MultivariateTestingData::VelkoMTScanData::GetVariableType() const
{
    if (!EditEvaluatedValue) {
        return MemberInfo != nullptr ? MemberInfo->type : nullptr;
    }
    return Value.Type();
}

}  // namespace Valdrenn
