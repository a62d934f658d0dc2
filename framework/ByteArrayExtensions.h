// LZ4 pickles, zlib and Base64 forms of byte arrays.
//
// zlib goes through two installable function slots that the engine manager
// fills at start-up (DefaultZLibEncode / DefaultZLibDecode, zlib streams as
// zlib's compress functions make them). Base64 is the standard alphabet with
// "=" filling and no line breaks.
//
// Threads: all functions are stateless; the slots are written once at
// start-up before workers run.
#pragma once

#include "framework/DataErrors.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace VelkoCore {

class ByteArrayExtensions {
public:
    using Bytes = std::vector<std::uint8_t>;
    using ZLibEncodeFn = std::function<std::optional<Bytes>(std::span<const std::uint8_t>, int)>;
    using ZLibDecodeFn = std::function<std::optional<Bytes>(std::span<const std::uint8_t>)>;

    // The zlib compressor and decompressor; empty until installed.
    static ZLibEncodeFn ZLibEncodeFunc;
    static ZLibDecodeFn ZLibDecodeFunc;

    static Bytes LZ4Encode(std::span<const std::uint8_t> value, int compressionLevel = 0);
    static std::string LZ4EncodeBase64(std::span<const std::uint8_t> value, int compressionLevel = 0);
    static Bytes LZ4Decode(std::span<const std::uint8_t> value);  // InvalidDataError
    static Bytes LZ4DecodeBase64(std::string_view text);          // FormatError, InvalidDataError

    // None when no function is installed or it produced nothing.
    static std::optional<Bytes> ZLibEncode(std::span<const std::uint8_t> value, int compressionLevel);
    static std::optional<Bytes> ZLibDecode(std::span<const std::uint8_t> value);
    // Throw InvalidDataError when the zlib result is none (nothing to encode).
    static std::string ZLibEncodeBase64(std::span<const std::uint8_t> value, int compressionLevel);
    static std::optional<Bytes> ZLibDecodeBase64(std::string_view text);  // FormatError on bad Base64

    // The zlib implementation the engine manager installs. Encode: none for an
    // empty input or a zlib failure. Decode: none for an empty or corrupt
    // stream; a stream that inflates beyond MaxInflatedLength() throws
    // InvalidDataError instead of allocating more.
    static std::optional<Bytes> DefaultZLibEncode(std::span<const std::uint8_t> value, int compressionLevel);
    static std::optional<Bytes> DefaultZLibDecode(std::span<const std::uint8_t> value);
    // The inflate behind DefaultZLibDecode, shared with the dev server: none
    // for an empty, corrupt or truncated stream, the bytes (empty for a stream
    // of nothing) otherwise; InvalidDataError past `limit` (by default
    // MaxInflatedLength()), found while inflating.
    static std::optional<Bytes> InflateZLib(std::span<const std::uint8_t> value, std::optional<std::size_t> limit = {});
    static std::size_t MaxInflatedLength();  // default 256 MiB

    // Zstandard frames (libzstd): the server's answers with the header "zstd"
    // and the dev server's own zstd answers. Encode throws InvalidDataError on
    // a libzstd failure. Decode: none for an empty, corrupt or truncated
    // frame; InvalidDataError past `limit`, by default MaxInflatedLength()
    // (checked while decoding, never trusted from the frame header).
    static Bytes ZstdEncode(std::span<const std::uint8_t> value, int compressionLevel = 3);
    static std::optional<Bytes> ZstdDecode(std::span<const std::uint8_t> value, std::optional<std::size_t> limit = {});
    static std::optional<Bytes> ZstdDecodeBase64(std::string_view text);  // FormatError on bad Base64
    static void SetMaxInflatedLength(std::size_t bytes);

    static std::string ToBase64(std::span<const std::uint8_t> value);
    // Ignores white space; anything else outside the alphabet, a wrong length
    // or misplaced "=" throws FormatError.
    static Bytes FromBase64(std::string_view text);

    static std::span<const std::uint8_t> AsBytes(std::string_view text) {
        return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
    }
};

}  // namespace VelkoCore
