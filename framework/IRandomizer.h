// The one interface every random decision draws from.
// Integer draws exclude their upper bound: Next(0, n) is a random index into
// n elements; callers wanting [x, y] ask for Next(x, y + 1).
#pragma once

namespace VelkoCore {

class IRandomizer {
public:
    virtual ~IRandomizer() = default;
    virtual int Next(int min, int max) = 0;  // [min, max) for min < max
    virtual double NextDouble() = 0;         // [0, 1)
};

}  // namespace VelkoCore
