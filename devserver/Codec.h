// The byte forms the server exchanges with the client: Base64, zlib streams
// and LZ4 pickles (a 4-byte little-endian source length, then an LZ4 block
// or, when the block would not be shorter, the source bytes unchanged).
// All three are the framework's codecs (ByteArrayExtensions,
// LZ4PicklerVelkoSafe), so server and client read every byte form alike and
// with the same limits: a stream that inflates past the maximum or a pickle
// stating more than its payload can hold is a CodecError, never a large
// allocation.
#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace devserver {

// Raised for a corrupted pickle, a bad zlib stream or text that is not Base64.
struct CodecError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Raised when the decoded bytes would pass the caller's limit; found before
// or while decoding, so no more than the limit is ever produced.
struct CodecLimitError : CodecError {
    using CodecError::CodecError;
};

// Standard alphabet with "+" and "/", "=" filling, no line breaks; decoding
// ignores white space.
std::string Base64Encode(std::string_view bytes);
std::string Base64Decode(std::string_view text);

// A zlib stream (zlib's compress format) and back.
std::string ZlibCompress(std::string_view bytes, int level = 6);
std::string ZlibDecompress(std::string_view bytes);

// A Zstandard frame and back (libzstd through the framework's codec).
std::string ZstdCompress(std::string_view bytes, int level = 3);
std::string ZstdDecompress(std::string_view bytes);

// Pickle: empty for an empty source; sources the block would not make
// strictly shorter are stored unchanged.
std::string Lz4Pickle(std::string_view bytes);
std::string Lz4Unpickle(std::string_view pickle);

// The same decoders stopping at `limit` bytes of output (never above the
// framework's own limit; 0 means that limit): CodecLimitError past it.
std::string ZlibDecompress(std::string_view bytes, std::size_t limit);
std::string ZstdDecompress(std::string_view bytes, std::size_t limit);
std::string Lz4Unpickle(std::string_view pickle, std::size_t limit);

} // namespace devserver
