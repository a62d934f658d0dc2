/*
 * Turns collider settings and the object's transform into world-space shapes, and keeps the
 * physics World informed about them. OnEnable and OnDisable add and remove the collider there, and
 * setters store a value and then call Changed so the World learns of it. The subclasses differ
 * mainly in WorldShape, which computes the volume afresh from the transform on each call; bounds
 * and Raycast are built on it.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

using physics_detail::Shape;
using physics_detail::ShapeKind;
using physics_detail::World;

namespace {
// Ids start at 1 and rise by one per call. The counter is a plain static without locking, so
// colliders must be created on one thread.
std::uint32_t NextId()
{
    static std::uint32_t next = 1;
    return next++;
}

float MaxAbs(const glm::vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

bool ValidLength(const char* what, float value)
{
    if (!std::isfinite(value) || value < 0.0f) {
        Debug::LogError(fmt::format("[Physics] {} {} refused: it must be a finite number of at least 0.", what, value));
        return false;
    }
    return true;
}
} // namespace

Collider::Collider() : _id(NextId()) {}
// A copy takes a fresh id instead of the source's, since sorting by id needs the ids to differ;
// the trigger flag is carried over.
Collider::Collider(const Collider& other) : Component(other), _id(NextId()), _isTrigger(other._isTrigger) {}
Collider::~Collider() = default;

void Collider::SetIsTrigger(bool value)
{
    _isTrigger = value;
    Changed();
}

// Setters must assign first and call this afterwards, and only for accepted values.
void Collider::Changed() { World::Get().MarkChanged(*this); }

Rigidbody* Collider::attachedRigidbody() const
{
    if (Rigidbody::existing() == 0 || gameObject() == nullptr) {
        return nullptr;  // the search below would find none
    }
    return gameObject()->GetComponentInParent<Rigidbody>(true);
}

Bounds Collider::bounds() const
{
    const physics_detail::Aabb box = physics_detail::BoundsOf(WorldShape());
    return {(box.min + box.max) * 0.5f, (box.max - box.min) * 0.5f};
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& position) const { return Physics::ClosestPoint(position, this); }

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const
{
    const float length = glm::length(ray.direction);
    // An infinite maxDistance is allowed. NaN needs its own test because `NaN < 0` is false.
    if (!std::isfinite(length) || length < 1e-6f || std::isnan(maxDistance) || maxDistance < 0.0f) {
        Debug::LogError("[Physics] Collider.Raycast refused: the ray needs a finite, non-zero direction and a distance of at least 0.");
        return false;
    }
    physics_detail::CastResult result;
    // Dividing by the length makes the distances world units whatever the length of ray.direction.
    // `hit` is written only on success.
    if (!physics_detail::RayCast(WorldShape(), ray.origin, ray.direction / length, maxDistance, result)) {
        return false;
    }
    hit.collider = const_cast<Collider*>(this);
    hit.point = result.point;
    hit.normal = result.normal;
    hit.distance = result.distance;
    return true;
}

void Collider::OnEnable() { World::Get().Add(*this); }
void Collider::OnDisable() { World::Get().Remove(*this); }

void SphereCollider::SetRadius(float value)
{
    if (ValidLength("SphereCollider radius", value)) {
        _radius = value;
        Changed();
    }
}

Shape SphereCollider::WorldShape() const
{
    Shape s;
    s.kind = ShapeKind::Sphere;
    s.a = transform()->TransformPoint(_center);
    // Scale (1, 2, -3) gives a factor of 3, so radius 0.5 becomes 1.5; a sphere stays round under
    // uneven scale.
    s.radius = _radius * MaxAbs(transform()->lossyScale());
    return s;
}

void CapsuleCollider::SetRadius(float value)
{
    if (ValidLength("CapsuleCollider radius", value)) {
        _radius = value;
        Changed();
    }
}

void CapsuleCollider::SetHeight(float value)
{
    if (ValidLength("CapsuleCollider height", value)) {
        _height = value;
        Changed();
    }
}

void CapsuleCollider::SetDirection(int axis)
{
    if (axis < 0 || axis > 2) {
        Debug::LogError(fmt::format("[Physics] CapsuleCollider direction {} refused: use 0 (x), 1 (y) or 2 (z).", axis));
        return;
    }
    _direction = axis;
    Changed();
}

Shape CapsuleCollider::WorldShape() const
{
    const glm::vec3 scale = glm::abs(transform()->lossyScale());
    // The radius grows with the larger of the two axes across the capsule; the scale along it
    // affects only the height.
    float across = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (i != _direction) {
            across = std::max(across, scale[i]);
        }
    }
    Shape s;
    s.kind = ShapeKind::Capsule;
    s.radius = _radius * across;
    // Half the segment between the cap centres. Height 2 and radius 0.5 at scale 1 give 1 - 0.5 =
    // 0.5. If the caps alone exceed the height, the clamp to 0 leaves a sphere.
    const float halfLength = std::max(0.0f, _height * scale[_direction] * 0.5f - s.radius);
    glm::vec3 axis(0.0f);
    axis[_direction] = 1.0f;
    const glm::vec3 centre = transform()->TransformPoint(_center);
    const glm::vec3 along = glm::normalize(transform()->rotation() * axis) * halfLength;
    s.a = centre - along;
    s.b = centre + along;
    return s;
}

void BoxCollider::SetSize(const glm::vec3& value)
{
    // One bad component refuses the whole size, and && stops at the first, so only that one is
    // logged.
    if (ValidLength("BoxCollider size x", value.x) && ValidLength("BoxCollider size y", value.y) &&
        ValidLength("BoxCollider size z", value.z)) {
        _size = value;
        Changed();
    }
}

Shape BoxCollider::WorldShape() const
{
    Shape s;
    s.kind = ShapeKind::Box;
    s.a = transform()->TransformPoint(_center);
    s.rotation = transform()->rotation();
    // The absolute value keeps the half extents positive under mirrored scale: size 1 with scale
    // (-2, 1, 4) gives (1, 0.5, 2).
    s.half = glm::abs(_size * transform()->lossyScale()) * 0.5f;
    return s;
}

Shape PlaneCollider::WorldShape() const
{
    Shape s;
    s.kind = ShapeKind::Plane;
    s.a = transform()->position();
    s.normal = glm::normalize(transform()->up());
    return s;
}

} // namespace engine
