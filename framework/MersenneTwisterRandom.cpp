#include "framework/MersenneTwisterRandom.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace VelkoCore {

namespace {
std::uint32_t MillisecondOfLocalTime() {
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    return static_cast<std::uint32_t>(ms % 1000);  // time zones shift whole minutes, so this is local too
}
}  // namespace

MersenneTwisterRandom::MersenneTwisterRandom() {
    seed = MillisecondOfLocalTime();
    init_genrand(seed);
}

MersenneTwisterRandom::MersenneTwisterRandom(int s) {
    seed = static_cast<std::uint32_t>(s);
    init_genrand(seed);
}

MersenneTwisterRandom& MersenneTwisterRandom::Default() {
    static MersenneTwisterRandom instance;
    return instance;
}

void MersenneTwisterRandom::init_genrand(std::uint32_t s) {
    mt[0] = s;
    for (int i = 1; i < 624; ++i)
        mt[static_cast<std::size_t>(i)] =
            1812433253u * (mt[static_cast<std::size_t>(i - 1)] ^ (mt[static_cast<std::size_t>(i - 1)] >> 30)) + static_cast<std::uint32_t>(i);
    mti = 624;
}

std::uint32_t MersenneTwisterRandom::genrand_int32() {
    if (mti >= 624) {
        if (mti == 625) init_genrand(5489u);
        for (std::size_t k = 0; k < 624; ++k) {
            const std::uint32_t y = (mt[k] & 0x80000000u) | (mt[(k + 1) % 624] & 0x7FFFFFFFu);
            mt[k] = mt[(k + 397) % 624] ^ (y >> 1) ^ mag01[y & 1u];
        }
        mti = 0;
    }
    std::uint32_t y = mt[static_cast<std::size_t>(mti++)];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

int MersenneTwisterRandom::Next() { return static_cast<int>(genrand_int32() >> 1); }

double MersenneTwisterRandom::NextDouble() { return genrand_int32() * (1.0 / 4294967296.0); }

int MersenneTwisterRandom::Next(int minValue, int maxValue) {
    const int lo = std::min(minValue, maxValue);
    const int hi = std::max(minValue, maxValue);
    const std::uint32_t u = genrand_int32();
    const auto span = static_cast<std::int32_t>(static_cast<std::uint32_t>(hi) - static_cast<std::uint32_t>(lo));
    const double r = std::floor(u * (1.0 / 4294967295.0) * span + lo);
    if (span > 0 && r >= static_cast<double>(hi)) return hi - 1;
    return static_cast<int>(r);
}

void MersenneTwisterRandom::OnDeserializedMethod() {
    const int k = mti;
    init_genrand(seed);
    for (int i = 0; i < k; ++i) genrand_int32();
}

std::int32_t MersenneTwisterRandom::GetHashCode() const {
    std::uint32_t h = 0;
    for (std::uint32_t w : mt) h = h * 397u ^ w;
    return static_cast<std::int32_t>(h * 397u ^ static_cast<std::uint32_t>(mti));
}

}  // namespace VelkoCore

VALDRENN_RECORD_TABLES(VelkoCore::MersenneTwisterRandom)
