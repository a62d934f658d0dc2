/*
 * Lists the members of a record type and uses that list to deep-copy objects through their
 * run-time descriptions. CloneRecord hands each field to CloneValue, which goes back to
 * CloneRecord for nested records, element by element through lists, and to ClonePointerImpl for
 * pointers. A failure travels up as false, and exceptions are logged and turned into false at
 * CloneRecord and ClonePointer. Only the listing takes the lock, and it returns a copy, so the
 * copying itself runs unlocked.
 */
#include "framework/VelkoReflectionExtensions.h"

#include "framework/RecordAttributes.h"

namespace VelkoCore {

namespace ser = engine::serializer;

std::mutex VelkoReflectionExtensions::LockObject;
std::unordered_map<const ser::RecordInfo*, MemberList> VelkoReflectionExtensions::MemberInfoTypeCache;

MemberList VelkoReflectionExtensions::VelkoGetMemberInfoFromType(const ser::RecordInfo& type, bool includeProperty,
                                                                 BindingFlags flags) {
    // Held over both search and build, so two threads cannot build the same entry at once. The
    // list is returned by value, which keeps a caller's loop valid if the cache is cleared
    // meanwhile. Its pointers lead into type.members, so the RecordInfo must outlive them.
    std::lock_guard lock(LockObject);
    if (auto it = MemberInfoTypeCache.find(&type); it != MemberInfoTypeCache.end()) return it->second;
    MemberList list;
    for (const ser::MemberInfo& m : type.members) {
        if (!m.isPublic && flags == BindingFlags::InstancePublic) continue;
        if (m.kind == ser::MemberKind::Property && !(includeProperty && m.isPublic && m.canRead && m.canWrite)) continue;
        // The serialize mark wins: a member marked both serialize and jsonIgnore is kept, while
        // one with jsonIgnore alone is left out. A member whose only mark is jsonProperty is kept.
        const bool keep = !m.marks.Any() || m.marks.serialize || (!m.marks.nonSerialized && !m.marks.jsonIgnore);
        if (keep) list.push_back(&m);
    }
    MemberInfoTypeCache[&type] = list;
    return list;
}

void VelkoReflectionExtensions::VelkoForgetAllCache() {
    std::lock_guard lock(LockObject);
    MemberInfoTypeCache.clear();
}

void VelkoReflectionExtensions::LogFailure(const std::string& type, const std::string& why) {
    DataLog::Error("[VelkoDeepClone] cannot copy an object of type " + type + ": " + why);
}

namespace {

bool CloneValue(void* dst, const void* src, const ser::TypeOps& type, bool memberLevel);

bool ClonePointerImpl(void* dst, const void* src, const ser::TypeOps& type, bool memberLevel) {
    // A null source has to clear the destination, because the default constructor may already have
    // put an object there.
    const void* e = type.get(src);
    if (!e) {
        type.reset(dst);
        return true;
    }
    // An interface-typed member is shared, not copied.
    if (memberLevel && type.elementAbstract && type.share) {
        type.share(dst, src);
        return true;
    }
    // The run-time type decides from here on. A pointer held in a list arrives with memberLevel
    // false, so even an abstract element type gets this far and is looked up in the registry.
    const std::type_info& dyn = *type.dynamicType(e);
    if (type.elementPolymorphic && type.registry) {
        if (const ser::TypeEntry* entry = type.registry().FindByType(dyn)) {
            if (!entry->create) {
                DataLog::Error("[VelkoDeepClone] cannot copy an object of type " + ser::TypeName(dyn) + ": no parameterless constructor");
                return false;
            }
            void* raw = entry->create();
            // The destination takes the new object before its fields are filled, so a copy that
            // fails halfway still leaves it with an owner.
            type.adopt(dst, raw);
            const ser::TypeOps& dt = entry->ops();
            return CloneValue(entry->fromBase(raw), entry->fromBase(const_cast<void*>(e)), dt, false);
        }
    }
    const ser::TypeOps& et = type.element();
    // Copying an unregistered subtype as the declared element type would lose its extra fields, so
    // it is shared where the pointer kind allows that and refused otherwise.
    if (dyn != *et.type) {
        if (type.share) {
            type.share(dst, src);
            return true;
        }
        DataLog::Error("[VelkoDeepClone] cannot copy an object of type " + ser::TypeName(dyn) + ": it is not registered under " + ser::TypeName(et));
        return false;
    }
    void* d = type.emplace(dst);
    if (!d) {
        DataLog::Error("[VelkoDeepClone] cannot copy an object of type " + ser::TypeName(et) + ": no parameterless constructor");
        return false;
    }
    return CloneValue(d, e, et, false);
}

bool CloneValue(void* dst, const void* src, const ser::TypeOps& type, bool memberLevel) {
    switch (type.kind) {
        case ser::TypeKind::Record: return VelkoReflectionExtensions::CloneRecord(dst, src, type.record());
        case ser::TypeKind::List: {
            const std::size_t n = type.count(src);
            // Resizing first gives every index a slot and drops surplus defaults: a destination
            // built with 5 elements ends with 3 when the source has 3.
            type.resize(dst, n);
            for (std::size_t i = 0; i < n; ++i)
                if (!CloneValue(type.at(dst, i), type.at(const_cast<void*>(src), i), type.element(), false)) return false;
            return true;
        }
        case ser::TypeKind::Pointer: return ClonePointerImpl(dst, src, type, memberLevel);
        default:
            ser::CopyValue(dst, src, type);
            return true;
    }
}

}  // namespace

// On false, dst may be partly filled and should be dropped. An exception in a nested record is
// logged there under that record's name, and the outer levels only pass false on.
bool VelkoReflectionExtensions::CloneRecord(void* dst, const void* src, const ser::RecordInfo& info) {
    try {
        for (const ser::MemberInfo* m : VelkoGetMemberInfoFromType(info, false, BindingFlags::InstancePublicAndNonPublic)) {
            // The cached list may come from an earlier call that asked for properties, so they are
            // filtered out again here.
            if (m->kind != ser::MemberKind::Field) continue;
            if (!CloneValue(m->Address(dst), m->Address(src), *m->type, true)) return false;
        }
        return true;
    } catch (const std::exception& e) {
        LogFailure(info.name, e.what());
        return false;
    }
}

bool VelkoReflectionExtensions::ClonePointer(void* dst, const void* src, const ser::TypeOps& pointerType) {
    try {
        // Passing false marks this as a top-level pointer, so an abstract element type does not
        // make the copy share its object.
        return ClonePointerImpl(dst, src, pointerType, false);
    } catch (const std::exception& e) {
        LogFailure(ser::TypeName(pointerType), e.what());
        return false;
    }
}

// Gives none for a null member or an empty jsonProperty name. A member Level marked with the name
// "lv" gives "lv", and without the mark it gives "Level".
std::optional<std::string> DatabaseObjectExtensions::GetKeyName(const ser::MemberInfo* member) {
    if (!member) return std::nullopt;
    if (member->marks.jsonProperty) {
        if (member->marks.jsonProperty->empty()) return std::nullopt;
        return *member->marks.jsonProperty;
    }
    return member->name;
}

}  // namespace VelkoCore
