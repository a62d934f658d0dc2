/*
 * Holds a body's motion state and applies it to the Transform when Step runs. The velocity and the
 * pending move targets wait in fields until then, while SetPosition and SetRotation write the pose
 * at once. Enabling and disabling the component adds the body to the physics World and removes it.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Transform.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

void Rigidbody::SetVelocity(const glm::vec3& value)
{
    if (!Vector3::IsFinite(value)) {
        Debug::LogError("[Rigidbody] a velocity that is not finite was refused.");
        return;
    }
    _velocity = value;
}

glm::vec3 Rigidbody::position() const { return transform()->position(); }
void Rigidbody::SetPosition(const glm::vec3& value)
{
    if (!Vector3::IsFinite(value)) {
        Debug::LogError("[Rigidbody] a position that is not finite was refused.");
        return;
    }
    transform()->SetPosition(value);
}
glm::quat Rigidbody::rotation() const { return transform()->rotation(); }
void Rigidbody::SetRotation(const glm::quat& value) { transform()->SetRotation(Quaternion::Normalize(value)); }

void Rigidbody::MovePosition(const glm::vec3& target)
{
    if (!Vector3::IsFinite(target)) {
        Debug::LogError("[Rigidbody] MovePosition to a position that is not finite was refused.");
        return;
    }
    _movePosition = target;
}

void Rigidbody::MoveRotation(const glm::quat& target) { _moveRotation = Quaternion::Normalize(target); }

void Rigidbody::OnEnable() { physics_detail::World::Get().AddBody(*this); }
void Rigidbody::OnDisable() { physics_detail::World::Get().RemoveBody(*this); }

// A pending target replaces the velocity move for that step, and no gravity is added then either;
// the velocity itself is kept for later steps. Rotation is applied independently of both.
void Rigidbody::Step(float dt)
{
    if (_movePosition) {
        transform()->SetPosition(*_movePosition);
        _movePosition.reset();
    } else if (!_isKinematic) {
        if (_useGravity) {
            // Velocity changes before the position does, so with gravity -10 and dt 0.02 a resting
            // body gets -0.2 and already falls 0.004 in this step.
            _velocity += physics_detail::World::Get().gravity * dt;
        }
        if (_velocity != glm::vec3(0.0f)) {
            transform()->SetPosition(transform()->position() + _velocity * dt);
        }
    }
    if (_moveRotation) {
        transform()->SetRotation(*_moveRotation);
        _moveRotation.reset();
    }
}

} // namespace engine
