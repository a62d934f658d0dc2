// The LZ4 "pickle": a 4-byte little-endian source length followed by either
// an LZ4 block (standard block format, no frame) that decodes to exactly that
// many bytes, or the source bytes unchanged. An empty source is an empty pickle.
//
// The payload carries no mark telling a block from stored bytes, so reading
// goes by length: for sources of at most StoredLengthLimit bytes a payload at
// least as long as the source is stored data and a shorter one is a block;
// longer sources are a block when the payload decodes to exactly the source
// length, else stored data. Pickle therefore keeps a block when it is
// strictly shorter than the source, or when the source is longer than
// StoredLengthLimit and would itself decode as a block of its length (stored,
// it would read back changed); the same code serves the client and the dev
// server.
//
// Threads: stateless apart from the length limit, which is set at start-up.
#pragma once

#include "framework/DataErrors.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace VelkoCore {

class LZ4PicklerVelkoSafe {
public:
    // The level is accepted for the caller's sake; the block encoder has one level.
    static std::vector<std::uint8_t> Pickle(std::span<const std::uint8_t> source, int level = 0);
    // Throws InvalidDataError on a corrupted pickle, a stated length above
    // MaxUnpickledLength() or one its payload cannot produce (an LZ4 block
    // expands at most MaxBlockExpansion times); it allocates only after
    // those checks, so a few bytes never allocate more than their payload
    // could hold.
    static std::vector<std::uint8_t> Unpickle(std::span<const std::uint8_t> source);

    // Largest source length Unpickle accepts (default 256 MiB).
    static std::size_t MaxUnpickledLength();
    static void SetMaxUnpickledLength(std::size_t bytes);

    static constexpr std::size_t DefaultMaxLength = std::size_t{256} * 1024 * 1024;
    // Sources up to this length whose payload can hold them are read as stored.
    static constexpr std::size_t StoredLengthLimit = 32;
    // Each byte of an LZ4 block yields at most 255 bytes of output (a match
    // length byte of 255), so a block decodes to at most 255 times its size.
    static constexpr std::size_t MaxBlockExpansion = 255;
};

}  // namespace VelkoCore
