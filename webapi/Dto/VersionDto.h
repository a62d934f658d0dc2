// The version of one server-side data type (table "versions", keyed by the
// type's name).
#pragma once

#include "webapi/Dto/IDatabaseObject.h"
#include "webapi/Dto/RecordTables.h"
#include "platform/system/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>

namespace HalvaneWebAPIShared::Dto {

struct VersionDto : IDatabaseObject {
    std::optional<std::string> Type;  // "type", key
    std::int32_t Version = 0;         // "version"
    engine::DateTime UpdatedAt;       // "updated_at"
};
BOOST_DESCRIBE_STRUCT(VersionDto, (IDatabaseObject), (Type, Version, UpdatedAt))
void DescribeMarks(engine::serializer::Marks<VersionDto>& m);

}  // namespace HalvaneWebAPIShared::Dto

HALVANE_WEBAPI_EXTERN_RECORD(HalvaneWebAPIShared::Dto::VersionDto)
