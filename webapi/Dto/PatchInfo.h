// PatchInfo: the answer of "v2/game/patchV2", one design-data kind's packed
// record and its hash (server table "game", keyed by the kind's name).
//
// The data is the kind's record in the binary serializer form,
// zlib-compressed, as Base64 text (byte arrays travel as Base64 in JSON); its
// hash is the 32-bit hash of that Base64 text, read as a signed integer. A
// missing "data" member reads as none and is written as absent by the
// server's answers without data.
#pragma once

#include "webapi/Dto/IDatabaseObject.h"
#include "webapi/Dto/RecordTables.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <optional>
#include <string>

namespace HalvaneWebAPIShared::Dto {

struct PatchInfo : IDatabaseObject {
    std::optional<std::string> type;  // the kind's name
    std::int32_t hash = 0;            // the hash of the data
    std::optional<std::string> data;  // may be empty or missing
};
BOOST_DESCRIBE_STRUCT(PatchInfo, (IDatabaseObject), (type, hash, data))
void DescribeMarks(engine::serializer::Marks<PatchInfo>& m);

}  // namespace HalvaneWebAPIShared::Dto

HALVANE_WEBAPI_EXTERN_RECORD(HalvaneWebAPIShared::Dto::PatchInfo)
