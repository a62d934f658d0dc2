// engine::Rigidbody: the minimal body the game moves. Each fixed step a
// non-kinematic body moves by its velocity (plus gravity when useGravity,
// off by default since nothing here stops a fall); MovePosition and
// MoveRotation take effect at the next fixed step for any body. There is no
// contact response. Main thread only.
#pragma once

#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Component.h"

namespace engine {

class Rigidbody final : public CopyableComponent<Rigidbody> {
public:
    glm::vec3 velocity() const { return _velocity; }
    // A velocity that is not finite is refused with an error log.
    void SetVelocity(const glm::vec3& value);
    bool isKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool value) { _isKinematic = value; }
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool value) { _useGravity = value; }

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& value);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& value);
    void MovePosition(const glm::vec3& target);
    void MoveRotation(const glm::quat& target);

    void OnEnable() override;
    void OnDisable() override;

    // Called by the physics step.
    void Step(float dt);

    // How many bodies exist, enabled or not: while there are none, no
    // collider needs to look for its body.
    static int existing() { return Existing::count; }

private:
    // Counts the bodies from construction (or copy) to destruction.
    struct Existing {
        static inline int count = 0;
        Existing() { ++count; }
        Existing(const Existing&) { ++count; }
        Existing& operator=(const Existing&) { return *this; }
        ~Existing() { --count; }
    };
    Existing _existing;
    glm::vec3 _velocity{0.0f};
    std::optional<glm::vec3> _movePosition;
    std::optional<glm::quat> _moveRotation;
    bool _isKinematic = false;
    bool _useGravity = false;
};

} // namespace engine
