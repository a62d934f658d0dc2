#include "app/MultivariateTesting.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/MultivariateTestingData.h"
#include "framework/VelkoReflectionExtensions.h"
#include "platform/engine/Debug.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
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
        // The walk meets a few types many times over (a list's elements and
        // what they hold), so the last few answers are looked at first; map
        // nodes do not move, so they stay valid.
        for (const auto& [seen, plan] : _recent) {
            if (seen == &info) {
                return *plan;
            }
        }
        auto [it, inserted] = _plans.try_emplace(&info);
        _recent[_nextRecent] = {&info, &it->second};
        _nextRecent = (_nextRecent + 1) % _recent.size();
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

    void AddMember(std::string id, const MemberInfo* member, void* owner)
    {
        ScanData scan(member, std::move(id), VelkoMTValue::Ref(_record, member->Address(owner), *member->type), owner,
            false);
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
                    AddMember(std::move(*id), member, owner);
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
    std::array<std::pair<const RecordInfo*, const RecordPlan*>, 4> _recent{};
    std::size_t _nextRecent = 0;
};

// Positions of texts held elsewhere (`textOf(position)`), found by text: an
// open-addressing table of positions, so that indexing many ids costs no
// allocation per id. Positions are added in increasing order.
template <class TextOf>
class TextIndex {
public:
    explicit TextIndex(TextOf textOf) : _textOf(std::move(textOf)) {}

    void Clear(std::size_t expected)
    {
        std::size_t size = 16;
        while (size < expected * 2) {
            size *= 2;
        }
        _slots.assign(size, kEmpty);
        _count = 0;
    }
    // The position holding `text`, or none.
    std::optional<std::size_t> Find(std::string_view text) const
    {
        if (_slots.empty()) {
            return std::nullopt;
        }
        const std::size_t mask = _slots.size() - 1;
        for (std::size_t i = std::hash<std::string_view>{}(text) & mask;; i = (i + 1) & mask) {
            if (_slots[i] == kEmpty) {
                return std::nullopt;
            }
            if (_textOf(_slots[i]) == text) {
                return _slots[i];
            }
        }
    }
    // Adds `position` (its text must not be indexed yet).
    void Add(std::size_t position)
    {
        if ((_count + 1) * 2 > _slots.size()) {
            Grow();
        }
        Place(position);
        ++_count;
    }
    // The position holding `text`; when none, indexes `next` under it (the
    // caller then puts `text` at `next` before the next call) and gives none.
    std::optional<std::size_t> FindOrAdd(std::string_view text, std::size_t next)
    {
        if ((_count + 1) * 2 > _slots.size()) {
            Grow();
        }
        const std::size_t mask = _slots.size() - 1;
        for (std::size_t i = std::hash<std::string_view>{}(text) & mask;; i = (i + 1) & mask) {
            if (_slots[i] == kEmpty) {
                _slots[i] = next;
                ++_count;
                return std::nullopt;
            }
            if (_textOf(_slots[i]) == text) {
                return _slots[i];
            }
        }
    }

private:
    static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);
    void Place(std::size_t position)
    {
        const std::size_t mask = _slots.size() - 1;
        std::size_t i = std::hash<std::string_view>{}(_textOf(position)) & mask;
        while (_slots[i] != kEmpty) {
            i = (i + 1) & mask;
        }
        _slots[i] = position;
    }
    void Grow()
    {
        std::vector<std::size_t> old;
        old.swap(_slots);
        _slots.assign(std::max<std::size_t>(16, old.size() * 2), kEmpty);
        for (const std::size_t position : old) {
            if (position != kEmpty) {
                Place(position);
            }
        }
    }
    TextOf _textOf;
    std::vector<std::size_t> _slots;
    std::size_t _count = 0;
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
    // The first registered variable of each id (ids are looked up once per
    // result). A variable registered twice under one id is indexed once.
    const auto registeredId = [this](std::size_t i) -> std::string_view { return RegisteredVariables[i].VariableId; };
    TextIndex<decltype(registeredId)> firstById(registeredId);
    firstById.Clear(RegisteredVariables.size());
    for (std::size_t i = 0; i < RegisteredVariables.size(); ++i) {
        if (!firstById.Find(RegisteredVariables[i].VariableId)) {
            firstById.Add(i);
        }
    }
    // Each type's name, worked out and registered once per scan (the many
    // variables of one type share it).
    std::unordered_map<const TypeOps*, std::string> typeNames;
    const auto typeNameOf = [&typeNames](const TypeOps* type) -> const std::string& {
        auto [at, fresh] = typeNames.try_emplace(type);
        if (fresh && type != nullptr) {
            at->second = VelkoMTVariable::FullTypeName(*type);
            VelkoMTVariable::RegisterType(*type);
        }
        return at->second;
    };
    std::string line;
    ScanList found;  // one kind's scans; its room is kept for the next kind
    const auto foundId = [&found](std::size_t i) -> std::string_view { return found[i].Variable; };
    TextIndex<decltype(foundId)> byId(foundId);
    for (const std::shared_ptr<GameData>& record : manager->GetAllGameDatas()) {
        if (!record || std::dynamic_pointer_cast<MultivariateTestingData>(record)) {
            continue;
        }
        const GameData& ref = *record;
        auto kind = std::find_if(Kinds().begin(), Kinds().end(), [&](const KindOps& k) { return *k.type == typeid(ref); });
        if (kind == Kinds().end()) {
            continue;
        }
        found.clear();
        Scanner(found, record).LookupRecord(kind->cast(record.get()), kind->ops(), false, ScanDepth);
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
        // Group of each id by the position of its first scan.
        std::vector<std::size_t> groupOfFirst(found.size());
        byId.Clear(found.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (const std::optional<std::size_t> first = byId.FindOrAdd(found[i].Variable, i)) {
                ++groups[groupOfFirst[*first]].count;
                continue;
            }
            groupOfFirst[i] = groups.size();
            groups.push_back({i, 1});
        }
        if (result.capacity() < result.size() + groups.size()) {
            result.reserve(std::max(result.size() + groups.size(), result.capacity() * 2));
        }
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
            const std::string& typeName = typeNameOf(scan.GetVariableType());
            const std::optional<std::size_t> indexed = firstById.FindOrAdd(id, RegisteredVariables.size());
            VelkoMTVariable* variable = nullptr;
            if (!indexed) {
                RegisteredVariables.push_back({id, typeName, recordName, scan.EditEvaluatedValue});
                variable = &RegisteredVariables.back();
                line.assign("[MultivariateTestingData] Add variable id: ").append(id).append(" (").append(typeName).append(")");
                engine::Debug::Log(line);
            } else {
                variable = &RegisteredVariables[*indexed];
                if (!variable->IsValid() || variable->TypeFullName != typeName || variable->GameDataTypeName != recordName
                    || variable->EditEvaluatedValue != scan.EditEvaluatedValue) {
                    variable->TypeFullName = typeName;
                    variable->GameDataTypeName = recordName;
                    variable->EditEvaluatedValue = scan.EditEvaluatedValue;
                }
            }
            // `id` is not used after this: the scan moves into the result
            // (its id is the variable's already).
            VelkoMTScanData entry = std::move(scan);
            entry.EditEvaluatedValue = variable->EditEvaluatedValue;
            result.push_back(std::move(entry));
        }
    }
    // A variable is valid when it has an id and its type name resolves; the
    // many variables of one type share a name, so each name is resolved once.
    // Neighbours mostly share a type, so the last answer is tried first.
    std::unordered_map<std::string, bool> resolves;
    const std::string* lastName = nullptr;
    bool lastResolves = false;
    RegisteredVariables.erase(std::remove_if(RegisteredVariables.begin(), RegisteredVariables.end(),
                                  [&](const VelkoMTVariable& v) {
                                      if (v.VariableId.empty()) {
                                          return true;
                                      }
                                      if (lastName == nullptr || *lastName != v.TypeFullName) {
                                          auto [at, fresh] = resolves.try_emplace(v.TypeFullName, false);
                                          if (fresh) {
                                              at->second = v.GetVariableType() != nullptr;
                                          }
                                          lastName = &at->first;
                                          lastResolves = at->second;
                                      }
                                      return !lastResolves;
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
