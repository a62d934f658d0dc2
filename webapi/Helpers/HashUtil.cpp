/*
 * Forwards to the platform's text digests, so the results stay the same as those of other code
 * built on them.
 */
#include "webapi/Helpers/HashUtil.h"

#include "platform/system/TextHash.h"

namespace HalvaneWebAPI::Helpers {

std::string HashUtil::ComputeSha256Hash(std::span<const std::uint8_t> bytes) { return engine::Sha256Hex(bytes); }

std::string HashUtil::ComputeSha256Hash(std::string_view text)
{
    // Views the characters as bytes in place, without a copy; the length comes from the view, so
    // embedded zero characters are hashed too.
    return engine::Sha256Hex({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::string HashUtil::CreateMD5(std::string_view text) { return engine::AsciiMd5Hex(text); }

std::string HashUtil::ROT13(std::string_view text) { return engine::Rot13(text); }

} // namespace HalvaneWebAPI::Helpers
