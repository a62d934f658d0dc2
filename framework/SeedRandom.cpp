/*
 * Draws ints, doubles and floats from one shared 64-bit Mersenne Twister, counting the draws and
 * passing values to RandomizedValueEvent. Replay after SetSeed needs the same calls in the same
 * order.
 */
#include "framework/SeedRandom.h"

#include <stdexcept>

namespace VelkoCore {

SeedRandom::SeedRandom() {
    std::random_device device;
    std::seed_seq seq{device(), device(), device(), device()};
    _random.seed(seq);
}

void SeedRandom::SetSeed(int seed) {
    _seed = seed;
    // Going through 32 unsigned bits avoids sign extension: -1 seeds with 4294967295. The draw
    // count is not reset.
    _random.seed(static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)));
}

SeedRandom& SeedRandom::Default() {
    static SeedRandom instance;
    return instance;
}

int SeedRandom::Next(int min, int max) {
    ++_randomizeAmount;
    if (min > max) throw std::out_of_range("'minValue' cannot be greater than maxValue.");
    // The distribution includes its upper bound, hence max - 1: Next(0, 3) gives 0, 1 or 2. Equal
    // bounds leave the engine untouched.
    const int value = min == max ? min : std::uniform_int_distribution<int>(min, max - 1)(_random);
    if (RandomizedValueEvent) RandomizedValueEvent(value);
    return value;
}

int SeedRandom::Next() { return Next(0, 2147483647); }

double SeedRandom::NextDouble() {
    ++_randomizeAmount;
    // Keeps the top 53 bits and divides by 2 to the 53rd, giving a value in [0, 1).
    const double value = static_cast<double>(_random() >> 11) * (1.0 / 9007199254740992.0);
    if (RandomizedValueEvent) RandomizedValueEvent(value);
    return value;
}

float SeedRandom::Next(float min, float max) {
    ++_randomizeAmount;
    // The event also fires twice, first with this double and then with the float.
    const double d = NextDouble();
    const float span = max - min;
    const auto value = static_cast<float>(d * static_cast<double>(span) + static_cast<double>(min));
    if (RandomizedValueEvent) RandomizedValueEvent(value);
    return value;
}

}  // namespace VelkoCore
