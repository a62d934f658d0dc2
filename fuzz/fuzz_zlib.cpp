// zlib: the input is inflated (capped, never crashing), and deflated itself,
// which must inflate to the input again.
#include "fuzz/FuzzSupport.h"
#include "framework/ByteArrayExtensions.h"

VALDRENN_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using VelkoCore::ByteArrayExtensions;
    const auto bytes = fuzz::Bytes(data, size);
    try {
        (void)ByteArrayExtensions::ZLibDecode(bytes);
    } catch (const std::exception&) {
    }
    if (size == 0) {
        return 0;  // an empty source has no stream
    }
    const int level = data[0] % 10;
    const std::optional<ByteArrayExtensions::Bytes> packed = ByteArrayExtensions::ZLibEncode(bytes, level);
    fuzz::Check(packed.has_value(), "deflate succeeds");
    const std::optional<ByteArrayExtensions::Bytes> back = ByteArrayExtensions::ZLibDecode(*packed);
    fuzz::Check(back && *back == ByteArrayExtensions::Bytes(bytes.begin(), bytes.end()), "inflate(deflate(x)) == x");
    return 0;
}
