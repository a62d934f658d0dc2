// Internal to platform/physics: world-space volumes and the exact geometry
// the queries run on. Every volume is a core (a point, a segment, a box or a
// plane) grown by a radius, which keeps distance tests uniform.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::physics_detail {

enum class ShapeKind { Sphere, Capsule, Box, Plane };

struct Shape {
    ShapeKind kind = ShapeKind::Sphere;
    glm::vec3 a{0.0f};  // sphere centre, capsule end, box centre, plane point
    glm::vec3 b{0.0f};  // the capsule's other end
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f}; // box orientation
    glm::vec3 half{0.0f};                        // box half extents
    glm::vec3 normal{0.0f, 1.0f, 0.0f};          // plane normal (unit)
    float radius = 0.0f;
};

struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    bool unbounded = false; // planes
};

Aabb BoundsOf(const Shape& shape);
// The point of the volume nearest to p (p itself when inside).
glm::vec3 ClosestPoint(const Shape& shape, const glm::vec3& p);
// 0 when p is inside.
float Distance(const Shape& shape, const glm::vec3& p);
// Distance from the segment p0-p1 to the volume (0 when they touch).
float SegmentDistance(const Shape& shape, const glm::vec3& p0, const glm::vec3& p1, glm::vec3* onSegment = nullptr);
bool Overlaps(const Shape& x, const Shape& y);

struct CastResult {
    float distance = 0.0f;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    bool startedInside = false;
};
// `direction` is a unit vector; maxDistance may be infinite.
bool RayCast(const Shape& shape, const glm::vec3& origin, const glm::vec3& direction, float maxDistance, CastResult& out);
bool SphereCast(const Shape& shape, const glm::vec3& origin, float radius, const glm::vec3& direction,
    float maxDistance, CastResult& out);
bool CapsuleCast(const Shape& shape, const glm::vec3& p0, const glm::vec3& p1, float radius,
    const glm::vec3& direction, float maxDistance, CastResult& out);

glm::vec3 ClosestOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p);

} // namespace engine::physics_detail
