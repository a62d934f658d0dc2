// Base64: the input is decoded as text (a clear error or bytes), and encoded
// itself, which must decode to the input again.
#include "fuzz/FuzzSupport.h"
#include "framework/ByteArrayExtensions.h"

VALDRENN_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using VelkoCore::ByteArrayExtensions;
    const auto bytes = fuzz::Bytes(data, size);
    try {
        (void)ByteArrayExtensions::FromBase64(fuzz::Text(data, size));
    } catch (const std::exception&) {
    }
    try {
        (void)ByteArrayExtensions::LZ4DecodeBase64(fuzz::Text(data, size));
    } catch (const std::exception&) {
    }
    try {
        (void)ByteArrayExtensions::ZLibDecodeBase64(fuzz::Text(data, size));
    } catch (const std::exception&) {
    }
    const std::string text = ByteArrayExtensions::ToBase64(bytes);
    ByteArrayExtensions::Bytes back;
    try {
        back = ByteArrayExtensions::FromBase64(text);
    } catch (const std::exception&) {
        fuzz::Check(false, "our own Base64 decodes");
    }
    fuzz::Check(back == ByteArrayExtensions::Bytes(bytes.begin(), bytes.end()), "FromBase64(ToBase64(x)) == x");
    return 0;
}
