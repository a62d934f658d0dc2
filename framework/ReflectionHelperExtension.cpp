/*
 * Builds flat lists of a record's members for editors and reads or writes single values through
 * them. List filters the members by their marks, then walks the result and replaces each member
 * marked for content by the members of its own record, calling itself for the nested ones. The
 * public listings are thin entries to it. Owners are raw pointers into the caller's object, so
 * they are usable only while that object and its nested ones stay in place.
 */
#include "framework/ReflectionHelperExtension.h"

#include <stdexcept>

namespace VelkoCore {

namespace ser = engine::serializer;

namespace {

bool Selected(const ser::MemberInfo& m, bool includeProperty) {
    const ser::MemberMarks& marks = m.marks;
    // The order of the tests is the rule: an exclude mark beats an include mark, and an include
    // mark admits even a property that the next test would reject.
    if (marks.excludeEditor) return false;
    if (marks.includeEditor) return true;
    if (m.kind == ser::MemberKind::Property && (!includeProperty || !m.canRead || !m.isPublic)) return false;
    if (!marks.Any()) return true;
    // A range mark keeps a member listed even when it is also nonSerialized or jsonIgnore; members
    // with other marks are dropped if they carry either of those two.
    if (marks.minMaxRange) return true;
    return !marks.nonSerialized && !marks.jsonIgnore;
}

// The record behind a member's declared type and the address of its value in
// `instance` (nullptr when none); nullptr record when the type is no record.
const ser::RecordInfo* ContentOf(const ser::MemberInfo& m, void* instance, void*& content) {
    content = nullptr;
    const ser::TypeOps& t = *m.type;
    if (t.kind == ser::TypeKind::Record) {
        // Only a field has an address to hand on. For a property the record is still returned but
        // content stays null, so its nested members are listed without an owner.
        if (instance && m.kind == ser::MemberKind::Field) content = m.Address(instance);
        return &t.record();
    }
    if ((t.kind == ser::TypeKind::Pointer || t.kind == ser::TypeKind::Optional) && t.element().kind == ser::TypeKind::Record) {
        if (instance && m.kind == ser::MemberKind::Field) content = const_cast<void*>(t.get(m.Address(instance)));
        return &t.element().record();
    }
    return nullptr;
}

std::vector<MemberWithOwner> List(const ser::RecordInfo& type, void* instance, bool includeProperty, BindingFlags flags) {
    std::vector<MemberWithOwner> list;
    for (const ser::MemberInfo& m : type.members) {
        if (!m.isPublic && flags == BindingFlags::InstancePublic) continue;
        if (Selected(m, includeProperty)) list.emplace_back(&m, instance);
    }
    for (std::size_t i = 0; i < list.size();) {
        const ser::MemberInfo& m = *list[i].first;
        if (!m.marks.includeEditor) {
            ++i;
            continue;
        }
        const auto& mark = *m.marks.includeEditor;
        if (mark.IncludeType == ser::IncludeObjectType::MemberSelf) {
            ++i;
            continue;
        }
        if (mark.IncludeType != ser::IncludeObjectType::MemberContent)
            throw std::out_of_range("IncludeType: unknown value " + std::to_string(static_cast<int>(mark.IncludeType)));
        // The owner is copied before the erase because it is part of the erased pair; m and mark
        // point into the record's own member table and stay valid.
        void* owner = list[i].second;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        void* content = nullptr;
        std::vector<MemberWithOwner> nested;
        // A member whose type leads to no record leaves nested empty, so it vanishes from the list
        // with nothing in its place.
        if (const ser::RecordInfo* record = ContentOf(m, owner, content))
            nested = List(*record, content, mark.IncludeProperty, BindingFlags::InstancePublic);
        // With b in [a, b, c] holding x and y, Insert gives [a, x, y, c]; the other order gives
        // [a, c, x, y].
        if (mark.SortingType == ser::SortType::Insert)
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), nested.begin(), nested.end());
        else
            list.insert(list.end(), nested.begin(), nested.end());
        // the same index is examined again
    }
    return list;
}

}  // namespace

std::vector<MemberWithOwner> ReflectionHelperExtension::GetMemberInfosFromType(const ser::RecordInfo& type, void* instance,
                                                                               bool includeProperty, BindingFlags flags) {
    return List(type, instance, includeProperty, flags);
}

MemberList ReflectionHelperExtension::GetMemberInfosByTypeOnly(const ser::RecordInfo& type, bool includeProperty) {
    MemberList out;
    for (const auto& [m, owner] : List(type, nullptr, includeProperty, BindingFlags::InstancePublic)) out.push_back(m);
    return out;
}

std::any ReflectionHelperExtension::GetValueFromMember(const ser::MemberInfo* member, const void* instance) {
    if (!member || !instance) return {};
    return member->GetValue(instance);
}

bool ReflectionHelperExtension::SetValueToMember(const ser::MemberInfo* member, void* instance, const std::any& value) {
    if (!member || !instance || !member->canWrite) return false;
    // A property is written through its setter, so without one the call ends in false before
    // SetValue is reached.
    if (member->kind == ser::MemberKind::Property && !member->setProperty) return false;
    member->SetValue(instance, value);
    return true;
}

}  // namespace VelkoCore
