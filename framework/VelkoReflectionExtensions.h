// Member lists per record type with fixed selection rules, cached under one
// lock, and the member-by-member deep copy.
//
// Types are the run-time record descriptions (engine::serializer::RecordOf<T>()).
// Threads: the cache is locked; listings may be asked from workers and the
// main thread at once.
#pragma once

#include "framework/DataLog.h"
#include "platform/serializer/Describe.h"

#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace VelkoCore {

enum class BindingFlags {
    InstancePublic,              // instance and public members
    InstancePublicAndNonPublic,  // instance members, public or not (the deep copy)
};

using MemberList = std::vector<const engine::serializer::MemberInfo*>;

class VelkoReflectionExtensions {
public:
    // Cached by type alone: the switches of the first call decide the list
    // every later call for that type receives. A property is kept only with
    // includeProperty and a public reader and writer; members without marks
    // or with the binary serialize mark are kept; others only without the
    // non-serialized and JSON-ignore marks.
    static MemberList VelkoGetMemberInfoFromType(const engine::serializer::RecordInfo& type, bool includeProperty,
                                                 BindingFlags flags);
    static void VelkoForgetAllCache();

    // A new object with the cached listing's fields copied: lists and maps
    // as new containers of deep copies, nested records deep, pointers to
    // abstract types in members shared, other owned objects copied by their
    // run-time type. Failures are logged and give none.
    template <class T>
    static std::optional<T> VelkoDeepClone(const T& object) {
        if constexpr (requires { object.has_value(); }) {
            return object;  // nullable values are returned unchanged
        } else if constexpr (std::is_same_v<T, std::string> || !engine::serializer::detail::Described<T>) {
            if constexpr (std::is_copy_constructible_v<T>) return object;
            else return LogFailure(engine::serializer::TypeName(typeid(T)), "the type cannot be copied"), std::nullopt;
        } else if constexpr (!std::is_default_constructible_v<T>) {
            LogFailure(engine::serializer::TypeName(typeid(T)), "no parameterless constructor");
            return std::nullopt;
        } else {
            std::optional<T> copy(std::in_place);
            if (!CloneRecord(&*copy, &object, engine::serializer::RecordOf<T>())) return std::nullopt;
            return copy;
        }
    }
    // Copies the pointee by its run-time type (registered subtypes); none for none.
    template <class T>
    static std::shared_ptr<T> VelkoDeepClone(const std::shared_ptr<T>& object) {
        if (!object) return nullptr;
        std::shared_ptr<T> out;
        if (!ClonePointer(&out, &object, engine::serializer::TypeOf<std::shared_ptr<T>>())) return nullptr;
        return out;
    }

    // The non-template walkers behind VelkoDeepClone; false after logging a failure.
    static bool CloneRecord(void* dst, const void* src, const engine::serializer::RecordInfo& info);
    static bool ClonePointer(void* dst, const void* src, const engine::serializer::TypeOps& pointerType);

    static std::mutex LockObject;
    static std::unordered_map<const engine::serializer::RecordInfo*, MemberList> MemberInfoTypeCache;

private:
    static void LogFailure(const std::string& type, const std::string& why);
};

}  // namespace VelkoCore
