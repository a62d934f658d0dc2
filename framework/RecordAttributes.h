// Marks that records carry (set in a record's DescribeMarks overload, see
// platform/serializer/Describe.h), and the record types that are marks only.
//
//   inline void DescribeMarks(engine::serializer::Marks<UserDataSaveData>& m) {
//       m["TimePlayed"].JsonProperty("time");
//       m["Id"].PrimaryKey();
//       m["Hidden"].ExcludeEditorMember();
//   }
#pragma once

#include "platform/serializer/Describe.h"

#include <optional>
#include <string>

namespace VelkoCore {

using engine::serializer::IncludeEditorMemberAttribute;
using engine::serializer::IncludeObjectType;
using engine::serializer::MinMaxRangeAttribute;
using engine::serializer::OrderAttribute;
using engine::serializer::SortType;

// Marks without fields, for GetAttribute<T>.
struct ExcludeEditorMemberAttribute {};
struct PrimaryKeyAttribute {};
struct NonSerializedAttribute {};
struct JsonIgnoreAttribute {};
struct SerializeAttribute {};  // the binary serializer's serialize mark
struct JsonPropertyAttribute {
    std::optional<std::string> PropertyName;
};

// The server table "versions"; no members.
struct VersionDB {};
BOOST_DESCRIBE_STRUCT(VersionDB, (), ())
inline void DescribeMarks(engine::serializer::Marks<VersionDB>& m) { m.Record().tableName = "versions"; }

class DatabaseObjectExtensions {
public:
    // The JSON property mark's name when the member has one (none when it
    // names nothing), otherwise the member's own name.
    static std::optional<std::string> GetKeyName(const engine::serializer::MemberInfo* member);
};

}  // namespace VelkoCore
