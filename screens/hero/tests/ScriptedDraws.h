// A random source for the skin screens' server tests: answers the scripted
// fractions in order, then 0.5; integer draws scale the next fraction.
#pragma once

#include "framework/IRandomizer.h"

#include <deque>

namespace Valdrenn::testing {

class ScriptedDraws final : public VelkoCore::IRandomizer {
public:
    std::deque<double> next;
    int Next(int min, int max) override { return min + static_cast<int>(NextDouble() * (max - min)); }
    double NextDouble() override
    {
        if (next.empty()) return 0.5;
        const double value = next.front();
        next.pop_front();
        return value;
    }
};

} // namespace Valdrenn::testing
