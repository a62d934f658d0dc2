// Colliders: simple volumes on a game object that physics queries and
// triggers see while the collider is enabled and its object active. The
// world volume follows the transform (position, rotation, scale: radii
// scale with the largest axis). A trigger collider raises the trigger hooks
// of engine::Component (see Component.h) instead of blocking; queries see
// triggers according to their QueryTriggerInteraction. Main thread only.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/physics/Physics.h"

namespace engine {

namespace physics_detail {
struct Shape;
}

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool value);
    // The rigid body on this object or its nearest ancestor, or null.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the volume (as of the last broad-phase refresh
    // when called between transform changes).
    Bounds bounds() const;
    glm::vec3 ClosestPoint(const glm::vec3& position) const;
    // A ray against this collider only.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    // Stable order of creation; ties in hit lists break on it.
    std::uint32_t id() const { return _id; }

    // The current world volume.
    virtual physics_detail::Shape WorldShape() const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider();
    Collider(const Collider& other);
    void Changed();

private:
    std::uint32_t _id;
    bool _isTrigger = false;
};

class SphereCollider final : public CopyableComponent<SphereCollider, Collider> {
public:
    glm::vec3 center() const { return _center; }
    void SetCenter(const glm::vec3& value) { _center = value; Changed(); }
    float radius() const { return _radius; }
    // A negative or non-finite radius is refused with an error log.
    void SetRadius(float value);
    physics_detail::Shape WorldShape() const override;

private:
    glm::vec3 _center{0.0f};
    float _radius = 0.5f;
};

// A capsule: a segment of `height` - 2·radius along `direction` (0 x, 1 y,
// 2 z) with hemispherical ends.
class CapsuleCollider final : public CopyableComponent<CapsuleCollider, Collider> {
public:
    glm::vec3 center() const { return _center; }
    void SetCenter(const glm::vec3& value) { _center = value; Changed(); }
    float radius() const { return _radius; }
    void SetRadius(float value);
    float height() const { return _height; }
    void SetHeight(float value);
    int direction() const { return _direction; }
    void SetDirection(int axis);
    physics_detail::Shape WorldShape() const override;

private:
    glm::vec3 _center{0.0f};
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

class BoxCollider final : public CopyableComponent<BoxCollider, Collider> {
public:
    glm::vec3 center() const { return _center; }
    void SetCenter(const glm::vec3& value) { _center = value; Changed(); }
    glm::vec3 size() const { return _size; }
    // Negative or non-finite sizes are refused with an error log.
    void SetSize(const glm::vec3& value);
    physics_detail::Shape WorldShape() const override;

private:
    glm::vec3 _center{0.0f};
    glm::vec3 _size{1.0f};
};

// The ground: everything below the plane through the object's position,
// normal to its up, is solid (rays from below do not hit it).
class PlaneCollider final : public CopyableComponent<PlaneCollider, Collider> {
public:
    physics_detail::Shape WorldShape() const override;
};

} // namespace engine
