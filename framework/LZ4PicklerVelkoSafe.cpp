#include "framework/LZ4PicklerVelkoSafe.h"

#include <lz4.h>

#include <atomic>
#include <cstring>
#include <string>

namespace VelkoCore {

namespace {
std::atomic<std::size_t> maxLength{LZ4PicklerVelkoSafe::DefaultMaxLength};

// Decodes `block` into exactly `length` bytes; false when it is not such a block.
bool DecodeBlock(std::span<const std::uint8_t> block, std::size_t length, std::vector<std::uint8_t>& out) {
    out.resize(length);
    const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()), reinterpret_cast<char*>(out.data()),
                                      static_cast<int>(block.size()), static_cast<int>(length));
    return n >= 0 && static_cast<std::size_t>(n) == length;
}
}  // namespace

std::size_t LZ4PicklerVelkoSafe::MaxUnpickledLength() { return maxLength.load(std::memory_order_relaxed); }

void LZ4PicklerVelkoSafe::SetMaxUnpickledLength(std::size_t bytes) { maxLength.store(bytes, std::memory_order_relaxed); }

std::vector<std::uint8_t> LZ4PicklerVelkoSafe::Pickle(std::span<const std::uint8_t> source, int /*level*/) {
    const std::size_t length = source.size();
    if (length == 0) return {};
    if (length > static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE) || length > 0xFFFFFFFFu)
        throw InvalidDataError("Pickle: a source of " + std::to_string(length) + " bytes is too large for a pickle.");
    const int bound = LZ4_compressBound(static_cast<int>(length));
    std::vector<std::uint8_t> out(4 + static_cast<std::size_t>(bound));
    const auto l32 = static_cast<std::uint32_t>(length);
    out[0] = static_cast<std::uint8_t>(l32);
    out[1] = static_cast<std::uint8_t>(l32 >> 8);
    out[2] = static_cast<std::uint8_t>(l32 >> 16);
    out[3] = static_cast<std::uint8_t>(l32 >> 24);
    const int n = LZ4_compress_default(reinterpret_cast<const char*>(source.data()), reinterpret_cast<char*>(out.data() + 4),
                                       static_cast<int>(length), bound);
    const bool shorter = n > 0 && static_cast<std::size_t>(n) < length;
    // A block that is not shorter than the source is not kept: its length
    // alone could not tell it from stored bytes. Except when the source,
    // stored, would itself read as a block of its length (only longer
    // sources are read that way): then the block is written, however long.
    const bool storedMisreads = !shorter && n > 0 && length > StoredLengthLimit && [&] {
        std::vector<std::uint8_t> decoded;
        return DecodeBlock(source, length, decoded);
    }();
    if (shorter || storedMisreads) {
        out.resize(4 + static_cast<std::size_t>(n));
    } else {
        out.resize(4 + length);
        std::memcpy(out.data() + 4, source.data(), length);
    }
    return out;
}

std::vector<std::uint8_t> LZ4PicklerVelkoSafe::Unpickle(std::span<const std::uint8_t> source) {
    if (source.empty()) return {};
    if (source.size() < 4) throw InvalidDataError("Pickle is corrupted: Source buffer is too small.");
    const std::size_t length = static_cast<std::size_t>(source[0]) | static_cast<std::size_t>(source[1]) << 8 |
                               static_cast<std::size_t>(source[2]) << 16 | static_cast<std::size_t>(source[3]) << 24;
    const auto payload = source.subspan(4);
    std::vector<std::uint8_t> out;
    if (length == 0) return out;
    const bool storable = payload.size() >= length;
    // Short sources: a payload that can hold them is stored data, whatever it
    // looks like (this writer never makes a block that long for them).
    if (length <= StoredLengthLimit && storable) {
        out.assign(source.end() - static_cast<std::ptrdiff_t>(length), source.end());
        return out;
    }
    // Refused before anything is allocated: neither stored data nor a block
    // of this payload can be that long, or it is past the configured limit.
    const std::size_t limit = MaxUnpickledLength();
    if (length > limit)
        throw InvalidDataError("Pickle is corrupted: it states " + std::to_string(length) +
                               " bytes, more than the limit of " + std::to_string(limit) + " bytes.");
    if (!storable && length > MaxBlockExpansion * payload.size())
        throw InvalidDataError("Pickle is corrupted: it states " + std::to_string(length) + " bytes, more than its " +
                               std::to_string(payload.size()) + "-byte payload can hold.");
    if (DecodeBlock(payload, length, out)) return out;
    if (length <= StoredLengthLimit || !storable)
        throw InvalidDataError("Pickle is corrupted: the payload of " + std::to_string(payload.size()) +
                               " bytes is not an LZ4 block of " + std::to_string(length) + " bytes.");
    // Longer sources whose payload is no block are stored data.
    out.assign(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(length));
    return out;
}

}  // namespace VelkoCore
