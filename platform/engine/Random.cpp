/*
 * Produces random numbers and shapes from one process-wide source of 32-bit draws. Every result is
 * computed from draws of the current source, which is the built-in xorshift generator until
 * SetSource installs another. InitState reseeds the built-in generator and makes it current again.
 * The same seed and the same order of calls give the same results, so adding or removing a draw
 * shifts all that follow.
 */
#include "platform/engine/Random.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/engine/Debug.h"
#include "platform/engine/Mathf.h"

namespace engine {

namespace {
struct RandomState {
    std::shared_ptr<XorShiftRandom> fallback = std::make_shared<XorShiftRandom>(0);
    // Initialized from `fallback`, which must therefore be declared first.
    std::shared_ptr<IRandomSource> source = fallback;
};

RandomState& Randomness()
{
    static RandomState state;
    return state;
}

// In [0, 1).
double NextUnit() { return static_cast<double>(Random::source().NextUInt()) / 4294967296.0; }
} // namespace

void XorShiftRandom::Seed(std::uint32_t seed)
{
    // The usual xorshift128 seeding: one linear congruential step per word.
    _x = seed;
    _y = _x * 1812433253u + 1u;
    _z = _y * 1812433253u + 1u;
    _w = _z * 1812433253u + 1u;
    // From an all-zero state NextUInt would return zero forever.
    if ((_x | _y | _z | _w) == 0) {
        _w = 1;
    }
}

std::uint32_t XorShiftRandom::NextUInt()
{
    // Uses the oldest word before the shift below overwrites it.
    const std::uint32_t t = _x ^ (_x << 11);
    _x = _y;
    _y = _z;
    _z = _w;
    _w = _w ^ (_w >> 19) ^ t ^ (t >> 8);
    return _w;
}

void Random::InitState(int seed)
{
    RandomState& state = Randomness();
    state.fallback->Seed(static_cast<std::uint32_t>(seed));
    state.source = state.fallback;
}

void Random::SetSource(std::shared_ptr<IRandomSource> source)
{
    RandomState& state = Randomness();
    state.source = source ? std::move(source) : std::static_pointer_cast<IRandomSource>(state.fallback);
}

IRandomSource& Random::source() { return *Randomness().source; }

// Dividing by 2^32 - 1 makes 1.0 reachable, unlike NextUnit, so the float Range can return its
// upper bound.
float Random::value() { return static_cast<float>(static_cast<double>(source().NextUInt()) / 4294967295.0); }

float Random::Range(float min, float max)
{
    if (!std::isfinite(min) || !std::isfinite(max)) {
        Debug::LogError(fmt::format("[Random] Range({}, {}) refused: both bounds must be finite.", min, max));
        return std::isfinite(min) ? min : 0.0f;
    }
    return min + (max - min) * value();
}

int Random::Range(int min, int max)
{
    // Returns without a draw, so the sequence does not advance.
    if (min == max) {
        return min;
    }
    const std::int64_t lo = std::min<std::int64_t>(min, max);
    const std::uint64_t span = static_cast<std::uint64_t>(std::int64_t(std::max(min, max)) - lo);
    // Scales the draw to [0, span) without a retry loop. For Range(0, 10), a draw of 2^31 gives 5;
    // Range(10, 0) with that draw gives 10 - 5 = 5. The 64-bit types hold even the span of the
    // full int range.
    const std::uint64_t draw = (static_cast<std::uint64_t>(source().NextUInt()) * span) >> 32;
    // min < max: [min, max). max < min: (max, min], counted down from min.
    return min < max ? static_cast<int>(lo + static_cast<std::int64_t>(draw))
                     : static_cast<int>(std::int64_t(min) - static_cast<std::int64_t>(draw));
}

glm::vec2 Random::insideUnitCircle()
{
    // The square root spreads points evenly by area: a draw of 0.25 gives radius 0.5, whose disc
    // has a quarter of the area.
    const double radius = std::sqrt(NextUnit());
    const double angle = NextUnit() * 2.0 * 3.14159265358979323846;
    return {static_cast<float>(radius * std::cos(angle)), static_cast<float>(radius * std::sin(angle))};
}

glm::vec3 Random::onUnitSphere()
{
    // Equal steps of height cut equal areas from a sphere, so a uniform z is enough. For z = 0.6
    // the ring radius is 0.8.
    const double z = NextUnit() * 2.0 - 1.0;
    const double angle = NextUnit() * 2.0 * 3.14159265358979323846;
    // The clamp keeps rounding from passing a negative number to sqrt.
    const double ring = std::sqrt(std::max(0.0, 1.0 - z * z));
    return {static_cast<float>(ring * std::cos(angle)), static_cast<float>(ring * std::sin(angle)), static_cast<float>(z)};
}

glm::vec3 Random::insideUnitSphere()
{
    const glm::vec3 direction = onUnitSphere();
    // Volume grows with the cube of the radius, so a draw of 0.125 gives radius 0.5.
    return direction * static_cast<float>(std::cbrt(NextUnit()));
}

glm::quat Random::rotationUniform()
{
    // Shoemake's method: uniform over the rotations.
    const double u1 = NextUnit(), u2 = NextUnit(), u3 = NextUnit();
    const double a = std::sqrt(1.0 - u1), b = std::sqrt(u1);
    const double tau = 2.0 * 3.14159265358979323846;
    // glm's constructor takes w first. Since a² + b² = 1, normalizing only removes rounding error.
    return Quaternion::Normalize(glm::quat(static_cast<float>(b * std::cos(tau * u3)),
        static_cast<float>(a * std::sin(tau * u2)), static_cast<float>(a * std::cos(tau * u2)),
        static_cast<float>(b * std::sin(tau * u3))));
}

} // namespace engine
