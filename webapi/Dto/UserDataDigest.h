// The digest test of a player-table row: its "hash" must equal the
// lower-case MD5 of the ROT13 of its data, or of "0" when it has no data.
#pragma once

#include "webapi/Dto/VelkoBaseUserData.h"

#include <string>
#include <string_view>

namespace HalvaneWebAPIShared::Dto {

// The lower-case digest a row with this data carries ("0" for none).
std::string UserDataDigest(const std::optional<std::string>& data);
// VelkoBaseUserData.Validate: the row's hash equals the digest of its data.
bool Validate(const VelkoBaseUserData& row);

} // namespace HalvaneWebAPIShared::Dto
