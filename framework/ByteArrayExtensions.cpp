/*
 * Converts byte arrays between raw, LZ4, zlib and Base64 forms. The public zlib calls go through
 * two replaceable function slots and give none while a slot is empty; the Default functions are
 * the zlib-backed implementations meant for those slots. Decompression runs through InflateZLib,
 * which grows its output in steps and enforces a size limit shared by all threads. The Base64
 * variants chain the plain calls with ToBase64 or FromBase64.
 */
#include "framework/ByteArrayExtensions.h"

#include "framework/LZ4PicklerVelkoSafe.h"
#include "platform/system/Base64.h"

#include <zlib.h>

#include <atomic>
#include <climits>
#include <stdexcept>

namespace VelkoCore {

ByteArrayExtensions::ZLibEncodeFn ByteArrayExtensions::ZLibEncodeFunc;
ByteArrayExtensions::ZLibDecodeFn ByteArrayExtensions::ZLibDecodeFunc;

namespace {
// 268,435,456 bytes. Atomic because any thread may read it while another sets it; relaxed order is
// enough, as no other data depends on it.
std::atomic<std::size_t> maxInflated{std::size_t{256} * 1024 * 1024};

}  // namespace

ByteArrayExtensions::Bytes ByteArrayExtensions::LZ4Encode(std::span<const std::uint8_t> value, int compressionLevel) {
    return LZ4PicklerVelkoSafe::Pickle(value, compressionLevel);
}

std::string ByteArrayExtensions::LZ4EncodeBase64(std::span<const std::uint8_t> value, int compressionLevel) {
    return ToBase64(LZ4Encode(value, compressionLevel));
}

ByteArrayExtensions::Bytes ByteArrayExtensions::LZ4Decode(std::span<const std::uint8_t> value) {
    return LZ4PicklerVelkoSafe::Unpickle(value);
}

ByteArrayExtensions::Bytes ByteArrayExtensions::LZ4DecodeBase64(std::string_view text) {
    return LZ4Decode(FromBase64(text));
}

std::optional<ByteArrayExtensions::Bytes> ByteArrayExtensions::ZLibEncode(std::span<const std::uint8_t> value, int compressionLevel) {
    if (!ZLibEncodeFunc) return std::nullopt;
    return ZLibEncodeFunc(value, compressionLevel);
}

std::optional<ByteArrayExtensions::Bytes> ByteArrayExtensions::ZLibDecode(std::span<const std::uint8_t> value) {
    if (!ZLibDecodeFunc) return std::nullopt;
    return ZLibDecodeFunc(value);
}

// A string result has no way to say none, so a missing result becomes an exception here, while
// ZLibDecodeBase64 passes none on.
std::string ByteArrayExtensions::ZLibEncodeBase64(std::span<const std::uint8_t> value, int compressionLevel) {
    auto bytes = ZLibEncode(value, compressionLevel);
    if (!bytes) throw InvalidDataError("ZLibEncodeBase64: the zlib compressor produced nothing (none installed, or it failed).");
    return ToBase64(*bytes);
}

std::optional<ByteArrayExtensions::Bytes> ByteArrayExtensions::ZLibDecodeBase64(std::string_view text) {
    return ZLibDecode(FromBase64(text));
}

std::size_t ByteArrayExtensions::MaxInflatedLength() { return maxInflated.load(std::memory_order_relaxed); }

void ByteArrayExtensions::SetMaxInflatedLength(std::size_t bytes) { maxInflated.store(bytes, std::memory_order_relaxed); }

std::optional<ByteArrayExtensions::Bytes> ByteArrayExtensions::DefaultZLibEncode(std::span<const std::uint8_t> value, int compressionLevel) {
    if (value.empty() || value.size() > UINT_MAX / 2) return std::nullopt;
    // Levels outside -1 to 9 fall back to zlib's default: 12 becomes -1, while 0 (stored, no
    // compression) is kept.
    if (compressionLevel < Z_DEFAULT_COMPRESSION || compressionLevel > Z_BEST_COMPRESSION) compressionLevel = Z_DEFAULT_COMPRESSION;
    // The worst-case compressed size, so compress2 cannot run out of room. It then overwrites size
    // with the real length, to which the buffer is cut.
    uLongf size = compressBound(static_cast<uLong>(value.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, value.data(), static_cast<uLong>(value.size()), compressionLevel) != Z_OK) return std::nullopt;
    out.resize(size);
    return out;
}

std::optional<ByteArrayExtensions::Bytes> ByteArrayExtensions::InflateZLib(std::span<const std::uint8_t> value,
                                                                          std::optional<std::size_t> maxLength) {
    if (value.empty() || value.size() > UINT_MAX) return std::nullopt;
    const std::size_t limit = maxLength.value_or(MaxInflatedLength());
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return std::nullopt;
    zs.next_in = const_cast<Bytef*>(value.data());
    zs.avail_in = static_cast<uInt>(value.size());
    Bytes out;
    // Starts at four times the input but at least 4096: 100 input bytes give 4096, then 8192,
    // doubling up to 64 MiB. The cap is limit + 1, because that one extra byte is what tells
    // output of exactly the limit from output beyond it. With a limit of 10, an 11th byte ends the
    // loop and leads to the throw.
    std::size_t chunk = std::min<std::size_t>(std::max<std::size_t>(value.size() * 4, 4096), limit + 1);
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (out.size() > limit) break;
        const std::size_t used = out.size();
        const std::size_t grow = std::min(chunk, limit + 1 - used);
        if (grow == 0) break;
        out.resize(used + grow);
        zs.next_out = out.data() + used;
        zs.avail_out = static_cast<uInt>(grow);
        rc = inflate(&zs, Z_NO_FLUSH);
        // Cuts the buffer back to the bytes really written, so out.size() stays the true length
        // for the next round and for the limit test.
        out.resize(used + (grow - zs.avail_out));
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;  // truncated stream
        chunk = std::min<std::size_t>(chunk * 2, std::size_t{64} * 1024 * 1024);
        // Input is left and inflate only lacked room to go on, which is not fatal; the loop
        // continues with fresh output space.
        if (rc == Z_BUF_ERROR) rc = Z_OK;
    }
    // Comes before the throw and the returns below so that zlib's internal state is freed on each
    // of them.
    inflateEnd(&zs);
    // Tested before the return code, so a stream that ends properly but is too long still throws.
    // Anything else that did not reach the end marker, such as corrupt or truncated data, gives
    // none.
    if (out.size() > limit)
        throw InvalidDataError("zlib data inflates beyond the limit of " + std::to_string(limit) + " bytes.");
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

std::optional<ByteArrayExtensions::Bytes> ByteArrayExtensions::DefaultZLibDecode(std::span<const std::uint8_t> value) {
    std::optional<Bytes> out = InflateZLib(value);
    if (out && out->empty()) return std::nullopt;  // the plugin gives none when it produces nothing
    return out;
}

std::string ByteArrayExtensions::ToBase64(std::span<const std::uint8_t> value) {
    return engine::Base64::Encode(value);
}

ByteArrayExtensions::Bytes ByteArrayExtensions::FromBase64(std::string_view text) {
    try {
        return engine::Base64::Decode(text);
    } catch (const std::invalid_argument& error) {
        // Turns the decoder's std::invalid_argument into the FormatError that callers expect,
        // keeping its message.
        throw FormatError(error.what());
    }
}

}  // namespace VelkoCore
