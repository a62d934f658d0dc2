// The Zstandard half of ByteArrayExtensions; libzstd stays inside this file.
#include "framework/ByteArrayExtensions.h"
#include "framework/DataErrors.h"

#include <zstd.h>

#include <memory>
#include <string>

namespace VelkoCore {

ByteArrayExtensions::Bytes ByteArrayExtensions::ZstdEncode(std::span<const std::uint8_t> value, int compressionLevel)
{
    // The bound is the worst-case compressed size, so the output cannot run out of room; the
    // resize below trims it to what was written.
    Bytes out(ZSTD_compressBound(value.size()));
    const std::size_t size = ZSTD_compress(out.data(), out.size(), value.data(), value.size(), compressionLevel);
    if (ZSTD_isError(size)) {
        throw InvalidDataError(std::string("zstd compression failed: ") + ZSTD_getErrorName(size));
    }
    out.resize(size);
    return out;
}

// Empty, corrupt or truncated input gives nullopt, while output past the limit throws, so callers
// must handle both.
std::optional<ByteArrayExtensions::Bytes> ByteArrayExtensions::ZstdDecode(std::span<const std::uint8_t> value,
    std::optional<std::size_t> maxLength)
{
    if (value.empty()) {
        return std::nullopt;
    }
    const std::unique_ptr<ZSTD_DStream, decltype(&ZSTD_freeDStream)> stream(ZSTD_createDStream(), &ZSTD_freeDStream);
    if (!stream || ZSTD_isError(ZSTD_initDStream(stream.get()))) {
        throw InvalidDataError("zstd decoder could not be created");
    }
    const std::size_t limit = maxLength.value_or(MaxInflatedLength());
    Bytes out;
    std::uint8_t chunk[64 * 1024];
    ZSTD_inBuffer in{value.data(), value.size(), 0};
    std::size_t pending = 1;  // non-zero until a frame has ended
    // Input left after a finished frame is decoded as a further frame and appended to the same
    // output.
    while (in.pos < in.size || pending != 0) {
        ZSTD_outBuffer buffer{chunk, sizeof chunk, 0};
        pending = ZSTD_decompressStream(stream.get(), &buffer, &in);
        if (ZSTD_isError(pending)) {
            return std::nullopt;  // corrupt frame
        }
        // Checked before the append, so `out` never grows past the limit. With a limit of 100000,
        // 65536 bytes held and 40000 new ones throw.
        if (out.size() + buffer.pos > limit) {
            throw InvalidDataError("The zstd stream inflates beyond " + std::to_string(limit) + " bytes.");
        }
        out.insert(out.end(), chunk, chunk + buffer.pos);
        // A full chunk proves nothing, since the decoder may still hold output, so the loop goes
        // round again without new input.
        if (in.pos == in.size && buffer.pos < sizeof chunk && pending != 0) {
            return std::nullopt;  // truncated: the frame wants input that is not there
        }
    }
    return out;
}

std::optional<ByteArrayExtensions::Bytes> ByteArrayExtensions::ZstdDecodeBase64(std::string_view text)
{
    // Malformed Base64 throws FormatError here and does not become nullopt.
    const Bytes bytes = FromBase64(text);
    return ZstdDecode(bytes);
}

}  // namespace VelkoCore
