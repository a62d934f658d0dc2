// engine::Random: the engine's general random helpers, drawing from one
// injectable source so that tests seed them and replay exactly. The default
// source is a xorshift128 generator seeded with 0 until InitState is called.
// Main thread only (the source is shared).
#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// Uniform 32-bit integers; every draw of Random goes through NextUInt.
class IRandomSource {
public:
    virtual ~IRandomSource() = default;
    virtual std::uint32_t NextUInt() = 0;
};

class XorShiftRandom final : public IRandomSource {
public:
    explicit XorShiftRandom(std::uint32_t seed = 0) { Seed(seed); }
    void Seed(std::uint32_t seed);
    std::uint32_t NextUInt() override;

private:
    std::uint32_t _x = 0, _y = 0, _z = 0, _w = 0;
};

class Random {
public:
    // Seeds the default source (and installs it in place of an injected one).
    static void InitState(int seed);
    // Installs a source; null puts back the default one.
    static void SetSource(std::shared_ptr<IRandomSource> source);
    static IRandomSource& source();

    // In [0, 1], both ends included.
    static float value();
    // [min, max] with both ends included (either order). A bound that is not
    // finite logs an error and gives min (0 when min is not finite either).
    static float Range(float min, float max);
    // [min, max) — the upper end excluded; min when min == max; when
    // max < min the range is (max, min].
    static int Range(int min, int max);
    // Uniform in the unit disc / ball, on the unit sphere.
    static glm::vec2 insideUnitCircle();
    static glm::vec3 insideUnitSphere();
    static glm::vec3 onUnitSphere();
    // A uniformly distributed rotation.
    static glm::quat rotationUniform();
};

} // namespace engine
