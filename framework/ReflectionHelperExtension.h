// Member lists with values, for editors, the multivariate-test scanner and
// component copies: selection by marks, expansion of members marked
// IncludeEditorMember with MemberContent, typed reads and converted writes.
// The uncached listings rebuild their lists on every call.
#pragma once

#include "framework/RecordAttributes.h"
#include "framework/VelkoReflectionExtensions.h"

#include <any>
#include <utility>
#include <vector>

namespace VelkoCore {

using MemberWithOwner = std::pair<const engine::serializer::MemberInfo*, void*>;

class ReflectionHelperExtension {
public:
    template <class T>
    static std::vector<MemberWithOwner> GetMemberInfosFromInstance(T* instance, bool includeProperty, BindingFlags flags) {
        if (!instance) return {};
        return GetMemberInfosFromType(engine::serializer::RecordOf<T>(), instance, includeProperty, flags);
    }
    // Members in the type's order after selection and expansion, each with the
    // instance that owns it (none when `instance` is none). An IncludeType
    // other than MemberSelf or MemberContent throws std::out_of_range.
    static std::vector<MemberWithOwner> GetMemberInfosFromType(const engine::serializer::RecordInfo& type, void* instance,
                                                               bool includeProperty, BindingFlags flags);
    static MemberList GetMemberInfosByTypeOnly(const engine::serializer::RecordInfo& type, bool includeProperty);

    static const engine::serializer::TypeOps* GetTypeFromMember(const engine::serializer::MemberInfo* member) {
        return member ? member->type : nullptr;
    }
    // Empty for a none member or a property without a reader.
    static std::any GetValueFromMember(const engine::serializer::MemberInfo* member, const void* instance);
    // True when written. Integers, optional integers and enumerations are
    // converted (engine::serializer::SetMemberValue); a value that cannot be
    // converted throws engine::serializer::SerializerError.
    static bool SetValueToMember(const engine::serializer::MemberInfo* member, void* instance, const std::any& value);

    // The member's mark of kind A, or none.
    template <class A>
    static std::optional<A> GetAttribute(const engine::serializer::MemberInfo* member) {
        if (!member) return std::nullopt;
        const auto& m = member->marks;
        if constexpr (std::is_same_v<A, IncludeEditorMemberAttribute>) return m.includeEditor;
        else if constexpr (std::is_same_v<A, MinMaxRangeAttribute>) return m.minMaxRange;
        else if constexpr (std::is_same_v<A, OrderAttribute>) return m.order;
        else if constexpr (std::is_same_v<A, ExcludeEditorMemberAttribute>) return m.excludeEditor ? std::optional<A>(A{}) : std::nullopt;
        else if constexpr (std::is_same_v<A, PrimaryKeyAttribute>) return m.primaryKey ? std::optional<A>(A{}) : std::nullopt;
        else if constexpr (std::is_same_v<A, NonSerializedAttribute>) return m.nonSerialized ? std::optional<A>(A{}) : std::nullopt;
        else if constexpr (std::is_same_v<A, JsonIgnoreAttribute>) return m.jsonIgnore ? std::optional<A>(A{}) : std::nullopt;
        else if constexpr (std::is_same_v<A, SerializeAttribute>) return m.serialize ? std::optional<A>(A{}) : std::nullopt;
        else if constexpr (std::is_same_v<A, JsonPropertyAttribute>) {
            if (!m.jsonProperty) return std::nullopt;
            return JsonPropertyAttribute{m.jsonProperty->empty() ? std::nullopt : std::optional<std::string>(*m.jsonProperty)};
        } else {
            static_assert(sizeof(A) == 0, "not a member mark");
        }
    }
};

}  // namespace VelkoCore
