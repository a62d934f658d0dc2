#include "devserver/Codec.h"

#include "framework/ByteArrayExtensions.h"
#include "framework/LZ4PicklerVelkoSafe.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

namespace devserver {

// Base64, inflate and the pickle are the client's own code (framework/), so
// both ends read every byte form alike; this file adapts the types and turns
// their errors into CodecError.

namespace {

using VelkoCore::ByteArrayExtensions;

// The limit argument of the decoders without one.
constexpr std::size_t kFrameworkLimit = 0;

std::span<const std::uint8_t> AsBytes(std::string_view text)
{
    return ByteArrayExtensions::AsBytes(text);
}

std::string AsText(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The caller's limit, never above the framework's own; none: the framework's.
std::optional<std::size_t> Limit(std::size_t limit)
{
    if (limit == kFrameworkLimit)
        return std::nullopt;
    return std::min(limit, ByteArrayExtensions::MaxInflatedLength());
}

} // namespace

std::string Base64Encode(std::string_view bytes)
{
    return ByteArrayExtensions::ToBase64(AsBytes(bytes));
}

std::string Base64Decode(std::string_view text)
{
    try {
        return AsText(ByteArrayExtensions::FromBase64(text));
    } catch (const VelkoCore::FormatError& error) {
        throw CodecError(error.what());
    }
}

std::string ZlibDecompress(std::string_view bytes)
{
    return ZlibDecompress(bytes, kFrameworkLimit);
}

std::string ZstdDecompress(std::string_view bytes)
{
    return ZstdDecompress(bytes, kFrameworkLimit);
}

std::string Lz4Unpickle(std::string_view pickle)
{
    return Lz4Unpickle(pickle, kFrameworkLimit);
}

std::string ZlibCompress(std::string_view bytes, int level)
{
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), level) != Z_OK)
        throw CodecError("zlib compression failed");
    out.resize(size);
    return out;
}

std::string ZlibDecompress(std::string_view bytes, std::size_t limit)
{
    std::optional<std::vector<std::uint8_t>> out;
    try {
        out = ByteArrayExtensions::InflateZLib(AsBytes(bytes), Limit(limit));
    } catch (const VelkoCore::InvalidDataError& error) {
        // The inflate's only error: the stream goes on past the limit.
        throw CodecLimitError(error.what());
    }
    if (!out)
        throw CodecError("zlib stream is corrupted or truncated");
    return AsText(*out);
}

std::string ZstdCompress(std::string_view bytes, int level)
{
    try {
        return AsText(ByteArrayExtensions::ZstdEncode(AsBytes(bytes), level));
    } catch (const VelkoCore::InvalidDataError& error) {
        throw CodecError(error.what());
    }
}

std::string ZstdDecompress(std::string_view bytes, std::size_t limit)
{
    std::optional<std::vector<std::uint8_t>> out;
    try {
        out = ByteArrayExtensions::ZstdDecode(AsBytes(bytes), Limit(limit));
    } catch (const VelkoCore::InvalidDataError& error) {
        // Corrupt frames give none; an error is the limit (or a decoder
        // that could not be made, which no request can cause).
        throw CodecLimitError(error.what());
    }
    if (!out)
        throw CodecError("zstd frame is corrupted or truncated");
    return AsText(*out);
}

std::string Lz4Pickle(std::string_view bytes)
{
    try {
        return AsText(VelkoCore::LZ4PicklerVelkoSafe::Pickle(AsBytes(bytes)));
    } catch (const VelkoCore::InvalidDataError& error) {
        throw CodecError(error.what());
    }
}

std::string Lz4Unpickle(std::string_view pickle, std::size_t limit)
{
    // The pickle states its length up front: past the limit it is refused
    // before anything is decoded (a length its payload could never produce
    // is left to the pickle's own check, as corrupt).
    if (limit != kFrameworkLimit && pickle.size() >= 4) {
        const auto byte = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(pickle[i])); };
        const std::size_t stated = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
        const std::size_t payload = pickle.size() - 4;
        const bool producible = payload >= stated || stated <= VelkoCore::LZ4PicklerVelkoSafe::MaxBlockExpansion * payload;
        if (stated > limit && producible)
            throw CodecLimitError("the pickle states " + std::to_string(stated) + " bytes, more than the limit of " +
                                  std::to_string(limit) + " bytes");
    }
    try {
        return AsText(VelkoCore::LZ4PicklerVelkoSafe::Unpickle(AsBytes(pickle)));
    } catch (const VelkoCore::InvalidDataError& error) {
        throw CodecError(error.what());
    }
}

} // namespace devserver
