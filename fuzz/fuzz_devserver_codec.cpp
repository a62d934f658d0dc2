// Dev server codec: the first byte picks Base64, zlib or LZ4 pickle, the
// rest is what a client posts. Each decodes without crashing, its own
// encoding decodes back, and where client and server both accept a text
// they agree on its bytes.
#include "fuzz/FuzzSupport.h"
#include "devserver/Codec.h"
#include "framework/ByteArrayExtensions.h"
#include "framework/LZ4PicklerVelkoSafe.h"

VALDRENN_FUZZ_INIT

namespace {
std::optional<std::string> Try(std::string (*decode)(std::string_view), std::string_view text)
{
    try {
        return decode(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string AsText(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using VelkoCore::ByteArrayExtensions;
    const fuzz::Split input = fuzz::SplitSelector(data, size);
    const std::string_view text = fuzz::Text(input.payload.data(), input.payload.size());
    switch (input.selector % 3) {
    case 0: {
        const std::optional<std::string> server = Try(&devserver::Base64Decode, text);
        std::optional<std::string> client;
        try {
            client = AsText(ByteArrayExtensions::FromBase64(text));
        } catch (const std::exception&) {
        }
        if (server && client) {
            fuzz::Check(*server == *client, "client and server Base64 agree");
        }
        fuzz::Check(Try(&devserver::Base64Decode, devserver::Base64Encode(text)) == std::string(text),
            "server Base64 round trip");
        break;
    }
    case 1: {
        (void)Try(&devserver::ZlibDecompress, text);
        fuzz::Check(Try(&devserver::ZlibDecompress, devserver::ZlibCompress(text)) == std::string(text),
            "server zlib round trip");
        break;
    }
    default: {
        const std::optional<std::string> server = Try(&devserver::Lz4Unpickle, text);
        std::optional<std::string> client;
        try {
            client = AsText(VelkoCore::LZ4PicklerVelkoSafe::Unpickle(input.payload));
        } catch (const std::exception&) {
        }
        if (server && client) {
            fuzz::Check(*server == *client, "client and server unpickle agree");
        }
        fuzz::Check(Try(&devserver::Lz4Unpickle, devserver::Lz4Pickle(text)) == std::string(text),
            "server pickle round trip");
        break;
    }
    }
    return 0;
}
