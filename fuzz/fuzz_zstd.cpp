// zstd answers: the input is decoded as a raw frame and, as the server's
// answer body with the "zstd" header (alone, or after zlib / before LZ4 as
// the first byte's low bits choose), through the client's body decoder. A
// decode refuses with none or a data error, never more than the cap; the
// input compressed by us must decode to itself.
#include "fuzz/FuzzSupport.h"
#include "framework/ByteArrayExtensions.h"
#include "framework/DataErrors.h"
#include "framework/RESTBase.h"
#include "platform/net/HttpClient.h"

VALDRENN_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using VelkoCore::ByteArrayExtensions;
    const fuzz::Split input = fuzz::SplitSelector(data, size);
    try {
        const std::optional<ByteArrayExtensions::Bytes> raw = ByteArrayExtensions::ZstdDecode(input.payload);
        fuzz::Check(!raw || raw->size() <= ByteArrayExtensions::MaxInflatedLength(), "decode stays under the cap");
    } catch (const std::exception&) {
    }

    engine::net::HttpHeaders headers;
    headers["zstd"] = "1";
    if (input.selector & 1) {
        headers["zlib"] = "1";
    }
    if (input.selector & 2) {
        headers["lz4"] = "1";
    }
    try {
        (void)VelkoCore::RESTBase::DefaultResponseHeader(fuzz::Text(input.payload.data(), input.payload.size()), &headers);
    } catch (const std::exception&) {
    }

    const ByteArrayExtensions::Bytes packed = ByteArrayExtensions::ZstdEncode(input.payload, input.selector % 20 + 1);
    const std::optional<ByteArrayExtensions::Bytes> back = ByteArrayExtensions::ZstdDecode(packed);
    fuzz::Check(input.payload.empty() ? !back || back->empty()
                                      : back && *back == ByteArrayExtensions::Bytes(input.payload.begin(), input.payload.end()),
                "decode(encode(x)) == x");
    return 0;
}
