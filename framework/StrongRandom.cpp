/*
 * Draws doubles from OpenSSL's random bytes and scales them to integer ranges.
 */
#include "framework/StrongRandom.h"

#include <openssl/rand.h>

#include <cmath>
#include <stdexcept>

namespace VelkoCore {

StrongRandom& StrongRandom::Default() {
    static StrongRandom instance;
    return instance;
}

double StrongRandom::NextDouble() {
    unsigned char bytes[8];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("StrongRandom: the system's strong random source failed");
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | bytes[i];
    const double d = static_cast<double>(v) * (1.0 / 18446744073709551616.0);
    // The largest 64-bit values round up to 2^64 as a double, which would give exactly 1; they are
    // lowered to the nearest double below it.
    return d < 1.0 ? d : std::nextafter(1.0, 0.0);
}

int StrongRandom::Next(int min, int max) {
    const auto span = static_cast<std::int32_t>(static_cast<std::uint32_t>(max) - static_cast<std::uint32_t>(min));
    // With min 3 and max 7, a draw of 0.6 gives floor(2.4) + 3 = 5.
    return static_cast<int>(std::floor(NextDouble() * span) + min);
}

}  // namespace VelkoCore
