#include "framework/ByteArrayExtensions.h"

#include "framework/LZ4PicklerVelkoSafe.h"

#include <zlib.h>

#include <atomic>
#include <climits>

namespace VelkoCore {

ByteArrayExtensions::ZLibEncodeFn ByteArrayExtensions::ZLibEncodeFunc;
ByteArrayExtensions::ZLibDecodeFn ByteArrayExtensions::ZLibDecodeFunc;

namespace {
std::atomic<std::size_t> maxInflated{std::size_t{256} * 1024 * 1024};

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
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
    if (compressionLevel < Z_DEFAULT_COMPRESSION || compressionLevel > Z_BEST_COMPRESSION) compressionLevel = Z_DEFAULT_COMPRESSION;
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
        out.resize(used + (grow - zs.avail_out));
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;  // truncated stream
        chunk = std::min<std::size_t>(chunk * 2, std::size_t{64} * 1024 * 1024);
        if (rc == Z_BUF_ERROR) rc = Z_OK;
    }
    inflateEnd(&zs);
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
    std::string s;
    s.reserve((value.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= value.size(); i += 3) {
        const std::uint32_t n = value[i] << 16 | value[i + 1] << 8 | value[i + 2];
        s += kAlphabet[n >> 18];
        s += kAlphabet[(n >> 12) & 63];
        s += kAlphabet[(n >> 6) & 63];
        s += kAlphabet[n & 63];
    }
    if (const std::size_t rest = value.size() - i; rest > 0) {
        const std::uint32_t n = value[i] << 16 | (rest == 2 ? value[i + 1] << 8 : 0);
        s += kAlphabet[n >> 18];
        s += kAlphabet[(n >> 12) & 63];
        s += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        s += '=';
    }
    return s;
}

ByteArrayExtensions::Bytes ByteArrayExtensions::FromBase64(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean += c;
    if (clean.size() % 4 != 0)
        throw FormatError("The input is not a valid Base-64 string: its length (" + std::to_string(clean.size()) +
                          " characters without white space) is not a multiple of 4.");
    std::size_t padding = 0;
    if (!clean.empty() && clean.back() == '=') ++padding;
    if (clean.size() >= 2 && clean[clean.size() - 2] == '=') ++padding;
    Bytes out;
    out.reserve(clean.size() / 4 * 3);
    for (std::size_t i = 0; i < clean.size(); i += 4) {
        int v[4];
        for (int k = 0; k < 4; ++k) {
            const std::size_t pos = i + static_cast<std::size_t>(k);
            const char c = clean[pos];
            if (c == '=' && pos >= clean.size() - padding) {
                v[k] = 0;
                continue;
            }
            v[k] = Base64Value(c);
            if (v[k] < 0)
                throw FormatError("The input is not a valid Base-64 string: character '" + std::string(1, c) +
                                  "' at position " + std::to_string(pos) + ".");
        }
        const std::uint32_t n = static_cast<std::uint32_t>(v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3]);
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        out.push_back(static_cast<std::uint8_t>(n));
    }
    out.resize(out.size() - padding);
    return out;
}

}  // namespace VelkoCore
