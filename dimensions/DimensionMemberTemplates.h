// Member templates of descriptions: a placeholder names a member of a rule
// object, read through the record description of the object's concrete
// type. The member tables are cached per type, one cache per owning family
// (grouped modifiers, unit effects); values always come from the instance.
#pragma once

#include "dimensions/DimensionParameter.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace Valdrenn {

class DimensionMemberTemplates {
public:
    // The text of member `name` of `instance` (a `record` object): value
    // records are appended to `values` under `placeholder` and give none, as
    // do a missing member, a member without value and a value type that has
    // no text (the placeholder then stays).
    std::optional<std::string> Resolve(const void* instance, const engine::serializer::RecordInfo& record,
                                       std::string_view name, const std::string& placeholder,
                                       DescriptionValueList& values);

private:
    const engine::serializer::MemberInfo* Find(const engine::serializer::RecordInfo& record, std::string_view name);

    std::mutex _lock;
    std::map<const engine::serializer::RecordInfo*, std::map<std::string, const engine::serializer::MemberInfo*, std::less<>>>
        _members;
};

}  // namespace Valdrenn
