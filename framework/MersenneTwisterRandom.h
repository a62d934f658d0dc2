// The published 32-bit Mersenne Twister MT19937 (reference routine names):
// the same seed gives the same draws on every device and run.
//
// Stored form: only "mti" and "seed"; after a read, OnDeserializedMethod
// re-seeds and discards mti outputs, so a generator stored within its first
// block continues exactly where it was.
// Threads: not synchronised; one thread at a time per generator.
#pragma once

#include "framework/IRandomizer.h"
#include "platform/serializer/Describe.h"

#include <array>
#include <cstdint>

namespace VelkoCore {

class MersenneTwisterRandom : public IRandomizer {
public:
    static constexpr int MaxRandomInt = 2147483647;

    // Seeded with the millisecond part (0..999) of the current local time of day.
    MersenneTwisterRandom();
    // Seeded with `seed` read as unsigned 32-bit.
    explicit MersenneTwisterRandom(int seed);

    static MersenneTwisterRandom& Default();

    std::uint32_t GetSeed() const { return seed; }
    int Next(int minValue, int maxValue) override;  // bounds in either order; equal bounds give that value
    double NextDouble() override;                   // u * 2^-32
    virtual int Next();                             // u >> 1

    void init_genrand(std::uint32_t s);
    std::uint32_t genrand_int32();

    void OnDeserializedMethod();

    // Equal when the 624 state words and mti are equal.
    friend bool operator==(const MersenneTwisterRandom& a, const MersenneTwisterRandom& b) {
        return &a == &b || (a.mti == b.mti && a.mt == b.mt);
    }
    std::int32_t GetHashCode() const;

private:
    std::array<std::uint32_t, 2> mag01{0u, 0x9908B0DFu};
    std::array<std::uint32_t, 624> mt{};
    int mti = 625;
    std::uint32_t seed = 0;

    BOOST_DESCRIBE_CLASS(MersenneTwisterRandom, (), (), (), (mti, seed))
};

inline void DescribeMarks(engine::serializer::Marks<MersenneTwisterRandom>& m) { m.Record().serializable = true; }

}  // namespace VelkoCore

// Type tables built once, in MersenneTwisterRandom.cpp.
VALDRENN_EXTERN_RECORDS(VelkoCore::MersenneTwisterRandom)
