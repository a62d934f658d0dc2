#include "devserver/Codec.h"

#include "framework/ByteArrayExtensions.h"
#include "framework/LZ4PicklerVelkoSafe.h"

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <span>

namespace devserver {

// Base64, inflate and the pickle are the client's own code (framework/), so
// both ends read every byte form alike; this file adapts the types and turns
// their errors into CodecError.

namespace {

using VelkoCore::ByteArrayExtensions;

std::span<const std::uint8_t> AsBytes(std::string_view text)
{
    return ByteArrayExtensions::AsBytes(text);
}

std::string AsText(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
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

std::string ZlibDecompress(std::string_view bytes)
{
    std::optional<std::vector<std::uint8_t>> out;
    try {
        out = ByteArrayExtensions::InflateZLib(AsBytes(bytes));
    } catch (const VelkoCore::InvalidDataError& error) {
        throw CodecError(error.what());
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

std::string ZstdDecompress(std::string_view bytes)
{
    std::optional<std::vector<std::uint8_t>> out;
    try {
        out = ByteArrayExtensions::ZstdDecode(AsBytes(bytes));
    } catch (const VelkoCore::InvalidDataError& error) {
        throw CodecError(error.what());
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

std::string Lz4Unpickle(std::string_view pickle)
{
    try {
        return AsText(VelkoCore::LZ4PicklerVelkoSafe::Unpickle(AsBytes(pickle)));
    } catch (const VelkoCore::InvalidDataError& error) {
        throw CodecError(error.what());
    }
}

} // namespace devserver
