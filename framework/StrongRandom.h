// Cryptographically strong random source (reward rolls, nested drop tables,
// test assignment, mailbox), over OpenSSL's random bytes.
// Threads: not synchronised; one thread at a time per instance.
#pragma once

#include "framework/IRandomizer.h"

namespace VelkoCore {

class StrongRandom : public IRandomizer {
public:
    static StrongRandom& Default();
    // floor(NextDouble() * (max - min)) + min; with min > max the result lies in [max, min].
    int Next(int min, int max) override;
    // 8 fresh strong bytes as a little-endian 64-bit integer times 2^-64, always below 1.
    double NextDouble() override;
};

}  // namespace VelkoCore
