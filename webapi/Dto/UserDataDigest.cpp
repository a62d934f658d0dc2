/*
 * Computes the digest of a row's data and checks the row's own hash against it; a row without a
 * hash fails.
 */
#include "webapi/Dto/UserDataDigest.h"

#include "webapi/Helpers/HashUtil.h"

#include <algorithm>
#include <cctype>

namespace HalvaneWebAPIShared::Dto {

std::string UserDataDigest(const std::optional<std::string>& data)
{
    // Data that is present but empty is hashed as empty text, not as "0".
    std::string digest = HalvaneWebAPI::Helpers::HashUtil::MD5ROT13(data ? std::string_view(*data) : std::string_view("0"));
    std::transform(digest.begin(), digest.end(), digest.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return digest;
}

bool Validate(const VelkoBaseUserData& row) { return row.Hash && *row.Hash == UserDataDigest(row.Data); }

} // namespace HalvaneWebAPIShared::Dto
