// The LZ4 "pickle": a 4-byte little-endian source length followed by either
// an LZ4 block (standard block format, no frame) that decodes to exactly that
// many bytes, or the source bytes unchanged. An empty source is an empty pickle.
//
// Pickle stores the source unchanged whenever the block would not be shorter
// than the source, so a payload as long as the source is always stored data
// when this writer made it; Unpickle still reads blocks of that length made by
// other writers (a payload of exactly L bytes is first tried as a block).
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
    // Throws InvalidDataError on a corrupted pickle or a stated length above
    // MaxUnpickledLength(); never allocates more than that limit.
    static std::vector<std::uint8_t> Unpickle(std::span<const std::uint8_t> source);

    // Largest source length Unpickle accepts (default 256 MiB).
    static std::size_t MaxUnpickledLength();
    static void SetMaxUnpickledLength(std::size_t bytes);

    static constexpr std::size_t DefaultMaxLength = std::size_t{256} * 1024 * 1024;
};

}  // namespace VelkoCore
