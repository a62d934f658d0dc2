#include "devserver/Codec.h"

#include <lz4.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstdint>
#include <limits>

namespace devserver {

std::string Base64Encode(std::string_view bytes)
{
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string Base64Decode(std::string_view text)
{
    if (text.size() % 4 != 0)
        throw CodecError("Base64 text length is not a multiple of 4");
    if (text.empty())
        return {};
    std::string out(3 * (text.size() / 4), '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0)
        throw CodecError("text is not Base64");
    std::size_t padding = 0;
    if (text.back() == '=')
        ++padding;
    if (text.size() >= 2 && text[text.size() - 2] == '=')
        ++padding;
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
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
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        throw CodecError("zlib initialisation failed");
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    char chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof(chunk);
        rc = inflate(&zs, Z_NO_FLUSH);
        out.append(chunk, sizeof(chunk) - zs.avail_out);
        if (rc == Z_BUF_ERROR && zs.avail_in == 0)
            break;
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw CodecError("zlib stream is corrupted or truncated");
    return out;
}

namespace {

void PutLength(std::string& out, std::uint32_t n)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((n >> (8 * i)) & 0xFF);
}

std::uint32_t GetLength(std::string_view p)
{
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i)
        n |= static_cast<std::uint32_t>(static_cast<unsigned char>(p[static_cast<std::size_t>(i)])) << (8 * i);
    return n;
}

constexpr std::size_t kStoredLimit = 32;

} // namespace

std::string Lz4Pickle(std::string_view bytes)
{
    if (bytes.empty())
        return {};
    if (bytes.size() > static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE))
        throw CodecError("source too large for an LZ4 block");
    const auto length = static_cast<std::uint32_t>(bytes.size());
    std::string out;
    PutLength(out, length);
    if (bytes.size() > kStoredLimit) {
        // A block must be strictly useful: it has to fit in L bytes.
        std::string block(bytes.size(), '\0');
        const int n = LZ4_compress_default(bytes.data(), block.data(), static_cast<int>(bytes.size()),
                                           static_cast<int>(block.size()));
        if (n > 0) {
            out.append(block.data(), static_cast<std::size_t>(n));
            return out;
        }
    }
    out.append(bytes);
    return out;
}

std::string Lz4Unpickle(std::string_view pickle)
{
    if (pickle.empty())
        return {};
    if (pickle.size() < 4)
        throw CodecError("Pickle is corrupted: Source buffer is too small.");
    const std::uint32_t length = GetLength(pickle);
    const std::string_view payload = pickle.substr(4);
    if (length > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
        throw CodecError("Pickle is corrupted: length out of range");
    std::string out(length, '\0');
    if (length <= kStoredLimit && payload.size() >= length)
        return std::string{pickle.substr(pickle.size() - length)};
    const int n = LZ4_decompress_safe(payload.data(), out.data(), static_cast<int>(payload.size()),
                                      static_cast<int>(length));
    if (n == static_cast<int>(length))
        return out;
    if (payload.size() >= length)
        return std::string{payload.substr(0, length)};
    throw CodecError("Pickle is corrupted: payload is neither a block nor stored bytes");
}

} // namespace devserver
