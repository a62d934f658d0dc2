#include "app/MultivariateTesting.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/MultivariateTestingData.h"
#include "framework/VelkoReflectionExtensions.h"
#include "platform/engine/Debug.h"
#include "platform/engine/LogAudience.h"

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

// Resolve for an optional or a pointer.
std::pair<void*, const TypeOps*> ResolveHeld(void* address, const TypeOps* type)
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

// Follows optionals and pointers (to the run-time type of a polymorphic
// pointee) to the value; null when none is held.
inline std::pair<void*, const TypeOps*> Resolve(void* address, const TypeOps* type)
{
    if (type == nullptr || (type->kind != TypeKind::Pointer && type->kind != TypeKind::Optional)) {
        return {address, type};
    }
    return ResolveHeld(address, type);
}

// Whether a value of `type` can hold a record for the walk to visit: a
// record can, scalars and other values cannot, and optionals, pointers,
// lists and maps can when what they hold can (a pointer to a polymorphic
// type always can: its object may be of a described derived type). Type
// descriptions never change, so each answer is kept. Main thread only.
bool CanHoldRecords(const TypeOps& type)
{
    static auto* known = new std::unordered_map<const TypeOps*, bool>(); // outlives static destruction
    if (auto it = known->find(&type); it != known->end()) {
        return it->second;
    }
    bool can = false;
    switch (type.kind) {
    case TypeKind::Record:
        can = true;
        break;
    case TypeKind::Pointer:
        can = type.elementPolymorphic || CanHoldRecords(type.element());
        break;
    case TypeKind::Optional:
    case TypeKind::List:
        can = CanHoldRecords(type.element());
        break;
    case TypeKind::Map:
        can = CanHoldRecords(type.key()) || CanHoldRecords(type.element());
        break;
    default:
        break;
    }
    known->emplace(&type, can);
    return can;
}

// What the walk needs of one record type: the stored, editable members with
// their marks, whether the type carries its own variable id, and whether it
// is a pair or a variable wrapper.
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

// The plans of the record types scans met, kept for later scans: a plan
// follows from the type's description, which never changes, and from the
// marks registry, so the plans are dropped when the registry changed since
// they were made. Map nodes do not move, so a plan stays where it is while
// a scan runs. Main thread only.
std::unordered_map<const RecordInfo*, RecordPlan>& Plans()
{
    struct Store {
        std::uint64_t marks = 0;
        std::unordered_map<const RecordInfo*, RecordPlan> plans;
    };
    static Store* store = new Store(); // outlives static destruction
    if (const std::uint64_t marks = VelkoMTAttributes::ChangeCount(); store->marks != marks) {
        store->plans.clear();
        store->marks = marks;
    }
    return store->plans;
}

RecordPlan MakePlan(const RecordInfo& info)
{
    RecordPlan plan;
    for (const MemberInfo* member : VelkoReflectionExtensions::VelkoGetMemberInfoFromType(info, true, BindingFlags::InstancePublic)) {
        if (member->kind == engine::serializer::MemberKind::Property) {
            // Properties are computed on read and have no place to edit;
            // the scan only looks at stored members.
            continue;
        }
        if (!member->canRead || !member->canWrite) {
            continue;
        }
        std::optional<std::string> mark = VelkoMTAttributes::MemberMark(*info.type, member->name);
        if (!mark && (member->type == nullptr || !CanHoldRecords(*member->type))) {
            continue; // nothing inside for the walk to find
        }
        plan.members.push_back({member, std::move(mark)});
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

// RecursiveLookup over the record descriptions: the members of one record in
// listing order, lists, maps and pairs element by element, `depth` levels deep.
class Scanner {
public:
    Scanner(ScanList& out, std::shared_ptr<const void> record) : _out(out), _record(std::move(record)), _plans(Plans()) {}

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
    const RecordPlan& PlanOf(const RecordInfo& info)
    {
        // The walk meets a few types many times over (a list's elements and
        // what they hold), so the last few answers are looked at first.
        for (const auto& [seen, plan] : _recent) {
            if (seen == &info) {
                return *plan;
            }
        }
        auto it = _plans.find(&info);
        if (it == _plans.end()) {
            it = _plans.emplace(&info, MakePlan(info)).first;
        }
        _recent[_nextRecent] = {&info, &it->second};
        _nextRecent = (_nextRecent + 1) % _recent.size();
        return it->second;
    }

    // A member-mode entry, built in place.
    void AddMember(std::string_view id, const MemberInfo* member, void* owner)
    {
        ScanData& scan = _out.emplace_back();
        scan.Variable.assign(id);
        scan.Value = VelkoMTValue::Ref(_record, member->Address(owner), *member->type);
        scan.Instance = owner;
        scan.MemberInfo = member;
        scan.Owner = _record;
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
            if (!CanHoldRecords(type->element())) {
                return;
            }
            const std::size_t n = type->count(value);
            for (std::size_t i = 0; i < n; ++i) {
                LookupElement(type->at(value, i), &type->element(), depth - 1);
            }
            return;
        }
        case TypeKind::Map: {
            const bool keys = CanHoldRecords(type->key());
            const bool values = CanHoldRecords(type->element());
            if (!keys && !values) {
                return;
            }
            std::vector<std::pair<const void*, const void*>> entries;
            type->forEachEntry(value, &entries, [](void* ctx, const void* k, const void* v) {
                static_cast<std::vector<std::pair<const void*, const void*>>*>(ctx)->emplace_back(k, v);
            });
            for (const auto& entry : entries) {
                if (keys) {
                    LookupElement(const_cast<void*>(entry.first), &type->key(), depth - 1);
                }
            }
            for (const auto& entry : entries) {
                if (values) {
                    LookupElement(const_cast<void*>(entry.second), &type->element(), depth - 1);
                }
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
                AddMember(id != nullptr ? std::string_view(*id) : std::string_view(), member, owner);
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
    std::unordered_map<const RecordInfo*, RecordPlan>& _plans;
    std::array<std::pair<const RecordInfo*, const RecordPlan*>, 4> _recent{};
    std::size_t _nextRecent = 0;
};

// Positions of texts held elsewhere (`textOf(position)`), found by text: an
// open-addressing table of positions with their texts' hashes, so that
// indexing many ids costs no allocation per id, and a caller that looks one
// text up in two indexes hashes it once (IdTextHash).
inline std::size_t IdTextHash(std::string_view text)
{
    return std::hash<std::string_view>{}(text);
}

template <class TextOf>
class TextIndex {
public:
    explicit TextIndex(TextOf textOf) : _textOf(std::move(textOf)) {}

    // Empties the index, with room for `expected` texts.
    void Clear(std::size_t expected)
    {
        _slots.assign(SizeFor(expected), Slot{});
        _count = 0;
    }
    // Makes room for `expected` texts in all.
    void Reserve(std::size_t expected)
    {
        if (const std::size_t size = SizeFor(expected); size > _slots.size()) {
            Rehash(size);
        }
    }
    // The position holding `text` (whose IdTextHash is `hash`), or none.
    std::optional<std::size_t> Find(std::string_view text, std::size_t hash) const
    {
        if (_slots.empty()) {
            return std::nullopt;
        }
        const std::size_t mask = _slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = _slots[i];
            if (slot.position == kEmpty) {
                return std::nullopt;
            }
            if (slot.hash == hash && _textOf(slot.position) == text) {
                return slot.position;
            }
        }
    }
    // The position holding `text` (whose IdTextHash is `hash`); when none,
    // indexes `next` under it (the caller then puts `text` at `next` before
    // the next call) and gives none.
    std::optional<std::size_t> FindOrAdd(std::string_view text, std::size_t hash, std::size_t next)
    {
        if ((_count + 1) * 2 > _slots.size()) {
            Rehash(std::max<std::size_t>(16, _slots.size() * 2));
        }
        const std::size_t mask = _slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = _slots[i];
            if (slot.position == kEmpty) {
                slot = {next, hash};
                ++_count;
                return std::nullopt;
            }
            if (slot.hash == hash && _textOf(slot.position) == text) {
                return slot.position;
            }
        }
    }

private:
    static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);
    struct Slot {
        std::size_t position = kEmpty;
        std::size_t hash = 0;
    };
    // At most half full.
    static std::size_t SizeFor(std::size_t expected)
    {
        std::size_t size = 16;
        while (size < (expected + 1) * 2) {
            size *= 2;
        }
        return size;
    }
    void Rehash(std::size_t size)
    {
        std::vector<Slot> old;
        old.swap(_slots);
        _slots.assign(size, Slot{});
        const std::size_t mask = size - 1;
        for (const Slot& slot : old) {
            if (slot.position != kEmpty) {
                std::size_t i = slot.hash & mask;
                while (_slots[i].position != kEmpty) {
                    i = (i + 1) & mask;
                }
                _slots[i] = slot;
            }
        }
    }
    TextOf _textOf;
    std::vector<Slot> _slots;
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
    // Each kind's walk appends to `result`, where its refused and empty
    // entries are then closed up, so each entry is built once in place. The
    // list starts with the room the largest scan so far needed.
    static std::size_t largestScan = 0;
    result.reserve(largestScan);
    // The first registered variable of each id (ids are looked up once per
    // result). A variable registered twice under one id is indexed once.
    const auto registeredId = [this](std::size_t i) -> std::string_view { return RegisteredVariables[i].VariableId; };
    TextIndex<decltype(registeredId)> firstById(registeredId);
    firstById.Clear(RegisteredVariables.size());
    for (std::size_t i = 0; i < RegisteredVariables.size(); ++i) {
        const std::string& id = RegisteredVariables[i].VariableId;
        firstById.FindOrAdd(id, IdTextHash(id), i);
    }
    // Each type's name, worked out and registered once per scan (the many
    // variables of one type share it; neighbours mostly share a type, so the
    // last answer is tried first).
    std::unordered_map<const TypeOps*, std::string> typeNames;
    const TypeOps* lastType = nullptr;
    const std::string* lastTypeName = nullptr;
    const auto typeNameOf = [&](const TypeOps* type) -> const std::string& {
        if (lastTypeName != nullptr && type == lastType) {
            return *lastTypeName;
        }
        auto [at, fresh] = typeNames.try_emplace(type);
        if (fresh && type != nullptr) {
            at->second = VelkoMTVariable::FullTypeName(*type);
            VelkoMTVariable::RegisterType(*type);
        }
        lastType = type;
        lastTypeName = &at->second;
        return at->second;
    };
    std::string line;
    const auto resultId = [&result](std::size_t i) -> std::string_view { return result[i].Variable; };
    TextIndex<decltype(resultId)> byId(resultId);
    // Per kind: each id's first entry (in first-seen order) and how many
    // entries carry it, the group of each first entry, and each entry's id
    // hash; positions are counted from the kind's first entry. Their room is
    // kept for the next kind.
    struct IdGroup {
        std::size_t first = 0;
        std::size_t count = 0;
    };
    std::vector<IdGroup> groups;
    std::vector<std::size_t> groupOfFirst;
    std::vector<std::size_t> hashes;
    for (const std::shared_ptr<GameData>& record : manager->GetAllGameDatas()) {
        if (!record || std::dynamic_pointer_cast<MultivariateTestingData>(record)) {
            continue;
        }
        const GameData& ref = *record;
        auto kind = std::find_if(Kinds().begin(), Kinds().end(), [&](const KindOps& k) { return *k.type == typeid(ref); });
        if (kind == Kinds().end()) {
            continue;
        }
        const std::size_t start = result.size();
        Scanner(result, record).LookupRecord(kind->cast(record.get()), kind->ops(), false, ScanDepth);
        result.erase(std::remove_if(result.begin() + static_cast<std::ptrdiff_t>(start), result.end(),
                         [](const VelkoMTScanData& s) { return s.Variable.empty(); }),
            result.end());
        const std::size_t found = result.size() - start;
        const std::string recordName = GameDataKindName(typeid(ref));
        // Nothing below adds a log listener, so whether lines are heard is
        // asked once per kind.
        const bool heard = engine::IsLogHeard();
        if (heard) {
            engine::Debug::Log(fmt::format("{0}: {1}", recordName, found));
        }
        groups.clear();
        groupOfFirst.resize(found);
        hashes.resize(found);
        byId.Clear(found);
        for (std::size_t i = 0; i < found; ++i) {
            const std::string& id = result[start + i].Variable;
            hashes[i] = IdTextHash(id);
            if (const std::optional<std::size_t> first = byId.FindOrAdd(id, hashes[i], start + i)) {
                ++groups[groupOfFirst[*first - start]].count;
                continue;
            }
            groupOfFirst[i] = groups.size();
            groups.push_back({i, 1});
        }
        firstById.Reserve(RegisteredVariables.size() + groups.size());
        // Room for every new variable of the kind at once, not a regrowth of
        // the list (moving the variables made so far) every time it fills.
        if (const std::size_t need = RegisteredVariables.size() + groups.size(); need > RegisteredVariables.capacity()) {
            RegisteredVariables.reserve(std::max(need, RegisteredVariables.capacity() * 2));
        }
        // Entries kept so far end at `kept`. Groups come in the order of
        // their first entries and a kept entry is its group's only one, so
        // the kept entries close up in order, and the entries from the
        // current group's first on are still in place.
        std::size_t kept = start;
        for (const IdGroup& group : groups) {
            const std::size_t at = start + group.first;
            const std::string& id = result[at].Variable;
            if (group.count > 1) {
                std::string members;
                for (std::size_t i = at; i < result.size(); ++i) {
                    if (result[i].Variable != id) {
                        continue;
                    }
                    if (!members.empty()) {
                        members += ',';
                    }
                    members += result[i].GetMemberInfoName();
                }
                engine::Debug::LogError(fmt::format("Duplicate (x{0}) found of id: {1} ({2})", group.count, id, members));
                continue;
            }
            VelkoMTScanData& scan = result[at];
            const std::string& typeName = typeNameOf(scan.GetVariableType());
            const std::optional<std::size_t> indexed =
                firstById.FindOrAdd(id, hashes[group.first], RegisteredVariables.size());
            VelkoMTVariable* variable = nullptr;
            if (!indexed) {
                variable = &RegisteredVariables.emplace_back();
                variable->VariableId = id;
                variable->TypeFullName = typeName;
                variable->GameDataTypeName = recordName;
                variable->EditEvaluatedValue = scan.EditEvaluatedValue;
                if (heard) {
                    line.assign("[MultivariateTestingData] Add variable id: ").append(id).append(" (").append(typeName).append(")");
                    engine::Debug::Log(line);
                }
            } else {
                variable = &RegisteredVariables[*indexed];
                if (!variable->IsValid() || variable->TypeFullName != typeName || variable->GameDataTypeName != recordName
                    || variable->EditEvaluatedValue != scan.EditEvaluatedValue) {
                    variable->TypeFullName = typeName;
                    variable->GameDataTypeName = recordName;
                    variable->EditEvaluatedValue = scan.EditEvaluatedValue;
                }
            }
            // The entry's id is the variable's already.
            scan.EditEvaluatedValue = variable->EditEvaluatedValue;
            if (kept != at) {
                result[kept] = std::move(scan);
            }
            ++kept;
        }
        result.erase(result.begin() + static_cast<std::ptrdiff_t>(kept), result.end());
    }
    largestScan = std::max(largestScan, result.size());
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
